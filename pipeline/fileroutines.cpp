#include "fileroutines.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace lorvane {

namespace {

QString systemErrorText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool usableFolder(const QString &path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (info.isDir()) return true;
    return !info.exists() && QDir().mkpath(path);
}

} // namespace

QString windowsfolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (folder.isEmpty()) throw Error(QStringLiteral("The system names no cache folder."));
    return QDir::cleanPath(folder);
}

QString tempfolder() {
    // QDir::tempPath() answers nothing for a $TMPDIR that does not exist yet, so the variable
    // is read here to be able to create that folder.
    const QString variable = qEnvironmentVariable("TMPDIR");
    const QString system = variable.isEmpty() ? QDir::cleanPath(QDir::tempPath())
                                              : QDir::cleanPath(QDir(variable).absolutePath());
    if (usableFolder(system)) return system;

    QString fallbackBase;
    try {
        fallbackBase = windowsfolder();
    } catch (const Error &e) {
        throw Error(QStringLiteral("No temporary folder is available."), {e.message()});
    }
    const QString root = QDir::rootPath(); // the "drive" of every folder here
    const QStringList candidates = {
        fallbackBase + QStringLiteral("/TEMP"),
        root + QStringLiteral("TEMP"),
        root + QStringLiteral("TMP"),
    };
    for (const QString &candidate : candidates) {
        if (usableFolder(candidate)) return candidate;
    }
    throw Error(QStringLiteral("No temporary folder is available; none of these could be used:"),
                QStringList{system} + candidates);
}

QString tempfilename() {
    const QDir folder(tempfolder());
    constexpr int attempts = 100;
    for (int i = 0; i < attempts; ++i) {
        const QString hex = QString::number(QRandomGenerator::global()->generate(), 16).toUpper();
        const QString name = QLatin1Char('~') + hex + QStringLiteral(".tmp");
        const QString path = folder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        if (!QFileInfo::exists(path))
            throw Error(QStringLiteral("Unable to create a temporary file."),
                        {path, file.errorString()});
    }
    throw Error(QStringLiteral("Unable to create a temporary file."),
                {folder.path(), QStringLiteral("No unused name was found.")});
}

} // namespace lorvane
