// The rich-text-to-HTML converter: the documented example entry for entry, and its edge cases.

#include "richtext.h"
#include "rtftohtml.h"

#include <QTextCursor>
#include <QtTest>

using namespace lorvane;

namespace {

// Left-aligned paragraph tag that begins every body here, and that reappears when a list ends.
const QString kLeft = QStringLiteral("<P STYLE=\"text-align: left;\">");

// Builds the expected SPAN opening tag: the colour as six hex digits without '#', the size in
// whole points, and the face name unquoted.
QString span(const QString &color, int size, const QString &face) {
    return QStringLiteral("<SPAN style=\"color: #%1; font-size: %2pt; font-family: %3;\">")
        .arg(color)
        .arg(size)
        .arg(face);
}

// A control with the system's converter settings: white 8-point Tahoma default attributes.
void prepare(RichText &re) {
    re.DefAttributes().setName(QStringLiteral("Tahoma"));
    re.DefAttributes().setSize(8);
    re.DefAttributes().setColor(Qt::white);
}

// Header and footer are cleared so the result holds only the body. The "old content" entry is
// absent from every expected list, which shows that ConvertToLines replaces the list's contents
// rather than appending to them.
QStringList convert(RichText &re) {
    TJvRichEditToHtml conv;
    conv.Header.clear();
    conv.Footer.clear();
    QStringList lines{QStringLiteral("old content")};
    conv.ConvertToLines(re, lines);
    return lines;
}

} // namespace

class TestRtfToHtml : public QObject {
    Q_OBJECT
private slots:
    void example();
    void emptyControl();
    void bulletsEachOpenAnItem();
    void automaticColourIsWindowText();
    void entities();
    void charsetAndPitchOpenNoSpan();
    void emptyLinesAndLineBreaks();
    void justifiedAndHeader();
    void spanTagStyleOrder();
    void notificationsRestored();
};

// The default Tahoma span opens first and is closed once the Arial text begins. Because "Hello" is
// bold and "World" is not, the paragraph break writes BR, closes B and the span, and then reopens
// an Arial span without bold. The body ends with an empty string.
void TestRtfToHtml::example() {
    RichText re;
    prepare(re);
    re.SetLines({QStringLiteral("Hello"), QStringLiteral("World")});
    re.SelectAll();
    re.SelAttributes().setName(QStringLiteral("Arial"));
    re.SelAttributes().setSize(24);
    re.SetSelStart(0);
    re.SetSelLength(5);
    re.SelAttributes().setBold(true);

    const QString arial = span(QStringLiteral("FFFFFF"), 24, QStringLiteral("Arial"));
    const QStringList expected{kLeft,
                               span(QStringLiteral("FFFFFF"), 8, QStringLiteral("Tahoma")),
                               QStringLiteral("</SPAN>") + arial + QStringLiteral("<B>Hello"),
                               QStringLiteral("<BR></B></SPAN>") + arial + QStringLiteral("World"),
                               QStringLiteral("</SPAN>"),
                               QStringLiteral("</P>"),
                               QString()};
    QCOMPARE(convert(re), expected);
}

// An empty control still yields the paragraph and the default span, with no text line between
// them.
void TestRtfToHtml::emptyControl() {
    RichText re;
    prepare(re);
    QCOMPARE(convert(re),
             (QStringList{kLeft, span(QStringLiteral("FFFFFF"), 8, QStringLiteral("Tahoma")),
                          QStringLiteral("</SPAN>"), QStringLiteral("</P>"), QString()}));
}

