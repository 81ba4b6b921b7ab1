#pragma once
// Line lists: the common container for scripts, pages and tables.

#include <QString>
#include <QStringList>

namespace lorvane {

// Each line followed by CR LF.
QString joinLines(const QStringList &lines);
// Breaks at CR LF, CR or LF; a final line break adds no empty line.
QStringList splitLines(const QString &text);
// The number of lines splitLines makes of text, without making them.
qsizetype lineCount(QStringView text);

} // namespace lorvane
