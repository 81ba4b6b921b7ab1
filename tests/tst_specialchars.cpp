/*
 * Tests the tab splitter used to read rule tables, the conversion that applies a rule table to
 * script lines in either direction, the removal of a leading break marker from loaded lines, and
 * the rule table shipped in the resources. The splitter tests read fields through TAwkParser,
 * where field 0 is the whole line and numbered fields start at 1. Each conversion row is checked
 * both against its own expected lines and against lorvanetest::referenceConvert. A randomized test
 * compares the two over many generated tables and lines. The shipped-table test splits every rule
 * into its fields, then checks coverage, non-overlap and a round trip.
 */
#include "awkparser.h"
#include "referenceconvert.h"
#include "specialchars.h"
#include "textdecode.h"

#include <QRandomGenerator>
#include <QTest>

using lorvane::ConvertDirection;

class TestSpecialChars : public QObject {
    Q_OBJECT

private slots:
    void splitter_data();
    void splitter();
    void splitterKeepsTheFirst255Fields();

    void convert_data();
    void convert();
    void convertMatchesPerRuleJoinAndSplit();
    void emptyTableLeavesLinesAlone();
    void progressRunsFromZeroToOneBelowMax();

    void choploader_data();
    void choploader();

    void shippedTable();
};

void TestSpecialChars::splitter_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    // An empty line gives no fields at all, while a line of one tab gives two empty fields.
    QTest::newRow("empty line") << "" << QStringList{};
    QTest::newRow("one field") << "abc" << QStringList{"abc"};
    QTest::newRow("one tab between") << "a\tb" << QStringList{"a", "b"};
    QTest::newRow("doubled tab") << "a\t\tb" << QStringList{"a", "", "b"};
    QTest::newRow("leading tab") << "\ta" << QStringList{"", "a"};
    QTest::newRow("trailing tab") << "a\t" << QStringList{"a", ""};
    QTest::newRow("tab only") << "\t" << QStringList{"", ""};
    QTest::newRow("two tabs only") << "\t\t" << QStringList{"", "", ""};
    // Fields past the third are kept, and the empty text after the final tab counts as a field of
    // its own.
    QTest::newRow("table rule with extra fields")
        << "Euro sign\t&euro;\t\u20ac\tnote\t"
        << QStringList{"Euro sign", "&euro;", "\u20ac", "note", ""};
    QTest::newRow("blanks are field text") << " a \t b" << QStringList{" a ", " b"};
}

void TestSpecialChars::splitter() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);

    TAwkParser parser;
    parser.Separator = QStringLiteral("\t");
    parser.SplitLine(line);
    QCOMPARE(int(parser.FieldCount()), int(fields.size()));
    // Reading one past the last field gives empty text rather than failing, which the check after
    // the loop relies on.
    QCOMPARE(parser.FieldText(0), line);
    for (int n = 1; n <= fields.size(); ++n)
        QCOMPARE(parser.FieldText(n), fields.at(n - 1));
    QVERIFY(parser.FieldText(int(fields.size()) + 1).isEmpty());

    // A second split forgets everything of the first.
    parser.SplitLine(QStringLiteral("x"));
    QCOMPARE(int(parser.FieldCount()), 1);
    QVERIFY(parser.FieldText(2).isEmpty());
}

// 300 fields go in and only the first 255 are counted; field 256 reads empty. No Separator is set
// here, yet the line still splits on tabs.
void TestSpecialChars::splitterKeepsTheFirst255Fields() {
    QStringList many;
    for (int i = 1; i <= 300; ++i)
        many << QStringLiteral("f%1").arg(i);
    TAwkParser parser;
    parser.SplitLine(many.join(QLatin1Char('\t')));
    QCOMPARE(int(parser.FieldCount()), 255);
    QCOMPARE(parser.FieldText(3), QStringLiteral("f3"));
    QCOMPARE(parser.FieldText(255), QStringLiteral("f255"));
    QVERIFY(parser.FieldText(256).isEmpty());
}

