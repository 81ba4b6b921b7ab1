// The rich text control: loading and saving, lines, selection, attributes, notifications,
// find and editing, and round trips through our RTF writer.

#include "error.h"
#include "richfile.h"
#include "richtext.h"
#include "rtfwriter.h"
#include "testmain.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace lorvane;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty array instead of an
// error, so a bad path shows up only in what the control loads afterwards.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A document with every attribute the control exposes.
void fillFormatted(RichText &re) {
    // The defaults are set before the lines, so all the text starts out in Tahoma 8 white and the
    // range settings below override parts of it.
    re.DefAttributes().setName(QStringLiteral("Tahoma"));
    re.DefAttributes().setSize(8);
    re.DefAttributes().setColor(Qt::white);
    // The second line mixes an accented letter, an en dash, Cyrillic, an emoji and the RTF special
    // characters {, } and \, so a round trip covers each kind of encoding and escaping; the third
    // line is empty and the sixth holds a tab and a vertical tab.
    re.SetLines({QStringLiteral("Title line"), QString::fromUtf8("Bold café – Привет 😀 {x}\\y"),
                 QString(), QStringLiteral("first bullet"), QStringLiteral("second bullet"),
                 QStringLiteral("one\ttwo\vthree"), QStringLiteral("numbered"),
                 QStringLiteral("last")});
    // Offsets count into Text(), where each line break is one character (selection() shows it as
    // "\r").
    const auto select = [&](int start, int length) {
        re.SetSelStart(start);
        re.SetSelLength(length);
    };
    // 0..5 covers "Title"; the alignment set next applies to the whole title paragraph.
    select(0, 5);
    re.SelAttributes().setName(QStringLiteral("Arial"));
    re.SelAttributes().setSize(24);
    re.SelAttributes().setColor(QColor(0, 0, 255));
    re.Paragraph().setAlignment(Alignment::Center);
    // The second line starts at 11 ("Title line" is 10 characters plus one break), so 11..15 is
    // "Bold".
    select(11, 4);
    re.SelAttributes().setBold(true);
    re.SelAttributes().setItalic(true);
    re.SelAttributes().setUnderline(true);
    re.SelAttributes().setStrikeOut(true);
    re.SelAttributes().setPitch(1);
    re.SelAttributes().setCharset(204);
    re.SelAttributes().setName(QStringLiteral("Courier New"));
    // 16..20 is "café", just after "Bold "; an invalid QColor sets its colour back to automatic.
    select(16, 4);
    re.SelAttributes().setColor(QColor()); // automatic
    re.Paragraph().setAlignment(Alignment::Right);
    // Found by text rather than by a fixed offset; 15 characters span "first bullet" (12), the
    // break and "se", so the selection reaches into the second bullet paragraph too.
    const int bullets = re.Text().indexOf(QStringLiteral("first"));
    select(bullets, 15);
    re.Paragraph().setNumbering(Numbering::Bullet);
    re.Paragraph().setAlignment(Alignment::Justify);
    // A zero-length selection still picks a paragraph, so only "numbered" gets Arabic numbering.
    select(re.Text().indexOf(QStringLiteral("numbered")), 0);
    re.Paragraph().setNumbering(Numbering::Arabic);
    // Resizes only "two", which sits between the tab and the vertical tab.
    select(re.Text().indexOf(QStringLiteral("two")), 3);
    re.SelAttributes().setSize(13);
}

// The defaulted == compares text, per-character attributes and paragraph codes member by member,
// so QCOMPARE can compare what two controls report.
struct Snapshot {
    QString text;
    QList<CharAttributes> attrs;
    QList<int> paras;
    bool operator==(const Snapshot &) const = default;
};

