#pragma once
// Page bodies made of text and line breaks alone (every plain script) put into a document
// without Qt's HTML reader: that reader spends about a kilobyte and tens of microseconds on
// every <br>, and lays all lines out as one paragraph, which costs time growing with the
// square of the lines. The document comes out as the reader would make it, with the lines
// spread over blocks of bounded size.

#include <QString>

#include <optional>

class QTextDocument;

namespace lorvane {

// At most this many lines, or about this many characters, go into one block.
inline constexpr int kBodyBlockLines = 64;
inline constexpr int kBodyBlockChars = 4096;
// A line longer than this is broken after a blank (or, without one, hard) into blocks of its
// own: the layout of a paragraph costs time growing with its length times its lines.
inline constexpr int kBodyLineChars = 16384;

// The text of the document for body, the content of a page's body element, when it holds
// nothing but text, character references and <br> tags: lines joined by line separators
// within a block, blocks by paragraph separators. Nothing for any other body.
std::optional<QString> plainBodyText(QStringView body);
// Fills doc with such a text, in the formats the HTML reader gives a body's text.
void setPlainBodyText(QTextDocument *doc, const QString &text);

} // namespace lorvane
