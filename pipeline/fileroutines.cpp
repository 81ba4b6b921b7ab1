/*
 * Finds or creates a folder for temporary files, creates a fresh empty file in it, and reads whole
 * files after checking their size. tempfolder tries the system's temporary folder first, then
 * folders under windowsfolder() and under the root, and collects each failure's text so that the
 * thrown Error lists every folder tried. tempfilename builds on tempfolder, and readLimitedFile
 * builds on checkFileSize. Every failure here is thrown as lorvane::Error, with a message and the
 * inner lines that explain it.
 */
#include "fileroutines.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace lorvane {

namespace {

// Empty when path is a folder or was made one, else the system's text for why not.
QString folderProblem(const QString &path) {
    std::error_code ec;
    // encodeName gives the path in the local 8-bit file-name encoding, so names with non-ASCII
    // characters reach the file system in the form it expects.
    const std::filesystem::path p(QFile::encodeName(path).toStdString());
    // An empty path is reported as an invalid argument instead of being tested or created.
    if (p.empty())
        ec = std::make_error_code(std::errc::invalid_argument);
    else if (std::filesystem::is_directory(p, ec))
        return {};
    else // an existing file, or one on the way, fails with the system's code (ENOTDIR, EEXIST)
        std::filesystem::create_directories(p, ec);
    // ec is set only when a call failed, because the error_code overloads report through it
    // instead of throwing.
    return ec ? QString::fromLocal8Bit(ec.message()) : QString();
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
    // A relative $TMPDIR is made absolute against the current folder; for example, "tmp" becomes
    // "<current folder>/tmp".
    const QString system = variable.isEmpty() ? QDir::cleanPath(QDir::tempPath())
                                              : QDir::cleanPath(QDir(variable).absolutePath());
    QStringList problems;
    // Each folder that fails adds one "folder: reason" line, so the final Error shows all of them
    // in the order they were tried.
    const auto usable = [&problems](const QString &folder) {
        const QString problem = folderProblem(folder);
        if (!problem.isEmpty()) problems.append(folder + QStringLiteral(": ") + problem);
        return problem.isEmpty();
    };
    if (usable(system)) return system;

    QString fallbackBase;
    // Without a cache folder the search stops there, and the thrown Error carries the earlier
    // problems followed by the reason no cache folder exists.
    try {
        fallbackBase = windowsfolder();
    } catch (const Error &e) {
        throw Error(QStringLiteral("No temporary folder is available."),
                    problems + QStringList{e.message()});
    }
    // On Unix the root is "/", which makes the last two candidates "/TEMP" and "/TMP".
    const QString root = QDir::rootPath(); // the "drive" of every folder here
    const QStringList candidates = {
        fallbackBase + QStringLiteral("/TEMP"),
        root + QStringLiteral("TEMP"),
        root + QStringLiteral("TMP"),
    };
    for (const QString &candidate : candidates) {
        if (usable(candidate)) return candidate;
    }
    throw Error(QStringLiteral("No temporary folder is available; none of these could be used:"),
                problems);
}

QString tempfilename() {
    const QDir folder(tempfolder());
    constexpr int attempts = 100;
    for (int i = 0; i < attempts; ++i) {
        // generate() gives a 32-bit value, so the name has at most eight hexadecimal digits; for
        // example, 0x1A2B gives "~1A2B.tmp".
        const QString hex = QString::number(QRandomGenerator::global()->generate(), 16).toUpper();
        const QString name = QLatin1Char('~') + hex + QStringLiteral(".tmp");
        const QString path = folder.filePath(name);
        QFile file(path);
        // NewOnly fails when the path already exists, so an existing file is never opened or
        // truncated; a name that is taken just moves on to another random number.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        // The open failed although no file has that name, so the cause is not a name clash and
        // another name would not help.
        if (!QFileInfo::exists(path))
            throw Error(QStringLiteral("Unable to create a temporary file."),
                        {path, file.errorString()});
    }
    throw Error(QStringLiteral("Unable to create a temporary file."),
                {folder.path(), QStringLiteral("No unused name was found.")});
}

void checkFileSize(const QString &path, qint64 maxBytes, FileKind kind) {
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(QStringLiteral("Cannot open file \"%1\". The file does not exist.").arg(path));
    if (info.isDir())
        throw Error(QStringLiteral("Cannot open file \"%1\". It is a folder.").arg(path));
    if (info.size() > maxBytes) {
        const QString limit = kind == FileKind::Script
                                  ? QStringLiteral("Scripts are limited to %1 MB.")
                                  : QStringLiteral("Queue files are limited to %1 MB.");
        throw Error(QStringLiteral("Cannot open file \"%1\". ").arg(path) %
                    limit.arg(maxBytes / (1024 * 1024)));
    }
}

QByteArray readLimitedFile(const QString &path, qint64 maxBytes, FileKind kind) {
    // The size check comes first so that an oversized file is never read into memory.
    checkFileSize(path, maxBytes, kind);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    QByteArray data = f.readAll();
    // readAll can return partial data after an error, so the device's error state decides whether
    // the data is whole.
    if (f.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, f.errorString()));
    return data;
}

} // namespace lorvane
