#pragma once
// Shared helpers for the test programs.

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

namespace lorvanetest {

// Path of a file of the shared RTF corpus, e.g. corpusPath("word/x.rtf").
inline QString corpusPath(const QString &rel) {
    return QStringLiteral(LORVANE_RTF_CORPUS "/") + rel;
}

// Every .rtf file of the corpus, relative to the corpus folder, sorted.
inline QStringList corpusFiles() {
    const QString root = corpusPath(QString());
    QDirIterator it(root, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace lorvanetest
