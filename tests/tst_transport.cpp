// Speed and transport: the speed model under keys, mouse, sliders and buttons, the hold
// repeat, the time texts, ticks at both ends of the page, hover icons and the popup menu.
#include "framelabel.h"
#include "imagebutton.h"
#include "imagelists.h"
#include "program.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

// Registers std::optional<bool> with the meta-type system, which QTest::addColumn and QFETCH
// require for the notStarted column.
Q_DECLARE_METATYPE(std::optional<bool>)

using namespace lorvane;
using lorvanetest::Program;

class TestTransport : public QObject {
    Q_OBJECT
private slots:
    void speedModel_data();
    void speedModel();
    void keysThroughTheView();
    void resetKey();
    void holdRepeat();
    void coarseButtons();
    void timeText_data();
    void timeText();
    void ticksAtBothEnds();
    void rotatedTimes();
    void timeFieldsShowTheNewestText();
    void hoverIcons();
    void popupMenu();
};

namespace {
// Runs one token of a sequence against the window.
void act(TForm1 *f, const QString &token) {
    // "slider:N" sets slidera to N; mid(7) drops the seven-character prefix, so "slider:-295"
    // gives -295.
    if (token.startsWith(QLatin1String("slider:"))) {
        f->slidera->setValue(token.mid(7).toInt());
    } else if (token == QLatin1String("left")) {
        f->wb1Click(Qt::LeftButton);
    } else if (token == QLatin1String("right")) {
        f->wb1Click(Qt::RightButton);
    } else if (token == QLatin1String("pause")) {
        QTest::mouseClick(f->Image9, Qt::LeftButton);
    } else if (token == QLatin1String("reverse")) {
        QTest::mouseClick(f->Image8, Qt::RightButton); // any mouse button acts
    } else if (token == QLatin1String("up")) {
        QTest::mouseClick(f->Image4, Qt::LeftButton);
    } else if (token == QLatin1String("down")) {
        QTest::mouseClick(f->Image12, Qt::LeftButton);
    } else if (token == QLatin1String("arrow")) {
        f->wb1KeyDown(Qt::Key_Down);
    } else {
        // Any other token is sent as a key whose code is its first character, so letter tokens
        // must be upper case: Qt's letter key codes equal the upper-case character codes, and "W"
        // gives Qt::Key_W.
        f->wb1KeyDown(token.at(0).unicode());
    }
}
} // namespace

// The rows follow one rule: once the speed has changed, the interval is 301 minus the absolute
// speed (10 gives 291, ±300 gives 1, back to 0 gives 301), while an untouched start keeps 300. W
// and S step by 10, and the slider value counts for the following key ("slider:295 W" stops at
// 300).
void TestTransport::speedModel_data() {
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("label");
    // Whether the next tick counts as the first of the script, where that is certain (a tick
    // that came meanwhile clears it).
    QTest::addColumn<std::optional<bool>>("notStarted");
    // An empty optional skips the notstarted check; yes requires it to be set.
    const std::optional<bool> any, yes = true;
    QTest::newRow("start") << "" << 0 << false << 300 << "Paused..." << yes;
    QTest::newRow("W") << "W" << 10 << true << 291 << "Speed 10" << any;
    // Rows that bring the speed back to 0 with S or the slider expect notstarted to be set again.
    QTest::newRow("W S: back to 0 pauses") << "W S" << 0 << false << 301 << "Paused..." << yes;
    QTest::newRow("295 then W") << "slider:295 W" << 300 << true << 1 << "Speed 300" << any;
    QTest::newRow("-295 then S") << "slider:-295 S" << -300 << true << 1 << "Speed -300" << any;
    QTest::newRow("W at 300") << "slider:300 W" << 300 << true << 1 << "Speed 300" << any;
    QTest::newRow("E at 0") << "E" << 0 << false << 301 << "Paused..." << any;
    QTest::newRow("Q at 0 starts at the current interval")
        << "Q" << 0 << true << 300 << "Speed 0" << any;
    QTest::newRow("Q after a change") << "W S Q" << 0 << true << 301 << "Speed 0" << any;
    QTest::newRow("E stops what Q started") << "Q E" << 0 << false << 301 << "Paused..." << any;
    QTest::newRow("right click at 0") << "Q right" << 0 << false << 301 << "Paused..." << any;
    // E at speed 120 flips the sign to -120 and keeps running; the next row expects the same from
    // a right click.
    QTest::newRow("E at 120") << "slider:120 E" << -120 << true << 181 << "Speed -120" << any;
    QTest::newRow("right click at 120")
        << "slider:120 right" << -120 << true << 181 << "Speed -120" << any;
    QTest::newRow("Q pauses") << "W Q" << 10 << false << 291 << "Paused..." << any;
    QTest::newRow("any key resumes") << "W Q arrow" << 10 << true << 291 << "Speed 10" << any;
    QTest::newRow("Q resumes") << "W Q Q" << 10 << true << 291 << "Speed 10" << any;
    QTest::newRow("left click pauses") << "W left" << 10 << false << 291 << "Paused..." << any;
    QTest::newRow("left click at 0 starts") << "left" << 0 << true << 300 << "Speed 0" << any;
    QTest::newRow("pause button at 0 starts") << "pause" << 0 << true << 300 << "Speed 0" << any;
    QTest::newRow("pause button pauses") << "W pause" << 10 << false << 291 << "Paused..." << any;
    QTest::newRow("reverse button") << "W W reverse" << -20 << true << 281 << "Speed -20" << any;
    // Three up clicks give 30 and one down click takes it back to 20, one step of 10 per click.
    QTest::newRow("speed buttons") << "up up up down" << 20 << true << 281 << "Speed 20" << any;
    QTest::newRow("slider to 0 pauses") << "W slider:0" << 0 << false << 301 << "Paused..." << yes;
}

