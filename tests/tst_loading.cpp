// Opening scripts through the prompter window: each kind, the display font, and bad input
// that must leave the loaded script, the font and the page as they were.
#include "pagebuilder.h"
#include "program.h"
#include "richfile.h"
#include "richtext.h"

#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

using namespace lorvane;
using lorvanetest::Program;

// Each slot builds its own Program and reads the outcome from globals(), the form's controls and
// p.messages. Script files for every slot and data row go into the one QTemporaryDir held by the
// test object.
class TestLoading : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and each data row, so a directory that failed to
    // be created stops the test before any file is written.
    void init();
    void kinds_data();
    void kinds();
    void exactScriptAndPage_data();
    void exactScriptAndPage();
    void badInput_data();
    void badInput();
    void openDialog();
    void fontCommand();
    void richFontQuestion();

private:
    // Lives as long as the test object, so the files of all rows share one directory; names are
    // not reused within a slot's rows.
    QTemporaryDir dir_;
    // Returns whatever lorvanetest::writeFile gives for the path inside dir_, and the callers use
    // it as the script path.
    QString write(const QString &name, const QByteArray &data);
    QString lvsFile();
};

void TestLoading::init() {
    QVERIFY(dir_.isValid());
}

QString TestLoading::write(const QString &name, const QByteArray &data) {
    return lorvanetest::writeFile(dir_.filePath(name), data);
}

// The mixed-case extension means the rich row in kinds also checks that the extension is matched
// without regard to case.
QString TestLoading::lvsFile() {
    // A rich script as the editor writes it: a bold red word and a plain line.
    return lorvanetest::writeRichScript(dir_.filePath(QStringLiteral("rich.Lvs")),
                                        {QStringLiteral("Bold & red"), QStringLiteral("Plain")});
}

// The file name in kind picks the loader through its extension. fontReset is true only for the
// .txt rows: loading one puts the display font back to Arial 24, while .rtf and .lvs loads keep
// the chosen font.
void TestLoading::kinds_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("lines"); // expected scriptlines, or one fragment for .lvs
    QTest::addColumn<bool>("rich");
    QTest::addColumn<bool>("fontReset");
    // The CR LF endings must be stripped and the trailing newline must give no empty third line.
    // Markup in a .txt file stays literal text, so "<b>bold</b>" reaches scriptlines unchanged.
    QTest::newRow("txt, CR LF") << "a.txt" << QStringList{"One", "Two <b>bold</b>"} << false
                                << true;
    // The file starts with an FF FE byte order mark, and the loader must decode the UTF-16 units
    // after it.
    QTest::newRow("Txt in mixed case, UTF-16 with mark")
        << "b.Txt" << QStringList{"Ünïcode Ω", "second"} << false << true;
    // These bytes are not valid UTF-8. The expected line is what Windows-1252 gives for them.
    QTest::newRow("txt in Windows-1252")
        << "c.TXT" << QStringList{"caf\u00e9 \u2013 \u20ac"} << false << true;
    // Only the paragraph text reaches scriptlines. The bold control word leaves no trace, and an
    // .rtf load is not rich.
    QTest::newRow("rtf") << "d.rtf" << QStringList{"First paragraph", "Second"} << false << false;
    // A .rtf file without an RTF header still loads, as its plain text.
    QTest::newRow("rtf holding plain text")
        << "e.RTF" << QStringList{"just text"} << false << false;
    // Only one fragment is checked because the converter wraps a rich script in its own frame. The
    // exact frame is tested in exactScriptAndPage.
    QTest::newRow("lvs") << "rich.Lvs" << QStringList{"<B>Bold"} << true << false;
}

