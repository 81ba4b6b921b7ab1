#pragma once
// Shared helpers for the test programs.

#include <QString>

namespace lorvanetest {

// Path of a file of the shared RTF corpus, e.g. corpusPath("word/x.rtf").
inline QString corpusPath(const QString &rel) {
    return QStringLiteral(LORVANE_RTF_CORPUS "/") + rel;
}

} // namespace lorvanetest