// Text, attributes of every character and paragraph attributes, as the control reports them.
Snapshot snapshot(RichText &re) {
    Snapshot s;
    s.text = re.Text();
    QTextDocument *doc = re.document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Packs each paragraph into one int, alignment times ten plus numbering; an alignment
        // valued 2 with numbering 1 gives 21, which keeps pairs apart only while numbering stays
        // below ten.
        s.paras << int(RichText::alignmentOf(b)) * 10 + int(RichText::numberingOf(b));
        // One attribute entry per character of each fragment; block separators add none, so attrs
        // lines up with the characters inside blocks.
        for (auto it = b.begin(); !it.atEnd(); ++it)
            for (int i = 0; i < it.fragment().length(); ++i)
                s.attrs << re.attributesOf(it.fragment().charFormat());
    }
    return s;
}

} // namespace

// Each slot builds its own RichText, so no control state carries over from one test to the next.
class TestRichText : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void loadFailures();
    void linesAndWordWrap();
    void selection();
    void attributes();
    void paragraph();
    void notifications();
    void findText();
    void editing();
    void roundTrip();
    void fileRoundTrip_data();
    void fileRoundTrip();
    void richFiles();
    void plainSave();
    void pandocReadsOurFile();
};

// Each row pairs the plain-text flag with raw bytes and the lines expected back: \par and \line
// both break lines, CRLF and LF both end lines with no line added for the trailing break, and in
// plain mode RTF is taken literally.
void TestRichText::load_data() {
    QTest::addColumn<bool>("plainMode");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("rtf") << false << QByteArray("{\\rtf1 a\\par b\\line c}")
                         << QStringList{"a", "b", "c"};
    QTest::newRow("plain text in rich mode")
        << false << QByteArray("one\r\ntwo\n") << QStringList{"one", "two"};
    QTest::newRow("utf-8") << false << QByteArray("caf\xC3\xA9") << QStringList{"café"};
    // The explicit length of 6 is needed because the data contains zero bytes, which would end a C
    // string early.
    QTest::newRow("utf-16le bom") << false << QByteArray("\xFF\xFEh\0i\0", 6) << QStringList{"hi"};
    QTest::newRow("windows-1252") << false << QByteArray("caf\xE9 \x93q\x94")
                                  << QStringList{QString::fromUtf8("café “q”")};
    QTest::newRow("rtf in plain mode")
        << true << QByteArray("{\\rtf1 a}") << QStringList{"{\\rtf1 a}"};
}

void TestRichText::load() {
    QFETCH(bool, plainMode);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, lines);
    RichText re;
    // With wrapping off, Lines() gives logical lines rather than screen lines.
    re.setWordWrap(false);
    re.setPlainTextMode(plainMode);
    re.LoadFromData(data);
    QCOMPARE(re.Lines(), lines);
}

void TestRichText::loadFailures() {
    RichText re;
    const QString missing = QStringLiteral("/nonexistent/dir/script.lvs");
    // The error is expected to name the missing path in its message.
    try {
        re.LoadFromFile(missing);
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(missing), qPrintable(e.message()));
    }
    // loadrichfile is expected to throw the same Error type for a missing file.
    QVERIFY_THROWS_EXCEPTION(Error, loadrichfile(re, missing));
    // Binary data is neither RTF nor text.
    QVERIFY_THROWS_EXCEPTION(Error, re.LoadFromData(QByteArray("\x01\x00\x02\x00\x03", 5)));
}

void TestRichText::linesAndWordWrap() {
    RichText re;
    re.setWordWrap(false);
    // "word " sixty times, trimmed, is 299 characters, far wider than 200 pixels.
    const QString longLine = QStringLiteral("word ").repeated(60).trimmed();
    re.SetLines({longLine, QStringLiteral("b"), QString()});
    QCOMPARE(re.Lines(), (QStringList{longLine, QStringLiteral("b"), QString()}));

    // Wrapping needs a laid-out width, so the control is sized and shown before wrapping is turned
    // on.
    re.resize(200, 300);
    re.show();
    re.setWordWrap(true);
    const QStringList wrapped = re.Lines();
    QVERIFY2(wrapped.size() > 4, qPrintable(QString::number(wrapped.size())));
    // All wrapped lines but the last two ("b" and the empty line) rejoin into the long line;
    // spaces are ignored because a break may drop them.
    QCOMPARE(wrapped.mid(0, wrapped.size() - 2).join(QString()).remove(QLatin1Char(' ')),
             QString(longLine).remove(QLatin1Char(' ')));
    QCOMPARE(wrapped.last(), QString());

    re.SetLines({});
    QCOMPARE(re.Text(), QString());
}

