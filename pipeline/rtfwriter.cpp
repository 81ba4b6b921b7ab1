/*
 * Writes a QTextDocument as RTF in two passes over its blocks and fragments. The first pass only
 * calls stateOf, whose fontIndex and colorIndex fill m_fonts and m_colors in order of first use;
 * it also adds a Symbol font at the first bullet block. The tables are then written out. The
 * second pass starts each paragraph, emits control words only for attributes where the new
 * RunState differs from m_state, and writes each fragment's text. m_delimit tracks whether a
 * control word was written last, so text knows when a delimiting space is needed before plain
 * characters.
 */
#include "rtfwriter.h"

#include "rtfreader.h"
#include "textdecode.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <vector>

namespace lorvane {

namespace {

// Two formats share a font table entry only when name, charset and pitch all match.
struct FontKey {
    QString name;
    int charset = 0;
    int pitch = 0;
    bool operator==(const FontKey &) const = default;
};

// The state the reader is in, as far as the writer changes it.
struct RunState {
    // Index into m_fonts; 0 is the default font, which run() registers first.
    int font = 0;
    // Size in half-points, the unit of \fs; 24 is 12 points.
    int half = 24;
    // 0 is the automatic colour, the empty first entry of the colour table.
    int color = 0;
    bool bold = false, italic = false, underline = false, strike = false;
};

// The codes 0 to 3 index the aligns table in paragraphStart. Left alignment, and anything not
// matched, gives 0.
int alignmentOf(const QTextBlock &b) {
    const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) return 1;
    if (a & Qt::AlignRight) return 2;
    if (a & Qt::AlignJustify) return 3;
    return 0;
}

class Writer {
public:
    explicit Writer(const QTextDocument *doc) : m_doc(doc), m_defFont(doc->defaultFont()) {}
    QByteArray run();

private:
    int fontIndex(const QTextCharFormat &f);
    int colorIndex(const QTextCharFormat &f);
    RunState stateOf(const QTextCharFormat &f);
    void switchTo(const RunState &s);
    void word(const char *w);
    void word(const char *w, int n);
    void text(const QString &t);
    void paragraphStart(const QTextBlock &b, int &lastAlign, Numbering &lastNum);

