/*
 * Checks the page builder, which turns script lines and a character table into a full HTML page.
 * Each result is compared line for line with a page assembled here. header and kFooter rebuild the
 * fixed head and style tail. scriptPage places the font lines, the body tag, the converted lines
 * and a fixed trailer between them. Further cases cover escaping of the title, rebuilding without
 * touching the script, progress callbacks, the empty start page, the mirror and rotate flag table,
 * and line counting.
 */
#include "linelist.h"
#include "pagebuilder.h"

#include <QTest>

using lorvane::PageOptions;

namespace {

// Filter values expected in the body tag's style attribute. When both are on, the mirror value
// comes first, separated from the rotate value by one space.
const QString kMirror = QStringLiteral("progid:DXImageTransform.Microsoft.BasicImage(mirror=1)");
const QString kRotate = QStringLiteral("progid:DXImageTransform.Microsoft.BasicImage(rotation=2)");

// Takes the first eight lines of headerLines (the doctype and html tag, as doctype checks) and
// adds nine lines that open the head and style, giving 17 lines in all. So the title sits at index
// 13 of a page and the font lines start at index 17.
QStringList header(const QString &title) {
    return lorvane::headerLines().mid(0, 8) + QStringList{"<head>",
                                                          "<meta http-equiv=\"Content-Type\" ",
                                                          "content=\"text/html; ",
                                                          "charset=utf-8\" ",
                                                          "/>",
                                                          "<title>" + title + "</title>",
                                                          "<style type=\"text/css\">",
                                                          "<!--",
                                                          "body,td,th {\t"};
}

// Nine lines that close the body rule, the style and the head. doctype checks that they equal
// footerLines. The final empty string becomes an empty line before the body tag.
const QStringList kFooter{
    "\tcolor: #FFFFFF;", "}", "body {", "\tbackground-color: ", "#000000;", "}", "-->",
    "</style></head>",   ""};

// fontLines joins the font rule lines with '|', e.g. "font-family: Arial;|font-size: 24px;" gives
// two lines. body is the whole opening body tag. With two font lines the body tag is at index 17 +
// 2 + 9 = 28, and the first script line is at 29.
QStringList scriptPage(const QString &title, const QString &fontLines, const QString &body,
                       const QStringList &lines) {
    QStringList page = header(title) + fontLines.split(QLatin1Char('|')) + kFooter;
    page << body << lines;
    // Eleven <BR> lines follow the script every time, even when the script is empty.
    for (int i = 0; i < 11; ++i)
        page << "<BR>";
    page << "</body></html>";
    return page;
}

} // namespace

class TestPageBuilder : public QObject {
    Q_OBJECT

private slots:
    void doctype();
    void buildPage_data();
    void buildPage();
    void titleIsText_data();
    void titleIsText();
    void rebuildNeitherGrowsNorTouchesTheScript();
    void progressReachesTheCaller();
    void startPage();
    void pageVariants_data();
    void pageVariants();
    void lineCount_data();
    void lineCount();
};

// headerLines breaks the doctype over eight lines. Joining them with spaces and removing the space
// before each '>' must give the XHTML 1.0 Transitional doctype followed by the html tag.
void TestPageBuilder::doctype() {
    const QStringList lines = lorvane::headerLines();
    QCOMPARE(lines.size(), 17);
    QString opening = lines.mid(0, 8).join(QLatin1Char(' '));
    opening.replace(QStringLiteral(" >"), QStringLiteral(">"));
    QCOMPARE(opening, QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
                                     "Transitional//EN\" \"http://www.w3.org/TR/xhtml1/DTD/"
                                     "xhtml1-transitional.dtd\"> <html "
                                     "xmlns=\"http://www.w3.org/1999/xhtml\">"));
    QCOMPARE(lorvane::footerLines(), kFooter);
}

