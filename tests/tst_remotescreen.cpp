// The remote display on a screen of its own, on a desktop of two screens side by side (made
// with Qt's offscreen platform and screens of the test's own, which can be plugged in and out
// while the program runs; Xvfb's Xinerama screens all start at the origin, so Qt sees one):
// full screen on the chosen one, the in-step rule kept, back beside the prompter, a chosen screen
// that is not there, screens that go and come back, the strip following the primary screen, and
// the choice kept between runs.
#include "commandline.h"
#include "desktopstart.h"
#include "program.h"
#include "radiogroup.h"
#include "remotescreenchoice.h"
#include "screenchoice.h"

#include <QApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

using namespace lorvane;
using lorvanetest::Program;

namespace {
QScreen *screen(int i) {
    return QGuiApplication::screens().value(i);
}

int indexOf(const QString &name) {
    const QList<QScreen *> all = QGuiApplication::screens();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i]->name() == name) return int(i);
    return -1;
}

QString choiceOf(int i) {
    return screenChoiceText(identityOf(*screen(i)));
}

QString storedChoice() {
    auto s = settings::open();
    s->beginGroup(settings::key(settings::Form4Group));
    return s->value(settings::key(settings::RemoteScreenKey)).toString();
}

// A monitor of the test's desktop. All of them make up one desktop, as the monitors of an X
// display do (the offscreen platform's own screens are not siblings of added ones, so a window
// could not move between the two kinds).
class FakeScreen : public QPlatformScreen {
public:
    FakeScreen(ScreenIdentity identity, QRect geometry)
        : identity_(std::move(identity)), geometry_(geometry) {
        all().append(this);
    }
    ~FakeScreen() override { all().removeOne(this); }
    QRect geometry() const override { return geometry_; }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_ARGB32_Premultiplied; }
    QString name() const override { return identity_.name; }
    QString model() const override { return identity_.model; }
    QList<QPlatformScreen *> virtualSiblings() const override { return all(); }
    // Another resolution, as when the operator changes it.
    void setGeometry(QRect geometry) {
        geometry_ = geometry;
        QWindowSystemInterface::handleScreenGeometryChange(screen(), geometry, geometry);
    }

    // Plugs a monitor in; the window system owns it from then on.
    static void plug(const ScreenIdentity &identity, QRect geometry, bool primary = false) {
        QWindowSystemInterface::handleScreenAdded(new FakeScreen(identity, geometry), primary);
    }

private:
    static QList<QPlatformScreen *> &all() {
        static QList<QPlatformScreen *> screens;
        return screens;
    }
    ScreenIdentity identity_;
    QRect geometry_;
};

FakeScreen *screenNamed(const QString &name) {
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == name) return static_cast<FakeScreen *>(s->handle());
    return nullptr;
}

// Unplugs the screen of that name (the window system deletes its platform screen).
void removeScreen(const QString &name) {
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == name) return QWindowSystemInterface::handleScreenRemoved(s->handle());
    QFAIL("no such screen");
}

// The remote display shown beside the prompter: framed, as wide as the prompter, within the
// desktop.
void checkBeside(Program &p) {
    TForm3 *r = p.form3.get();
    QTRY_VERIFY(!r->fullScreenMode() && r->isVisible());
    QVERIFY(!(r->windowFlags() & Qt::FramelessWindowHint));
    QTRY_COMPARE(r->width(), p.form1->width());
    QCOMPARE(r->wb1->width(), p.form1->wb1->textAreaWidth());
    QRect desktop;
    for (const QScreen *s : QGuiApplication::screens())
        desktop |= s->geometry();
    QVERIFY2(desktop.contains(r->geometry()), qPrintable(QDebug::toString(r->geometry())));
}

// Ok in the options dialog after `change`.
void okWith(Program &p, const std::function<void(TForm4 *)> &change) {
    QTimer::singleShot(0, p.form4.get(), [&p, change] {
        change(p.form4.get());
        p.form4->accept();
    });
    p.form1->Options2Click();
}
} // namespace

class TestRemoteScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void twoScreens();
    void fullScreenOnTheChosenScreen_data();
    void fullScreenOnTheChosenScreen();
    void screenNotConnected();
    void screenGoesAndComesBack();
    void backBesideThePrompter();
    void commandLineScreenIsForThisRun();
    void stripFollowsThePrimaryScreen();
};

