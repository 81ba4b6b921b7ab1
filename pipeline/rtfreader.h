#pragma once
// RTF reader: turns an RTF document into the content of a QTextDocument.
//
// Character formats carry the face (font families), size in points, colour (no foreground
// brush = automatic colour), bold, italic, underline and strike-out, plus the font's
// character set and pitch in the user properties below. Paragraphs carry their alignment;
// bulleted and numbered paragraphs belong to a QTextList (disc or decimal).

#include <QByteArray>
#include <QTextFormat>

class QTextDocument;

class QTextBlock;

namespace lorvane {

// RTF \fcharset and \fprq values of a run's font.
inline constexpr int kCharsetProperty = QTextFormat::UserProperty + 1;
inline constexpr int kPitchProperty = QTextFormat::UserProperty + 2;

// Paragraph numbering as the control reports it.
enum class Numbering { None, Bullet, Arabic };
// A paragraph's numbering: bullet for the disc, circle and square list styles.
Numbering blockNumbering(const QTextBlock &block);

// True when the data starts like an RTF document ("{\rtf").
bool looksLikeRtf(const QByteArray &data);

// The paragraph and line breaks in data (\par, \line, a backslash before a line end, and the
// section, page, row and cell ends), counted without reading the document: its lines, less
// one, plus any breaks in parts that are not shown.
qsizetype rtfLineBreakCount(const QByteArray &data);

// About the characters of the longest paragraph of the body (paragraphs end at \par, a
// backslash before a line end, and the section, page, row and cell ends; \line breaks a line
// within its paragraph), found without reading the document: characters of text, control
// symbols, \u, \line and \tab count one each; the header's tables, pictures, objects, headers
// and footers and \* groups count nothing. Never less than the paragraph's length as read.
qsizetype rtfLongestParagraph(const QByteArray &data);

// Replaces the content of doc with the RTF document in data. Returns false, leaving doc
// untouched, when the data is not RTF. Damaged RTF reads as far as it makes sense; the
// reader never fails on it.
bool readRtf(const QByteArray &data, QTextDocument *doc);

} // namespace lorvane
