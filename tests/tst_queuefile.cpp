// Queue files without a window: what each encoding and line end reads as, what is written
// and that it reads back the same, and files that must be refused.

#include "error.h"
#include "queuefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lorvane;

namespace {
// The function writes the byte order mark and then each QChar's 16-bit unit as two bytes in the
// chosen order. For example 'a' (0x0061) becomes 61 00 in little-endian and 00 61 in big-endian.
// Iterating over QChar yields code units, so a character outside the basic plane would come out as
// a surrogate pair.
QByteArray utf16(const QString &text, bool littleEndian) {
    QByteArray out(littleEndian ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}
} // namespace

class TestQueueFile : public QObject {
    Q_OBJECT
private slots:
    // A fresh folder for every row.
    void init() {
        // Replacing the pointer destroys the previous QTemporaryDir together with its files. This
        // lets write check that q.lvq is the only file present.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void read_data();
    void read();
    void write_data();
    void write();
    void badFile_data();
    void badFile();
    void hugeQueue();
    void unwritablePlace_data();
    void unwritablePlace();
    void queueExtension_data();
    void queueExtension();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString file(const QByteArray &data, const QString &name = QStringLiteral("q.lvq"));
};

// The function writes the data under name in the row's folder. It returns the path even when the
// open fails.
QString TestQueueFile::file(const QByteArray &data, const QString &name) {
    const QString path = dir_->filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(data);
    return path;
}

// Each row pairs raw file bytes with the entries readQueueFile must return. CR LF, a lone LF and a
// lone CR each end a line, and a line end after the last entry adds no empty entry.
void TestQueueFile::read_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("entries");
    const QStringList two{"/a/one.txt", "/b/two.rtf"};
    QTest::newRow("CR LF after every line") << QByteArray("/a/one.txt\r\n/b/two.rtf\r\n") << two;
    QTest::newRow("no final line end") << QByteArray("/a/one.txt\r\n/b/two.rtf") << two;
    QTest::newRow("lone LF and lone CR") << QByteArray("/a/one.txt\n/b/two.rtf\r") << two;
    // Tracing this row: "a.txt" ends at CR LF, the lone LF ends an empty line, "b.txt" ends at CR,
    // the next CR ends another empty line, and "c.txt" ends at LF. That gives five entries.
    QTest::newRow("mixed line ends, blank lines are entries")
        << QByteArray("a.txt\r\n\nb.txt\r\rc.txt\n")
        << QStringList{"a.txt", "", "b.txt", "", "c.txt"};
    QTest::newRow("CR LF counts once, not as two ends")
        << QByteArray("a.txt\r\nb.txt") << QStringList{"a.txt", "b.txt"};
    // A file holding only a line end gives one empty entry, while a file with no bytes at all
    // gives none.
    QTest::newRow("only a line end is one empty entry") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty file, empty queue") << QByteArray() << QStringList{};
    // The bytes 0xFC, 0x80 and 0x96 cannot form valid UTF-8 here, so the file must be read as
    // Windows-1252, where they are ü, € and the en dash.
    QTest::newRow("Windows-1252 without a mark")
        << QByteArray("C:\\Skripte\\M\xFCller \x80 \x96.txt\r\n")
        << QStringList{"C:\\Skripte\\Müller € –.txt"};
    QTest::newRow("UTF-8 without a mark")
        << QByteArray("/home/zoë/ψ.txt\r\n") << QStringList{"/home/zoë/ψ.txt"};
    // The three-byte UTF-8 mark is removed before splitting, so the first entry starts with '/'.
    QTest::newRow("UTF-8 with a mark, the mark not in the first entry")
        << QByteArray("\xEF\xBB\xBF/home/日本/a.txt\r\n/b.lvs\r\n")
        << QStringList{"/home/日本/a.txt", "/b.lvs"};
    QTest::newRow("UTF-16 little-endian")
        << utf16(QStringLiteral("/home/日本/a.txt\r\n/b.txt"), true)
        << QStringList{"/home/日本/a.txt", "/b.txt"};
    QTest::newRow("UTF-16 big-endian") << utf16(QStringLiteral("/ψ/a.txt\n\n/b.txt\n"), false)
                                       << QStringList{"/ψ/a.txt", "", "/b.txt"};
    QTest::newRow("tab inside an entry is text")
        << QByteArray("a\tb.txt") << QStringList{"a\tb.txt"};
}

void TestQueueFile::read() {
    QFETCH(QByteArray, data);
    QFETCH(QStringList, entries);
    QCOMPARE(readQueueFile(file(data)), entries);
}

// Each row pairs entries with the exact bytes writeQueueFile must produce, with CR LF after every
// entry including the last. The writer uses Windows-1252 only when every entry can be encoded in
// it; otherwise it writes the whole file as UTF-8 with a mark.
void TestQueueFile::write_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << QStringList{"/a/one.txt", "/b/two.rtf"}
                           << QByteArray("/a/one.txt\r\n/b/two.rtf\r\n");
    QTest::newRow("Windows-1252 when every entry fits")
        << QStringList{"C:\\M\u00fcller \u20ac.txt", "\u2013.lvs"}
        << QByteArray("C:\\M\xFCller \x80.txt\r\n\x96.lvs\r\n");
    // Because the Japanese entry cannot be written in Windows-1252, even the ü in the first entry
    // is written as the UTF-8 bytes C3 BC.
    QTest::newRow("UTF-8 with a mark as soon as one entry does not fit")
        << QStringList{"/M\u00fcller.txt", "/\u65e5\u672c.txt"}
        << QByteArray("\xEF\xBB\xBF/M\xC3\xBCller.txt\r\n/\xE6\x97\xA5\xE6\x9C\xAC.txt\r\n");
    // U+1F3AC takes four UTF-8 bytes, F0 9F 8E AC.
    QTest::newRow("a character outside the basic plane")
        << QStringList{"/\U0001F3AC.txt"} << QByteArray("\xEF\xBB\xBF/\xF0\x9F\x8E\xAC.txt\r\n");
    // An empty entry is written as a bare CR LF, and the read rules above turn these bytes back
    // into the same three entries.
    QTest::newRow("empty entries keep their lines")
        << QStringList{"", "a.txt", ""} << QByteArray("\r\na.txt\r\n\r\n");
}