void TestRichText::selection() {
    RichText re;
    re.SetLines({QStringLiteral("abc"), QStringLiteral("def")});
    re.SetSelStart(1);
    re.SetSelLength(4);
    QCOMPARE(re.SelStart(), 1);
    QCOMPARE(re.SelLength(), 4);
    QCOMPARE(re.SelText(), QStringLiteral("bc\rd"));
    re.SetSelText(QStringLiteral("X\rY"));
    QCOMPARE(re.Lines(), (QStringList{QStringLiteral("aX"), QStringLiteral("Yef")}));
    re.SelectAll();
    QCOMPARE(re.SelText(), QStringLiteral("aX\rYef"));
    // An out-of-range start is clamped to the text length: 6 for "aX\rYef".
    re.SetSelStart(1000); // clamped
    QCOMPARE(re.SelStart(), 6);
}

void TestRichText::attributes() {
    RichText re;
    re.DefAttributes().setName(QStringLiteral("Tahoma"));
    re.DefAttributes().setSize(8);
    // Until a colour is set, the default colour reads as the window-text colour.
    QCOMPARE(re.DefAttributes().color(), RichText::windowTextColor()); // automatic
    re.DefAttributes().setColor(Qt::white);
    QCOMPARE(re.DefAttributes().name(), QStringLiteral("Tahoma"));
    QCOMPARE(re.DefAttributes().size(), 8);
    QCOMPARE(re.DefAttributes().color(), QColor(Qt::white));
    QCOMPARE(re.Font().family(), QStringLiteral("Tahoma"));

    re.SetLines({QStringLiteral("hello world")});
    re.SetSelStart(0);
    re.SetSelLength(5);
    CharAttributes a = re.SelAttributes().get();
    QCOMPARE(a.name, QStringLiteral("Tahoma"));
    QCOMPARE(a.color, QColor(Qt::white));
    QVERIFY(!a.bold);

    // Every field takes a non-default value, so get() after assign() must carry each one through.
    a = {QStringLiteral("Arial"), 17, QColor(10, 20, 30), true, true, true, true, 2, 161};
    re.SelAttributes().assign(a);
    QCOMPARE(re.SelAttributes().get(), a);
    // The rest of the line keeps its format.
    re.SetSelStart(7);
    QCOMPARE(re.SelAttributes().name(), QStringLiteral("Tahoma"));
    // Automatic colour reads as the window-text colour.
    re.SetSelStart(0);
    re.SetSelLength(5);
    // Setting automatic colour changes only the colour; the name stays Arial.
    re.SelAttributes().setColor(QColor());
    QCOMPARE(re.SelAttributes().color(), RichText::windowTextColor());
    QCOMPARE(re.SelAttributes().name(), QStringLiteral("Arial"));
}

