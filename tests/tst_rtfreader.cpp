// The RTF reader against our own fixtures and the shared corpus of real files, plus formatting
// checks.
//
// Comparison policy. Each X.txt beside X.rtf is its expected text: for our fixtures written by
// hand, for the corpus LibreOffice's plain-text export (checked against other tools). Where that
// export adds things of its own, both sides are normalised:
// - runs of spaces, tabs and U+2006 become one space and lines are trimmed (LibreOffice
//   writes leading spaces as U+2006 + space, and indents list labels);
// - empty lines are dropped (the tools disagree on empty paragraphs around tables and at
//   the end of the document);
// - LibreOffice writes the label of a list paragraph ("•", "1.", "a.") before its text when
//   the file has a list table; our control keeps labels as paragraph numbering, not text.
//   A leading label word is removed from every line on both sides (list structure is
//   checked by bulletsAndNumbers).
// Our policies on the points TOOL-BUGS.md leaves open:
// - hidden text (\v) is kept as ordinary text, as LibreOffice and the expected text do;
// - \caps text stays as written;
// - a byte before "{\rtf1" means the data is not RTF: the control then loads it as plain
//   text, which is what the expected text shows (the raw file);
// - a broken \'hh escape is dropped together with its two characters;
// - table cells become paragraphs of their own; the expected text of
//   edge/pandoc-table-simple comes from unrtf, which puts a row on one line, so that file
//   is compared word by word.

#include "rtfreader.h"
#include "testmain.h"
#include "textdecode.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

using namespace lorvane;

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString normalise(QString line) {
    line.replace(QChar(0x2006), QLatin1Char(' '));
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    static const QRegularExpression spaces(QStringLiteral(" {2,}"));
    line.replace(spaces, QStringLiteral(" "));
    line = line.trimmed();
    static const QRegularExpression label(
        QStringLiteral("^([\\x{2022}\\x{25E6}\\x{25AA}\\x{2013}-]|[0-9]+[.)]|[a-zA-Z][.)]|["
                       "ivxlcdmIVXLCDM]{1,6}[.)])( |$)"));
    return line.remove(label);
}

// Our document's lines: one per paragraph, \line breaks splitting too.
QStringList documentLines(const QTextDocument &doc) {
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out += b.text().split(QChar::LineSeparator);
    return out;
}

QStringList significant(const QStringList &lines) {
    QStringList out;
    for (const QString &l : lines) {
        const QString n = normalise(l);
        if (!n.isEmpty()) out.append(n);
    }
    return out;
}

QTextCharFormat formatAt(const QTextDocument &doc, const QString &text) {
    const QTextCursor found = doc.find(text);
    if (found.isNull()) return {};
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

QTextBlock blockWith(const QTextDocument &doc, const QString &text) {
    const QTextCursor found = doc.find(text);
    return found.isNull() ? QTextBlock() : found.block();
}

// How a file's text is compared with its expected text.
enum class Compare { Lines, Words, NotRtf };

} // namespace

Q_DECLARE_METATYPE(Compare)

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void files_data();
    void files();
    void formatting_data();
    void formatting();
    void formattingRichEdit();
    void bulletsAndNumbers_data();
    void bulletsAndNumbers();
    void snippets_data();
    void snippets();
    void paragraphSeparatorTakesTheParagraphFormat();
    void notRtf();
    void lineBreakCount();
    void longestParagraph_data();
    void longestParagraph();
    void longestParagraphCounts_data();
    void longestParagraphCounts();
};

void TestRtfReader::files_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<Compare>("compare");
    for (const auto &[name, path] : lorvanetest::rtfFileRows()) {
        Compare compare = Compare::Lines;
        if (name == QLatin1String("edge/rtfpipe-malformed-0.rtf")) compare = Compare::NotRtf;
        if (name == QLatin1String("edge/pandoc-table-simple.rtf")) compare = Compare::Words;
        QTest::newRow(name.toUtf8().constData()) << path << compare;
    }
}

void TestRtfReader::files() {
    QFETCH(QString, path);
    QFETCH(Compare, compare);
    if (path.isEmpty()) QSKIP(lorvanetest::corpusMissing());
    const QByteArray data = readAll(path);
    QVERIFY(!data.isEmpty());
    QString txtPath = path;
    txtPath.chop(4);
    const QStringList expectedRaw =
        QString::fromUtf8(readAll(txtPath + QStringLiteral(".txt"))).split(QLatin1Char('\n'));

    QTextDocument doc;
    switch (compare) {
    case Compare::NotRtf:
        // The control's plain-text fallback gives the raw file.
        QVERIFY(!readRtf(data, &doc));
        QCOMPARE(significant(decodeText(data).split(QLatin1Char('\n'))), significant(expectedRaw));
        break;
    case Compare::Words: {
        QVERIFY(readRtf(data, &doc));
        QStringList words;
        for (const QString &l : documentLines(doc))
            words += normalise(l).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(words, significant(expectedRaw).join(QLatin1Char(' ')).split(QLatin1Char(' ')));
        break;
    }
    case Compare::Lines:
        QVERIFY(readRtf(data, &doc));
        QCOMPARE(significant(documentLines(doc)), significant(expectedRaw));
        break;
    }
}