// What is written, byte for byte, reads back as the same entries, and replaces a file
// that stood there.
void TestQueueFile::write() {
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    // An older, longer file already stands at the path, so leftover bytes from it would make the
    // byte comparison fail.
    const QString path = file("an older and much longer queue file\r\n");
    writeQueueFile(path, entries);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    QCOMPARE(readQueueFile(path), entries);
    // Only q.lvq may remain in the folder, with no temporary or backup file beside it.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"q.lvq"});
}

// Each row names the trouble and a piece of text that the error message must contain.
void TestQueueFile::badFile_data() {
    QTest::addColumn<QByteArray>("data"); // "-" missing, "/" a folder, "big" over the limit
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray("-") << "does not exist";
    QTest::newRow("a folder") << QByteArray("/") << "It is a folder.";
    QTest::newRow("binary with NUL bytes") << QByteArray("\x7F"
                                                         "ELF\x02\x01\x01\0\0\0",
                                                         10)
                                           << "not a text file";
    QTest::newRow("binary without NUL bytes")
        << QByteArray("\x89PNG\r\n\x1A\n\x01\x02") << "not a text file";
    // These are UTF-16 little-endian bytes without a mark, and they must be refused like binary
    // data.
    QTest::newRow("UTF-16 without a mark")
        << QByteArray("a\0.\0t\0x\0t\0", 10) << "not a text file";
    QTest::newRow("over the size limit") << QByteArray("big") << "limited";
}

