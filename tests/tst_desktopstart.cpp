// Starting the program from a desktop: the command line applied to the windows, files handed
// to the running copy by a later start, and the exit status and messages of the real program
// for a command line it refuses.
#include "commandline.h"
#include "desktopstart.h"
#include "program.h"
#include "radiogroup.h"
#include "singleinstance.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

using namespace lorvane;
using lorvanetest::Program;

namespace {
// This is the built program itself, used for runs in a separate process.
const QString LorvaneProgram = QStringLiteral(LORVANE_RUNTIME_DIR "/lorvane");

// Only the runtime folder is changed, so a copy started with this environment uses the test's
// socket folder and not the user's.
QProcessEnvironment environmentWithRuntime(const QString &runtimeDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    return env;
}
} // namespace

class TestDesktopStart : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startRequest_data();
    void startRequest();
    void bottomIsForThisRunOnly();
    void handOverToRunningCopy();
    void refusedCommandLine_data();
    void refusedCommandLine();

private:
    // Built once for the test object, so files from earlier rows stay and are rewritten by each
    // row.
    QTemporaryDir dir_;
    QString file(const QString &name, const QByteArray &data = "Line\r\n");
};

void TestDesktopStart::init() {
    QVERIFY(dir_.isValid());
}

QString TestDesktopStart::file(const QString &name, const QByteArray &data) {
    return lorvanetest::writeFile(dir_.filePath(name), data);
}

void TestDesktopStart::startRequest_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("shown");   // the script in the status line
    QTest::addColumn<int>("queued");      // entries in the queue
    QTest::addColumn<QString>("message"); // a fragment of the one message box, or none
    QTest::addColumn<bool>("remoteShown");
    QTest::newRow("nothing") << QStringList{} << "No Script." << 0 << "" << false;
    QTest::newRow("one script") << QStringList{"a.txt"} << "a.txt" << 0 << "" << false;
    // The first file is shown, and both files are also queued.
    QTest::newRow("several files") << QStringList{"b.txt", "a.txt"} << "b.txt" << 2 << "" << false;
    QTest::newRow("a queue") << QStringList{"q.lvq"} << "a.txt" << 2 << "" << false;
    QTest::newRow("remote display on")
        << QStringList{"--remote-display", "a.txt"} << "a.txt" << 0 << "" << true;
    // The file contains a zero byte and is refused with the same message the menu gives, so no
    // script is shown.
    QTest::newRow("a script the menu refuses too")
        << QStringList{"nul.txt"} << "No Script." << 0 << "It is not a text file." << false;
    // The missing entry stays in the queue, but it is not shown, and one message says why.
    QTest::newRow("a queue whose first entry is gone")
        << QStringList{"gone.lvq"} << "No Script." << 1 << "The file does not exist." << false;
}

void TestDesktopStart::startRequest() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, shown);
    QFETCH(int, queued);
    QFETCH(QString, message);
    QFETCH(bool, remoteShown);
    file("a.txt");
    file("b.txt");
    file("nul.txt", QByteArray("a\0b", 3));
    // The queue holds absolute paths with CRLF line ends, as the program's queue files do.
    file("q.lvq", (dir_.filePath("a.txt") + "\r\n" + dir_.filePath("b.txt") + "\r\n").toUtf8());
    file("gone.lvq", (dir_.filePath("gone.txt") + "\r\n").toUtf8());

    // Every row here must parse to Run, so only the effect on the windows is tested.
    const StartRequest request = parseCommandLine(QStringList{"lorvane"} + arguments, dir_.path());
    QCOMPARE(request.action, StartRequest::Action::Run);
    Program p(false);
    showWithRequest(request, p);
    QVERIFY(QTest::qWaitForWindowExposed(p.form1.get()));
    // The status line shows the full path, or the "No Script." text exactly.
    QCOMPARE(p.form1->Label4->text(), shown == "No Script." ? shown : dir_.filePath(shown));
    QCOMPARE(p.form4->ListBox1->count(), queued);
    QCOMPARE(p.form3->isVisible(), remoteShown);
    // At most one message box may be raised for a row.
    QCOMPARE(p.messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(p.messages.first().contains(message), qPrintable(p.messages.first()));
}

void TestDesktopStart::bottomIsForThisRunOnly() {
    StartRequest request;
    request.bottom = true;
    {
        Program p(false);
        showWithRequest(request, p);
        QVERIFY(QTest::qWaitForWindowExposed(p.form1.get()));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The frame, not the client area, must touch the bottom of the primary screen.
        QCOMPARE(p.form1->frameGeometry().bottom(), screen.bottom());
    }
    // The next run starts where the settings say: at the top.
    Program p;
    QCOMPARE(p.form4->mainformlocation->itemIndex(), 0);
    QCOMPARE(p.form1->frameGeometry().top(), QGuiApplication::primaryScreen()->geometry().top());
}

