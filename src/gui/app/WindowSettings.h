#pragma once
// Where the main window's settings are, found before the window is built: the
// program's data folder and its pelm.ini, or the user's settings file, or,
// when the user's folder is refused, a private folder of this run.
#include <QString>

namespace pelm {

struct TWindowSettingsPlace {
    QString programDir;  // with a trailing "/"
    QString fileName;    // the settings file, seeded from the shipped one
    // Why the user's settings folder was refused ("" when it was not), and the
    // private temporary folder this run keeps its settings in instead.
    QString problem;
    QString temporaryFolder;
};

// programDir: the folder holding pelm.ini, Library/ and Help/ (empty: the
// executable's folder, or the installation's data folder).
TWindowSettingsPlace FindWindowSettings(const QString& programDir);

}  // namespace pelm