// Table rows are tab-separated: a name, the HTML form, and the character as it appears in the
// script. For example, "Left\t&ldquo;\t“" turns “ into &ldquo;. Every script line gets <br>
// appended.
void TestPageBuilder::buildPage_data() {
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<bool>("allcaps");
    QTest::addColumn<QStringList>("expected");

    const QStringList quotes{"Left\t&ldquo;\t\u201c", "Right\t&rdquo;\t\u201d"};
    const QString arial = QStringLiteral("font-family: Arial;|font-size: 24px;");
    const QString path = QStringLiteral("/home/op/News at 6.txt");

    QTest::newRow("empty script") << QStringList{} << quotes << false << false << false
                                  << scriptPage(path, arial, "<body>", {});
    // Markup and a bare & pass through unchanged. Only characters listed in the table are
    // replaced, so é, which has no row, stays as it is.
    QTest::newRow("html typed into a text script")
        << QStringList{"Say <b>this</b> & \u201cthat\u201d", "", "a\u00e9"} << quotes << false
        << false << false
        << scriptPage(path, arial, "<body>",
                      {"Say <b>this</b> & &ldquo;that&rdquo;<br>", "<br>", "a\u00e9<br>"});
    // allcaps upper-cases the whole converted line, tags and entities included: &ldquo; becomes
    // &LDQUO; and é becomes É. Here the CR LF line turns into two <br> lines. In the next row,
    // with an empty table and no allcaps, it stays one line with <br> appended.
    QTest::newRow("allcaps on a rich script")
        << QStringList{"<font color=\"#ff0000\">\u201cgo\u201d \u00e9t\u00e9</font>", "\r\n",
                       "<b>end</b>"}
        << quotes << false << false << true
        << scriptPage(path, arial, "<body>",
                      {"<FONT COLOR=\"#FF0000\">&LDQUO;GO&RDQUO; \u00c9T\u00c9</FONT><br>", "<br>",
                       "<br>", "<B>END</B><br>"});
    QTest::newRow("CR LF line with an empty table")
        << QStringList{"a", "\r\n"} << QStringList{} << false << false << false
        << scriptPage(path, arial, "<body>", {"a<br>", "\r\n<br>"});
    // Mirroring adds only a style attribute to the body tag; the script lines are the same as
    // without it.
    QTest::newRow("mirror") << QStringList{"x"} << quotes << true << false << false
                            << scriptPage(path, arial, "<body style=\"filter: " + kMirror + "\">",
                                          {"x<br>"});
    QTest::newRow("rotate") << QStringList{"x"} << quotes << false << true << false
                            << scriptPage(path, arial, "<body style=\"filter: " + kRotate + "\">",
                                          {"x<br>"});
    QTest::newRow("mirror and rotate")
        << QStringList{"x"} << quotes << true << true << false
        << scriptPage(path, arial, "<body style=\"filter: " + kMirror + " " + kRotate + "\">",
                      {"x<br>"});
}

// The options are the font family, the pixel size, allcaps and the file path, which becomes the
// title. The path is the same in every row, so every expected page carries it as its title.
void TestPageBuilder::buildPage() {
    QFETCH(QStringList, script);
    QFETCH(QStringList, table);
    QFETCH(bool, mirror);
    QFETCH(bool, rotate);
    QFETCH(bool, allcaps);
    QFETCH(QStringList, expected);

    const PageOptions options{QStringLiteral("Arial"), 24, allcaps,
                              QStringLiteral("/home/op/News at 6.txt")};
    QCOMPARE(lorvane::buildPage(script, table, mirror, rotate, options), expected);
}

// The path is text in the page head: markup in a file name must neither end the title nor
// open elements. Ordinary paths are as the table above shows them.
void TestPageBuilder::titleIsText_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title"); // as it stands between <title> and </title>
    // <, >, & and double quotes become entities: </title> turns into &lt;/title&gt;, & into &amp;
    // and each quote into &quot;.
    QTest::newRow("closing tag in a folder name") << "/tmp/</title><script>/a.txt"
                                                  << "/tmp/&lt;/title&gt;&lt;script&gt;/a.txt";
    QTest::newRow("ampersand and quotes") << "/tmp/Q&A \"live\".txt"
                                          << "/tmp/Q&amp;A &quot;live&quot;.txt";
}

// The script and the empty table are fixed, so only the title line can differ from the expected
// page.
void TestPageBuilder::titleIsText() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    const PageOptions options{QStringLiteral("Arial"), 24, false, path};
    QCOMPARE(lorvane::buildPage({"x"}, {}, false, false, options),
             scriptPage(title, "font-family: Arial;|font-size: 24px;", "<body>", {"x<br>"}));
}

// A rule whose display form holds its own script form used to grow the text on every
// rebuild, because the script itself was converted. Now every build starts from the script.
void TestPageBuilder::rebuildNeitherGrowsNorTouchesTheScript() {
    // "U" becomes "Untitled Document", whose own U would be replaced again on a second pass.
    // Likewise & becomes &amp;, which a second pass would turn into &amp;amp;.
    const QStringList table{"Ampersand\t&amp;\t&", "Untitled\tUntitled Document\tU"};
    const QStringList script{"R&D", "U"};
    // This path becomes the title at index 13, escaped like any other path.
    const PageOptions options{QStringLiteral("DejaVu Sans"), 40, false,
                              QStringLiteral("Untitled Document")};

    const QStringList first = lorvane::buildPage(script, table, false, false, options);
    // With 17 header lines the two font lines sit at indices 17 and 18. After the nine footer
    // lines and the body tag, the script starts at index 29.
    QCOMPARE(first.mid(17, 2), (QStringList{"font-family: DejaVu Sans;", "font-size: 40px;"}));
    QCOMPARE(first.at(13), QStringLiteral("<title>Untitled Document</title>"));
    QCOMPARE(first.mid(29, 2), (QStringList{"R&amp;D<br>", "Untitled Document<br>"}));

    // A mirrored build changes only the body tag, so the converted lines must still equal those of
    // the first build.
    QCOMPARE(lorvane::buildPage(script, table, true, false, options).mid(29, 2), first.mid(29, 2));
    // A second build from the same script gives an identical page, and the script passed in stays
    // unmodified.
    QCOMPARE(lorvane::buildPage(script, table, false, false, options), first);
    QCOMPARE(script, (QStringList{"R&D", "U"}));
}

