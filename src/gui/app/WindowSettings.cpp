#include "gui/app/WindowSettings.h"

#include <stdlib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "core/config/DataLocation.h"
#include "core/config/DefaultSettings.h"
#include "core/config/SettingsLocation.h"
#include "gui/app/GuiText.h"

namespace pelm {

TWindowSettingsPlace FindWindowSettings(const QString& programDir) {
    TWindowSettingsPlace place;
    QString& dir = place.programDir;
    dir = programDir;
    if (dir.isEmpty())
        dir = FileNameFromBytes(DataDirFor(FileNameBytes(QCoreApplication::applicationDirPath() + QLatin1Char('/'))));
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    // An installed program's data folder belongs to the installation: its
    // settings live in the user's folder, started from the shipped pelm.ini.
    FolderCheck settingsCheck;
    place.fileName = FileNameFromBytes(IsInstalledDataDir(FileNameBytes(dir))
                                           ? UserSettingsFileName(&settingsCheck)
                                           : SettingsFileName(FileNameBytes(dir), &settingsCheck));
    if (place.fileName.isEmpty()) {
        // Settings another user could have written are not read: this run
        // keeps its own in a folder made for it alone, from the shipped ones.
        place.problem = QStringLiteral("Папка настроек \"") + FileNameFromBytes(UserSettingsFolder()) +
                        QStringLiteral("\" ") + FolderProblemText(settingsCheck) +
                        QStringLiteral(". Программа работает с настройками по умолчанию, и изменения настроек "
                                       "не сохранятся после выхода.");
        place.temporaryFolder = QDir(QDir::tempPath()).filePath(QStringLiteral("pelm-settings-XXXXXX"));
        QByteArray folder = QFile::encodeName(place.temporaryFolder);
        place.temporaryFolder = ::mkdtemp(folder.data()) ? QFile::decodeName(folder) : QString();
        place.fileName = place.temporaryFolder + QStringLiteral("/pelm.ini");
    }
    // Settings kept in the user's folder start as a copy of the shipped ones.
    SeedSettingsFile(FileNameBytes(place.fileName), FileNameBytes(dir));
    return place;
}

}  // namespace pelm