void TestRemoteScreen::init() {
    auto s = settings::open();
    s->clear();
}

void TestRemoteScreen::twoScreens() {
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QVERIFY(!screen(0)->geometry().intersects(screen(1)->geometry()));
    QVERIFY(screen(0)->name() != screen(1)->name());
    QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("DP-1"));
}

void TestRemoteScreen::fullScreenOnTheChosenScreen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("mirrored");
    QTest::newRow("a wider screen than the prompter's") << "HDMI-1" << false;
    QTest::newRow("a wider screen, mirrored layout") << "HDMI-1" << true;
    QTest::newRow("the prompter's own screen") << "DP-1" << false;
}

void TestRemoteScreen::fullScreenOnTheChosenScreen() {
    QFETCH(QString, name);
    QFETCH(bool, mirrored);
    const int index = indexOf(name);
    Program p;
    p.form4->remoteScreen->setChoice(choiceOf(index));
    p.form1->Image3MouseUp();
    TForm3 *r = p.form3.get();
    QVERIFY(QTest::qWaitForWindowExposed(r));
    QTRY_COMPARE(r->geometry(), screen(index)->geometry());
    QCOMPARE(r->screen(), screen(index));
    QVERIFY(r->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(r->fullScreenMode());
    r->remotelayout(mirrored);
    // In step: the remote text area is the local one's width (as far as the screen has room
    // beside the marker panel), centred on the screen.
    const int panel = r->Panel2->width();
    const int local = std::min(p.form1->wb1->textAreaWidth(), r->width() - panel);
    if (name == u"HDMI-1") QCOMPARE(local, p.form1->wb1->textAreaWidth());
    QCOMPARE(r->wb1->width(), local);
    const int centred = (r->width() - local) / 2;
    QCOMPARE(r->wb1->x(),
             mirrored ? std::min(centred, r->width() - panel - local) : std::max(centred, panel));
    QCOMPARE(r->Panel2->x(), mirrored ? r->width() - r->Panel2->width() : 0);
    QCOMPARE(r->Panel2->height(), r->height());
    // The prompter's resizing changes the text width, not the window.
    p.form1->resize(p.form1->width() - 200, p.form1->height());
    QTRY_COMPARE(r->wb1->width(), p.form1->wb1->textAreaWidth());
    QCOMPARE(r->geometry(), screen(index)->geometry());
}

void TestRemoteScreen::screenNotConnected() {
    {
        auto s = settings::open();
        s->beginGroup(settings::key(settings::Form4Group));
        s->setValue(settings::key(settings::RemoteScreenKey), QStringLiteral("HDMI-9\tGhost 7"));
    }
    Program p;
    RadioGroup *g = p.form4->remoteScreen->group();
    QCOMPARE(g->count(), 4); // beside, the two screens, the missing one
    QCOMPARE(g->itemIndex(), 3);
    QCOMPARE(g->button(3)->text(),
             QStringLiteral("Full screen on HDMI-9 (Ghost 7) (not connected)"));
    p.form1->Image3MouseUp();
    checkBeside(p);
    if (QTest::currentTestFailed()) return;
    QVERIFY(p.messages.isEmpty());
    // The choice stays for when the screen is back.
    p.form4->saveSettings();
    QCOMPARE(storedChoice(), QStringLiteral("HDMI-9\tGhost 7"));
}

void TestRemoteScreen::screenGoesAndComesBack() {
    Program p;
    const ScreenIdentity glass{QStringLiteral("HDMI-2"), QStringLiteral("Glass 7")};
    const QRect where(2304, 0, 800, 600);
    FakeScreen::plug(glass, where);
    QCOMPARE(QGuiApplication::screens().size(), 3);
    p.form4->remoteScreen->setChoice(screenChoiceText(glass));
    p.form1->Image3MouseUp();
    QTRY_COMPARE(p.form3->geometry(), where);
    // Another resolution: the window fills the screen again.
    const QRect larger(where.topLeft(), QSize(1280, 1024));
    screenNamed(glass.name)->setGeometry(larger);
    QTRY_COMPARE(p.form3->geometry(), larger);
    QCOMPARE(p.form3->wb1->width(), p.form1->wb1->textAreaWidth());

    // Unplugged: the window goes beside the prompter (a screen that remains, not over the
    // strip).
    removeScreen(glass.name);
    checkBeside(p);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(p.form4->remoteScreen->choice(), screenChoiceText(glass));

    // Plugged in again, on another connector: the window goes back to it.
    const ScreenIdentity again{QStringLiteral("DP-3"), glass.model};
    FakeScreen::plug(again, where);
    QTRY_COMPARE(p.form3->geometry(), where);
    QCOMPARE(p.form3->screen()->name(), again.name);
    QVERIFY(p.form3->fullScreenMode());
    removeScreen(again.name);
    checkBeside(p);
}

void TestRemoteScreen::backBesideThePrompter() {
    {
        Program p;
        okWith(p, [](TForm4 *d) { d->remoteScreen->setChoice(choiceOf(1)); });
        p.form1->Image3MouseUp();
        QTRY_COMPARE(p.form3->geometry(), screen(1)->geometry());
        QVERIFY(p.waitLocal());
        QTRY_VERIFY(p.form3->wb1->IsLoaded());
        // Cancel puts the choice back; the window stays.
        QTimer::singleShot(0, p.form4.get(), [&p] {
            p.form4->remoteScreen->setChoice(QString());
            p.form4->reject();
        });
        p.form1->Options2Click();
        QCOMPARE(p.form4->remoteScreen->choice(), choiceOf(1));
        QCOMPARE(p.form3->geometry(), screen(1)->geometry());

        okWith(p, [](TForm4 *d) { d->remoteScreen->setChoice(QString()); });
        checkBeside(p);
        okWith(p, [](TForm4 *d) { d->remoteScreen->setChoice(choiceOf(1)); });
    }
    // Kept between runs.
    QCOMPARE(storedChoice(), choiceOf(1));
    Program p;
    QCOMPARE(p.form4->remoteScreen->choice(), choiceOf(1));
}

void TestRemoteScreen::commandLineScreenIsForThisRun() {
    {
        StartRequest request;
        request.remoteDisplay = true;
        request.remoteScreen = QStringLiteral("2");
        Program p(false);
        showWithRequest(request, p);
        QVERIFY(p.form3->isVisible());
        QTRY_COMPARE(p.form3->geometry(), screen(1)->geometry());
    }
    QCOMPARE(storedChoice(), QString());
}

void TestRemoteScreen::stripFollowsThePrimaryScreen() {
    Program p;
    const QRect first = p.form1->frameGeometry();
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(primary.contains(first));
    // A new primary screen: the strip goes there; when it goes, the strip comes back.
    const QRect where(2304, 0, 1600, 900);
    FakeScreen::plug({QStringLiteral("DP-0"), QString()}, where, true);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), where);
    QTRY_COMPARE(p.form1->frameGeometry().topLeft(),
                 where.topLeft() + (first.topLeft() - primary.topLeft()));
    QVERIFY(where.contains(p.form1->frameGeometry()));
    // Another resolution: placed again.
    const QRect wider(where.topLeft(), QSize(1920, 1080));
    screenNamed(QStringLiteral("DP-0"))->setGeometry(wider);
    QTRY_COMPARE(p.form1->frameGeometry().width(), wider.width());
    QVERIFY(wider.contains(p.form1->frameGeometry()));
    removeScreen(QStringLiteral("DP-0"));
    QTRY_COMPARE(p.form1->frameGeometry(), first);
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application is left to the end of the process: on its destruction the offscreen
    // platform would remove its own screen, which this test has already taken away.
    auto *app = new QApplication(argc, argv);
    Q_UNUSED(app);
    // The prompter's (primary) screen is the narrower one, as with a laptop and a monitor on
    // the rig; the platform's own screen goes.
    QScreen *own = QGuiApplication::primaryScreen();
    FakeScreen::plug({QStringLiteral("DP-1"), QString()}, {0, 0, 1024, 768}, true);
    FakeScreen::plug({QStringLiteral("HDMI-1"), QString()}, {1024, 0, 1280, 720});
    QWindowSystemInterface::handleScreenRemoved(own->handle());
    TestRemoteScreen test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_remotescreen.moc"