void TestRichText::paragraph() {
    RichText re;
    re.SetLines({QStringLiteral("a"), QStringLiteral("b")});
    // Offset 2 is the start of "b", the second paragraph.
    re.SetSelStart(2);
    QCOMPARE(re.Paragraph().alignment(), Alignment::Left);
    QCOMPARE(re.Paragraph().numbering(), Numbering::None);
    re.Paragraph().setAlignment(Alignment::Center);
    re.Paragraph().setNumbering(Numbering::Bullet);
    QCOMPARE(re.Paragraph().alignment(), Alignment::Center);
    QCOMPARE(re.Paragraph().numbering(), Numbering::Bullet);
    re.SetSelStart(0);
    QCOMPARE(re.Paragraph().numbering(), Numbering::None);
    re.SetSelStart(2);
    re.Paragraph().setNumbering(Numbering::None);
    QCOMPARE(re.Paragraph().numbering(), Numbering::None);
    // Numbering adds no label text to Lines().
    QCOMPARE(re.Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

void TestRichText::notifications() {
    RichText re;
    int changes = 0;
    int selections = 0;
    // The handlers are plain callables; the counters are reset between steps so each check sees
    // only the latest action.
    re.OnChange = [&] { ++changes; };
    re.OnSelectionChange = [&] { ++selections; };

    re.SetLines({QStringLiteral("abc")});
    QVERIFY(changes > 0);
    changes = 0;
    re.LoadFromData(QByteArray("{\\rtf1 loaded}"));
    QVERIFY(changes > 0);
    changes = 0;
    re.SelectAll();
    QVERIFY(selections > 0);
    // With everything selected, clearing the selection deletes the text, which counts as a change.
    re.ClearSelection();
    QVERIFY(changes > 0);
    changes = 0;
    re.Clear();
    QVERIFY(changes > 0);

    // Detached handlers hear nothing; put back, they hear again.
    auto saved = re.OnChange;
    re.OnChange = nullptr;
    changes = 0;
    re.SetLines({QStringLiteral("quiet")});
    QCOMPARE(changes, 0);
    re.OnChange = saved;
    re.SetSelStart(0);
    re.SetSelText(QStringLiteral("x"));
    // A single insertion fires OnChange exactly once.
    QCOMPARE(changes, 1);
    selections = 0;
    re.SetSelStart(3);
    // Moving the caret alone fires exactly one selection notification.
    QCOMPARE(selections, 1);
}

void TestRichText::findText() {
    RichText re;
    re.SetLines({QStringLiteral("Alpha beta"), QStringLiteral("alpha Beta")});
    // The fourth argument makes the search case-sensitive: false finds "Alpha" at 0, true skips it
    // for "alpha" at 11 (10 characters plus the break).
    QCOMPARE(re.FindText(QStringLiteral("alpha"), 0, -1, false), 0);
    QCOMPARE(re.FindText(QStringLiteral("alpha"), 0, -1, true), 11);
    QCOMPARE(re.FindText(QStringLiteral("alpha"), 1, -1, false), 11);
    QCOMPARE(re.FindText(QStringLiteral("alpha"), 1, 15, false), -1); // beyond the end
    QCOMPARE(re.FindText(QStringLiteral("gamma"), 0, -1, false), -1);
    // With the fifth argument true, "bet" is not found inside "beta", so only whole words match.
    QCOMPARE(re.FindText(QStringLiteral("bet"), 0, -1, false, true), -1);
}

void TestRichText::editing() {
    RichText re;
    re.SetLines({QStringLiteral("hello")});
    re.SetSelStart(5);
    re.SetSelText(QStringLiteral(" world"));
    // Undo takes back the whole inserted string in one step, and Redo restores it.
    re.Undo();
    QCOMPARE(re.Text(), QStringLiteral("hello"));
    re.Redo();
    QCOMPARE(re.Text(), QStringLiteral("hello world"));
    re.SetSelStart(0);
    re.SetSelLength(6);
    re.Cut();
    QCOMPARE(re.Text(), QStringLiteral("world"));
    re.SetSelStart(5);
    re.Paste();
    QCOMPARE(re.Text(), QStringLiteral("worldhello "));
    re.SetSelStart(0);
    re.SetSelLength(5);
    // Copy leaves the text alone; only the ClearSelection that follows deletes "world", leaving
    // the pasted "hello ".
    re.Copy();
    re.ClearSelection();
    QCOMPARE(re.Text(), QStringLiteral("hello "));
}

void TestRichText::roundTrip() {
    RichText a;
    fillFormatted(a);
    const QByteArray first = a.SaveToData();
    // The writer's header is fixed, list labels go into \pntext groups, and é is written as a
    // Windows-1252 hex escape.
    QVERIFY(first.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QVERIFY(first.contains("{\\pntext\\f"));
    QVERIFY(first.contains("\\'e9")); // é in Windows-1252

    RichText b;
    // b gets a's default name and size before loading, so both snapshots start from the same
    // defaults.
    b.DefAttributes().setName(QStringLiteral("Tahoma"));
    b.DefAttributes().setSize(8);
    b.LoadFromData(first);
    QCOMPARE(b.Text(), a.Text());
    QCOMPARE(snapshot(b), snapshot(a));
    // Saving what was read back yields the same bytes, so the writer is stable after one round
    // trip.
    QCOMPARE(b.SaveToData(), first);
}

void TestRichText::fileRoundTrip_data() {
    QTest::addColumn<QString>("path");
    for (const auto &[name, path] : lorvanetest::rtfFileRows())
        QTest::newRow(name.toUtf8().constData()) << path;
}

// Whatever a file holds, our own rendering of it reads back unchanged.
void TestRichText::fileRoundTrip() {
    QFETCH(QString, path);
    // An empty path means the corpus is absent, so the row is skipped with corpusMissing()'s
    // message.
    if (path.isEmpty()) QSKIP(lorvanetest::corpusMissing());
    RichText a;
    a.LoadFromData(readAll(path));
    // The reference is our first save, not the file itself, since only our own output has to
    // reproduce exactly.
    const QByteArray first = a.SaveToData();
    RichText b;
    b.LoadFromData(first);
    QCOMPARE(b.Text(), a.Text());
    QCOMPARE(snapshot(b), snapshot(a));
    QCOMPARE(b.SaveToData(), first);
}

void TestRichText::richFiles() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.lvs"));
    RichText a;
    fillFormatted(a);
    // Plain mode is switched on before saving; the checks that follow expect saverichfile, and
    // later loadrichfile on b, to leave it off.
    a.setPlainTextMode(true);
    saverichfile(a, path);
    QVERIFY(!a.plainTextMode());
    RichText b;
    b.setPlainTextMode(true);
    loadrichfile(b, path);
    QVERIFY(!b.plainTextMode());
    QCOMPARE(b.Text(), a.Text());
    // The file holds exactly the bytes of SaveToData().
    QCOMPARE(readAll(path), a.SaveToData());

    // A failed save leaves nothing behind.
    const QString bad = dir.filePath(QStringLiteral("missing/sub/script.lvs"));
    // The parent directory does not exist, so the save throws and the checked path stays absent.
    QVERIFY_THROWS_EXCEPTION(Error, saverichfile(a, bad));
    QVERIFY(!QFile::exists(bad));
}

void TestRichText::plainSave() {
    RichText re;
    re.SetLines({QString::fromUtf8("caf\u00e9"), QStringLiteral("two")});
    re.setPlainTextMode(true);
    // In plain mode the text is saved as UTF-8 with CRLF after every line, the last included.
    QCOMPARE(re.SaveToData(), QByteArray("caf\xC3\xA9\r\ntwo\r\n"));
}

void TestRichText::pandocReadsOurFile() {
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    // Skipped rather than failed when pandoc is not on the path.
    if (pandoc.isEmpty()) QSKIP("pandoc is not installed");
    RichText re;
    fillFormatted(re);
    QProcess p;
    p.start(pandoc, {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                     QStringLiteral("plain"), QStringLiteral("--wrap=none")});
    QVERIFY(p.waitForStarted());
    // The document goes to pandoc's standard input; closing the write channel ends its input so it
    // can finish, and the wait allows up to 60 seconds.
    p.write(re.SaveToData());
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QString theirs = QString::fromUtf8(p.readAllStandardOutput());
    // pandoc 2.17 shows our bullet and number labels as text, marks strike-out with "~~",
    // gives U+FFFD for each half of a surrogate pair and drops the space after a \uN?
    // character (see the corpus' TOOL-BUGS.md), so labels, marks and spaces are left out.
    theirs.remove(QChar(0xB7)).remove(QStringLiteral("1.")).remove(QStringLiteral("~~"));
    theirs.remove(QChar::ReplacementCharacter);
    QString ours = re.Text();
    ours.remove(QString::fromUtf8("\xF0\x9F\x98\x80"));
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    // Comparing with all whitespace removed ignores line breaks and the spaces pandoc drops.
    QCOMPARE(theirs.remove(ws), ours.remove(ws));
}

// QTEST_MAIN creates the application and runs every private slot in declaration order.
QTEST_MAIN(TestRichText)
#include "tst_richtext.moc"