void TestRtfReader::formatting_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("own") << lorvanetest::fixturePath(QStringLiteral("rtf/formatting.rtf"));
    QTest::newRow("libreoffice") << lorvanetest::corpusRow(
        QStringLiteral("generated/libreoffice-7.4-script.rtf"));
}

void TestRtfReader::formatting() {
    QFETCH(QString, path);
    if (path.isEmpty()) QSKIP(lorvanetest::corpusMissing());
    QTextDocument doc;
    QVERIFY(readRtf(readAll(path), &doc));
    const QTextBlock title = blockWith(doc, QStringLiteral("Centred blue"));
    QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat t = formatAt(doc, QStringLiteral("Centred blue"));
    QCOMPARE(t.fontPointSize(), 20.0);
    QCOMPARE(t.foreground().color(), QColor(0, 0, 255));

    QVERIFY(formatAt(doc, QStringLiteral("bold")).fontWeight() >= QFont::Bold);
    QVERIFY(formatAt(doc, QStringLiteral("italic")).fontItalic());
    QVERIFY(formatAt(doc, QStringLiteral("underline")).fontUnderline());
    QVERIFY(formatAt(doc, QStringLiteral("strike-out")).fontStrikeOut());
    QCOMPARE(formatAt(doc, QStringLiteral("red text")).foreground().color(), QColor(255, 0, 0));
    const QTextCharFormat mono = formatAt(doc, QStringLiteral("mono 10pt"));
    QCOMPARE(mono.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(mono.fontPointSize(), 10.0);
    QVERIFY(!formatAt(doc, QStringLiteral("Plain left")).fontItalic());

    QCOMPARE(blockWith(doc, QStringLiteral("Right-aligned")).blockFormat().alignment() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(blockWith(doc, QStringLiteral("Justified")).blockFormat().alignment() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignJustify);
    QCOMPARE(blockWith(doc, QStringLiteral("Last paragraph")).blockFormat().alignment() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
    // Emoji written as a surrogate pair of \u words under \uc0.
    QVERIFY(doc.toPlainText().contains(QString::fromUtf8("\xF0\x9F\x98\x80")));
}

void TestRtfReader::formattingRichEdit() {
    LORVANE_REQUIRE_CORPUS();
    QTextDocument doc;
    QVERIFY(
        readRtf(readAll(lorvanetest::corpusPath("richedit/msftedit-hyperlink-field.rtf")), &doc));
    QCOMPARE(blockWith(doc, QStringLiteral("should be centered")).blockFormat().alignment() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    // Text in colour 0 of the table is automatic: no foreground of its own.
    QCOMPARE(formatAt(doc, QStringLiteral("This is a document")).foreground().style(), Qt::NoBrush);

    QTextDocument tx;
    QVERIFY(readRtf(readAll(lorvanetest::corpusPath("other/txtextcontrol-tx-rtf32.rtf")), &tx));
    QCOMPARE(formatAt(tx, QStringLiteral("Hellou")).fontFamilies().toStringList().value(0),
             QStringLiteral("Verdana"));
    QCOMPARE(formatAt(tx, QStringLiteral("Hellou")).fontPointSize(), 18.0);
    QCOMPARE(formatAt(tx, QStringLiteral("strikethrough")).fontStrikeOut(), true);
    QCOMPARE(formatAt(tx, QStringLiteral("underlined vs")).fontUnderline(), true);
    QCOMPARE(formatAt(tx, QStringLiteral("italic+")).fontItalic(), true);
    QVERIFY(formatAt(tx, QStringLiteral("italic+")).fontWeight() >= QFont::Bold);
    QVERIFY(formatAt(tx, QStringLiteral(", normal")).fontWeight() < QFont::Bold);
    QCOMPARE(formatAt(tx, QStringLiteral("Hellou")).property(kCharsetProperty).toInt(), 0);
    QCOMPARE(formatAt(tx, QStringLiteral("Hellou")).property(kPitchProperty).toInt(), 2);
}

// Both forms: the \pn/\pntext form (WordPad, older Word) and the \ls/\listtext form with a
// list table. Two bullets of a row share one list.
void TestRtfReader::bulletsAndNumbers_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QStringList>("bullets");
    QTest::addColumn<QStringList>("numbers");
    const auto own = [](const char *name) {
        return lorvanetest::fixturePath(QStringLiteral("rtf/") + QLatin1String(name));
    };
    const auto corpus = [](const char *rel) { return lorvanetest::corpusRow(QLatin1String(rel)); };
    QTest::newRow("own pn") << own("bullets-pn.rtf") << QStringLiteral("After the lists")
                            << QStringList{QStringLiteral("First bullet"),
                                           QStringLiteral("Second bullet")}
                            << QStringList{QStringLiteral("First number"),
                                           QStringLiteral("Second number")};
    QTest::newRow("own ls") << own("bullets-ls.rtf") << QStringLiteral("Plain paragraph")
                            << QStringList{QStringLiteral("Disc one"), QStringLiteral("Disc two")}
                            << QStringList{QStringLiteral("Number one"),
                                           QStringLiteral("Number two")};
    QTest::newRow("wordpad pn") << corpus("richedit/wordpad-riched20-bullets-numbered.rtf")
                                << QStringLiteral("Paragraph 2")
                                << QStringList{QStringLiteral("Bullet"), QStringLiteral("Bullet 2")}
                                << QStringList{QStringLiteral("List 1"), QStringLiteral("List 2")};
    QTest::newRow("libreoffice ls")
        << corpus("generated/libreoffice-7.4-script.rtf") << QStringLiteral("Last paragraph")
        << QStringList{QStringLiteral("First bullet"), QStringLiteral("Second bullet")}
        << QStringList{QStringLiteral("Numbered one"), QStringLiteral("Numbered two")};
}

void TestRtfReader::bulletsAndNumbers() {
    QFETCH(QString, path);
    QFETCH(QString, plain);
    QFETCH(QStringList, bullets);
    QFETCH(QStringList, numbers);
    if (path.isEmpty()) QSKIP(lorvanetest::corpusMissing());
    QTextDocument doc;
    QVERIFY(readRtf(readAll(path), &doc));
    const auto list = [&](const QString &text) { return blockWith(doc, text).textList(); };
    QVERIFY(!list(plain));
    for (const QStringList &items : {bullets, numbers}) {
        QVERIFY2(list(items[0]), qPrintable(items[0]));
        QCOMPARE(list(items[1]), list(items[0]));
    }
    QCOMPARE(list(bullets[0])->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(list(numbers[0])->format().style(), QTextListFormat::ListDecimal);
}

void TestRtfReader::snippets_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("uc scoped to group")
        << QByteArray("{\\rtf1 {\\uc2\\u228\\'E8a}b\\u233?c}") << QString::fromUtf8("äbéc");
    QTest::newRow("negative u") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7));
    QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 a\\u55357?b}")
                                    << QString::fromUtf8("a\xEF\xBF\xBD"
                                                         "b");
    QTest::newRow("ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}")
                                 << QString::fromUtf8("Пр");
    QTest::newRow("dbcs trail as literal")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset128 MS;}}\\f1 \\'83e\\'83X\\'83g}")
        << QString::fromUtf8("テスト");
    QTest::newRow("missing final brace")
        << QByteArray("{\\rtf1 one\\par two") << QStringLiteral("one\ntwo");
    QTest::newRow("bytes after end")
        << QByteArray("{\\rtf1 one}trailing\\par more") << QStringLiteral("one");
    QTest::newRow("final par adds no paragraph")
        << QByteArray("{\\rtf1 a\\par\\par}") << QStringLiteral("a\n");
    QTest::newRow("bin skipped") << QByteArray("{\\rtf1 a{\\pict\\bin3 }{}b}c}")
                                 << QStringLiteral("ac");
    QTest::newRow("field result kept")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}.}")
        << QStringLiteral("link.");
    QTest::newRow("line and tab") << QByteArray("{\\rtf1 a\\line b\\tab c}")
                                  << QStringLiteral("a\u2028b\tc");
    // Controls are no text, and CR or LF must not split a paragraph the file did not split.
    QTest::newRow("C0 controls from u dropped, tab kept")
        << QByteArray("{\\rtf1 a\\u0?b\\u10?c\\u13?d\\u9?e\\u31?}") << QStringLiteral("abcd\te");
    QTest::newRow("C0 controls from hex bytes dropped, tab kept")
        << QByteArray("{\\rtf1 a\\'00b\\'0ac\\'0Dd\\'09e\\'1f}") << QStringLiteral("abcd\te");
    QTest::newRow("noncharacters dropped")
        << QByteArray("{\\rtf1 a\\u-560?b\\u-559?c\\u-1?}") << QStringLiteral("abc");
    QTest::newRow("line separator is a line break")
        << QByteArray("{\\rtf1 a\\u8232?b}") << QStringLiteral("a\u2028b");
    QTest::newRow("paragraph separator is a paragraph break")
        << QByteArray("{\\rtf1 a\\u8233?b}") << QStringLiteral("a\nb");
    QTest::newRow("huge numbers") << QByteArray("{\\rtf1 \\fs99999999999999\\u99999999999?a\\'}")
                                  << QStringLiteral("a");
}

