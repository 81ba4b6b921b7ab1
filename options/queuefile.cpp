/*
 * Converts between queue entries and the bytes of a queue file. Writing joins the entries, then
 * chooses Windows-1252 when every character has a code there, or else UTF-8 behind a byte-order
 * mark, and goes through QSaveFile. Reading is a size-limited read, then decoding, then a check
 * for control characters, and only then the split into lines.
 */
#include "queuefile.h"

#include "error.h"
#include "fileroutines.h"
#include "linelist.h"
#include "textdecode.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace lorvane {

QByteArray encodeQueue(const QStringList &entries) {
    const QString text = joinLines(entries);
    // A single character without a Windows-1252 code puts the whole file into UTF-8.
    const bool fits = std::all_of(text.cbegin(), text.cend(),
                                  [](QChar c) { return unicodeToWindows1252(c.unicode()) >= 0; });
    if (fits) return encodeWindows1252(text);
    // The UTF-8 byte-order mark makes the reader choose UTF-8.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

bool isQueueText(const QString &text) {
    // Tab, line feed, vertical tab, form feed and carriage return are the only controls
    // a text file holds; NUL and the rest mark a binary file.
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        // NUL (0x00) and escape (0x1B) fail the check; tab (0x09) through carriage return (0x0D)
        // pass.
        return u < 0x20 && (u < 0x09 || u > 0x0D);
    });
}

QStringList readQueueFile(const QString &path) {
    const QByteArray data = readLimitedFile(path, MaxQueueFileBytes, FileKind::Queue);
    const QString text = decodeText(data);
    if (!isQueueText(text))
        throw Error(QStringLiteral("Cannot open file \"%1\". It is not a text file.").arg(path));
    return splitLines(text);
}

void writeQueueFile(const QString &path, const QStringList &entries) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
    const QByteArray data = encodeQueue(entries);
    // Without commit() QSaveFile discards its temporary file, so a failed write leaves the old
    // file as it was.
    if (f.write(data) != data.size() || !f.commit())
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.errorString()));
}

QString withQueueExtension(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    // Only the file name is checked: "shows.v2/run" gets ".lvq", while "run.txt" is kept as given.
    return name.contains(u'.') ? path : path + QStringLiteral(".lvq");
}

} // namespace lorvane
