// The command line read into a start request, the files of a start opened through the
// prompter's narrow interface, and the socket a running copy listens on (stale, taken, live).
#include "commandline.h"
#include "error.h"
#include "fileopening.h"
#include "queuefile.h"
#include "singleinstance.h"
#include "testmain.h"

#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lorvane;

namespace {
// What the prompter was asked to do, in order.
struct RecordingTarget : FileOpeningTarget {
    // One string is added per call, so comparing this list checks both the order of the calls and
    // what was passed to each.
    QStringList calls;
    void openScript(const QString &path) override { calls << "script " + path; }
    void openQueue(const QStringList &entries) override {
        // Only the entry count and the first three entries joined by '|' are kept, so a
        // 100,000-entry queue still compares as a short string such as "queue 100000:
        // e0.txt|e1.txt|e2.txt".
        calls << "queue " + QString::number(entries.size()) + ": " +
                     entries.mid(0, 3).join(QLatin1Char('|'));
    }
    void bringToFront() override { calls << "front"; }
};

// A socket file nothing listens on, as a run that crashed leaves it.
bool makeStaleSocket(const QString &path) {
    // The socket is bound but never listened on, then closed, so a socket file stays at the path
    // with nothing behind it. The function returns false if the socket cannot be made, if the path
    // does not fit, or if the bind fails.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The address was zero-filled above, so rejecting names that fill sun_path exactly leaves room
    // for the terminating zero byte.
    if (size_t(name.size()) >= sizeof address.sun_path) return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    // The bind creates the file at the path, and closing the descriptor does not remove that file.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}
} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void init();
    void parse_data();
    void parse();
    void openFiles_data();
    void openFiles();
    void unreadableQueueChangesNothing();
    void socketAtStart_data();
    void socketAtStart();

private:
    // The test object is built once, so this folder and the files written into it outlive each
    // row; init only checks that the folder is valid.
    QTemporaryDir dir_;
    QString file(const QString &name, const QByteArray &data = "text\n");
};

void TestCommandLine::init() {
    QVERIFY(dir_.isValid());
}

QString TestCommandLine::file(const QString &name, const QByteArray &data) {
    // Writes the data into dir_ and returns what writeFile gives back, which callers pass on as
    // the file's path.
    return lorvanetest::writeFile(dir_.filePath(name), data);
}

void TestCommandLine::parse_data() {
    QTest::addColumn<QStringList>("arguments"); // after the program name; @ is the folder
    QTest::addColumn<int>("exitStatus");        // -1: the program runs
    QTest::addColumn<QString>("output");        // a fragment of what is printed; the remote screen
    QTest::addColumn<QStringList>("files");     // relative to the folder
    // Each letter is checked with contains, so the order of the letters does not matter.
    QTest::addColumn<QString>("flags");         // r(emote) b(ottom) n(ew instance)

    QTest::newRow("nothing") << QStringList{} << -1 << "" << QStringList{} << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "--remote-display" << QStringList{}
                            << "";
    // Help wins over everything else on the line: the status is 0, the usage text is printed and
    // no file is taken.
    QTest::newRow("-h beside a file")
        << QStringList{"a.txt", "-h"} << 0 << "Usage: lorvane" << QStringList{} << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Lorvane 2.2.1\n"
                               << QStringList{} << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0 << "Lorvane 2.2.1\n" << QStringList{} << "";
    QTest::newRow("options of this run")
        << QStringList{"--remote-display", "--bottom", "--new-instance", "a.txt"} << -1 << ""
        << QStringList{"a.txt"} << "rbn";
    QTest::newRow("remote display on a screen, then a file")
        << QStringList{"--remote-display=HDMI-1", "a.txt"} << -1 << "HDMI-1" << QStringList{"a.txt"}
        << "r";
    // Without '=' the option does not take the next word as a screen, so a.txt stays a file and
    // remoteScreen is empty.
    QTest::newRow("remote display without a screen takes no file")
        << QStringList{"--remote-display", "a.txt"} << -1 << "" << QStringList{"a.txt"} << "r";
    // A '=' followed by nothing is refused with status 2, not treated as "no screen".
    QTest::newRow("remote display with an empty screen")
        << QStringList{"--remote-display="} << 2 << "names no screen" << QStringList{} << "";
    QTest::newRow("several files and a queue, in order")
        << QStringList{"b.lvs", "a.txt", "q.lvq"} << -1 << ""
        << QStringList{"b.lvs", "a.txt", "q.lvq"} << "";
    QTest::newRow("absolute path with spaces")
        << QStringList{"@/with space.txt"} << -1 << "" << QStringList{"with space.txt"} << "";
    // After "--", words that start with dashes are file names; both exist because parse creates
    // them.
    QTest::newRow("a file named like an option, after --")
        << QStringList{"--bottom", "--", "--new-instance", "-x.txt"} << -1 << ""
        << QStringList{"--new-instance", "-x.txt"} << "b";
    QTest::newRow("unknown long option")
        << QStringList{"a.txt", "--fullscreen"} << 2 << "unknown option \"--fullscreen\""
        << QStringList{} << "";
    QTest::newRow("unknown short option")
        << QStringList{"-q"} << 2 << "unknown option \"-q\"" << QStringList{} << "";
    // Only the program prefix of the message is checked, so any wording of the refusal passes.
    QTest::newRow("a value for a switch")
        << QStringList{"--bottom=yes"} << 2 << "lorvane: " << QStringList{} << "";
    QTest::newRow("missing file") << QStringList{"a.txt", "gone.txt"} << 2
                                  << "file not found: \"gone.txt\"" << QStringList{} << "";
    QTest::newRow("a folder") << QStringList{"sub"} << 2 << "\"sub\" is a folder" << QStringList{}
                              << "";
    // The empty argument is expected to resolve to the folder itself and so be refused as a
    // folder.
    QTest::newRow("an empty argument")
        << QStringList{""} << 2 << "\"\" is a folder" << QStringList{} << "";
}