// The callback receives (position, maximum), where maximum is the table size, 3 here. It is called
// once per table row with positions 0, 1 and 2, even though the rows are empty.
void TestPageBuilder::progressReachesTheCaller() {
    QList<int> positions;
    lorvane::buildPage({"a"}, {"", "", ""}, false, false, PageOptions{"Arial", 24, false, ""},
                       [&](int pos, int max) {
                           QCOMPARE(max, 3);
                           positions << pos;
                       });
    QCOMPARE(positions, (QList<int>{0, 1, 2}));
}

// The start page carries the default title "Untitled Document" and lists font size before family,
// the reverse of buildPage's order. It has no body tag and no <BR> lines before the closing tags.
void TestPageBuilder::startPage() {
    QStringList expected = header(QStringLiteral("Untitled Document"));
    expected << "font-size: 24px;"
             << "font-family: Arial;";
    expected << kFooter << "</body></html>";
    QCOMPARE(lorvane::startPage(QStringLiteral("Arial"), 24), expected);
}

// From the rows, mtype and rtype select where each effect applies: 0 the main page only, 1 the
// remote only, 2 both. The remote is built only while it is visible, e.g. mirror with mtype 2 and
// the remote shown gives "M-RM-". With an effect switched off, its type is ignored.
void TestPageBuilder::pageVariants_data() {
    QTest::addColumn<bool>("mirroron");
    QTest::addColumn<bool>("rotateon");
    QTest::addColumn<int>("mtype");
    QTest::addColumn<int>("rtype");
    QTest::addColumn<bool>("remoteVisible");
    // main mirror, main rotate, build remote, remote mirror, remote rotate
    QTest::addColumn<QString>("expected");

    // Mirror table (rotate off).
    QTest::newRow("mirror off, remote hidden") << false << false << 2 << 2 << false << "-----";
    QTest::newRow("mirror off, remote shown") << false << false << 2 << 2 << true << "--R--";
    QTest::newRow("mirror local, remote hidden") << true << false << 0 << 0 << false << "M----";
    QTest::newRow("mirror both, remote hidden") << true << false << 2 << 0 << false << "M----";
    // Mirroring meant only for the remote shows nowhere while the remote is hidden.
    QTest::newRow("mirror remote, remote hidden") << true << false << 1 << 0 << false << "-----";
    QTest::newRow("mirror local, remote shown") << true << false << 0 << 0 << true << "M-R--";
    QTest::newRow("mirror remote, remote shown") << true << false << 1 << 0 << true << "--RM-";
    QTest::newRow("mirror both, remote shown") << true << false << 2 << 0 << true << "M-RM-";
    // Rotate flags.
    QTest::newRow("rotate off") << false << false << 0 << 2 << true << "--R--";
    QTest::newRow("rotate local") << false << true << 0 << 0 << true << "-TR--";
    QTest::newRow("rotate remote") << false << true << 0 << 1 << true << "--R-T";
    QTest::newRow("rotate both") << false << true << 0 << 2 << true << "-TR-T";
    QTest::newRow("rotate both, remote hidden") << false << true << 0 << 2 << false << "-T---";
    QTest::newRow("all on, both") << true << true << 2 << 2 << true << "MTRMT";
}

// Turns the five returned flags into one string, so a failure message shows a row's whole result
// at once.
void TestPageBuilder::pageVariants() {
    QFETCH(bool, mirroron);
    QFETCH(bool, rotateon);
    QFETCH(int, mtype);
    QFETCH(int, rtype);
    QFETCH(bool, remoteVisible);
    QFETCH(QString, expected);

    const auto v = lorvane::pageVariants(mirroron, rotateon, mtype, rtype, remoteVisible);
    QString got;
    got += v.mainMirror ? 'M' : '-';
    got += v.mainRotate ? 'T' : '-';
    got += v.buildRemote ? 'R' : '-';
    got += v.remoteMirror ? 'M' : '-';
    got += v.remoteRotate ? 'T' : '-';
    QCOMPARE(got, expected);
}

// The rows cover empty text, a trailing break, CR LF pairs, lone CRs and LFs, and text made only
// of breaks. Whatever splitLines makes of each, lineCount must give the same number.
void TestPageBuilder::lineCount_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one line") << QStringLiteral("a");
    QTest::newRow("final break") << QStringLiteral("a\n");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb");
    QTest::newRow("CR, then LF") << QStringLiteral("a\r\rb\n\nc\r");
    QTest::newRow("breaks only") << QStringLiteral("\r\n\r\n\n\r");
}

// The line limit counts lines without making them; the count is that of splitLines.
void TestPageBuilder::lineCount() {
    QFETCH(QString, text);
    QCOMPARE(lorvane::lineCount(text), lorvane::splitLines(text).size());
}

// The builder only handles strings, so a core application is enough.
QTEST_GUILESS_MAIN(TestPageBuilder)
#include "tst_pagebuilder.moc"
