/*
 * Converts between a list of lines and one text with line breaks: lines are written with CR LF,
 * and CR LF, CR or LF are all read as a break.
 */
#include "linelist.h"

namespace lorvane {

QString joinLines(const QStringList &lines) {
    // Two more characters per line for CR LF, so that out allocates once; for example, {"ab", "c"}
    // reserves 7.
    qsizetype size = 0;
    for (const QString &l : lines)
        size += l.size() + 2;
    QString out;
    out.reserve(size);
    for (const QString &l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

QStringList splitLines(const QString &text) {
    QStringList out;
    const QChar *d = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c == u'\r' || c == u'\n') {
            out.append(QString(d + start, i - start));
            // A CR directly followed by LF is one break, not two.
            if (c == u'\r' && i + 1 < n && d[i + 1].unicode() == u'\n') ++i;
            start = i + 1;
        }
    }
    // Text after the last break becomes the final line; "a\r\n" gives {"a"}.
    if (start < n) out.append(QString(d + start, n - start));
    return out;
}

qsizetype lineCount(QStringView text) {
    qsizetype lines = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            ++lines;
            if (c == u'\r' && i + 1 < n && text[i + 1].unicode() == u'\n') ++i;
        }
    }
    // Empty text counts as if it ended in a break, so it has 0 lines, just as splitLines gives an
    // empty list.
    const char16_t last = n > 0 ? text[n - 1].unicode() : u'\n';
    return lines + (last == u'\r' || last == u'\n' ? 0 : 1);
}

} // namespace lorvane