void TestRtfToHtml::bulletsEachOpenAnItem() {
    RichText re;
    prepare(re);
    re.SetLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    re.SetSelStart(0);
    // Positions 0 to 2 cover a, the paragraph separator and b, which touches two paragraphs.
    re.SetSelLength(3); // a and b
    re.Paragraph().setNumbering(Numbering::Bullet);
    const QString tahoma = span(QStringLiteral("FFFFFF"), 8, QStringLiteral("Tahoma"));
    const QString li = QStringLiteral("<LI STYLE=\"text-align: left;\">");
    // Each bulleted paragraph closes the preceding P or LI, opens its own LI and repeats the
    // Tahoma span. c returns to a left-aligned P.
    const QStringList expected{
        kLeft,
        tahoma,
        QStringLiteral("</SPAN></P>") + li + tahoma + QStringLiteral("a"),
        QStringLiteral("<BR></SPAN></LI>") + li + tahoma + QStringLiteral("b"),
        QStringLiteral("<BR></SPAN></LI>") + kLeft + tahoma + QStringLiteral("c"),
        QStringLiteral("</SPAN>"),
        QStringLiteral("</P>"),
        QString()};
    QCOMPARE(convert(re), expected);
}

void TestRtfToHtml::automaticColourIsWindowText() {
    RichText re;
    prepare(re);
    re.SetLines({QStringLiteral("x")});
    re.SelectAll();
    // The converter writes an automatic colour as the window text colour, which the test first
    // confirms is black, giving #000000.
    re.SelAttributes().setColor(QColor()); // automatic
    const QStringList lines = convert(re);
    QCOMPARE(RichText::windowTextColor(), QColor(Qt::black));
    QVERIFY2(lines[2].contains(QStringLiteral("color: #000000;")), qPrintable(lines[2]));
    QVERIFY(lines[2].endsWith(QStringLiteral("x")));
}

void TestRtfToHtml::entities() {
    QCOMPARE(TJvRichEditToHtml::EntityCharacters().size(), 75);
    QCOMPARE(TJvRichEditToHtml::CharToEntity(QLatin1Char('^')), QStringLiteral("&circ;"));
    QCOMPARE(TJvRichEditToHtml::CharToEntity(QLatin1Char('~')), QStringLiteral("&tilde;"));
    QCOMPARE(TJvRichEditToHtml::CharToEntity(QLatin1Char('`')), QStringLiteral("&grave;"));
    QCOMPARE(TJvRichEditToHtml::CharToEntity(QChar(0xB4)), QStringLiteral("&acute;"));
    QCOMPARE(TJvRichEditToHtml::CharToEntity(QChar(0xE9)), QStringLiteral("&eacute;"));
    // No entry: the character itself.
    for (char16_t c : {u'©', u'®', u'×', u'ø', u'Ð', u'\u00A0', u'!'})
        QCOMPARE(TJvRichEditToHtml::CharToEntity(QChar(c)), QString(QChar(c)));

    // Letters and decimal digits are written as themselves, other numbers through the table.
    RichText re;
    prepare(re);
    // é, ö and µ are letters and 1 and ٣ are decimal digits, so all stay as written. ½, ¼, ² and ³
    // come from the table, while ¾ and ¹ have no entry and stay as themselves; <, &, > and " are
    // escaped.
    re.SetLines({QString::fromUtf8("é<&>\" ö1 © ½¼¾ ²³¹ µ٣")});
    const QStringList lines = convert(re);
    QCOMPARE(lines[2], QString::fromUtf8("é&lt;&amp;&gt;&quot; ö1 © &frac12;&frac14;¾ "
                                         "&sup2;&sup3;¹ µ٣"));
}

void TestRtfToHtml::charsetAndPitchOpenNoSpan() {
    RichText re;
    prepare(re);
    re.SetLines({QStringLiteral("abcd")});
    re.SetSelStart(2);
    re.SetSelLength(2);
    // A charset and pitch change on "cd" opens no new span, so the line stays "abcd" and the
    // output has the six lines of a plain single paragraph.
    re.SelAttributes().setCharset(204);
    re.SelAttributes().setPitch(1);
    const QStringList lines = convert(re);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[2], QStringLiteral("abcd"));
}

