#pragma once
// Decoding of the text files the program reads, and the 8-bit code page that stands in
// for the Windows ANSI code page (Windows-1252).

#include <QByteArray>
#include <QString>

namespace lorvane {

enum class TextBom { None, Utf8, Utf16LE, Utf16BE };

TextBom detectBom(const QByteArray &data);
bool isValidUtf8(const QByteArray &data);

// Byte-order mark (UTF-8, UTF-16 LE/BE) first, else valid UTF-8, else Windows-1252.
// Undecodable input (a broken UTF-8 sequence, the odd last byte of UTF-16) reads as U+FFFD.
QString decodeText(const QByteArray &data);

QString decodeWindows1252(const QByteArray &data);
QChar windows1252ToUnicode(unsigned char byte);
// Characters the code page cannot hold become '?'.
QByteArray encodeWindows1252(const QString &text);
// The code page's byte for c, or -1 when it has none.
int unicodeToWindows1252(char16_t c);

} // namespace lorvane
