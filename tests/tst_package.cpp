// The Debian package as `cpack -G DEB` makes it from this build: its name, control fields,
// contents, and no errors from lintian.
#include "testmain.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Outcome of one child process. exitCode stays -1 with empty output whenever run gives up, so a
// check for status 0 fails instead of reading partial output.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the process ends, for at most 300000 ms (five minutes). A process that cannot
// start, times out or crashes yields the default Result. Otherwise both streams are read after it
// finishes and decoded as UTF-8. An empty workingDir keeps the test's own directory.
Result run(const QString &program, const QStringList &arguments, const QString &workingDir = {}) {
    QProcess p;
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.start(program, arguments);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void control_data();
    void control();
    void contents();
    void lintian();

private:
    // Holds the package for the whole run; QTemporaryDir deletes the directory, and the .deb in
    // it, when the test object goes away.
    QTemporaryDir out_;
    // Set by initTestCase. Every later slot reads it, so all of them depend on the package built
    // there.
    QString deb_;
};

// Builds the package once for all slots. With -B and the working directory both set to the
// temporary directory, cpack writes its output there.
void TestPackage::initTestCase() {
    QVERIFY(out_.isValid());
    const Result arch = run("dpkg", {"--print-architecture"});
    QCOMPARE(arch.exitCode, 0);
    const Result pack =
        run("cpack",
            {"-G", "DEB", "--config", LORVANE_BUILD_DIR "/CPackConfig.cmake", "-B", out_.path()},
            out_.path());
    QVERIFY2(pack.exitCode == 0, qPrintable(pack.out + pack.err));
    // cpack names the file name_version_architecture.deb, so on amd64 this expects
    // lorvane_2.2.1_amd64.deb. trimmed drops the newline that dpkg prints after the architecture.
    // On a mismatch the message lists what cpack did write.
    deb_ = out_.filePath("lorvane_2.2.1_" + arch.out.trimmed() + ".deb");
    QVERIFY2(QFileInfo(deb_).isFile(), qPrintable(QDir(out_.path()).entryList().join(' ')));
}

// Each row pairs a control field with a regular expression matched against that field's value.
// Several rows may test one field, as the Depends rows do.
void TestPackage::control_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("Package") << "Package"
                             << "^lorvane$";
    QTest::newRow("Version") << "Version"
                             << "^2\\.2\\.1$";
    QTest::newRow("Section") << "Section"
                             << "^video$";
    QTest::newRow("Maintainer") << "Maintainer"
                                << "<.+@.+>";
    // Computed from the libraries the program links, and the plugins it loads.
    QTest::newRow("Depends: C library") << "Depends"
                                        << "(^|, )libc6 \\(>= ";
    // (^|, ) makes the package name start a list item, and \\(>= requires a versioned dependency
    // on it.
    QTest::newRow("Depends: Qt widgets") << "Depends"
                                         << "(^|, )libqt6widgets6 \\(>= ";
    QTest::newRow("Depends: web engine") << "Depends"
                                         << "(^|, )libqt6webenginewidgets6 \\(>= ";
    // The pattern must be followed by a comma or the end of the field, so this dependency has to
    // appear without a version.
    QTest::newRow("Depends: X11 platform") << "Depends"
                                           << "(^|, )qt6-qpa-plugins(,|$)";
}

// dpkg-deb --field prints only the value of the named field. trimmed removes the final newline so
// that $ anchors at the value's end. match searches rather than anchoring, so the Maintainer
// pattern may match anywhere in the value.
void TestPackage::control() {
    QFETCH(QString, field);
    QFETCH(QString, pattern);
    const Result r = run("dpkg-deb", {"--field", deb_, field});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(QRegularExpression(pattern).match(r.out.trimmed()).hasMatch(), qPrintable(r.out));
}

void TestPackage::contents() {
    const Result r = run("dpkg-deb", {"--contents", deb_});
    QCOMPARE(r.exitCode, 0);
    QStringList files;
    for (const QString &line : r.out.split('\n', Qt::SkipEmptyParts))
        files << line.section(' ', -1).section(QLatin1String(" -> "), 0, 0);
    for (const char *expected :
         {"./usr/bin/lorvane", "./usr/bin/specialchars.dat",
          "./usr/share/applications/lorvane.desktop", "./usr/share/mime/packages/lorvane.xml",
          "./usr/share/metainfo/example.lorvane.Lorvane.metainfo.xml",
          "./usr/share/icons/hicolor/scalable/apps/lorvane.svg",
          "./usr/share/icons/hicolor/scalable/mimetypes/application-x-lorvane-script.svg",
          "./usr/share/icons/hicolor/scalable/mimetypes/application-x-lorvane-queue.svg",
          "./usr/share/locale/de/LC_MESSAGES/lorvane.mo", "./usr/share/doc/lorvane/copyright",
          "./usr/share/doc/lorvane/changelog.gz", "./usr/share/man/man1/lorvane.1.gz"})
        QVERIFY2(files.contains(QString::fromLatin1(expected)), expected);
    // Nothing of the build tree's tests or benchmarks, nothing outside /usr.
    for (const QString &f : files) {
        // "./" is the archive's root entry; every other entry must lie under ./usr/.
        QVERIFY2(f.startsWith("./usr/") || f == "./", qPrintable(f));
        // These are substring checks, so a file or directory with tst_ or bench_ anywhere in its
        // path fails.
        QVERIFY2(!f.contains("tst_") && !f.contains("bench_"), qPrintable(f));
    }
}

// Only lines starting with "E: " fail the test; warnings and other tags are allowed. Output from
// both streams is scanned. --no-cfg keeps any local lintian configuration out of the result.
void TestPackage::lintian() {
    const Result r = run("lintian", {"--no-cfg", deb_});
    QStringList errors;
    for (const QString &line : (r.out + r.err).split('\n'))
        if (line.startsWith("E: ")) errors << line;
    // If lintian cannot be started, run returns no output and status -1. This check then passes,
    // and the status check below fails.
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    // lintian's status is 2 when it could not check at all (0: clean, 1: tags reported).
    QVERIFY2(r.exitCode == 0 || r.exitCode == 1, qPrintable(r.err));
}

// No widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
