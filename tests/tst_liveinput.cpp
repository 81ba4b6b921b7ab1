// The prompter driven the way an operator drives it: real keyboard and mouse input through
// the X server (a private one, so the pointer and the keyboard layout are this program's
// own), and what the window system shows of the windows.
#include "browserview.h"
#include "imagebutton.h"
#include "program.h"
#include "programwindows.h"
#include "testmain.h"
#include "webbackend.h"
#include "xdisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>

using namespace lorvane;
using lorvanetest::Program;
namespace x11 = lorvanetest::x11;

// Each test builds its own Program and drives it with real X input from the x11 helpers. Key and
// mouse events take the same path through the window system as an operator's would.
class TestLiveInput : public QObject {
    Q_OBJECT
private slots:
    // Releases mouse button 1 after every test, so a test that returns with the button held does
    // not carry the press into the next one.
    void cleanup();
    void holdEndsWhenLetGo_data();
    void holdEndsWhenLetGo();
    void keysKeepTheTickRate();
    void tabIsAKeyLikeAnyOther();
    void otherLayouts_data();
    void otherLayouts();
    void coarseSliderKeyStep();
    void windowTitles();
    void webPageKeepsTheOperatorsScrolling();
};

namespace {
// The shown program with the prompter window active and its display holding the focus.
bool activate(Program &p) {
    // Activates the prompter window, gives the display the focus, and reports false if either step
    // never takes effect.
    p.form1->activateWindow();
    if (!QTest::qWaitForWindowActive(p.form1.get())) return false;
    p.form1->wb1->SetFocus();
    // Waits until the display's focus proxy actually holds the focus.
    return QTest::qWaitFor([&p] { return p.form1->wb1->focusProxy()->hasFocus(); });
}

// True when the focus is on the display itself or on any widget inside it.
bool focusInView(TForm1 *f) {
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == f->wb1 || f->wb1->isAncestorOf(focus));
}
} // namespace

void TestLiveInput::cleanup() {
    x11::releaseButton(1);
}

// Four ways a held press on the button can end without the button being released over it.
void TestLiveInput::holdEndsWhenLetGo_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("released beside the button") << "beside";
    QTest::newRow("released outside the window") << "outside";
    QTest::newRow("another window activated") << "deactivated";
    QTest::newRow("the popup menu opens") << "menu";
}

void TestLiveInput::holdEndsWhenLetGo() {
    QFETCH(QString, how);
    Program p;
    TForm1 *f = p.form1.get();
    QVERIFY(activate(p));
    // Pressing on Image4 starts the hold timer. Each case then ends the hold in its own way.
    x11::movePointerTo(f->Image4);
    x11::pressButton(1);
    QTRY_VERIFY(f->mousedowntimer->isActive());
    if (how == QLatin1String("beside")) {
        x11::movePointerTo(f->Label5);
        x11::releaseButton(1);
    } else if (how == QLatin1String("outside")) {
        // Moves 20 px right of and 200 px below the window's bottom-left corner, clear of the
        // window.
        x11::movePointer(f->frameGeometry().bottomLeft() + QPoint(20, 200));
        x11::releaseButton(1);
    } else if (how == QLatin1String("deactivated")) {
        // Activating a second window must stop the hold although the button is still down.
        QWidget other;
        other.resize(200, 100);
        other.move(f->frameGeometry().bottomLeft() + QPoint(0, 100));
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!f->mousedowntimer->isActive());
        return; // the release (cleanup) comes after the window is gone
    } else {
        // Opening the popup menu while the button is held must stop the hold before the menu is
        // closed.
        f->JvPopupMenu1->popup(f->Panel2->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(f->JvPopupMenu1->isVisible());
        QTRY_VERIFY(!f->mousedowntimer->isActive());
        f->JvPopupMenu1->close();
        x11::releaseButton(1);
    }
    QTRY_VERIFY(!f->mousedowntimer->isActive());
    // Released away from the button: no step of its own (at most the one of a first repeat).
    QVERIFY2(globals().scrollspeed <= 10, qPrintable(QString::number(globals().scrollspeed)));
}

