// Test programs keep their settings to themselves: started by hand, with no XDG_CONFIG_HOME,
// a test program that clears and writes the settings leaves a user's real file alone.

#include "settingskeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lorvane;

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestIsolation : public QObject {
    Q_OBJECT
private slots:
    void writesSettings();
    void realSettingsStayAsTheyWere();
};

// What the window tests do: start from no settings, then save their own.
void TestIsolation::writesSettings() {
    const auto s = settings::open();
    s->clear();
    s->beginGroup(settings::key(settings::Form1Group));
    s->setValue(settings::key(settings::CoarseStepKey), 7);
    s->sync();
    QCOMPARE(s->status(), QSettings::NoError);
}

void TestIsolation::realSettingsStayAsTheyWere() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString real = home.filePath(QStringLiteral(".config/quenmoor/lorvane.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(real).path()));
    const QByteArray original = "[Form1]\nspeedmod.Value=3\nTimer1.Interval=120\n";
    QFile file(real);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(original);
    file.close();

    // The program's own settings file, which the child must write instead.
    const QString own = settings::open()->fileName();
    QVERIFY(own != real);
    QFile::remove(own);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("writesSettings")});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAll().constData());

    QCOMPARE(readAll(real), original);
    QVERIFY(readAll(own).contains("speedmod.Value=7"));
}

QTEST_GUILESS_MAIN(TestIsolation)
#include "tst_isolation.moc"
