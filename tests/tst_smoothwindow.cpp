// Smooth scrolling in the program's windows under Xvfb: the offsets the displays present in
// every frame while the prompter scrolls, the remote display in step in every frame, pause and
// reverse showing the engine's offset at once, and the option kept between runs.
#include "browserview.h"
#include "displayrenderer.h"
#include "imagebutton.h"
#include "moreoptions.h"
#include "program.h"
#include "radiogroup.h"
#include "smoothpresenter.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

using namespace lorvane;
using lorvanetest::Program;

class TestSmoothWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void localFrames_data();
    void localFrames();
    void remoteFrames_data();
    void remoteFrames();
    void pauseAndReverseShowTheEngine();
    void optionKept();
};

namespace {
DisplayRenderer *renderer(HtmlView *v) {
    return static_cast<BrowserView *>(v)->renderer();
}

RadioGroup *smoothOption(Program &p) {
    return p.form4->moreArea->group(SmoothScrollOption);
}

// Runs the event loop for ms milliseconds.
void runFor(int ms) {
    QTimer done;
    done.setSingleShot(true);
    QSignalSpy spy(&done, &QTimer::timeout);
    done.start(ms);
    QVERIFY(spy.wait(ms + 5000));
}

// Opens a script of 400 lines and turns the option on or leaves it as it is.
bool openScript(Program &p, const QTemporaryDir &dir, bool smooth = true) {
    if (smooth) smoothOption(p)->setItemIndex(1);
    p.form1->openScript(lorvanetest::writeTextScript(dir.path(), 400, "Smooth line"));
    return p.waitLocal() && QTest::qWaitFor([] { return globals().docextent > 0; }, 10000);
}

struct Frame {
    int local;
    int remote;
    double atMs;
};
struct Tick {
    int offset;
    qsizetype nextFrame; // index of the first frame after the tick
};
} // namespace

void TestSmoothWindow::init() {
    lorvanetest::clearSettings();
}

void TestSmoothWindow::localFrames_data() {
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("step");
    for (const int speed : {10, 100, 200})
        for (const int step : {1, 2})
            QTest::addRow("speed %d, step %d", speed, step) << speed << step;
}

// Over 2 s the presented offset moves forward only, by at most the whole pixels the rate
// allows, passes each tick's offset exactly at the tick, and never runs ahead of the next.
void TestSmoothWindow::localFrames() {
    QFETCH(int, speed);
    QFETCH(int, step);
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    QVERIFY(openScript(p, dir));
    DisplayRenderer *view = renderer(f->wb1);
    QList<Frame> frames;
    QList<Tick> ticks;
    QElapsedTimer clock;
    clock.start();
    QObject ctx;
    connect(f->smooth, &SmoothPresenter::framePresented, &ctx, [&](int local, int remote) {
        QCOMPARE(view->presentedOffset(), local);
        frames.append({local, remote, clock.nsecsElapsed() / 1e6});
    });
    connect(f->Timer1, &ScrollTimer::timeout, &ctx, [&] {
        ticks.append({f->wb1->ScrollOffset(), frames.size()});
    });
    f->speedmod->setValue(step);
    f->slidera->setValue(0); // a fresh window may stand paused at speed 10
    f->slidera->setValue(speed);
    QVERIFY(f->smooth->presenting());
    runFor(2000);
    f->slidera->setValue(0);
    QVERIFY(!f->smooth->presenting());
    QCOMPARE(view->presentedOffset(), f->wb1->ScrollOffset());

    const int interval = 301 - speed;
    const double frameMs = view->frameMs();
    QVERIFY2(
        frames.size() > ticks.size() + 10,
        qPrintable(QStringLiteral("%1 frames, %2 ticks").arg(frames.size()).arg(ticks.size())));
    QVERIFY(ticks.size() >= 2);
    QCOMPARE(frames.first().remote, -1);
    for (qsizetype i = 1; i < frames.size(); ++i) {
        const int moved = frames[i].local - frames[i - 1].local;
        // A frame the machine delivered late may cover the time of more than one.
        const double periods = std::max(1.0, (frames[i].atMs - frames[i - 1].atMs) / frameMs);
        const int most = int(std::ceil(step * frameMs / interval * periods));
        QVERIFY2(
            moved >= 0 && moved <= most,
            qPrintable(
                QStringLiteral("frame %1 moved %2 px, at most %3").arg(i).arg(moved).arg(most)));
    }
    for (const Tick &t : ticks) {
        if (t.nextFrame > 0) QVERIFY(frames[t.nextFrame - 1].local <= t.offset);
        if (t.nextFrame < frames.size()) {
            QVERIFY(frames[t.nextFrame].local >= t.offset);
            QVERIFY(frames[t.nextFrame].local <= t.offset + step);
        }
    }
    QVERIFY(frames.last().local > frames.first().local);
}

