#pragma once
// Shared helpers for the test programs.
//
// RTF files come from two places: the project's own fixtures in tests/data/rtf (one small
// file per feature of the reader, always there) and the third-party corpus of real files in
// a folder shared/rtf-corpus beside the repository, which a plain clone does not have. Tests
// of the corpus skip, saying where it is looked for, when it is missing.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace lorvanetest {

// Path of a file of the shared RTF corpus, e.g. corpusPath("word/x.rtf").
inline QString corpusPath(const QString &rel) {
    return QStringLiteral(LORVANE_RTF_CORPUS "/") + rel;
}

// Path of one of our own fixtures, e.g. fixturePath("rtf/table.rtf").
inline QString fixturePath(const QString &rel) {
    return QStringLiteral(LORVANE_TEST_DATA "/") + rel;
}

inline bool corpusPresent() {
    return QFileInfo(corpusPath(QString())).isDir();
}

// A corpus file for a table row: its path, or an empty path (skip the row) without a corpus.
inline QString corpusRow(const QString &rel) {
    return corpusPresent() ? corpusPath(rel) : QString();
}

inline const char *corpusMissing() {
    return "the third-party RTF corpus is not at " LORVANE_RTF_CORPUS
           " (the folder shared/rtf-corpus beside the repository); its checks are skipped";
}

// Every .rtf file below root, relative to it, sorted.
inline QStringList rtfFilesBelow(const QString &root) {
    QDirIterator it(root, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// Every .rtf file of the corpus, relative to the corpus folder, sorted.
inline QStringList corpusFiles() {
    return rtfFilesBelow(corpusPath(QString()));
}

// Rows for a table over every RTF file we have: a name and a full path each, our fixtures
// ("own/NAME.rtf") first, then the corpus files. A missing corpus gives one row with an empty
// path, which the test skips with corpusMissing() (a data function without rows fails).
inline QList<std::pair<QString, QString>> rtfFileRows() {
    QList<std::pair<QString, QString>> rows;
    for (const QString &rel : rtfFilesBelow(fixturePath(QStringLiteral("rtf"))))
        rows.append({QStringLiteral("own/") + rel, fixturePath(QStringLiteral("rtf/") + rel)});
    if (!corpusPresent()) rows.append({QStringLiteral("corpus"), QString()});
    for (const QString &rel : corpusFiles())
        rows.append({rel, corpusPath(rel)});
    return rows;
}

// Writes data to path and returns path (empty contents when it cannot be written).
inline QString writeFile(const QString &path, const QByteArray &data) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(data);
    return path;
}

// What the web engine needs where there is no GPU, before the application object exists;
// ctest sets it, a direct run may not.
inline void prepareWebEngine() {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace lorvanetest

// In a test function: skips it when the corpus is missing.
#define LORVANE_REQUIRE_CORPUS()                                                                   \
    do {                                                                                           \
        if (!lorvanetest::corpusPresent()) QSKIP(lorvanetest::corpusMissing());                    \
    } while (false)
