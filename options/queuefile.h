#pragma once
// Queue files (.lvq): one script path per line. Pure functions, no window in sight.
//
// Reading: a byte-order mark (UTF-8, UTF-16 LE/BE) chooses the encoding; without one,
// valid UTF-8 is UTF-8 and anything else Windows-1252. Lines end at CR LF, CR or LF;
// empty lines are entries; a line end at the very end adds none.
// Writing: CR LF after every entry, in Windows-1252 when every entry fits it (the old
// format, byte for byte), otherwise in UTF-8 behind a byte-order mark, so no path is lost.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lorvane {

// Larger files are refused: no running order comes near this, and a list box of
// millions of lines would hold up the show.
inline constexpr qint64 MaxQueueFileBytes = 32 * 1024 * 1024;

// The bytes of a queue file holding entries.
QByteArray encodeQueue(const QStringList &entries);
// Whether the decoded text of a file can be a queue (no NUL or other control bytes).
bool isQueueText(const QString &text);

// The entries of the file at path. Throws lorvane::Error when the file is missing, a
// folder, too large, unreadable or not text.
QStringList readQueueFile(const QString &path);
// Replaces the file at path with the entries, all or nothing. Throws lorvane::Error.
void writeQueueFile(const QString &path, const QStringList &entries);
// The name with ".lvq" added when it has no extension of its own.
QString withQueueExtension(const QString &path);

} // namespace lorvane