void TestCommandLine::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitStatus);
    QFETCH(QString, output);
    QFETCH(QStringList, files);
    QFETCH(QString, flags);
    // Every file named in the rows is created, so only "gone.txt" is missing.
    for (const char *name :
         {"a.txt", "b.lvs", "q.lvq", "with space.txt", "--new-instance", "-x.txt"})
        file(QString::fromLatin1(name));
    QVERIFY(QDir(dir_.path()).mkpath("sub"));
    for (QString &a : arguments)
        a.replace('@', dir_.path());

    // The program name is prepended as the first argument, and dir_ is the folder that relative
    // names resolve against, which is why the expected paths are built with dir_.filePath.
    const StartRequest r = parseCommandLine(QStringList{"lorvane"} + arguments, dir_.path());
    if (exitStatus < 0) {
        QCOMPARE(r.action, StartRequest::Action::Run);
        QStringList expected;
        for (const QString &f : files)
            expected << dir_.filePath(f);
        QCOMPARE(r.files, expected);
        QCOMPARE(r.remoteDisplay, flags.contains('r'));
        QCOMPARE(r.bottom, flags.contains('b'));
        QCOMPARE(r.newInstance, flags.contains('n'));
        // For rows that run, the output column holds the expected remote screen, and it is empty
        // when none was given.
        QCOMPARE(r.remoteScreen, output);
        return;
    }
    QCOMPARE(r.action, StartRequest::Action::PrintAndExit);
    QCOMPARE(r.exitStatus, exitStatus);
    // Status 0 text goes to standard output and any other status goes to standard error.
    QCOMPARE(r.toStandardError, exitStatus != 0);
    QVERIFY2(r.text.contains(output), qPrintable(r.text));
}

