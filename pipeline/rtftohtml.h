#pragma once
// The rich-text-to-HTML converter: the content of a rich text control as HTML lines, one
// entry per line of text, runs of equally formatted characters in SPAN elements and
// paragraphs in P or LI elements.

#include "richtext.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace lorvane {

// One set of character attributes as the converter compares them.
struct TFontInfo {
    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    QString Name;
    int Height = 0;         // pixels; negative for a character height, as fonts keep it
    int PixelsPerInch = 96; // of the control's font
    QColor Color;
    int Styles = 0;  // Style flags
    int Charset = 0; // read, but no part of the comparison
    int Pitch = 0;   // read, but no part of the comparison

    static TFontInfo from(const CharAttributes &a);
    // Height in whole points, without sign.
    int Size() const;
};

// Six upper-case hexadecimal digits, red, green, blue ("FFFFFF" for white).
QString TJvRGBToHTML(const QColor &color);

class TJvRichEditToHtml {
public:
    TJvRichEditToHtml();

    QString Title;
    QStringList Header;
    QStringList Footer;

    // Replaces lines with the HTML of the control's content. The control's notifications are
    // detached while it runs and put back afterwards, also when it fails.
    void ConvertToLines(RichText &control, QStringList &lines);

    QString ParagraphTag(Alignment alignment, Numbering numbering);
    QString SpanTag(const TFontInfo &attributes);
    static bool AttributesDiffer(const TFontInfo &a, const TFontInfo &b);
    // The named character reference of c, or c itself when the table has none.
    static QString CharToEntity(QChar c);
    // The table's characters, in table order (75 of them).
    static QString EntityCharacters();

private:
    QString m_endSection;
    QString m_endParagraph;
};

} // namespace lorvane
