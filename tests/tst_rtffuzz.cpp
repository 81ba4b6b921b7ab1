// Damaged RTF: a seeded random mutator over our fixtures and the corpus files, and hand-made
// hostile inputs.
// The reader must neither crash nor hang, its document must stay proportional to the input,
// and whatever it reads must survive a write/read/write through our writer unchanged.
// LORVANE_FUZZ_ITERATIONS sets the number of mutations (default 5000) for longer runs by hand;
// LORVANE_FUZZ_SEED picks another seed.

#include "rtfreader.h"
#include "rtfwriter.h"
#include "testmain.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QtTest>

using namespace lorvane;

namespace {

// Returns an empty array when the file cannot be opened; randomMutations still adds that empty
// array to its seeds, so an unreadable file becomes an empty input rather than an error.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char *const kTokens[] = {
    "{",
    "}",
    "\\",
    "\\'",
    "\\'8",
    "\\'zz",
    "\\u",
    "\\u-99999",
    "\\u55357?",
    "\\u56832?",
    "\\uc9 ",
    "\\uc0",
    "\\bin",
    "\\bin9999999 ",
    "\\par ",
    "\\pard",
    "\\line",
    "\\tab",
    "\\f99999",
    "\\fs0",
    "\\cf77",
    "\\*",
    "{\\*\\pn",
    "{\\pntext ",
    "{\\fonttbl",
    "{\\colortbl;",
    "\\ls3",
    "\\ilvl99",
    "\\cell",
    "\\row",
    "\\ansicpg932",
    "\\fcharset128",
    "\\chftn",
    "\\plain",
    "{\\field{\\*\\fldinst ",
    "\\'82",
    "\\'ff",
    "\\99999999999999999999",
    "\\-",
    "\\~",
    "\x00",
    "\xFF",
};

// Applies between one and eight edits (bounded(8) gives 0 to 7, plus one) to its own copy of data,
// each at a position drawn below the current size, or 0 once data is empty. Later edits therefore
// see the effect of earlier ones, and the six edit kinds are equally likely.
QByteArray mutate(QByteArray data, QRandomGenerator &rng) {
    const int edits = 1 + int(rng.bounded(8));
    for (int k = 0; k < edits; ++k) {
        const qsizetype size = data.size();
        const qsizetype pos = size > 0 ? qsizetype(rng.bounded(quint64(size))) : 0;
        switch (rng.bounded(6)) {
        case 0: // flip a byte
            if (size > 0) data[pos] = char(rng.bounded(256));
            break;
        case 1: // insert a token
            data.insert(pos, kTokens[rng.bounded(int(std::size(kTokens)))]);
            break;
        case 2: // delete a span
            // QByteArray::remove cuts a span that runs past the end at the end, so lengths up to
            // 63 need no bounds check; a span starting at the end removes nothing.
            data.remove(pos, qsizetype(rng.bounded(64)));
            break;
        case 3: // duplicate a span
            // mid stops at the end of the array, so the copied span holds between 0 and 127 bytes,
            // whatever pos is.
            data.insert(pos, data.mid(pos, qsizetype(rng.bounded(128))));
            break;
        case 4: // truncate
            data.truncate(pos);
            break;
        default: // insert a run of braces
            // Inserts 0 to 63 copies of one brace, either all opening or all closing, to unbalance
            // the group nesting.
            data.insert(pos, QByteArray(int(rng.bounded(64)), rng.bounded(2) ? '{' : '}'));
            break;
        }
    }
    return data;
}

// Reads data and checks the invariants; returns an empty string when they hold.
QString check(const QByteArray &data) {
    QTextDocument doc;
    // Data the reader rejects as not RTF passes, because only accepted data is held to the
    // invariants.
    if (!readRtf(data, &doc)) return {};
    // The document may hold at most four characters per input byte plus 16. For example, 100 bytes
    // allow 416 characters, and even an accepted empty input fits under the constant.
    if (doc.characterCount() > 4 * data.size() + 16)
        return QStringLiteral("document of %1 characters from %2 bytes")
            .arg(doc.characterCount())
            .arg(data.size());
    const QByteArray first = writeRtf(&doc);
    QTextDocument again;
    if (!readRtf(first, &again)) return QStringLiteral("our output is not RTF");
    if (again.toPlainText() != doc.toPlainText())
        return QStringLiteral("text changed in a round trip");
    // A byte-identical second write shows that the writer is stable on its own output, not only
    // that the text survived.
    if (writeRtf(&again) != first) return QStringLiteral("second write differs");
    return {};
}

} // namespace

class TestRtfFuzz : public QObject {
    Q_OBJECT
private slots:
    void randomMutations();
    void hostile_data();
    void hostile();
    void truncations_data();
    void truncations();
};