void TestRtfToHtml::emptyLinesAndLineBreaks() {
    RichText re;
    prepare(re);
    // The \v inside a line is a line break within its paragraph. The nine lines are the P, the
    // span, a, the three BR lines, the closing span and P, and the trailing empty string.
    re.SetLines({QStringLiteral("a"), QString(), QStringLiteral("b\vc"), QString()});
    const QStringList lines = convert(re);
    // "a", an empty line, "b", "c" after the \line break; the final empty paragraph follows
    // a break at the end of the text and adds nothing.
    QCOMPARE(lines.mid(2, 4), (QStringList{QStringLiteral("a"), QStringLiteral("<BR>"),
                                           QStringLiteral("<BR>b"), QStringLiteral("<BR>c")}));
    QCOMPARE(lines.size(), 9);
}

void TestRtfToHtml::justifiedAndHeader() {
    RichText re;
    prepare(re);
    re.SetLines({QStringLiteral("j")});
    re.Paragraph().setAlignment(Alignment::Justify);
    TJvRichEditToHtml conv;
    conv.Title = QStringLiteral("T");
    QStringList lines;
    conv.ConvertToLines(re, lines);
    QCOMPARE(lines.first(), QStringLiteral("<HTML>\r\n  <HEAD>\r\n    <TITLE>T</TITLE>\r\n"
                                           "  </HEAD>\r\n  <BODY>\r\n"));
    QVERIFY(lines[3].startsWith(QStringLiteral("</SPAN></P><P STYLE=\"text-align: justify;\">")));
    QCOMPARE(lines.mid(lines.size() - 2),
             (QStringList{QStringLiteral("  </BODY>"), QStringLiteral("</HTML>")}));
}

void TestRtfToHtml::spanTagStyleOrder() {
    TJvRichEditToHtml conv;
    TFontInfo f;
    f.Name = QStringLiteral("Arial");
    f.Color = QColor(0x12, 0xAB, 0xEF);
    f.Height = 0; // size 0 is written as 8
    f.Styles = TFontInfo::Bold | TFontInfo::Underline | TFontInfo::Italic | TFontInfo::StrikeOut;
    // The style tags always come in the order B, I, STRIKE, U, whatever the order in which the
    // flags were combined.
    QCOMPARE(conv.SpanTag(f), span(QStringLiteral("12ABEF"), 8, QStringLiteral("Arial")) +
                                  QStringLiteral("<B><I><STRIKE><U>"));
    // A height of -32 gives 24 points.
    f.Height = -32;
    f.Styles = TFontInfo::Bold | TFontInfo::Underline;
    QCOMPARE(conv.SpanTag(f), span(QStringLiteral("12ABEF"), 24, QStringLiteral("Arial")) +
                                  QStringLiteral("<B><U>"));
    TFontInfo g = f;
    g.Charset = 2;
    g.Pitch = 1;
    // Charset and pitch are ignored when attributes are compared, while the face name is compared
    // case-sensitively.
    QVERIFY(!TJvRichEditToHtml::AttributesDiffer(f, g));
    g.Name = QStringLiteral("arial");
    QVERIFY(TJvRichEditToHtml::AttributesDiffer(f, g));
    // The colour is written as uppercase hex without '#'.
    QCOMPARE(TJvRGBToHTML(Qt::white), QStringLiteral("FFFFFF"));
    // A face name is an attribute value: a quote in it must not end the STYLE attribute.
    f.Name = QStringLiteral("Evil\" onmouseover=\"x & <y>");
    f.Styles = 0;
    QCOMPARE(conv.SpanTag(f),
             span(QStringLiteral("12ABEF"), 24,
                  QStringLiteral("Evil&quot; onmouseover=&quot;x &amp; &lt;y&gt;")));
}

// While convert runs, neither handler fires, and both are still set once it returns.
void TestRtfToHtml::notificationsRestored() {
    RichText re;
    prepare(re);
    re.SetLines({QStringLiteral("x")});
    int changes = 0;
    re.OnChange = [&] { ++changes; };
    re.OnSelectionChange = [&] { ++changes; };
    convert(re);
    QVERIFY(re.OnChange);
    QVERIFY(re.OnSelectionChange);
    QCOMPARE(changes, 0);
}

QTEST_MAIN(TestRtfToHtml)
#include "tst_rtftohtml.moc"