    const QTextDocument *m_doc;
    QFont m_defFont;
    std::vector<FontKey> m_fonts;
    std::vector<QColor> m_colors; // entries after the automatic colour
    // Stays -1 until the first pass meets a bullet block.
    int m_symbolFont = -1;
    QByteArray m_out;
    RunState m_state;
    bool m_delimit = false; // the last thing written was a control word
};

// The first family names the font, and an empty or blank one falls back to the default family.
// Because a linear search finds an existing entry before appending, the second pass gets the same
// indexes the first pass assigned.
int Writer::fontIndex(const QTextCharFormat &f) {
    FontKey k;
    const QStringList families = f.fontFamilies().toStringList();
    k.name = (families.isEmpty() || families.first().trimmed().isEmpty() ? m_defFont.family()
                                                                         : families.first())
                 .trimmed();
    k.charset = f.hasProperty(kCharsetProperty) ? f.intProperty(kCharsetProperty) : 0;
    k.pitch = f.hasProperty(kPitchProperty) ? f.intProperty(kPitchProperty) : 0;
    const auto it = std::find(m_fonts.begin(), m_fonts.end(), k);
    if (it != m_fonts.end()) return int(it - m_fonts.begin());
    m_fonts.push_back(k);
    return int(m_fonts.size()) - 1;
}

// No foreground brush means colour 0. Other colours are stored without alpha, and entry i is
// written as \cf(i+1) because the table opens with the automatic entry.
int Writer::colorIndex(const QTextCharFormat &f) {
    if (f.foreground().style() == Qt::NoBrush) return 0;
    const QColor c = f.foreground().color().toRgb();
    const QColor opaque(c.red(), c.green(), c.blue());
    const auto it = std::find(m_colors.begin(), m_colors.end(), opaque);
    if (it != m_colors.end()) return int(it - m_colors.begin()) + 1;
    m_colors.push_back(opaque);
    return int(m_colors.size());
}

// Sizes round to half-points and are clamped to 1..3276: 10.25 pt gives int(20.5 + 0.5) = 21. Any
// weight above Medium counts as bold.
RunState Writer::stateOf(const QTextCharFormat &f) {
    RunState s;
    s.font = fontIndex(f);
    const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : m_defFont.pointSizeF();
    s.half = std::clamp(int(pt * 2 + 0.5), 1, 3276);
    s.color = colorIndex(f);
    s.bold = f.fontWeight() > QFont::Medium;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.strike = f.fontStrikeOut();
    return s;
}

// Sets m_delimit, because plain text written straight after a control word needs a space between
// them.
void Writer::word(const char *w) {
    m_out += '\\';
    m_out += w;
    m_delimit = true;
}

void Writer::word(const char *w, int n) {
    word(w);
    m_out += QByteArray::number(n);
}

// Writes only the attributes that differ from m_state, always in this order, and then takes s as
// the current state.
void Writer::switchTo(const RunState &s) {
    if (s.color != m_state.color) word("cf", s.color);
    if (s.bold != m_state.bold) s.bold ? word("b") : word("b0");
    if (s.italic != m_state.italic) s.italic ? word("i") : word("i0");
    if (s.underline != m_state.underline) s.underline ? word("ul") : word("ulnone");
    if (s.strike != m_state.strike) s.strike ? word("strike") : word("strike0");
    if (s.font != m_state.font) word("f", s.font);
    if (s.half != m_state.half) word("fs", s.half);
    m_state = s;
}

void Writer::text(const QString &t) {
    const int charset = m_fonts[m_state.font].charset;
    const bool ansi = charset == 0 || charset == 1;
    for (const QChar qc : t) {
        const char16_t c = qc.unicode();
        if (c == '\t' || c == QChar::LineSeparator) {
            word(c == '\t' ? "tab" : "line");
            continue;
        }
        const bool printable = c >= 0x20 && c < 0x7F;
        if (ansi && printable) {
            // A space after a control word delimits it and is consumed by the reader, so it is
            // written only when needed.
            if (m_delimit) {
                m_out += ' ';
                m_delimit = false;
            }
            if (c == '\\' || c == '{' || c == '}') m_out += '\\';
            m_out += char(c);
            continue;
        }
        const int b = ansi && c >= 0x80 ? unicodeToWindows1252(c) : -1;
        if (b >= 0) {
            static const char hex[] = "0123456789abcdef";
            m_out += "\\'";
            m_out += hex[b >> 4];
            m_out += hex[b & 15];
            m_delimit = false;
        } else {
            m_out += "\\u";
            m_out += QByteArray::number(c > 32767 ? int(c) - 65536 : int(c));
            m_out += '?';
            m_delimit = false;
        }
    }
}

// \pard and the paragraph properties are written only when alignment or numbering changed; run()
// passes lastAlign = -1, so the first paragraph always gets them. Every numbered paragraph still
// gets its own \pntext group.
void Writer::paragraphStart(const QTextBlock &b, int &lastAlign, Numbering &lastNum) {
    const int align = alignmentOf(b);
    const Numbering num = blockNumbering(b);
    if (align != lastAlign || num != lastNum) {
        word("pard");
        if (num == Numbering::Bullet) {
            m_out += "{\\*\\pn\\pnlvlblt\\pnf" + QByteArray::number(m_symbolFont) +
                     "\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720";
        } else if (num == Numbering::Arabic) {
            m_out += "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}"
                     "\\fi-360\\li720";
        }
        static const char *const aligns[] = {nullptr, "qc", "qr", "qj"};
        if (align != 0) word(aligns[align]);
        m_delimit = true;
        lastAlign = align;
        lastNum = num;
    }
    if (num == Numbering::Bullet) {
        m_out += "{\\pntext\\f" + QByteArray::number(m_symbolFont) + "\\'B7\\tab}";
        m_delimit = false;
    } else if (num == Numbering::Arabic) {
        // itemNumber counts from 0, so the first item is written as 1.
        m_out += "{\\pntext\\f0 " + QByteArray::number(b.textList()->itemNumber(b) + 1) + ".\\tab}";
        m_delimit = false;
    }
}

QByteArray Writer::run() {
    // First pass: the font and colour tables, in order of first use.
    QTextCharFormat def;
    def.setFontFamilies(QStringList{m_defFont.family()});
    // Registered first so the default font becomes \f0, matching \deff0.
    fontIndex(def);
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        if (m_symbolFont < 0 && blockNumbering(b) == Numbering::Bullet) {
            // Charset 2 is added to the key so it is written as \fcharset2 in the font table.
            m_fonts.push_back({QStringLiteral("Symbol"), 2, 0});
            m_symbolFont = int(m_fonts.size()) - 1;
        }
        // An empty block has no fragments, so its block format is registered here; the second pass
        // switches to it too.
        if (b.length() <= 1) stateOf(b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it)
            stateOf(it.fragment().charFormat());
    }

    m_out.reserve(m_doc->characterCount() * 2 + 1024);
    m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl";
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        m_out += "{\\f" + QByteArray::number(qsizetype(i)) + "\\fnil";
        if (m_fonts[i].pitch != 0) m_out += "\\fprq" + QByteArray::number(m_fonts[i].pitch);
        m_out += "\\fcharset" + QByteArray::number(m_fonts[i].charset) + ' ';
        for (const QChar c : m_fonts[i].name) {
            if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\' && c != u'{' && c != u'}' &&
                c != u';')
                m_out += char(c.unicode());
            else
                m_out += "\\u" +
                         QByteArray::number(c.unicode() > 32767 ? int(c.unicode()) - 65536
                                                                : int(c.unicode())) +
                         '?';
        }
        m_out += ";}";
    }
    m_out += "}\r\n{\\colortbl ;";
    for (const QColor &c : m_colors)
        m_out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                 "\\blue" + QByteArray::number(c.blue()) + ';';
    m_out += "}\r\n{\\*\\generator Lorvane;}\\viewkind4\\uc1\r\n";
    m_delimit = false; // the line break ends the control word

    int lastAlign = -1;
    Numbering lastNum = Numbering::None;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        paragraphStart(b, lastAlign, lastNum);
        if (b.length() <= 1) switchTo(stateOf(b.charFormat()));
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            switchTo(stateOf(frag.charFormat()));
            text(frag.text());
        }
        // Every block ends with \par and a CR LF, and the line break delimits the word.
        word("par");
        m_out += "\r\n";
        m_delimit = false;
    }
    m_out += "}\r\n";
    return m_out;
}

} // namespace

// A fresh Writer per call, so the tables never carry over between documents.
QByteArray writeRtf(const QTextDocument *doc) {
    return Writer(doc).run();
}

} // namespace lorvane