void TestLoading::kinds() {
    QFETCH(QString, kind);
    QFETCH(QStringList, lines);
    QFETCH(bool, rich);
    QFETCH(bool, fontReset);
    QString path;
    // Each kind gets its own bytes. The expected lines in kinds_data must match what these bytes
    // decode to.
    if (kind == QLatin1String("a.txt"))
        path = write(kind, "One\r\nTwo <b>bold</b>\r\n");
    else if (kind == QLatin1String("b.Txt"))
        path = write(kind, QByteArray("\xFF\xFE", 2) +
                               QByteArray(reinterpret_cast<const char *>(
                                              QStringLiteral("Ünïcode Ω\nsecond").utf16()),
                                          2 * 16));
    else if (kind == QLatin1String("c.TXT"))
        path = write(kind, "caf\xe9 \x96 \x80");
    else if (kind == QLatin1String("d.rtf"))
        path = write(kind, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b First paragraph\\par "
                           "\\b0 Second\\par}");
    else if (kind == QLatin1String("e.RTF"))
        path = write(kind, "just text");
    else
        path = lvsFile();

    Program p;
    TForm1 *f = p.form1.get();
    // Liberation Serif at 40 points differs from the Arial 24 default, so a reset by the load
    // shows up as a different family and size.
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(40);
    f->FontDialog1 = chosen;
    f->slidera->setValue(50); // running before the load
    f->openScript(path);
    const auto &g = globals();
    // A rich script's first line must not be a <BR>. The fragment may sit past the first line, so
    // the lines are joined before the search.
    if (rich) {
        QVERIFY(g.scriptlines.join(QString()).contains(lines.first()));
        QVERIFY(!g.scriptlines.first().startsWith(QStringLiteral("<BR>")));
    } else {
        QCOMPARE(g.scriptlines, lines);
    }
    QCOMPARE(g.richscript, rich);
    QCOMPARE(g.scriptfile, path);
    QCOMPARE(f->Label4->text(), path);
    // The font check runs before waitLocal, so it sees the font exactly as openScript left it.
    QCOMPARE(f->FontDialog1.family(), fontReset ? QStringLiteral("Arial") : chosen.family());
    QCOMPARE(f->FontDialog1.pointSize(), fontReset ? 24 : 40);
    // Paused at the start, the speed kept.
    QVERIFY(!f->Timer1->isActive());
    QCOMPARE(f->Label1->text(), QStringLiteral("Paused..."));
    QVERIFY(g.notstarted);
    QCOMPARE(g.scrollspeed, 50);
    // The scroll offset and the page title are only checked once the local page has loaded. The
    // page's title is the script's path.
    QVERIFY(p.waitLocal());
    QCOMPARE(f->wb1->ScrollOffset(), 0);
    QVERIFY(g.pagelines.contains(QStringLiteral("<title>%1</title>").arg(path)));
    // An accepted file of any kind raises no message box.
    QVERIFY(p.messages.isEmpty());
}

// The whole road from the file to scriptlines and the page, for the first script after
// start-up. The rich script is the converter's documented example: "Hello" in white bold
// 24-point Arial and "World" in white 24-point Arial, under the prompter control's white
// 8-point Tahoma default.
void TestLoading::exactScriptAndPage_data() {
    // For a rich row, scriptlines holds the converter's HTML lines. For a plain row, it holds the
    // text lines.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("scriptlines");
    QTest::addColumn<bool>("rich");

    // The opening paragraph and the white 8-point Tahoma span frame every rich script, even an
    // empty one.
    const QString left = QStringLiteral("<P STYLE=\"text-align: left;\">");
    const QString tahoma =
        QStringLiteral("<SPAN style=\"color: #FFFFFF; font-size: 8pt; font-family: Tahoma;\">");
    const QString arial =
        QStringLiteral("<SPAN style=\"color: #FFFFFF; font-size: 24pt; font-family: Arial;\">");
    // In RTF, \fs48 counts half-points, which gives 24pt. \cf1 picks the first colortbl entry,
    // 255/255/255, which is #FFFFFF. Each paragraph closes the previous span and opens a new Arial
    // one, and "\b Hello\b0" becomes "<B>Hello" closed by "</B>" on the next line.
    QTest::newRow("lvs") << "script.lvs"
                         << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                                       "{\\colortbl ;\\red255\\green255\\blue255;}"
                                       "\\pard\\ql\\cf1\\f0\\fs48\\b Hello\\b0\\par World\\par}")
                         << QStringList{left,
                                        tahoma,
                                        "</SPAN>" + arial + "<B>Hello",
                                        "</B></SPAN>" + arial + "World",
                                        "</SPAN>",
                                        "</P>",
                                        ""}
                         << true;
    // An empty file is a script without lines; a rich one still has the converter's frame.
    QTest::newRow("empty lvs") << "empty.lvs" << QByteArray()
                               << QStringList{left, tahoma, "</SPAN>", "</P>", ""} << true;
    // Empty plain files give no lines at all and no frame. An empty .rtf is not rich either.
    QTest::newRow("empty txt") << "empty.txt" << QByteArray() << QStringList{} << false;
    QTest::newRow("empty rtf") << "empty.rtf" << QByteArray() << QStringList{} << false;
}