// The file is built from the row's marker, and readQueueFile must throw an Error whose message
// contains both the row's text and the path.
void TestQueueFile::badFile() {
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QString path = dir_->filePath(QStringLiteral("bad.lvq"));
    if (data == "/") {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("bad.lvq")));
    } else if (data == "big") {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The file is made exactly one byte larger than MaxQueueFileBytes.
        QVERIFY(big.resize(MaxQueueFileBytes + 1)); // sparse: costs no disk
    } else if (data != "-") {
        path = file(data, QStringLiteral("bad.lvq"));
    }
    try {
        readQueueFile(path);
        // This line is only reached if no exception was thrown.
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY(e.message().contains(path));
    }
}

// One hundred thousand entries must be written and read back unchanged within 5000 ms. i / 20 puts
// twenty segments in each show; for example i = 45 gives "show 2/segment 45.txt".
void TestQueueFile::hugeQueue() {
    QStringList entries;
    for (int i = 0; i < 100000; ++i)
        entries
            << QStringLiteral("/home/operator/scripts/show %1/segment %2.txt").arg(i / 20).arg(i);
    const QString path = dir_->filePath(QStringLiteral("huge.lvq"));
    QElapsedTimer t;
    t.start();
    writeQueueFile(path, entries);
    QCOMPARE(readQueueFile(path), entries);
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
}

void TestQueueFile::unwritablePlace_data() {
    QTest::addColumn<QString>("where"); // below the temporary folder
    QTest::newRow("a folder that does not exist") << "missing/q.lvq";
    QTest::newRow("a name taken by a folder") << "taken";
    QTest::newRow("below a file") << "plain.txt/q.lvq";
    QTest::newRow("read-only folder") << "readonly/q.lvq";
}

// Saving fails with an error naming the file and leaves nothing behind, not even a part.
void TestQueueFile::unwritablePlace() {
    QFETCH(QString, where);
    QDir dir(dir_->path());
    // All four situations are set up in every row, because init gives each row an empty folder.
    QVERIFY(dir.mkpath(QStringLiteral("taken")));
    file("plain\r\n", QStringLiteral("plain.txt"));
    const QString readonly = dir_->filePath(QStringLiteral("readonly"));
    QVERIFY(dir.mkpath(readonly));
    // The folder is left readable and enterable by its owner, but not writable.
    QFile::setPermissions(readonly, QFile::ReadOwner | QFile::ExeOwner);
    // The guard gives the write permission back when the test leaves, so that QTemporaryDir can
    // remove the folder.
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(readonly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const QString path = dir_->filePath(where);
    // Some users can write into folders whose permission bits forbid it. A test file written into
    // the folder shows this, and the row is then skipped instead of failing.
    if (where.startsWith(QLatin1String("readonly"))) {
        QFile probe(readonly + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user writes into read-only folders");
        }
    }
    try {
        writeQueueFile(path, {QStringLiteral("/a.txt")});
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
    // Nothing may stand at the target afterwards: no file at the path, no new file in the
    // temporary folder and nothing in the read-only folder.
    QVERIFY(!QFileInfo(path).isFile());
    QCOMPARE(dir.entryList(QDir::Files), QStringList{"plain.txt"});
    QVERIFY(QDir(readonly).isEmpty());
}

// ".lvq" is added only when the file name itself has no extension. A dot in a folder name does not
// count, and any extension already there is kept.
void TestQueueFile::queueExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "/show/running"
                                  << "/show/running.lvq";
    QTest::newRow("own extension kept") << "/show/running.lvq"
                                        << "/show/running.lvq";
    QTest::newRow("other extension kept") << "/show/running.txt"
                                          << "/show/running.txt";
    QTest::newRow("dot in a folder name only") << "/show.d/running"
                                               << "/show.d/running.lvq";
}

void TestQueueFile::queueExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QCOMPARE(withQueueExtension(typed), saved);
}

QTEST_GUILESS_MAIN(TestQueueFile)
#include "tst_queuefile.moc"