void TestSpecialChars::convert_data() {
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");

    // Rules are description, display form, script form: forward replaces the script form (third
    // field) with the display form (second), and reverse does the opposite.
    const QStringList quotes{"Left\t&ldquo;\t\u201c", "Right\t&rdquo;\t\u201d"};
    QTest::newRow("forward replaces script forms")
        << true << quotes << QStringList{"\u201cHi\u201d", "no quotes"}
        << QStringList{"&ldquo;Hi&rdquo;", "no quotes"};
    QTest::newRow("reverse replaces display forms")
        << false << quotes << QStringList{"&ldquo;Hi&rdquo;"} << QStringList{"\u201cHi\u201d"};
    // With rules B for A and then C for B, "A B" becomes "B B" after the first rule and "C C"
    // after the second. Swapped as in the row below, "A B" becomes "A C" and then "B C".
    QTest::newRow("later rules see earlier replacements")
        << true << QStringList{"\tB\tA", "\tC\tB"} << QStringList{"A B"} << QStringList{"C C"};
    QTest::newRow("text written by a rule is found by later ones")
        << true << QStringList{"\tB\tA", "\tC\tB"} << QStringList{"A"} << QStringList{"C"};
    QTest::newRow("rules run in file order, not the reverse")
        << true << QStringList{"\tC\tB", "\tB\tA"} << QStringList{"A B"} << QStringList{"B C"};
    // X for "aa" on "aaa" takes the leftmost pair and leaves "a", giving "Xa". On "aaaa" it
    // matches twice, giving "XX".
    QTest::newRow("matches do not overlap, leftmost first")
        << true << QStringList{"\tX\taa"} << QStringList{"aaa", "aaaa"} << QStringList{"Xa", "XX"};
    // Each "a" in "a a" becomes "aa" once; the text a rule writes is not searched again by that
    // rule, so "a a" ends as "aa aa".
    QTest::newRow("replacement is not searched again")
        << true << QStringList{"\taa\ta"} << QStringList{"a a"} << QStringList{"aa aa"};
    QTest::newRow("case counts") << true << QStringList{"\tX\ta"} << QStringList{"Aa"}
                                 << QStringList{"AX"};
    // A rule with an empty third field, a line with no tabs, and an empty line all match nothing
    // going forward.
    QTest::newRow("empty pattern changes nothing")
        << true << QStringList{"\tX\t", "only a description", ""} << QStringList{"abc"}
        << QStringList{"abc"};
    // In reverse, "\tzap" searches for "zap" and writes an empty script form, so the word is
    // deleted and both blanks stay.
    QTest::newRow("reverse with empty script form deletes the display form")
        << false << QStringList{"\tzap"} << QStringList{"a zap b"} << QStringList{"a  b"};
    QTest::newRow("fourth field ignored")
        << true << QStringList{"\tX\ta\tY"} << QStringList{"a"} << QStringList{"X"};
    // After the rules run, entries are split at every CR LF, lone CR and lone LF, even where no
    // rule matched.
    QTest::newRow("CR LF inside an entry splits it")
        << true << QStringList{"\tX\tq"} << QStringList{"a\r\nb", "c"}
        << QStringList{"a", "b", "c"};
    QTest::newRow("lone CR and LF split too")
        << true << QStringList{"\tX\tq"} << QStringList{"a\rb\nc"} << QStringList{"a", "b", "c"};
    // A line holding only CR LF splits into the empty text before and after the break, giving two
    // empty lines.
    QTest::newRow("line of CR LF becomes two empty lines")
        << true << QStringList{"\tX\tq"} << QStringList{"x", "\r\n", "y"}
        << QStringList{"x", "", "", "y"};
    QTest::newRow("entry ending in a break keeps an empty line")
        << true << QStringList{"\tX\tq"} << QStringList{"a\r"} << QStringList{"a", ""};
    // A table of one empty rule still splits lines. This differs from an empty table, which leaves
    // breaks inside entries alone.
    QTest::newRow("rule that matches nothing still splits")
        << true << QStringList{""} << QStringList{"a\nb"} << QStringList{"a", "b"};
    QTest::newRow("empty list stays empty") << true << quotes << QStringList{} << QStringList{};
    QTest::newRow("one empty line stays") << true << quotes << QStringList{""} << QStringList{""};
}

void TestSpecialChars::convert() {
    QFETCH(bool, forward);
    QFETCH(QStringList, table);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);

    const auto direction = forward ? ConvertDirection::Forward : ConvertDirection::Reverse;
    QStringList converted = lines;
    // The list is changed in place, and the reference returned must be to that same list, so the
    // addresses are compared.
    QStringList &result = lorvane::convertChars(direction, converted, table);
    QCOMPARE(&result, &converted);
    QCOMPARE(converted, expected);
    // The reference is checked on every row, so the randomized test below compares against
    // something known to be right.
    QCOMPARE(lorvanetest::referenceConvert(forward, lines, table), expected);
}

// Joining and splitting once around all rules must give what joining and splitting around
// every rule gives, for any lines, breaks and overlapping rules.
void TestSpecialChars::convertMatchesPerRuleJoinAndSplit() {
    // A fixed seed makes any failing round happen again on the next run.
    QRandomGenerator rng(20240611);
    // The last two characters are CR and LF. Drawing from size minus 2 leaves them out, so rule
    // fields never hold a break.
    const QString alphabet = QStringLiteral("ab&;\r\n");
    const auto randomText = [&](int maxLen, bool breaks) {
        QString s;
        const int len = rng.bounded(maxLen + 1);
        for (int i = 0; i < len; ++i)
            s += alphabet.at(rng.bounded(breaks ? alphabet.size() : alphabet.size() - 2));
        return s;
    };
    for (int round = 0; round < 2000; ++round) {
        QStringList table;
        for (int r = rng.bounded(5); r > 0; --r)
            table << QStringLiteral("rule\t") + randomText(3, false) + QLatin1Char('\t') +
                         randomText(3, false);
        QStringList lines;
        for (int l = rng.bounded(5); l > 0; --l)
            lines << randomText(8, true);
        const bool forward = rng.bounded(2) == 0;
        QStringList converted = lines;
        lorvane::convertChars(forward ? ConvertDirection::Forward : ConvertDirection::Reverse,
                              converted, table);
        // An empty table is expected to leave lines exactly as they were, breaks included, as
        // emptyTableLeavesLinesAlone shows.
        const QStringList expected =
            table.isEmpty() ? lines : lorvanetest::referenceConvert(forward, lines, table);
        // The table, lines and direction are printed before the failing comparison, so the case
        // can be turned into a fixed row.
        if (converted != expected) {
            qWarning() << "table" << table << "lines" << lines << "forward" << forward;
            QCOMPARE(converted, expected);
        }
    }
}