void TestCommandLine::openFiles_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("none") << QStringList{} << QStringList{};
    // A single non-queue file is opened as a script, not as a one-entry queue.
    QTest::newRow("one script") << QStringList{"a.txt"} << QStringList{"script @/a.txt"};
    // Two or more files become one queue of their full paths.
    QTest::newRow("two scripts") << QStringList{"a.txt", "b.lvs"}
                                 << QStringList{"queue 2: @/a.txt|@/b.lvs"};
    // The lines of a queue file become the entries as written, with CRLF endings dropped and the
    // names not made absolute.
    QTest::newRow("one queue") << QStringList{"q.lvq"} << QStringList{"queue 2: x.rtf|y.txt"};
    // The queue file's entries replace it in place among the other files, and the extension
    // matches regardless of case, giving 1 + 2 + 1 = 4 entries.
    QTest::newRow("queue entries in place")
        << QStringList{"a.txt", "q.LVQ", "b.lvs"} << QStringList{"queue 4: @/a.txt|x.rtf|y.txt"};
    // An empty queue file still produces an openQueue call, with zero entries and an empty join.
    QTest::newRow("empty queue") << QStringList{"empty.lvq"} << QStringList{"queue 0: "};
    QTest::newRow("100,000 entries")
        << QStringList{"long.lvq"} << QStringList{"queue 100000: e0.txt|e1.txt|e2.txt"};
}

void TestCommandLine::openFiles() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, calls);
    file("a.txt");
    file("b.lvs");
    file("q.lvq", "x.rtf\r\ny.txt\r\n");
    // This is a copy under an upper-case extension for the case-insensitive row.
    QFile::copy(dir_.filePath("q.lvq"), dir_.filePath("q.LVQ"));
    file("empty.lvq", "");
    QStringList many;
    for (int i = 0; i < 100000; ++i)
        many << "e" + QString::number(i) + ".txt";
    writeQueueFile(dir_.filePath("long.lvq"), many);
    for (QString &f : files)
        f = dir_.filePath(f);
    for (QString &c : calls)
        c.replace('@', dir_.path());

    RecordingTarget target;
    // The namespace is spelled out so the call reaches the library function and not this test slot
    // of the same name.
    lorvane::openFiles(files, target);
    QCOMPARE(target.calls, calls);
}

void TestCommandLine::unreadableQueueChangesNothing() {
    RecordingTarget target;
    // The length 3 keeps the zero byte, because without it the array would end at "a".
    const QStringList files{file("a.txt"), file("bad.lvq", QByteArray("a\0b", 3))};
    QVERIFY_THROWS_EXCEPTION(Error, lorvane::openFiles(files, target));
    // Even a.txt, listed before the bad queue, reaches the target: every file is read before any
    // call is made.
    QVERIFY(target.calls.isEmpty());
}

void TestCommandLine::socketAtStart_data() {
    QTest::addColumn<QString>("before"); // what is at the socket's path
    QTest::addColumn<int>("result");
    using R = InstanceServer::ListenResult;
    QTest::newRow("nothing") << "" << int(R::Listening);
    QTest::newRow("stale socket of a crashed run") << "stale" << int(R::Listening);
    QTest::newRow("a running copy") << "live" << int(R::AnotherCopy);
    QTest::newRow("a plain file") << "file" << int(R::Unavailable);
    // The stale socket belongs to someone else here, so it must not be replaced.
    QTest::newRow("another user's socket") << "foreign" << int(R::Unavailable);
}

void TestCommandLine::socketAtStart() {
    QFETCH(QString, before);
    QFETCH(int, result);
    const QString path = dir_.filePath("lorvane.socket");
    // A socket or file left by an earlier row would change the result, because dir_ persists
    // between rows.
    QFile::remove(path);
    // This server lives for the whole function, so in the "live" row it is still listening when
    // InstanceServer checks the path.
    QLocalServer live;
    if (before == "stale" || before == "foreign") QVERIFY(makeStaleSocket(path));
    if (before == "foreign") {
        // Changing a file's owner needs root, so the row is skipped for other users.
        if (::geteuid() != 0) QSKIP("giving a file to another user needs root");
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    }
    if (before == "live") QVERIFY(live.listen(path));
    if (before == "file") file("lorvane.socket", "not a socket");

    InstanceServer server;
    QCOMPARE(int(server.listen(path)), result);
    if (result == int(InstanceServer::ListenResult::Unavailable)) {
        // On failure the error text must name the path.
        QVERIFY2(server.errorString().contains(path), qPrintable(server.errorString()));
        // What was there is left alone.
        QVERIFY(QFileInfo::exists(path));
        if (before == "file") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("not a socket"));
        }
    }
    // A new socket must grant no read or write permission to the group or to others.
    if (result == int(InstanceServer::ListenResult::Listening))
        QCOMPARE(QFileInfo(path).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