void TestSmoothWindow::remoteFrames_data() {
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<int>("rtype");
    QTest::newRow("no rotation") << false << 0;
    QTest::newRow("rotate local") << true << 0;
    QTest::newRow("rotate remote") << true << 1;
    QTest::newRow("rotate both") << true << 2;
}

// In every frame the remote presents what the tick's rule makes of the local offset presented
// in that frame: the same offset, or the page's extent less it, within its own page.
void TestSmoothWindow::remoteFrames() {
    QFETCH(bool, rotate);
    QFETCH(int, rtype);
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    p.form4->rtype->setItemIndex(rtype);
    QTest::mouseClick(f->Image3, Qt::LeftButton); // dual display
    if (rotate) QTest::mouseClick(f->Image14, Qt::RightButton);
    QVERIFY(openScript(p, dir));
    QVERIFY(QTest::qWaitFor([&] { return p.form3->wb1->IsLoaded(); }, 10000));
    DisplayRenderer *remoteView = renderer(p.form3->wb1);
    const int extent = globals().docextent;
    const int remoteMax = remoteView->maxOffset();
    QList<Frame> frames;
    QObject ctx;
    connect(f->smooth, &SmoothPresenter::framePresented, &ctx, [&](int local, int remote) {
        QCOMPARE(remoteView->presentedOffset(), remote);
        frames.append({local, remote, 0});
    });
    f->speedmod->setValue(2);
    f->slidera->setValue(200);
    runFor(1000);
    f->slidera->setValue(0);
    QVERIFY(frames.size() > 10);
    for (const Frame &fr : frames) {
        const int expected =
            std::clamp(!rotate || rtype == 2 ? fr.local : extent - fr.local, 0, remoteMax);
        QCOMPARE(fr.remote, expected);
    }
    QVERIFY(frames.last().local != frames.first().local);
    QCOMPARE(remoteView->presentedOffset(), p.form3->wb1->ScrollOffset());
}

// A pause shows the engine's offset at once and paints nothing more; a reverse shows it in
// the very next frame.
void TestSmoothWindow::pauseAndReverseShowTheEngine() {
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    QVERIFY(openScript(p, dir));
    DisplayRenderer *view = renderer(f->wb1);
    f->speedmod->setValue(10);
    f->slidera->setValue(100);
    auto ahead = [&] { return view->presentedOffset() > f->wb1->ScrollOffset(); };
    QTRY_VERIFY_WITH_TIMEOUT(ahead(), 5000);
    QSignalSpy frames(f->smooth, &SmoothPresenter::framePresented);
    f->wb1KeyDown('E');
    QVERIFY(frames.wait(1000));
    QCOMPARE(frames.first().at(0).toInt(), f->wb1->ScrollOffset());

    f->wb1KeyDown('E');
    QTRY_VERIFY_WITH_TIMEOUT(ahead(), 5000);
    f->wb1KeyDown('Q');
    QCOMPARE(view->presentedOffset(), f->wb1->ScrollOffset());
    QVERIFY(!view->hasPresentation());
    frames.clear();
    QVERIFY(!frames.wait(300));
}

// Off at the first start (the text moves tick by tick); turned on, it is on after a restart.
void TestSmoothWindow::optionKept() {
    QTemporaryDir dir;
    {
        Program p;
        QCOMPARE(smoothOption(p)->itemIndex(), 0);
        QVERIFY(!SmoothPresenter::optionOn());
        QVERIFY(openScript(p, dir, false));
        p.form1->slidera->setValue(200);
        QSignalSpy frames(p.form1->smooth, &SmoothPresenter::framePresented);
        QVERIFY(!frames.wait(300));
        QVERIFY(!renderer(p.form1->wb1)->hasPresentation());
        p.form1->slidera->setValue(0);
        smoothOption(p)->setItemIndex(1);
    }
    Program p;
    QCOMPARE(smoothOption(p)->itemIndex(), 1);
    QVERIFY(SmoothPresenter::optionOn());
}

QTEST_MAIN(TestSmoothWindow)
#include "tst_smoothwindow.moc"
