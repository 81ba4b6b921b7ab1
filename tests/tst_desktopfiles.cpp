// What `cmake --install` puts on a desktop, installed into a folder of the test's own: the
// menu entry and the AppStream metadata pass their validators, and the file types are found
// for sample files (shared-mime-info database built there, queried through xdg-mime).
#include "testmain.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The default exit code of -1 is returned when the process times out or crashes, so every exitCode
// == 0 check fails in those cases.
struct Result {
    int exitCode = -1;
    QString output; // standard output and error together
};

Result run(const QString &program, const QStringList &arguments,
           const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    // Merging the two channels lets a single readAll collect the messages of both streams for
    // failure output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // The process gets up to 120 seconds.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}
} // namespace

class TestDesktopFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installed_data();
    void installed();
    void validators_data();
    void validators();
    void fileTypes_data();
    void fileTypes();

private:
    QTemporaryDir prefix_;
    QTemporaryDir home_; // an empty user data folder, so the user's own types play no part
    // Returns a path under the install prefix's share folder.
    QString share(const QString &rel) const { return prefix_.filePath("share/" + rel); }
    QProcessEnvironment desktopEnvironment() const;
};

// This runs once before all rows. It installs the build into the temporary prefix and then builds
// the MIME cache and the desktop database there. The updates must follow the install, because they
// read the installed files.
void TestDesktopFiles::initTestCase() {
    QVERIFY(prefix_.isValid() && home_.isValid());
    const Result install =
        run("cmake", {"--install", LORVANE_BUILD_DIR, "--prefix", prefix_.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    const Result mime = run("update-mime-database", {share("mime")});
    QVERIFY2(mime.exitCode == 0, qPrintable(mime.output));
    const Result apps = run("update-desktop-database", {share("applications")});
    QVERIFY2(apps.exitCode == 0, qPrintable(apps.output));
}

QProcessEnvironment TestDesktopFiles::desktopEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The prefix comes first so the installed types are found, and /usr/share still supplies base
    // types such as text/plain.
    env.insert("XDG_DATA_DIRS", prefix_.filePath("share") + ":/usr/share");
    env.insert("XDG_DATA_HOME", home_.path());
    env.insert("XDG_CONFIG_HOME", home_.path());
    // No desktop session: xdg-mime asks the shared-mime-info database itself.
    for (const char *name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        env.remove(QString::fromLatin1(name));
    return env;
}

void TestDesktopFiles::installed_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("svg");
    QTest::newRow("program") << "bin/lorvane" << false;
    QTest::newRow("table") << "bin/specialchars.dat" << false;
    QTest::newRow("catalogue") << "share/locale/de/LC_MESSAGES/lorvane.mo" << false;
    QTest::newRow("menu entry") << "share/applications/lorvane.desktop" << false;
    QTest::newRow("program icon") << "share/icons/hicolor/scalable/apps/lorvane.svg" << true;
    QTest::newRow("script icon")
        << "share/icons/hicolor/scalable/mimetypes/application-x-lorvane-script.svg" << true;
    QTest::newRow("queue icon")
        << "share/icons/hicolor/scalable/mimetypes/application-x-lorvane-queue.svg" << true;
    QTest::newRow("file types") << "share/mime/packages/lorvane.xml" << false;
    QTest::newRow("metadata") << "share/metainfo/example.lorvane.Lorvane.metainfo.xml" << false;
    QTest::newRow("copyright") << "share/doc/lorvane/copyright" << false;
    QTest::newRow("changelog") << "share/doc/lorvane/changelog.gz" << false;
    QTest::newRow("manual page") << "share/man/man1/lorvane.1.gz" << false;
}

void TestDesktopFiles::installed() {
    QFETCH(QString, path);
    QFETCH(bool, svg);
    // Each listed path must exist as a regular file in the prefix.
    QVERIFY2(QFileInfo(prefix_.filePath(path)).isFile(), qPrintable(path));
    // Icon rows must also parse as SVG.
    if (svg) QVERIFY(QSvgRenderer(prefix_.filePath(path)).isValid());
}

void TestDesktopFiles::validators_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("menu entry") << "desktop-file-validate" << QStringList{}
                                << "applications/lorvane.desktop";
    QTest::newRow("metadata") << "appstreamcli" << QStringList{"validate", "--no-net"}
                              << "metainfo/example.lorvane.Lorvane.metainfo.xml";
}

void TestDesktopFiles::validators() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    // QFETCH gave a local copy, so appending the file path changes nothing outside this row.
    const Result r = run(program, arguments << share(file));
    QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    // Hints are fine; warnings and errors are not.
    QVERIFY2(!r.output.contains("error") && !r.output.contains("warning"), qPrintable(r.output));
}

void TestDesktopFiles::fileTypes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("type");
    // The content looks like RTF, so the script type has to come from the installed rules, not
    // from the content.
    QTest::newRow("rich script") << "speech.lvs" << QByteArray("{\\rtf1\\ansi Hello\\par}")
                                 << "application/x-lorvane-script";
    QTest::newRow("rich script, upper case")
        << "SPEECH.LVS" << QByteArray("{\\rtf1\\ansi Hello\\par}")
        << "application/x-lorvane-script";
    QTest::newRow("queue") << "show.lvq" << QByteArray("/a.txt\r\n/b.lvs\r\n")
                           << "application/x-lorvane-queue";
    // This checks that the installed rules do not claim ordinary text files.
    QTest::newRow("plain text stays text") << "notes.txt" << QByteArray("Hello\n") << "text/plain";
}

void TestDesktopFiles::fileTypes() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, type);
    // Each row writes its sample into a fresh folder that is removed afterwards.
    QTemporaryDir samples;
    const QString path = samples.filePath(name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const QProcessEnvironment env = desktopEnvironment();
    const Result query = run("xdg-mime", {"query", "filetype", path}, env);
    QCOMPARE(query.output.trimmed(), type);
    // Double-clicking such a file starts Lorvane.
    const Result handler = run("xdg-mime", {"query", "default", type}, env);
    // For the program's own types, the default handler must be the installed menu entry, found
    // through the desktop database built in initTestCase.
    if (type.contains("lorvane")) QCOMPARE(handler.output.trimmed(), QString("lorvane.desktop"));
}

QTEST_MAIN(TestDesktopFiles)
#include "tst_desktopfiles.moc"