void TestLiveInput::keysKeepTheTickRate() {
    // A key that changes nothing, pressed every 30 ms, must not hold the ticks back.
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    // Opens a 400-line script, so the page can keep scrolling for the whole measurement.
    f->openScript(lorvanetest::writeTextScript(dir.path(), 400));
    QVERIFY(p.waitLocal());
    QVERIFY(activate(p));
    // W sets the scroll speed to 10 and keeps Timer1 ticking.
    x11::tapKey(x11::KeyW);
    QTRY_COMPARE(globals().scrollspeed, 10);
    QVERIFY(f->Timer1->isActive());
    const int interval = f->Timer1->interval();

    // Counts Timer1's timeouts over ms milliseconds, tapping Shift every 30 ms when keys is true.
    // The timeout of ms + 5000 lets the clock condition, not the timeout, end the wait.
    auto ticksIn = [&](int ms, bool keys) {
        QSignalSpy ticks(f->Timer1, &ScrollTimer::timeout);
        QTimer typist;
        typist.setInterval(30);
        connect(&typist, &QTimer::timeout, this, [] { x11::tapKey(x11::KeyShiftL); });
        if (keys) typist.start();
        QElapsedTimer clock;
        clock.start();
        [[maybe_unused]] const bool done =
            QTest::qWaitFor([&] { return clock.elapsed() >= ms; }, ms + 5000);
        typist.stop();
        return ticks.count();
    };
    // Worked example: with a 120 ms interval, 7.5 intervals are 900 ms, where 7 ticks are due. The
    // check allows 6.
    const int quiet = ticksIn(interval * 7 + interval / 2, false);
    const int typed = ticksIn(interval * 7 + interval / 2, true);
    QVERIFY2(quiet >= 6, qPrintable(QString::number(quiet)));
    // The Shift taps may change the tick count by at most one.
    QVERIFY2(std::abs(quiet - typed) <= 1, qPrintable(QStringLiteral("%1 ticks without keys, %2 "
                                                                     "with keys")
                                                          .arg(quiet)
                                                          .arg(typed)));
    // The Shift taps did not change the speed.
    QCOMPARE(globals().scrollspeed, 10);
}

void TestLiveInput::tabIsAKeyLikeAnyOther() {
    Program p;
    TForm1 *f = p.form1.get();
    QVERIFY(p.waitLocal());
    QVERIFY(activate(p));
    QSignalSpy keys(f->wb1, &HtmlView::OnKeyDown);
    x11::tapKey(x11::KeyTab);
    QTRY_COMPARE(keys.count(), 1);
    // Tab reaches the display's handler as 0x09 instead of moving the focus away.
    QCOMPARE(keys.at(0).at(0).toInt(), 0x09);
    QVERIFY(focusInView(f));
    x11::pressKey(x11::KeyShiftL);
    x11::tapKey(x11::KeyTab);
    x11::releaseKey(x11::KeyShiftL);
    // Shift and Tab together add two events: the shift key and a Tab carrying the Shift modifier.
    QTRY_COMPARE(keys.count(), 3); // Shift and Tab
    // The search starts after the first Tab, so it finds the shifted one.
    const auto shiftTab =
        std::find_if(keys.cbegin() + 1, keys.cend(), [](const QList<QVariant> &k) {
            return k.at(0).toInt() == 0x09 &&
                   k.at(1).value<Qt::KeyboardModifiers>() == Qt::ShiftModifier;
        });
    QVERIFY(shiftTab != keys.cend());
    QVERIFY(focusInView(f));
    // The single-key commands still work.
    x11::tapKey(x11::KeyW);
    // W still sets speed 10 after the Tab presses.
    QTRY_COMPARE(globals().scrollspeed, 10);
}

// keyCode is the physical key and reported is the code the handler must receive. On ru, il and ua
// the letter keys report the Latin letter of that position. On fr, Z and W are swapped. On Dvorak,
// the comma key reports W.
void TestLiveInput::otherLayouts_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<int>("keyCode"); // the physical key pressed
    QTest::addColumn<int>("reported");
    QTest::newRow("us: W") << "us"
                           << "" << int(x11::KeyW) << int('W');
    QTest::newRow("ru: the key of W") << "ru"
                                      << "" << int(x11::KeyW) << int('W');
    QTest::newRow("ru: the key of Q") << "ru"
                                      << "" << int(x11::KeyQ) << int('Q');
    QTest::newRow("gr: the key of S") << "gr"
                                      << "" << int(x11::KeyS) << int('S');
    QTest::newRow("gr: the key of Q types a semicolon") << "gr"
                                                        << "" << int(x11::KeyQ) << int(';');
    QTest::newRow("il: the key of E") << "il"
                                      << "" << int(x11::KeyE) << int('E');
    QTest::newRow("ua: the key of D") << "ua"
                                      << "" << int(x11::KeyD) << int('D');
    QTest::newRow("fr: the key of Z types W") << "fr"
                                              << "" << int(x11::KeyZ) << int('W');
    QTest::newRow("fr: the key of W types Z") << "fr"
                                              << "" << int(x11::KeyW) << int('Z');
    QTest::newRow("dvorak: the comma key types W") << "us"
                                                   << "dvorak" << int(x11::KeyComma) << int('W');
    QTest::newRow("dvorak: the key of W types a comma") << "us"
                                                        << "dvorak" << int(x11::KeyW) << int(',');
}