// Each row builds its own Program and replays its tokens in order; the checks then read the shared
// globals() state together with the form's timer and label.
void TestTransport::speedModel() {
    QFETCH(QString, sequence);
    Program p;
    TForm1 *f = p.form1.get();
    for (const QString &token : sequence.split(u' ', Qt::SkipEmptyParts))
        act(f, token);
    QFETCH(int, speed);
    QFETCH(bool, running);
    QFETCH(int, interval);
    QFETCH(QString, label);
    QCOMPARE(globals().scrollspeed, speed);
    // Forward must hold exactly when the speed is positive, so speed 0 counts as not forward.
    QCOMPARE(globals().scrollforward, speed > 0);
    QCOMPARE(f->Timer1->isActive(), running);
    QCOMPARE(f->Timer1->interval(), interval);
    QCOMPARE(f->Label1->text(), label);
    QVERIFY(globals().scrollspeed >= -300 && globals().scrollspeed <= 300);
    QFETCH(std::optional<bool>, notStarted);
    if (notStarted) QCOMPARE(globals().notstarted, *notStarted);
}

void TestTransport::keysThroughTheView() {
    Program p;
    TForm1 *f = p.form1.get();
    // The local view must be ready before it has a focus proxy to send keys to.
    QVERIFY(p.waitLocal());
    // Keys go to the view's focus widget, the display renderer.
    QWidget *view = f->wb1->focusProxy();
    QVERIFY(view);
    QTest::keyClick(view, Qt::Key_W);
    // Shift+W adds the same 10 as plain W, so the modifier does not change the step: 10 + 10 = 20.
    QTest::keyClick(view, Qt::Key_W, Qt::ShiftModifier);
    QCOMPARE(globals().scrollspeed, 20);
    QTest::keyClick(view, Qt::Key_Q);
    QVERIFY(!f->Timer1->isActive());
}

void TestTransport::resetKey() {
    Program p;
    TForm1 *f = p.form1.get();
    act(f, QStringLiteral("W"));
    // F pauses and sets notstarted again, but the speed stays at 10.
    act(f, QStringLiteral("F"));
    QVERIFY(!f->Timer1->isActive());
    QCOMPARE(f->Label1->text(), QStringLiteral("Paused..."));
    QVERIFY(globals().notstarted);
    QCOMPARE(globals().scrollspeed, 10);
    // The remote marker goes to the bottom of its panel even with the remote display hidden.
    QCOMPARE(p.form3->Image1->y(), p.form3->Panel2->height() - p.form3->Image1->height());
}