void TestRtfFuzz::randomMutations() {
    // Our fixtures, and the corpus when it is there.
    QList<QByteArray> seeds;
    // Rows with an empty path are skipped, so only files present on disk become seeds.
    for (const auto &row : lorvanetest::rtfFileRows())
        if (!row.second.isEmpty()) seeds.append(readAll(row.second));
    QVERIFY(!seeds.isEmpty());

    // qEnvironmentVariableIntValue yields 0 for a value that is not a number, so such a setting
    // runs no mutations.
    const int iterations = qEnvironmentVariableIsSet("LORVANE_FUZZ_ITERATIONS")
                               ? qEnvironmentVariableIntValue("LORVANE_FUZZ_ITERATIONS")
                               : 5000;
    // A fixed default seed makes every run test the same inputs. The seed is printed in the
    // failure message so that a failing input can be replayed.
    const quint32 seed = qEnvironmentVariableIsSet("LORVANE_FUZZ_SEED")
                             ? quint32(qEnvironmentVariableIntValue("LORVANE_FUZZ_SEED"))
                             : 20240517u;
    QRandomGenerator rng(seed);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < iterations; ++i) {
        // Both the choice of seed file and every edit draw from rng, so the whole sequence of
        // inputs follows from the seed.
        const QByteArray input = mutate(seeds[int(rng.bounded(seeds.size()))], rng);
        const QString failure = check(input);
        if (!failure.isEmpty()) {
            // The dump has a fixed name in the temporary directory, and each failing run
            // overwrites it; QFAIL stops at the first failure, so only that one input is kept.
            QFile dump(QDir::temp().filePath(QStringLiteral("rtffuzz-failure.rtf")));
            if (dump.open(QIODevice::WriteOnly)) dump.write(input);
            QFAIL(qPrintable(QStringLiteral("iteration %1 (seed %2): %3; input saved to %4")
                                 .arg(i)
                                 .arg(seed)
                                 .arg(failure, dump.fileName())));
        }
    }
    qInfo("%d mutations in %lld ms", iterations, timer.elapsed());
}

void TestRtfFuzz::hostile_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");
    // There are 200000 nesting levels in each case below, so deep nesting must neither exhaust the
    // stack nor take time out of proportion.
    const int deep = 200000;
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 ") + QByteArray(deep, '{') + "x" +
                                         QByteArray(deep, '}') + "}"
                                  << QStringLiteral("x");
    QTest::newRow("deep nesting unclosed")
        << QByteArray("{\\rtf1 a") + QByteArray(deep, '{') + "b" << QStringLiteral("ab");
    // Text after the outer group closes is ignored, which is why the b after the extra braces is
    // not expected.
    QTest::newRow("more closing than opening")
        << QByteArray("{\\rtf1 a}}}}}b") << QStringLiteral("a");
    QTest::newRow("huge parameters")
        << QByteArray("{\\rtf1\\uc999999999999\\fs-99999999999\\cf99999999999\\f-5 a"
                      "\\u-2147483648 b\\ls2147483647\\ilvl-9 c\\par}")
        << QStringLiteral("a");
    // A \bin count larger than the rest of the data consumes bcdef and the closing brace.
    QTest::newRow("huge bin") << QByteArray("{\\rtf1 a\\bin2147483647 bcdef}")
                              << QStringLiteral("a");
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    // Each broken escape drops with its two following characters: "3?", "g1" and "4}".
    QTest::newRow("broken hex") << QByteArray("{\\rtf1 x\\'3?y\\'g1z\\'4}")
                                << QStringLiteral("xyz");
    QTest::newRow("hex at end") << QByteArray("{\\rtf1 x\\'") << QStringLiteral("x");
    QTest::newRow("backslash at end") << QByteArray("{\\rtf1 x\\") << QStringLiteral("x");
    QTest::newRow("long control word")
        << QByteArray("{\\rtf1 \\") + QByteArray(100000, 'a') + " x}" << QStringLiteral("x");
    QTest::newRow("long number") << QByteArray("{\\rtf1 \\fs") + QByteArray(100000, '9') + " x}"
                                 << QStringLiteral("x");
    // A double-byte lead byte without its trail byte is no character.
    QTest::newRow("lone dbcs lead byte")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 \\'82}") << QString();
    QTest::newRow("many fonts and colours")
        << QByteArray("{\\rtf1{\\fonttbl") + QByteArray("{\\f2147483647 A;}").repeated(2000) +
               "}{\\colortbl" + QByteArray(";").repeated(5000) + "}\\cf4999 z}"
        << QStringLiteral("z");
}

// Reading must succeed and give exactly the expected text, and then the same data must also pass
// every invariant of check().
void TestRtfFuzz::hostile() {
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    QTextDocument doc;
    QVERIFY(readRtf(data, &doc));
    QCOMPARE(doc.toPlainText(), text);
    QCOMPARE(check(data), QString());
}

void TestRtfFuzz::truncations_data() {
    QTest::addColumn<QString>("path");
    for (const char *name : {"formatting.rtf", "bullets-ls.rtf", "binary.rtf", "double-byte.rtf"})
        QTest::newRow(name) << lorvanetest::fixturePath(QStringLiteral("rtf/") +
                                                        QLatin1String(name));
    QTest::newRow("libreoffice") << lorvanetest::corpusRow(
        QStringLiteral("generated/libreoffice-7.4-script.rtf"));
}

// Every prefix of a file reads without harm.
void TestRtfFuzz::truncations() {
    QFETCH(QString, path);
    if (path.isEmpty()) QSKIP(lorvanetest::corpusMissing());
    const QByteArray data = readAll(path);
    QVERIFY(!data.isEmpty());
    // The prefix lengths are 0, 7, 14 and so on up to the size. The whole file is included only
    // when its size is a multiple of 7.
    for (qsizetype n = 0; n <= data.size(); n += 7)
        QCOMPARE(check(data.left(n)), QString());
}

QTEST_MAIN(TestRtfFuzz)
#include "tst_rtffuzz.moc"
