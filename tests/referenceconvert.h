#pragma once
// A deliberately plain special-character conversion to check the real one against: for every
// table rule the whole list is joined with CR LF, the pattern is replaced by a hand-written
// left-to-right scan that resumes after each replacement, and the text is split back into lines.

#include "linelist.h"

#include <QString>
#include <QStringList>

namespace lorvanetest {

// Field n (1-based) of a TAB-separated rule; every TAB starts the next field.
inline QString referenceField(const QString &rule, int n) {
    const QStringList fields = rule.split(QLatin1Char('\t'));
    return n <= fields.size() ? fields.at(n - 1) : QString();
}

inline QString referenceReplace(const QString &text, const QString &pattern,
                                const QString &replacement) {
    if (pattern.isEmpty()) return text;
    QString out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(pattern, from); at >= 0; at = text.indexOf(pattern, from)) {
        out += QStringView(text).mid(from, at - from);
        out += replacement;
        from = at + pattern.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

inline QStringList referenceConvert(bool forward, QStringList lines, const QStringList &table) {
    for (const QString &rule : table) {
        const QString pattern = referenceField(rule, forward ? 3 : 2);
        const QString replacement = referenceField(rule, forward ? 2 : 3);
        lines =
            lorvane::splitLines(referenceReplace(lorvane::joinLines(lines), pattern, replacement));
    }
    return lines;
}

} // namespace lorvanetest