// Pressing starts the repeat timer at 500 ms with holddirection 1; the speed only changes on
// repeats and on release.
void TestTransport::holdRepeat() {
    Program p;
    TForm1 *f = p.form1.get();
    QTest::mousePress(f->Image4, Qt::LeftButton);
    QVERIFY(f->mousedowntimer->isActive());
    QCOMPARE(f->mousedowntimer->interval(), 500);
    QCOMPARE(globals().holddirection, 1);
    QCOMPARE(globals().scrollspeed, 0); // nothing before the first repeat
    // Eleven repeats add 10 each, giving 110, and the test expects the interval to drop to 50 ms
    // by then.
    for (int i = 0; i < 11; ++i)
        f->mousedowntimerTimer();
    QCOMPARE(f->mousedowntimer->interval(), 50);
    QCOMPARE(globals().scrollspeed, 110);
    // Release adds one more step, so 110 becomes 120.
    QTest::mouseRelease(f->Image4, Qt::LeftButton);
    QVERIFY(!f->mousedowntimer->isActive());
    QCOMPARE(globals().scrollspeed, 120);

    // Held long enough, the speed stops at the top while the repeat goes on.
    QTest::mousePress(f->Image4, Qt::LeftButton);
    // Forty more steps would pass 300; the speed stops at 300 while the timer keeps running.
    for (int i = 0; i < 40; ++i)
        f->mousedowntimerTimer();
    QCOMPARE(globals().scrollspeed, 300);
    QVERIFY(f->mousedowntimer->isActive());
    QTest::mouseRelease(f->Image4, Qt::LeftButton);

    // Image12 sets holddirection 2: one repeat plus the release step take 300 down by two steps of
    // 10, to 280.
    QTest::mousePress(f->Image12, Qt::LeftButton);
    QCOMPARE(globals().holddirection, 2);
    f->mousedowntimerTimer();
    QTest::mouseRelease(f->Image12, Qt::LeftButton);
    QCOMPARE(globals().scrollspeed, 280);
}

void TestTransport::coarseButtons() {
    Program p;
    TForm1 *f = p.form1.get();
    // Twelve clicks on Image10 would pass 10; the test expects speedmod to stop at 10. A middle
    // click on Image11 works too, and the value stops at 1.
    for (int i = 0; i < 12; ++i)
        QTest::mouseClick(f->Image10, Qt::LeftButton);
    QCOMPARE(f->speedmod->value(), 10);
    QCOMPARE(f->coarselabel->text(), QStringLiteral("Coarse: 10"));
    for (int i = 0; i < 12; ++i)
        QTest::mouseClick(f->Image11, Qt::MiddleButton);
    QCOMPARE(f->speedmod->value(), 1);
    QCOMPARE(f->coarselabel->text(), QStringLiteral("Coarse: 1"));
}

void TestTransport::timeText_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // The format is hours:minutes:seconds:hundredths, with milliseconds cut down: 5 ms gives 00
    // and 59,990 ms gives 59:99. 3,723,040 ms is 1 h 2 min 3 s 40 ms, so the last field is 04.
    QTest::newRow("5 ms") << qint64(5) << "00:00:00:00";
    QTest::newRow("59,990 ms") << qint64(59990) << "00:00:59:99";
    QTest::newRow("60,000 ms") << qint64(60000) << "00:01:00:00";
    QTest::newRow("one hour") << qint64(3600000) << "01:00:00:00";
    // 360,000,000 ms is 100 hours, so the hours field grows beyond two digits.
    QTest::newRow("hours unbounded") << qint64(360000000) << "100:00:00:00";
    QTest::newRow("mixed") << qint64(3723040) << "01:02:03:04";
}

void TestTransport::timeText() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(TForm1::timeText(ms), text);
}

namespace {
// A text script long enough to scroll.
QString writeScript(const QTemporaryDir &dir, int lines) {
    return lorvanetest::writeTextScript(dir.path(), lines, "Line number");
}
} // namespace

void TestTransport::ticksAtBothEnds() {
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    f->openScript(writeScript(dir, 100));
    QVERIFY(p.waitLocal());
    // docextent is only set once the page has laid out, so the test polls for it.
    QTRY_VERIFY(globals().docextent > 0);
    const int extent = globals().docextent;
    QCOMPARE(f->wb1->ScrollOffset(), 0);

    // Backward at offset 0 stays at 0; every tick clears notstarted.
    QVERIFY(globals().notstarted);
    // At speed 0 the tick is not forward and the offset is already 0, so the view stays put, but
    // the tick still clears notstarted.
    f->Timer1Timer();
    QCOMPARE(f->wb1->ScrollOffset(), 0);
    QVERIFY(!globals().notstarted);

    // Forward by the coarse step.
    act(f, QStringLiteral("W"));
    // Stopping the timer leaves only the manual ticks to move the view; with speedmod at 5, one
    // forward tick moves the offset by 5.
    f->Timer1->stop();
    f->speedmod->setValue(5);
    f->Timer1Timer();
    QCOMPARE(f->wb1->ScrollOffset(), 5);
    // A tick at speed 10 counts one interval, 291 ms, as elapsed.
    QCOMPARE(f->timespentlabel->text(), QStringLiteral("Elapsed: ") + TForm1::timeText(291));

    // At the end forward ticks stay put and nothing remains.
    f->wb1->ScrollToPoint(0, extent);
    f->Timer1Timer();
    QCOMPARE(f->wb1->ScrollOffset(), extent);
    QCOMPARE(f->timeleftlabel->text(), QStringLiteral("Remaining: 00:00:00:00"));
}

