// Decoding text files: what is whole is decoded, and what is left over reads as U+FFFD
// instead of vanishing.
#include "textdecode.h"

#include <QTest>

class TestTextDecode : public QObject {
    Q_OBJECT
private slots:
    void decodeText_data();
    void decodeText();
};

namespace {
// Each int is narrowed to char, so values such as 0xFF become single raw bytes; the rows can mix
// byte marks, ASCII letters and cut sequences in one list.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}
} // namespace

void TestTextDecode::decodeText_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-16 LE, whole")
        << bytes({0xFF, 0xFE, 'a', 0, 'b', 0}) << QStringLiteral("ab");
    // After the LE mark, 'a',0 and 'b',0 decode to "ab", and the lone 'c' cannot form a 16-bit
    // unit, so it must come out as one U+FFFD and not be dropped.
    QTest::newRow("UTF-16 LE, odd last byte")
        << bytes({0xFF, 0xFE, 'a', 0, 'b', 0, 'c'}) << QStringLiteral("ab\uFFFD");
    QTest::newRow("UTF-16 BE, odd last byte")
        << bytes({0xFE, 0xFF, 0, 'a', 0, 'b', 0}) << QStringLiteral("ab\uFFFD");
    // Only one byte follows the mark, so no whole unit exists and the whole result is a single
    // replacement character.
    QTest::newRow("UTF-16 mark and one byte")
        << bytes({0xFF, 0xFE, 'a'}) << QStringLiteral("\uFFFD");
    // 0xE2 0x82 starts a three-byte sequence that never ends; the row expects one U+FFFD for each
    // of the two leftover bytes.
    QTest::newRow("UTF-8 mark, cut sequence")
        << bytes({0xEF, 0xBB, 0xBF, 'a', 0xE2, 0x82}) << QStringLiteral("a\uFFFD\uFFFD");
}

void TestTextDecode::decodeText() {
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    QCOMPARE(lorvane::decodeText(data), text);
}

QTEST_GUILESS_MAIN(TestTextDecode)
#include "tst_textdecode.moc"
