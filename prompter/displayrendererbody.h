#pragma once
// Page bodies made of text and line breaks alone (every plain script) put into a document
// without Qt's HTML reader: that reader spends about a kilobyte and tens of microseconds on
// every <br>, and lays all lines out as one paragraph, which costs time growing with the
// square of the lines. The document comes out as the reader would make it, with the lines
// spread over blocks of bounded size.

#include <QStringView>

class QTextDocument;

namespace lorvane {

// At most this many lines, or about this many characters, go into one block.
inline constexpr int kBodyBlockLines = 64;
inline constexpr int kBodyBlockChars = 4096;
// A line longer than this is broken after a blank (or, without one, hard) into blocks of its
// own: the layout of a paragraph costs time growing with its length times its lines.
inline constexpr int kBodyLineChars = 16384;

// Fills doc with body, the content of a page's body element, when it holds nothing but text,
// character references and <br> tags; returns false, leaving doc alone, for anything else.
bool setPlainBody(QTextDocument *doc, QStringView body);

} // namespace lorvane