void TestTransport::rotatedTimes() {
    // A turned local display reads from the bottom: elapsed is the time gone.
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    f->openScript(writeScript(dir, 100));
    QVERIFY(p.waitLocal());
    f->Image14MouseUp(); // rotate on, target Local
    QVERIFY(p.waitLocal());
    // Turning rotation on puts the view at the bottom, offset docextent, so the page is read
    // upward.
    QTRY_COMPARE(f->wb1->ScrollOffset(), globals().docextent);
    act(f, QStringLiteral("W"));
    f->Timer1->stop();
    f->Timer1Timer();
    // A forward tick on the turned view lowers the offset by one, using the default coarse step of
    // 1.
    QCOMPARE(f->wb1->ScrollOffset(), globals().docextent - 1);
    QCOMPARE(f->timespentlabel->text(), QStringLiteral("Elapsed: ") + TForm1::timeText(291));
    // Remaining time is the docextent - 1 offsets still to go, times 291 ms for each tick.
    const qint64 left = qint64(globals().docextent - 1) * 291;
    QCOMPARE(f->timeleftlabel->text(), QStringLiteral("Remaining: ") + TForm1::timeText(left));
}

void TestTransport::timeFieldsShowTheNewestText() {
    // Many ticks within one frame: the text is current at once, the label shows the newest.
    Program p;
    FrameLabel *label = p.form1->timeleftlabel;
    for (int i = 0; i < 50; ++i)
        label->setText(QStringLiteral("Remaining: %1").arg(i));
    QCOMPARE(label->text(), QStringLiteral("Remaining: 49"));
    // QLabel::text() is not virtual, so reading it through a QLabel pointer gives the text the
    // base label actually shows, not FrameLabel's own text().
    const QLabel *shown = label;
    QTRY_COMPARE(shown->text(), QStringLiteral("Remaining: 49"));
}

void TestTransport::hoverIcons() {
    Program p;
    TForm1 *f = p.form1.get();
    // Index 0 of imageList1 is the normal icon and index 1 is the hover icon.
    const QImage normal = imageList1(0).toImage();
    const QImage hover = imageList1(1).toImage();
    QCOMPARE(f->Image4->pixmap().toImage(), normal);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(f->Image4, &enter);
    QCOMPARE(f->Image4->pixmap().toImage(), hover);
    // Nothing but leaving restores the normal icon.
    QTest::mouseClick(f->Image4, Qt::LeftButton);
    QCOMPARE(f->Image4->pixmap().toImage(), hover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f->Image4, &leave);
    QCOMPARE(f->Image4->pixmap().toImage(), normal);
    // Image14 starts with list entry 30.
    QCOMPARE(f->Image14->pixmap().toImage(), imageList1(30).toImage());
    QCOMPARE(f->Image2->toolTip(), QStringLiteral("Toggle Mirror Text"));
}

void TestTransport::popupMenu() {
    Program p;
    TForm1 *f = p.form1.get();
    QStringList captions;
    for (QAction *a : f->JvPopupMenu1->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(captions,
             (QStringList{"&Open Single Script", "Font", "-", "O&ptions and Multi-Scripting", "-",
                          "&Quick Edit Script", "&Print Script", "-", "&Show Status Bar", "-",
                          "About", "-", "&Exit"}));
    QVERIFY(f->Showstatusbar1->isChecked());
    QVERIFY(!f->OpenSimplescript1->icon().isNull());
    QVERIFY(f->Exit1->icon().isNull());
    // A right click on the marker image opens the menu.
    QTest::mouseClick(f->Image1, Qt::RightButton, {}, QPoint(10, 10));
    QTRY_VERIFY(f->JvPopupMenu1->isVisible());
    f->JvPopupMenu1->close();
}

// Unlike the decode test, this one builds widgets, so it needs QTEST_MAIN's full QApplication.
QTEST_MAIN(TestTransport)
#include "tst_transport.moc"