void TestDesktopStart::handOverToRunningCopy() {
    // A private runtime folder keeps this socket apart from any copy the user has running.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    Program p;
    InstanceServer server;
    QCOMPARE(server.listen(runtime.filePath("lorvane.socket")),
             InstanceServer::ListenResult::Listening);
    connect(&server, &InstanceServer::filesReceived, p.form1.get(),
            [&p](const QStringList &files) { openHandedOver(files, p); });
    const QString a = file("a.txt"), b = file("with space.txt");

    struct Start {
        QStringList arguments;
        QString shown;
        int queued;
    };
    // One start sends a single file, which is shown with an empty queue. The other sends two files
    // after --bottom, so the first is shown and both are queued.
    for (const Start &start : {Start{{a}, a, 0}, Start{{"--bottom", b, a}, b, 2}}) {
        // Minimizing first lets each start check that the hand-over restores the window.
        p.form1->showMinimized();
        QProcess second;
        second.setProcessEnvironment(environmentWithRuntime(runtime.path()));
        QSignalSpy finished(&second, &QProcess::finished);
        // The second copy uses the same runtime folder, so it finds this server, hands its files
        // over and exits with 0.
        second.start(LorvaneProgram, start.arguments);
        // The event loop runs meanwhile: this copy answers the second one.
        QVERIFY(finished.wait(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());
        // The files arrive through the event loop and may be applied after the second process has
        // ended, so the label is polled.
        QTRY_COMPARE(p.form1->Label4->text(), start.shown);
        QCOMPARE(p.form4->ListBox1->count(), start.queued);
        QVERIFY(!p.form1->isMinimized());
        QVERIFY(p.form1->isVisible());
    }
    // Neither hand-over may raise a message box.
    QVERIFY(p.messages.isEmpty());
}

void TestDesktopStart::refusedCommandLine_data() {
    QTest::addColumn<QString>("shell"); // the arguments, as a shell writes them; @ is the folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--version") << "--version" << 0 << "Lorvane 2.2.1\n"
                               << "";
    QTest::newRow("--help") << "--help" << 0 << "--new-instance"
                            << "";
    QTest::newRow("unknown option") << "--nonsense @/a.txt" << 2 << ""
                                    << "unknown option \"--nonsense\"";
    QTest::newRow("missing file") << "@/a.txt '@/not here.txt'" << 2 << ""
                                  << "file not found: \"@/not here.txt\"";
    QTest::newRow("missing file with a leading dash") << "-- -gone.txt" << 2 << ""
                                                      << "file not found: \"-gone.txt\"";
    QTest::newRow("a folder") << "@" << 2 << ""
                              << "\"@\" is a folder";
    // The shell's printf makes the same raw name as the file created by hand. Only the start of
    // the message is checked, since how that byte is printed is not fixed.
    QTest::newRow("a name that is not UTF-8") << "\"$(printf '@/\\377.txt')\"" << 2 << ""
                                              << "file not found: \"@/";
}

void TestDesktopStart::refusedCommandLine() {
    QFETCH(QString, shell);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    file("a.txt");
    // A file whose name is not UTF-8 exists, but no Qt path names it (so it goes by hand).
    const QByteArray rawName = QFile::encodeName(dir_.path()) + "/\xff.txt";
    if (std::FILE *raw = std::fopen(rawName.constData(), "w")) std::fclose(raw);
    // The guard removes the raw file on every way out of the function, including a failed check
    // that returns early.
    const auto removeRaw = qScopeGuard([&rawName] { std::remove(rawName.constData()); });
    QProcess run;
    // The runtime folder is dir_, so no running copy is found and the program handles the command
    // line itself.
    run.setProcessEnvironment(environmentWithRuntime(dir_.path()));
    run.setWorkingDirectory(dir_.path());
    // The shell splits and expands the arguments, and $0 carries the program path. exec replaces
    // the shell, so the exit code checked below is the program's own. replace also changes shell
    // in place.
    run.start("/bin/sh", {"-c", "exec \"$0\" " + shell.replace('@', dir_.path()), LorvaneProgram});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    const QString stdOut = QString::fromUtf8(run.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(run.readAllStandardError());
    QCOMPARE(run.exitCode(), exitCode);
    out.replace('@', dir_.path());
    err.replace('@', dir_.path());
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    // A successful run writes only to standard output, and a refused one writes only to standard
    // error.
    if (exitCode == 0) QVERIFY(stdErr.isEmpty());
    if (exitCode != 0) QVERIFY(stdOut.isEmpty());
}

QTEST_MAIN(TestDesktopStart)
#include "tst_desktopstart.moc"
