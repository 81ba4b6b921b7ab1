/*
 * Detects byte-order marks, validates UTF-8, and converts between Windows-1252 and Unicode.
 * decodeText picks the decoding: a mark decides first, then strictly valid UTF-8, and anything
 * else is read as Windows-1252, which maps every byte and so cannot fail. The kHigh table serves
 * both directions for bytes 0x80..0x9F.
 */
#include "textdecode.h"

#include <QStringDecoder>

namespace lorvane {

namespace {
// 0x80..0x9F of Windows-1252; the five unassigned bytes map to their C1 controls.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

// The UTF-16 marks differ in their first byte, so their order does not matter.
TextBom detectBom(const QByteArray &d) {
    if (d.size() >= 3 && uchar(d[0]) == 0xEF && uchar(d[1]) == 0xBB && uchar(d[2]) == 0xBF)
        return TextBom::Utf8;
    if (d.size() >= 2 && uchar(d[0]) == 0xFF && uchar(d[1]) == 0xFE) return TextBom::Utf16LE;
    if (d.size() >= 2 && uchar(d[0]) == 0xFE && uchar(d[1]) == 0xFF) return TextBom::Utf16BE;
    return TextBom::None;
}

// Rejects what a strict decoder would: C0, C1 and F5..FF lead bytes, truncated sequences, overlong
// three- and four-byte forms, surrogates, and code points above 0x10FFFF. The C2 lower bound
// already excludes overlong two-byte forms.
bool isValidUtf8(const QByteArray &data) {
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, so it is rejected as overlong.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Bytes outside 0x80..0x9F map to the code point of the same value.
QChar windows1252ToUnicode(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return QChar(kHigh[b - 0x80]);
    return QChar(char16_t(b));
}

// One output unit per byte, so the string is sized up front.
QString decodeWindows1252(const QByteArray &data) {
    QString out(data.size(), Qt::Uninitialized);
    QChar *o = out.data();
    for (qsizetype i = 0; i < data.size(); ++i)
        o[i] = windows1252ToUnicode(uchar(data[i]));
    return out;
}

// Returns the byte or -1; code points 0x80..0x9F map back only where the table lists them.
int unicodeToWindows1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

// Unmappable characters become '?', and a surrogate pair becomes a single one. The output index o
// never passes i, so truncate trims the bytes that pairs saved.
QByteArray encodeWindows1252(const QString &text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    qsizetype o = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i; // one replacement for the whole pair
        const int b = unicodeToWindows1252(c);
        out[o++] = b < 0 ? '?' : char(b);
    }
    out.truncate(o);
    return out;
}

namespace {
// The text after the mark. An odd last byte is no whole character: it reads as U+FFFD, like
// any other undecodable input, instead of vanishing.
QString decodeUtf16(const QByteArray &data, QStringDecoder::Encoding encoding) {
    // Skips the two mark bytes; the length rounds down to even, so 5 bytes give 4 decoded plus one
    // U+FFFD.
    const QByteArrayView units = QByteArrayView(data).sliced(2);
    const qsizetype whole = units.size() & ~qsizetype(1);
    QStringDecoder dec(encoding, QStringConverter::Flag::Stateless);
    QString text = dec(units.first(whole));
    if (whole < units.size()) text += QChar::ReplacementCharacter;
    return text;
}
} // namespace

QString decodeText(const QByteArray &data) {
    switch (detectBom(data)) {
    case TextBom::Utf8:
        // The mark is dropped and the rest decoded without the strict check that unmarked data
        // gets.
        return QString::fromUtf8(data.mid(3));
    case TextBom::Utf16LE:
        return decodeUtf16(data, QStringDecoder::Utf16LE);
    case TextBom::Utf16BE:
        return decodeUtf16(data, QStringDecoder::Utf16BE);
    case TextBom::None:
        break;
    }
    if (isValidUtf8(data)) return QString::fromUtf8(data);
    return decodeWindows1252(data);
}

} // namespace lorvane