// Builds the whole expected page from the expected script lines and compares it with pagelines
// line for line.
void TestLoading::exactScriptAndPage() {
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, scriptlines);
    QFETCH(bool, rich);
    const QString path = write(name, data);
    Program p;
    TForm1 *f = p.form1.get();
    // An Arial 24 display font fixes the two style lines of the page, "font-family: Arial;" and
    // "font-size: 24px;". The point size reappears unchanged as the px value.
    QFont display(QStringLiteral("Arial"));
    display.setPointSize(24);
    f->FontDialog1 = display;
    f->openScript(path);
    const auto &g = globals();
    QCOMPARE(g.scriptlines, scriptlines);
    QCOMPARE(g.richscript, rich);
    QCOMPARE(g.scriptfile, path);
    QCOMPARE(f->Label4->text(), path);

    // The page is built in this order: header lines with "Untitled Document" replaced by the path,
    // then the two font lines, the footer lines, <body>, each script line plus "<br>", eleven <BR>
    // lines, and the closing tags. An empty .txt therefore gives only the frame and the eleven
    // <BR> lines.
    QStringList page;
    for (const QString &line : headerLines())
        page << QString(line).replace(QStringLiteral("Untitled Document"), path);
    page << "font-family: Arial;"
         << "font-size: 24px;" << footerLines() << "<body>";
    for (const QString &line : scriptlines)
        page << line + "<br>";
    // Eleven <BR> lines follow the script whatever its length, even when it has no lines.
    for (int i = 0; i < 11; ++i)
        page << "<BR>";
    page << "</body></html>";
    QCOMPARE(g.pagelines, page);
    QVERIFY(p.waitLocal());
    QVERIFY(p.messages.isEmpty());
}