void TestSpecialChars::emptyTableLeavesLinesAlone() {
    QStringList lines{"a\r\nb", "c\n", "\u201c"};
    const QStringList before = lines;
    int calls = 0;
    // With no rules, the progress callback is never called and entries holding breaks are not
    // split.
    lorvane::convertChars(ConvertDirection::Forward, lines, {}, [&](int, int) { ++calls; });
    QCOMPARE(lines, before);
    QCOMPARE(calls, 0);
}

void TestSpecialChars::progressRunsFromZeroToOneBelowMax() {
    const QStringList table{"\tX\ta", "", "\tY\tb"};
    QStringList lines{"ab"};
    QList<QPair<int, int>> calls;
    lorvane::convertChars(ConvertDirection::Reverse, lines, table, [&](int pos, int max) {
        calls.append({pos, max});
    });
    // Progress comes once per rule, the empty rule included: positions 0 to 2, each with the rule
    // count 3 as max.
    QCOMPARE(calls, (QList<QPair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
}

void TestSpecialChars::choploader_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty list") << QStringList{} << QStringList{};
    // Only an exact upper-case "<BR>" at the very start is taken off, and only once; a line that
    // is exactly "<BR>" becomes CR LF.
    QTest::newRow("prefix taken off") << QStringList{"first", "<BR>second", "<BR> third"}
                                      << QStringList{"first", "second", " third"};
    QTest::newRow("bare break becomes CR LF")
        << QStringList{"<BR>", "<BR>", "x"} << QStringList{"\r\n", "\r\n", "x"};
    QTest::newRow("only one prefix taken off")
        << QStringList{"<BR><BR>x", "<BR><BR>"} << QStringList{"<BR>x", "<BR>"};
    QTest::newRow("lower case and inner breaks stay")
        << QStringList{"<br>x", "<Br>x", "x<BR>", " <BR>x"}
        << QStringList{"<br>x", "<Br>x", "x<BR>", " <BR>x"};
}

void TestSpecialChars::choploader() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    lorvane::choploader(lines);
    QCOMPARE(lines, expected);
}

void TestSpecialChars::shippedTable() {
    const QStringList table =
        lorvane::loadSpecialChars(QStringLiteral(LORVANE_SOURCE_DIR "/resources/specialchars.dat"))
            .value_or(QStringList());
    // value_or gives an empty list when loading fails, so this check fails instead of the loops
    // passing over nothing.
    QVERIFY(!table.isEmpty());

    TAwkParser parser;
    QStringList displayForms;
    QStringList scriptForms;
    for (const QString &rule : table) {
        parser.SplitLine(rule);
        // Every shipped rule must have exactly three fields, with neither the display form nor the
        // script form empty.
        QVERIFY2(parser.FieldCount() == 3, qPrintable(rule));
        QVERIFY2(!parser.FieldText(2).isEmpty() && !parser.FieldText(3).isEmpty(),
                 qPrintable(rule));
        displayForms << parser.FieldText(2);
        scriptForms << parser.FieldText(3);
    }

    // A display form that held a script form would be converted again by a later build of
    // converted text, and the page would grow.
    for (const QString &display : displayForms)
        for (const QString &script : scriptForms)
            QVERIFY2(!display.contains(script), qPrintable(display + " holds " + script));

    // Every printable non-ASCII character of Windows-1252 is covered once.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        // Each byte from 0x80 to 0xFF is mapped through Windows-1252, and every printable result
        // must be the script form of exactly one rule.
        const QChar c = lorvane::windows1252ToUnicode(uchar(byte));
        if (c.isPrint()) QVERIFY2(scriptForms.count(QString(c)) == 1, qPrintable(QString(c)));
    }

    // Forward then reverse gives every character back, and forward output is plain ASCII.
    const QStringList original{scriptForms.join(QLatin1Char(' ')), QStringLiteral("plain & <b>")};
    QStringList lines = original;
    lorvane::convertChars(ConvertDirection::Forward, lines, table);
    for (const QString &line : lines)
        for (QChar c : line)
            QVERIFY(c.unicode() < 0x80);
    lorvane::convertChars(ConvertDirection::Reverse, lines, table);
    QCOMPARE(lines, original);
}

QTEST_GUILESS_MAIN(TestSpecialChars)
#include "tst_specialchars.moc"
