#include "error.h"
#include "fileroutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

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

    const QString first = lorvane::tempfilename();
    const QString second = lorvane::tempfilename();
    QVERIFY(first != second);
    for (const QString &path : {first, second}) {
        const QFileInfo info(path);
        QVERIFY2(info.isFile(), qPrintable(path));
        QCOMPARE(info.size(), 0);
        QCOMPARE(info.absolutePath(), QDir(folder).absolutePath());
        QVERIFY2(QRegularExpression(QStringLiteral("^~[0-9A-F]+\\.tmp$"))
                     .match(info.fileName())
                     .hasMatch(),
                 qPrintable(info.fileName()));
    }
}

void TestFileRoutines::tempfolderCreatesAMissingFolder() {
    const QString folder = scratch_->filePath(QStringLiteral("new/deeper"));
    qputenv("TMPDIR", QFile::encodeName(folder));
    QCOMPARE(lorvane::tempfolder(), folder);
    QVERIFY(QFileInfo(folder).isDir());
}

void TestFileRoutines::tempfolderFallsBackToTheCacheFolder() {
    qputenv("TMPDIR", QFile::encodeName(blocked()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch_->filePath(QStringLiteral("cache"))));
    const QString expected = scratch_->filePath(QStringLiteral("cache/TEMP"));
    QCOMPARE(lorvane::tempfolder(), expected);
    QVERIFY(QFileInfo(expected).isDir());
    QVERIFY(lorvane::tempfilename().startsWith(expected + QLatin1Char('/')));
}

void TestFileRoutines::tempfolderFailsWhenNothingWorks() {
    if (geteuid() == 0 || QFileInfo(QStringLiteral("/TEMP")).isDir() ||
        QFileInfo(QStringLiteral("/TMP")).isDir())
        QSKIP("the root folder's TEMP or TMP is usable here");
    qputenv("TMPDIR", QFile::encodeName(blocked()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocked()));
    QVERIFY_THROWS_EXCEPTION(lorvane::Error, lorvane::tempfolder());
    QVERIFY_THROWS_EXCEPTION(lorvane::Error, lorvane::tempfilename());
}

QTEST_GUILESS_MAIN(TestFileRoutines)
#include "tst_fileroutines.moc"
