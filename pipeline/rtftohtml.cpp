/*
 * Converts the content of a rich text control into HTML lines. ConvertToLines first walks the
 * QTextDocument's blocks and fragments, collecting runs of equally formatted text and the
 * attributes of each paragraph mark. It then walks the control's plain text one line at a time,
 * opening a new P or LI element when alignment or numbering changes and a new SPAN when the
 * attributes at a position differ from the current ones. ParagraphTag and SpanTag return an
 * opening tag and store the matching closing tag in m_endParagraph or m_endSection, so each
 * closing string is valid only after its call. Characters other than letters and digits go through
 * the entity table, and a Detach guard keeps the control's notifications off for the whole
 * conversion.
 */
#include "rtftohtml.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace lorvane {

namespace {

// One named character reference: a character below U+0100 and the name written between & and ;.
struct Entity {
    char16_t ch;
    const char *name;
};

// The characters written as named references. Letters among them are written as
// themselves by the converter, because letters and digits never reach this table.
constexpr Entity kEntities[] = {
    {u'"', "quot"},   {u'<', "lt"},     {u'>', "gt"},     {u'^', "circ"},   {u'~', "tilde"},
    {u'£', "pound"},  {u'§', "sect"},   {u'°', "deg"},    {u'²', "sup2"},   {u'³', "sup3"},
    {u'µ', "micro"},  {u'·', "middot"}, {u'¼', "frac14"}, {u'½', "frac12"}, {u'¿', "iquest"},
    {u'À', "Agrave"}, {u'Á', "Aacute"}, {u'Â', "Acirc"},  {u'Ã', "Atilde"}, {u'Ä', "Auml"},
    {u'Å', "Aring"},  {u'Æ', "AElig"},  {u'Ç', "Ccedil"}, {u'È', "Egrave"}, {u'É', "Eacute"},
    {u'Ê', "Ecirc"},  {u'Ë', "Euml"},   {u'Ì', "Igrave"}, {u'Í', "Iacute"}, {u'Î', "Icirc"},
    {u'Ï', "Iuml"},   {u'Ñ', "Ntilde"}, {u'Ò', "Ograve"}, {u'Ó', "Oacute"}, {u'Ô', "Ocirc"},
    {u'Õ', "Otilde"}, {u'Ö', "Ouml"},   {u'Ù', "Ugrave"}, {u'Ú', "Uacute"}, {u'Û', "Ucirc"},
    {u'Ü', "Uuml"},   {u'Ý', "Yacute"}, {u'ß', "szlig"},  {u'á', "aacute"}, {u'à', "agrave"},
    {u'â', "acirc"},  {u'ã', "atilde"}, {u'ä', "auml"},   {u'å', "aring"},  {u'æ', "aelig"},
    {u'ç', "ccedil"}, {u'é', "eacute"}, {u'è', "egrave"}, {u'ê', "ecirc"},  {u'ë', "euml"},
    {u'ì', "igrave"}, {u'í', "iacute"}, {u'î', "icirc"},  {u'ï', "iuml"},   {u'ñ', "ntilde"},
    {u'ò', "ograve"}, {u'ó', "oacute"}, {u'ô', "ocirc"},  {u'õ', "otilde"}, {u'ö', "ouml"},
    {u'÷', "divide"}, {u'ù', "ugrave"}, {u'ú', "uacute"}, {u'û', "ucirc"},  {u'ü', "uuml"},
    {u'ý', "yacute"}, {u'ÿ', "yuml"},   {u'&', "amp"},    {u'´', "acute"},  {u'`', "grave"},
};
// Ties the table's size to the count of 75 that EntityCharacters promises in the header, so adding
// or removing an entry means changing both.
static_assert(std::size(kEntities) == 75);

// Table lookup for the characters below U+0100, where every table character lies.
const char *entityName(char16_t c) {
    // Built once, on the first call: a 256-slot array indexed by code unit, null where there is no
    // name. Every table character is below 256, so t[e.ch] stays in range, and a duplicated
    // character would keep the later name.
    static const auto table = [] {
        std::array<const char *, 256> t{};
        for (const Entity &e : kEntities)
            t[e.ch] = e.name;
        return t;
    }();
    // Characters at or above 256 get null, so appendEntity writes them unchanged.
    return c < 256 ? table[c] : nullptr;
}

// Appends &name; when the table has c (for example '<' becomes &lt;), otherwise c itself.
void appendEntity(QString &out, QChar c) {
    if (const char *name = entityName(c.unicode())) {
        out += QLatin1Char('&');
        out += QLatin1String(name);
        out += QLatin1Char(';');
    } else {
        out += c;
    }
}

// A stretch of equally formatted text, [start, end) in the control's text.
struct Run {
    int start;
    int end;
    TFontInfo info;
};

// Puts the control's notifications back and ends its update, whatever happens.
class Detach {
public:
    // The handlers are moved out before being cleared so the destructor can put back exactly what
    // was there. BeginUpdate here pairs with the EndUpdate in the destructor.
    explicit Detach(RichText &c)
        : m_c(c), m_change(std::move(c.OnChange)), m_selection(std::move(c.OnSelectionChange)) {
        m_c.OnChange = nullptr;
        m_c.OnSelectionChange = nullptr;
        m_c.BeginUpdate();
    }
    // Runs both when ConvertToLines returns and when an exception leaves it, restoring the
    // handlers before the update is ended.
    ~Detach() {
        m_c.OnChange = std::move(m_change);
        m_c.OnSelectionChange = std::move(m_selection);
        m_c.EndUpdate();
    }
    // Without copying, only one guard restores the handlers, and EndUpdate runs once.
    Detach(const Detach &) = delete;
    Detach &operator=(const Detach &) = delete;

private:
    RichText &m_c;
    std::function<void()> m_change;
    std::function<void()> m_selection;
};

} // namespace

