/*
 * Tests the temporary file and folder routines by pointing TMPDIR and XDG_CACHE_HOME at places
 * inside a fresh scratch folder. init saves both variables and makes the scratch folder, and
 * cleanup puts them back, so each test may change them freely. A regular file named "file" in the
 * scratch folder makes blocked() a path where no folder can be created. The last test runs
 * tempfolder() in a forked child without root rights and compares the error lines it sends back
 * through a pipe.
 */
#include "error.h"
#include "fileroutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

class TestFileRoutines : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tempfilenameCreatesNewEmptyFiles();
    void tempfolderCreatesAMissingFolder();
    void tempfolderFallsBackToTheCacheFolder();
    void tempfolderFailsWhenNothingWorks();

private:
    QByteArray savedTmpdir_;
    QByteArray savedCache_;
    std::unique_ptr<QTemporaryDir> scratch_;
    // A regular file: no folder can be made below it.
    QString blocked() const { return scratch_->filePath(QStringLiteral("file/sub")); }
};

void TestFileRoutines::init() {
    savedTmpdir_ = qgetenv("TMPDIR");
    savedCache_ = qgetenv("XDG_CACHE_HOME");
    // A fresh scratch folder for each test, removed in cleanup when the pointer is reset.
    scratch_ = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch_->isValid());
    QFile file(scratch_->filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestFileRoutines::cleanup() {
    qputenv("TMPDIR", savedTmpdir_);
    qputenv("XDG_CACHE_HOME", savedCache_);
    scratch_.reset();
}

void TestFileRoutines::tempfilenameCreatesNewEmptyFiles() {
    const QString folder = scratch_->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(folder));
    qputenv("TMPDIR", QFile::encodeName(folder));

    // With TMPDIR set, both names are expected in that folder, since the folder check below
    // compares against it.
    const QString first = lorvane::tempfilename();
    const QString second = lorvane::tempfilename();
    QVERIFY(first != second);
    for (const QString &path : {first, second}) {
        const QFileInfo info(path);
        QVERIFY2(info.isFile(), qPrintable(path));
        QCOMPARE(info.size(), 0);
        QCOMPARE(info.absolutePath(), QDir(folder).absolutePath());
        // The name must be a tilde, upper-case hex digits and ".tmp", such as "~1A2B.tmp".
        QVERIFY2(QRegularExpression(QStringLiteral("^~[0-9A-F]+\\.tmp$"))
                     .match(info.fileName())
                     .hasMatch(),
                 qPrintable(info.fileName()));
    }
}

void TestFileRoutines::tempfolderCreatesAMissingFolder() {
    // Neither "new" nor "deeper" exists yet, so tempfolder() has to create both levels and return
    // the path as given.
    const QString folder = scratch_->filePath(QStringLiteral("new/deeper"));
    qputenv("TMPDIR", QFile::encodeName(folder));
    QCOMPARE(lorvane::tempfolder(), folder);
    QVERIFY(QFileInfo(folder).isDir());
}

void TestFileRoutines::tempfolderFallsBackToTheCacheFolder() {
    // TMPDIR lies below a regular file, so the next place tried, TEMP under the cache folder, must
    // be chosen.
    qputenv("TMPDIR", QFile::encodeName(blocked()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch_->filePath(QStringLiteral("cache"))));
    const QString expected = scratch_->filePath(QStringLiteral("cache/TEMP"));
    QCOMPARE(lorvane::tempfolder(), expected);
    QVERIFY(QFileInfo(expected).isDir());
    // tempfilename() must use the same fallback folder.
    QVERIFY(lorvane::tempfilename().startsWith(expected + QLatin1Char('/')));
}

namespace {

// The message of tempfolder()'s error, one line per part, from a child process that cannot
// write the root folder: as root, the child gives up root's rights first.
QString failureInChild() {
    int fds[2];
    if (pipe(fds) != 0) return QStringLiteral("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        QByteArray out = "no failure";
        // setgid comes before setuid, because after giving up root the process can no longer
        // change its group.
        if (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) {
            try {
                lorvane::tempfolder();
            } catch (const lorvane::Error &e) {
                out = (QStringList{e.message()} + e.inner()).join(QLatin1Char('\n')).toUtf8();
            }
        }
        const ssize_t written = write(fds[1], out.constData(), size_t(out.size()));
        // _exit skips the copied parent's exit handlers; the status reports only whether the whole
        // message was written.
        _exit(written == out.size() ? 0 : 1);
    }
    // The parent must close its write end, or read() never sees end of file and the loop below
    // blocks.
    close(fds[1]);
    QByteArray in;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, n);
    close(fds[0]);
    int status = 0;
    // Reaps the child; its status is not checked.
    waitpid(pid, &status, 0);
    return QString::fromUtf8(in);
}

} // namespace

void TestFileRoutines::tempfolderFailsWhenNothingWorks() {
    // If either root folder exists, the last fallbacks could succeed and the expected failure
    // would not happen.
    if (QFileInfo(QStringLiteral("/TEMP")).isDir() || QFileInfo(QStringLiteral("/TMP")).isDir())
        QSKIP("the root folder's TEMP or TMP is usable here");
    qputenv("TMPDIR", QFile::encodeName(blocked()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocked()));
    // The child may run as another user: it must be able to look into the scratch folder.
    QVERIFY(QFile::setPermissions(scratch_->path(), QFile::permissions(scratch_->path()) |
                                                        QFile::ExeOther | QFile::ReadOther));
    // Each folder tried comes with the system's reason.
    const auto reason = [](int code) { return QString::fromLocal8Bit(std::strerror(code)); };
    // The error lists the folders in the order tried: TMPDIR, the cache folder's TEMP, then /TEMP
    // and /TMP.
    const QStringList expected{
        QStringLiteral("No temporary folder is available; none of these could be used:"),
        blocked() + QStringLiteral(": ") + reason(ENOTDIR),
        blocked() + QStringLiteral("/TEMP: ") + reason(ENOTDIR),
        QStringLiteral("/TEMP: ") + reason(EACCES),
        QStringLiteral("/TMP: ") + reason(EACCES),
    };
    QCOMPARE(failureInChild().split(QLatin1Char('\n')), expected);
    // Only checked when not root, because root could create /TEMP in the root folder.
    if (geteuid() != 0) QVERIFY_THROWS_EXCEPTION(lorvane::Error, lorvane::tempfilename());
}

QTEST_GUILESS_MAIN(TestFileRoutines)
#include "tst_fileroutines.moc"