// Every row must leave the earlier good .txt script, its page and its name untouched. fontReset
// marks the .txt rows: a failed .txt open still resets the font to 24 point, while the failed open
// of any other kind keeps the 40-point font.
void TestLoading::badInput_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data"); // empty: not created
    QTest::addColumn<QString>("message"); // a fragment of the message shown
    QTest::addColumn<bool>("fontReset");
    // The name alone rejects these files, so their content never matters.
    QTest::newRow("no extension") << "script" << QByteArray("text") << "Unrecognized file format."
                                  << false;
    QTest::newRow("other extension")
        << "script.doc" << QByteArray("text") << "Unrecognized file format." << false;
    // badInput does not create files whose name starts with "missing". The empty data here is only
    // a placeholder.
    QTest::newRow("missing txt") << "missing.txt" << QByteArray() << "does not exist" << true;
    QTest::newRow("missing lvs") << "missing.lvs" << QByteArray() << "does not exist" << false;
    // Octal escapes end after three digits at most; a hex escape would take "cd" along.
    const QByteArray binary("ab\0\1\2cd", 7);
    // The NUL and control bytes make the same data fail as text in a .txt file, and as neither RTF
    // nor text in a .lvs file.
    QTest::newRow("binary txt") << "binary.txt" << binary << "not a text file" << true;
    QTest::newRow("binary lvs") << "binary.lvs" << binary << "neither rich text" << false;
    // After the FF FE mark come three UTF-16 units, "a", NUL and "b", 8 bytes in all. A file that
    // decodes cleanly is still refused for holding a NUL character.
    QTest::newRow("UTF-16 txt with a NUL character")
        << "nul16.txt" << QByteArray("\377\376a\0\0\0b\0", 8) << "not a text file" << true;
    // badInput makes a directory of this name, so the path exists but is no file.
    QTest::newRow("folder") << "folder.rtf" << QByteArray() << "folder" << false;
    // badInput gives this file a size of 100 MB, which is over the limit for a .txt file.
    QTest::newRow("too large") << "huge.txt" << QByteArray() << "limited" << true;
    // Each kind has a byte limit of its own: the page of a rich script costs more per byte.
    QTest::newRow("over the rtf limit")
        << "big.rtf" << QByteArray(4 * 1024 * 1024 + 1, 'x') << "limited to 4 MB" << false;
    QTest::newRow("over the lvs limit")
        << "big.lvs" << QByteArray(2 * 1024 * 1024 + 1, 'x') << "limited to 2 MB" << false;
    // Within the byte limit, but with more lines than a page can take in time.
    QTest::newRow("too many lines txt")
        << "lines.txt" << QByteArray(200001, '\n') << "lines" << true;
    const QByteArray rtfHead = "{\\rtf1\\ansi ";
    // 60,000 \par words are 240,000 bytes, and the .lvs row needs only 20,000 to go over its line
    // count. Its limit is the lower of the two.
    QTest::newRow("too many lines rtf")
        << "lines.rtf" << rtfHead + QByteArray("\\par").repeated(60000) + " x}"
        << "lines" << false;
    QTest::newRow("too many lines lvs")
        << "lines.lvs" << rtfHead + QByteArray("\\par").repeated(20000) + " x}"
        << "lines" << false;
    // 8,193 characters, one over the 8,192 limit named in the message.
    const QByteArray paragraph(8192 + 1, 'x');
    QTest::newRow("paragraph too long rtf")
        << "paragraph.rtf" << rtfHead + "a\\par " + paragraph + "\\par b}"
        << "8,192 characters" << false;
    // \line breaks a line without ending the paragraph. The 2,500 copies hold only 7,500 letters,
    // below 8,192, so the breaks must count toward the paragraph's length for this row to fail.
    QTest::newRow("paragraph of \\line breaks too long lvs")
        << "paragraph.lvs" << rtfHead + QByteArray("abc\\line ").repeated(2500) + "}"
        << "8,192 characters" << false;
    // A .rtf file without an RTF header is read as text, and the same per-line limit applies to
    // its second line of 8,193 characters.
    QTest::newRow("line too long, plain rtf")
        << "plainline.rtf" << QByteArray("x\n") + paragraph << "8,192 characters" << false;
    // 60,001 CR LF lines in a plain .rtf hit the same line limit as real RTF paragraphs.
    QTest::newRow("too many lines, plain rtf")
        << "plainlines.rtf" << QByteArray("x\r\n").repeated(60001) << "lines" << false;
}

void TestLoading::badInput() {
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QFETCH(bool, fontReset);
    QString path = dir_.filePath(name);
    // Only rows that need a real file get one written. The path still points into dir_ for missing
    // files and the folder.
    if (name == QLatin1String("folder.rtf")) {
        QDir(dir_.path()).mkdir(name);
    } else if (name == QLatin1String("huge.txt")) {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(100 * 1024 * 1024)); // sparse: costs no disk
    } else if (!name.startsWith(QLatin1String("missing"))) {
        path = write(name, data);
    }
    Program p;
    TForm1 *f = p.form1.get();
    // A good .txt load comes first, so there is a script, a page and a non-rich state that the bad
    // open must leave alone.
    const QString good = write(QStringLiteral("good.txt"), "Good line\n");
    f->openScript(good);
    // The font is set after the good load because a .txt load resets it. Any later reset to 24 can
    // only come from the bad open.
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(40);
    f->FontDialog1 = chosen;
    const auto &g = globals();
    // The page is copied, so a rebuild to identical lines would still pass but any change in its
    // lines would not.
    const QStringList pageBefore = g.pagelines;
    guarded([f, path] { f->openScript(path); });
    // Exactly one message: the good load added none, and the bad open shows one.
    QCOMPARE(p.messages.size(), 1);
    QVERIFY2(p.messages.first().contains(message), qPrintable(p.messages.first()));
    QCOMPARE(g.scriptlines, QStringList{QStringLiteral("Good line")});
    QCOMPARE(g.scriptfile, good);
    QCOMPARE(f->Label4->text(), good);
    QVERIFY(!g.richscript);
    QCOMPARE(g.pagelines, pageBefore);
    QCOMPARE(f->FontDialog1.pointSize(), fontReset ? 24 : 40);
}