// Height is stored as negative pixels at 96 per inch: a 12-point face gives -lround(12 * 96 / 72)
// = -16.
TFontInfo TFontInfo::from(const CharAttributes &a) {
    TFontInfo f;
    f.Name = a.name;
    f.PixelsPerInch = 96;
    f.Height = -int(std::lround(a.size * 96 / 72.0));
    f.Color = a.color;
    f.Styles = (a.bold ? Bold : 0) | (a.italic ? Italic : 0) | (a.underline ? Underline : 0) |
               (a.strikeOut ? StrikeOut : 0);
    f.Charset = a.charset;
    f.Pitch = a.pitch;
    return f;
}

// Reverses from(): abs(-16) * 72 / 96 = 12 points. A non-positive PixelsPerInch gives 0, which
// SpanTag writes as 8pt.
int TFontInfo::Size() const {
    if (PixelsPerInch <= 0) return 0;
    return int(std::lround(std::abs(Height) * 72.0 / PixelsPerInch));
}

// Converts to RGB first, so colours held in other specs still yield three channels; alpha is
// dropped. Each channel is two digits with a leading zero, so red 10 gives 0A.
QString TJvRGBToHTML(const QColor &color) {
    const QColor c = color.toRgb();
    return QStringLiteral("%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The title line holds the <#TITLE> placeholder that ConvertToLines replaces with Title.
TJvRichEditToHtml::TJvRichEditToHtml()
    : Header{QStringLiteral("<HTML>"), QStringLiteral("  <HEAD>"),
             QStringLiteral("    <TITLE><#TITLE></TITLE>"), QStringLiteral("  </HEAD>"),
             QStringLiteral("  <BODY>")},
      Footer{QStringLiteral("  </BODY>"), QStringLiteral("</HTML>")} {}

// Bullet numbering gives <LI ...> with </LI> as the closing tag; any other numbering gives <P ...>
// with </P>.
QString TJvRichEditToHtml::ParagraphTag(Alignment alignment, Numbering numbering) {
    QString style;
    switch (alignment) {
    case Alignment::Left:
        style = QStringLiteral("STYLE=\"text-align: left;\"");
        break;
    case Alignment::Right:
        style = QStringLiteral("STYLE=\"text-align: right;\"");
        break;
    case Alignment::Center:
        style = QStringLiteral("STYLE=\"text-align: center;\"");
        break;
    case Alignment::Justify:
        style = QStringLiteral("STYLE=\"text-align: justify;\"");
        break;
    }
    if (numbering == Numbering::Bullet) {
        m_endParagraph = QStringLiteral("</LI>");
        return QStringLiteral("<LI ") + style + QLatin1Char('>');
    }
    m_endParagraph = QStringLiteral("</P>");
    return QStringLiteral("<P ") + style + QLatin1Char('>');
}

// m_endSection is reset to </SPAN>, and each style's closing tag is prepended to it, so closings
// nest in reverse: bold plus italic gives <SPAN ...><B><I> and </I></B></SPAN>.
QString TJvRichEditToHtml::SpanTag(const TFontInfo &a) {
    m_endSection = QStringLiteral("</SPAN>");
    const int size = a.Size();
    QString tag = QStringLiteral("<SPAN style=\"color: #%1; font-size: %2pt; font-family: %3;\">")
                      .arg(TJvRGBToHTML(a.Color))
                      .arg(size == 0 ? 8 : size)
                      .arg(a.Name.toHtmlEscaped()); // a face name may hold a quote
    const auto add = [&](int style, const char *open, const char *close) {
        if (a.Styles & style) {
            tag += QLatin1String(open);
            m_endSection.prepend(QLatin1String(close));
        }
    };
    add(TFontInfo::Bold, "<B>", "</B>");
    add(TFontInfo::Italic, "<I>", "</I>");
    add(TFontInfo::StrikeOut, "<STRIKE>", "</STRIKE>");
    add(TFontInfo::Underline, "<U>", "</U>");
    return tag;
}

// Charset and Pitch are left out, so runs differing only there share a SPAN. Sizes compare in
// whole points, so heights rounding to the same point size count as equal.
bool TJvRichEditToHtml::AttributesDiffer(const TFontInfo &a, const TFontInfo &b) {
    return a.Color.rgb() != b.Color.rgb() || a.Styles != b.Styles || a.Name != b.Name ||
           a.Size() != b.Size();
}

QString TJvRichEditToHtml::CharToEntity(QChar c) {
    QString s;
    appendEntity(s, c);
    return s;
}

QString TJvRichEditToHtml::EntityCharacters() {
    QString s;
    for (const Entity &e : kEntities)
        s += QChar(e.ch);
    return s;
}

// The guard comes first so that nothing read from the control fires its handlers. Lines is
// cleared, so its earlier content is lost.
void TJvRichEditToHtml::ConvertToLines(RichText &control, QStringList &lines) {
    Detach detach(control);
    lines.clear();
    // The header entries are joined into one line, each followed by CR LF. An empty Header adds
    // nothing, title included.
    if (!Header.isEmpty()) {
        QString h;
        for (const QString &l : Header)
            h += l + QLatin1String("\r\n");
        h.replace(QLatin1String("<#TITLE>"), Title);
        lines.append(h);
    }
    // A left-aligned paragraph and a span with the default attributes open before any text, so the
    // closing strings are set before the loop first closes anything.
    lines.append(ParagraphTag(Alignment::Left, Numbering::None));
    Alignment lastAlign = Alignment::Left;
    Numbering lastNum = Numbering::None;
    TFontInfo current = TFontInfo::from(control.DefAttributes().get());
    lines.append(SpanTag(current));

    // The document by runs: each fragment once, and per paragraph the attributes of its
    // paragraph mark (read where a line starts on the mark itself).
    const QTextDocument *doc = control.document();
    std::vector<Run> runs;
    std::vector<TFontInfo> markInfo;
    std::vector<QTextBlock> blocks;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        blocks.push_back(b);
        // Starts as the block's own format, so an empty block's mark uses it; otherwise it ends as
        // the last fragment's format.
        QTextCharFormat last = b.charFormat();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            last = fr.charFormat();
            TFontInfo info = TFontInfo::from(control.attributesOf(last));
            // A fragment joins the previous run only when it starts exactly where that run ends
            // and matches it fully, Charset and Pitch included.
            if (!runs.empty() && runs.back().end == fr.position() &&
                !AttributesDiffer(runs.back().info, info) &&
                runs.back().info.Charset == info.Charset && runs.back().info.Pitch == info.Pitch)
                runs.back().end = fr.position() + fr.length();
            else
                runs.push_back({fr.position(), fr.position() + fr.length(), std::move(info)});
        }
        // One entry per block, at the same index as in blocks.
        markInfo.push_back(TFontInfo::from(control.attributesOf(last)));
    }
    // Binary search over runs, which are ordered by start, finds the last run starting at or
    // before pos. If pos lies inside that run, its attributes are returned; otherwise the block's
    // mark attributes are, as at an empty line.
    const auto infoAt = [&](int pos, std::size_t blockIndex) -> const TFontInfo & {
        const auto it = std::upper_bound(runs.begin(), runs.end(), pos,
                                         [](int p, const Run &r) { return p < r.start; });
        if (it != runs.begin() && pos < std::prev(it)->end) return std::prev(it)->info;
        return markInfo[blockIndex];
    };

    // Positions in this text are used directly as document positions when runs and blocks are
    // looked up.
    const QString text = control.Text();
    const int n = int(text.size());
    std::size_t blockIndex = 0;
    std::size_t r = 0;
    int c = 0;
    // Each pass handles the line [c, e), which ends at the next CR, LF or vertical tab. Setting c
    // = e + 1 skips one break character, so a CR LF pair yields an extra empty line.
    while (c < n) {
        int e = c;
        while (e < n && text[e] != QLatin1Char('\r') && text[e] != QLatin1Char('\n') &&
               text[e] != QLatin1Char('\v'))
            ++e;
        // blockIndex only moves forward, to the last block starting at or before c.
        while (blockIndex + 1 < blocks.size() && blocks[blockIndex + 1].position() <= c)
            ++blockIndex;
        const QTextBlock &block = blocks[blockIndex];
        const Alignment align = RichText::alignmentOf(block);
        const Numbering num = RichText::numberingOf(block);
        QString buffer;
        // A change of alignment or numbering closes the open span and paragraph and opens new
        // ones; so does every bullet line, which therefore gets its own LI. The new span uses the
        // attributes at the line's first position.
        if (align != lastAlign || num != lastNum || num == Numbering::Bullet) {
            buffer += m_endSection;
            buffer += m_endParagraph;
            current = infoAt(c, blockIndex);
            buffer += ParagraphTag(align, num);
            buffer += SpanTag(current);
            lastAlign = align;
            lastNum = num;
        }
        // Starts at runs.size() so that the first character is always compared; after that,
        // nothing inside the same run is compared again.
        std::size_t checked = runs.size(); // run whose attributes match current
        for (int pos = c; pos < e; ++pos) {
            // r persists across lines and only advances, which relies on positions rising through
            // the text.
            while (r < runs.size() && runs[r].end <= pos)
                ++r;
            if (r != checked) {
                const TFontInfo &info =
                    r < runs.size() && runs[r].start <= pos ? runs[r].info : markInfo[blockIndex];
                if (AttributesDiffer(info, current)) {
                    buffer += m_endSection;
                    current = info;
                    buffer += SpanTag(current);
                }
                checked = r;
            }
            const QChar ch = text[pos];
            // Letters and decimal digits only: other numbers (½, ²) have table entries.
            if (ch.isLetter() || ch.isDigit())
                buffer += ch;
            else
                appendEntity(buffer, ch);
        }
        // Every line after the first gets a leading <BR>, which choploader strips again.
        lines.append(c == 0 ? buffer : QLatin1String("<BR>") + buffer);
        c = e + 1;
    }
    // The closing strings from the last SpanTag and ParagraphTag calls close the open elements,
    // and an empty entry precedes the footer.
    lines.append(m_endSection);
    lines.append(m_endParagraph);
    lines.append(QString());
    lines += Footer;
}

} // namespace lorvane
