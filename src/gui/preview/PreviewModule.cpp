#include "gui/preview/PreviewModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <dlfcn.h>

#include "gui/ui/Icons.h"

namespace pelm {

namespace {
constexpr char kModuleFile[] = "libpelm_preview.so";
}  // namespace

QStringList PreviewModuleCandidates() {
    const QString named = qEnvironmentVariable("PELM_PREVIEW_MODULE");
    if (!named.isEmpty()) return {named};
    const QString bin = QCoreApplication::applicationDirPath();
    QStringList files;
    auto add = [&files](const QString& file) {
        const QString clean = QDir::cleanPath(file);
        if (!files.contains(clean)) files.append(clean);
    };
    // A build folder keeps the module beside the program.
    add(bin + QLatin1Char('/') + QLatin1String(kModuleFile));
    // Installed: the library folder the build was configured with, then the usual ones.
#ifdef PELM_MODULE_DIR
    add(bin + QStringLiteral("/" PELM_MODULE_DIR "/") + QLatin1String(kModuleFile));
#endif
    add(bin + QStringLiteral("/../lib/pelm/") + QLatin1String(kModuleFile));
#ifdef PELM_MULTIARCH
    add(bin + QStringLiteral("/../lib/" PELM_MULTIARCH "/pelm/") + QLatin1String(kModuleFile));
#endif
    return files;
}

QString PreviewModuleError(const QString& reason) {
    return QStringLiteral("Не удалось загрузить модуль просмотра: %1").arg(reason);
}

IPreviewModule* LoadPreviewModule(QString* error) {
    // The module of the file found, once loaded (PELM_PREVIEW_MODULE may name
    // another file later in the same run: tests).
    static IPreviewModule* loaded = nullptr;
    static QString loadedFile;
    const QStringList candidates = PreviewModuleCandidates();
    QString file;
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            file = candidate;
            break;
        }
    }
    if (file.isEmpty()) {
        if (error) {
            QStringList names;
            for (const QString& candidate : candidates) names << QDir::toNativeSeparators(candidate);
            *error = QStringLiteral("нет файла %1").arg(names.join(QStringLiteral(", ")));
        }
        return nullptr;
    }
    if (loaded && file == loadedFile) return loaded;
    loaded = nullptr;
    // dlopen on the very file found (QLibrary would try other names and report
    // the last one's error). The module stays loaded for the rest of the run:
    // the windows it made may outlive any one caller. Its symbols are its own.
    void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<PreviewModuleEntry>(dlsym(handle, kPreviewModuleEntry));
    if (!entry) {
        if (error)
            *error = QStringLiteral("%1: нет функции %2")
                         .arg(QDir::toNativeSeparators(file), QLatin1String(kPreviewModuleEntry));
        dlclose(handle);
        return nullptr;
    }
    loaded = entry(kPreviewModuleVersion, &PelmIcon);
    loadedFile = file;
    if (!loaded && error)
        *error = QStringLiteral("%1: модуль другой версии программы").arg(QDir::toNativeSeparators(file));
    return loaded;
}

}  // namespace pelm