void TestLiveInput::otherLayouts() {
    QFETCH(QString, layout);
    QFETCH(QString, variant);
    QFETCH(int, keyCode);
    QFETCH(int, reported);
    Program p;
    TForm1 *f = p.form1.get();
    QVERIFY(p.waitLocal());
    // The layout is set on the private X server only, so the host's keyboard is not changed.
    QVERIFY(x11::setKeyboardLayout(layout, variant));
    QVERIFY(activate(p));
    QSignalSpy keys(f->wb1, &HtmlView::OnKeyDown);
    x11::tapKey(quint8(keyCode));
    QTRY_COMPARE(keys.count(), 1);
    QCOMPARE(keys.at(0).at(0).toInt(), reported);
    // Worked example: the fr key of Z reports W and gives speed 10; a reported semicolon gives 0.
    QCOMPARE(globals().scrollspeed, reported == 'W' ? 10 : reported == 'S' ? -10 : 0);
    // Restores the us layout, as the X server is shared by the tests that follow.
    QVERIFY(x11::setKeyboardLayout(QStringLiteral("us")));
}

void TestLiveInput::coarseSliderKeyStep() {
    Program p;
    TForm1 *f = p.form1.get();
    QVERIFY(activate(p));
    f->speedmod->setFocus();
    QTRY_VERIFY(f->speedmod->hasFocus());
    x11::tapKey(x11::KeyUp);
    // One Up press on the focused slider raises it to 4, and the label follows.
    QTRY_COMPARE(f->speedmod->value(), 4);
    QCOMPARE(f->coarselabel->text(), QStringLiteral("Coarse: 4"));
}

void TestLiveInput::windowTitles() {
    // What the window system shows, not what the window was told.
    Program p;
    // Clicking Image3 shows form3, so both windows have titles to read.
    QTest::mouseClick(p.form1->Image3, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(p.form3.get()));
    // Reads _NET_WM_NAME from the X server itself.
    QTRY_COMPARE(x11::windowProperty(p.form1->winId(), "_NET_WM_NAME"),
                 QByteArray("Lorvane2 Professional"));
    QTRY_COMPARE(x11::windowProperty(p.form3->winId(), "_NET_WM_NAME"),
                 QByteArray("Remote Lorvane Display"));
}

void TestLiveInput::webPageKeepsTheOperatorsScrolling() {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("tall.html"));
    {
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Three hundred paragraphs make a page the wheel can scroll.
        f.write("<html><body style='margin:0'>");
        for (int i = 0; i < 300; ++i)
            f.write("<p>Announcement line " + QByteArray::number(i) + "</p>");
        f.write("</body></html>");
    }
    Program p;
    TForm1 *f = p.form1.get();
    QVERIFY(p.waitLocal());
    QSignalSpy complete(f->wb1, &HtmlView::OnDocumentComplete);
    f->wb1->GoToAddress(page);
    QVERIFY(complete.wait(60000));
    WebBackend *web = static_cast<BrowserView *>(f->wb1)->webBackend();
    QVERIFY(web);
    QCOMPARE(f->wb1->ScrollOffset(), 0);

    // The operator turns the wheel over the page (again, while the engine is not yet ready
    // for input).
    QSignalSpy moved(web->page(), &QWebEnginePage::scrollPositionChanged);
    // Up to 30 wheel-down clicks, each followed by a wait of up to 1 s, stopping as soon as the
    // engine reports that the page has moved.
    for (int i = 0; i < 30 && web->page()->scrollPosition().y() == 0; ++i) {
        x11::movePointerTo(f->wb1);
        x11::pressButton(5);
        x11::releaseButton(5);
        moved.wait(1000);
    }
    QVERIFY(web->page()->scrollPosition().y() > 0);
    // The view's offset follows the position the engine reports after the wheel.
    QTRY_COMPARE(f->wb1->ScrollOffset(), qRound(web->page()->scrollPosition().y()));

    // The next tick goes on from there.
    const int there = f->wb1->ScrollOffset();
    // Stopping Timer1 and calling its handler once gives exactly one tick, with no stray ones in
    // between.
    f->slidera->setValue(20);
    f->Timer1->stop();
    f->Timer1Timer();
    // One step on, or still there when the wheel already took the page to its end (under load
    // the engine reports late and the loop above turns the wheel more often); never back at
    // the top, where a forgotten record would put it.
    const int after = f->wb1->ScrollOffset();
    QVERIFY2(after == there + 1 || after == there,
             qPrintable(QStringLiteral("%1 after %2").arg(after).arg(there)));
}

int main(int argc, char **argv) {
    // The private X server is started before QApplication, so the application connects to it.
    // Without it the program stops at once.
    lorvanetest::PrivateDisplay display;
    if (!display.start()) qFatal("no private X server (Xvfb)");
    lorvanetest::prepareWebEngine();
    QApplication app(argc, argv);
    lorvane::identifyApplication();
    TestLiveInput test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_liveinput.moc"