void TestRtfReader::snippets() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    QVERIFY(readRtf(rtf, &doc));
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks.append(b.text());
    QCOMPARE(blocks.join(QLatin1Char('\n')), text);
}

// U+2029 ends a paragraph as \par does: the paragraph it ends gets the file's formatting.
void TestRtfReader::paragraphSeparatorTakesTheParagraphFormat() {
    QTextDocument doc;
    QVERIFY(readRtf(QByteArray("{\\rtf1\\pard\\qc a\\u8233?b\\par}"), &doc));
    QCOMPARE(doc.blockCount(), 2);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        QCOMPARE(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void TestRtfReader::notRtf() {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("kept"));
    QVERIFY(!readRtf(QByteArray("plain text"), &doc));
    QVERIFY(!readRtf(QByteArray(" {\\rtf1 x}"), &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("kept"));
}

// The line limit for rich scripts counts the breaks without reading the file; every file of
// the corpus reads as no more lines than that count plus one.
void TestRtfReader::lineBreakCount() {
    for (const QString &rel : lorvanetest::corpusFiles()) {
        const QByteArray data = readAll(lorvanetest::corpusPath(rel));
        QTextDocument doc;
        if (!readRtf(data, &doc)) continue;
        const qsizetype lines = doc.blockCount() + doc.toRawText().count(QChar::LineSeparator);
        QVERIFY2(rtfLineBreakCount(data) + 1 >= lines, qPrintable(rel));
    }
    QCOMPARE(rtfLineBreakCount("{\\rtf1 a\\par\\pard b\\line c\\\nd\\par}"), 4);
    QCOMPARE(rtfLineBreakCount("{\\rtf1 \\\\par \\parx \\'5cpar}"), 0);
}

// The paragraph limit for rich scripts measures paragraphs without reading the file: never
// less than the longest paragraph the reader makes of any file we have, header tables and
// word processors' groups not counted.
void TestRtfReader::longestParagraph_data() {
    QTest::addColumn<QString>("path");
    for (const auto &[name, path] : lorvanetest::rtfFileRows())
        QTest::newRow(qPrintable(name)) << path;
}

void TestRtfReader::longestParagraph() {
    QFETCH(QString, path);
    if (path.isEmpty()) QSKIP(lorvanetest::corpusMissing());
    const QByteArray data = readAll(path);
    QTextDocument doc;
    if (!readRtf(data, &doc)) QSKIP("not RTF");
    qsizetype longest = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        longest = std::max(longest, qsizetype(b.length() - 1));
    const qsizetype measured = rtfLongestParagraph(data);
    QVERIFY2(measured >= longest, qPrintable(QStringLiteral("%1 < %2").arg(measured).arg(longest)));
    // Real documents stay far below the limit, whatever their header holds.
    QVERIFY2(measured < 8192, qPrintable(QString::number(measured)));
}

void TestRtfReader::longestParagraphCounts_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<qsizetype>("longest");
    QTest::newRow("\\line within, \\par between")
        << QByteArray("{\\rtf1 a\\par bcdefgh\\line ij\\par k}") << qsizetype(10);
    QTest::newRow("backslash before a line end") << QByteArray("{\\rtf1 abc\\\nd}") << qsizetype(3);
    QTest::newRow("header tables and starred groups")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1;}{\\*\\gen x}ab\\par}")
        << qsizetype(2);
    QTest::newRow("escapes and \\u count one")
        << QByteArray("{\\rtf1 \\'e9\\u8364?\\{\\tab\\par}") << qsizetype(5);
    QTest::newRow("\\bin data is skipped")
        << QByteArray("{\\rtf1 {\\bin4 \\par}a\\par}") << qsizetype(1);
    QTest::newRow("empty") << QByteArray() << qsizetype(0);
}

void TestRtfReader::longestParagraphCounts() {
    QFETCH(QByteArray, rtf);
    QFETCH(qsizetype, longest);
    QCOMPARE(rtfLongestParagraph(rtf), longest);
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