// The openFile hook replaces the file dialog. It receives the filter and returns the chosen path,
// and an empty string stands for Cancel.
void TestLoading::openDialog() {
    Program p;
    TForm1 *f = p.form1.get();
    QString filterSeen;
    const QString path = write(QStringLiteral("dialog.txt"), "From the dialog\n");
    messageHook().openFile = [&](const QString &filter) {
        filterSeen = filter;
        return path;
    };
    f->OpenSimplescript1->trigger();
    // All three accepted extensions appear in one filter entry.
    QCOMPARE(filterSeen, QStringLiteral("Lorvane Readable (*.txt *.rtf *.lvs)"));
    QCOMPARE(globals().scriptlines, QStringList{QStringLiteral("From the dialog")});
    // Cancelling changes nothing.
    messageHook().openFile = [](const QString &) { return QString(); };
    f->OpenSimplescript1->trigger();
    // A cancelled dialog leaves scriptfile on the file chosen first.
    QCOMPARE(globals().scriptfile, path);
}

// The chooseFont hook takes the display font by reference and returns whether the dialog was
// accepted.
void TestLoading::fontCommand() {
    Program p;
    TForm1 *f = p.form1.get();
    f->openScript(write(QStringLiteral("font.txt"), "Some text\n"));
    // The script page must be loaded before the font command, so the rebuilt page can be checked.
    QVERIFY(p.waitLocal());
    messageHook().chooseFont = [](QFont &font) {
        font = QFont(QStringLiteral("Liberation Mono"));
        font.setPointSize(30);
        font.setBold(true);
        return true;
    };
    // Raising the speed starts the scroll, so a stopped timer afterwards shows that the font
    // command paused it.
    f->slidera->setValue(100);
    f->Font2->trigger();
    QVERIFY(!f->Timer1->isActive()); // reset pauses
    const auto &g = globals();
    // 30 points appear as "font-size: 30px;", the same number as for 24 points in
    // exactScriptAndPage.
    QVERIFY(g.pagelines.contains(QStringLiteral("font-family: Liberation Mono;")));
    QVERIFY(g.pagelines.contains(QStringLiteral("font-size: 30px;")));
    QVERIFY(g.pagelines.contains(QStringLiteral("<body>")));
    // The editor control takes the chosen size too, not only the page.
    QCOMPARE(f->myrichedit->Font().pointSize(), 30);
    // Cancel still resets and pauses, and keeps the font.
    messageHook().chooseFont = [](QFont &) { return false; };
    f->slidera->setValue(100);
    f->Font2->trigger();
    QVERIFY(!f->Timer1->isActive());
    QCOMPARE(f->FontDialog1.family(), QStringLiteral("Liberation Mono"));
}

// For a rich script the font command asks a question instead of opening the font dialog, and the
// hook records whether the dialog was reached.
void TestLoading::richFontQuestion() {
    Program p;
    TForm1 *f = p.form1.get();
    f->openScript(lvsFile());
    bool dialogShown = false;
    messageHook().chooseFont = [&](QFont &) {
        dialogShown = true;
        return false;
    };
    // Starting the scroll first lets the check at the end show that declining changed nothing.
    f->slidera->setValue(100);
    f->Font2->trigger();
    QVERIFY(!dialogShown);
    QCOMPARE(p.messages,
             QStringList{QStringLiteral("Font sizes for Lorvane format files can only be changed "
                                        "via the quick editor.\r\n\r\nDo you wish to edit this "
                                        "file now?")});
    // No leaves everything as it was, the running scroll included.
    QVERIFY(f->Timer1->isActive());
}

// QTEST_MAIN starts a full application because the form's widgets need one.
QTEST_MAIN(TestLoading)
#include "tst_loading.moc"
