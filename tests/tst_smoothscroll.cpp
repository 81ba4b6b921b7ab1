// Smooth scrolling without a display: the offset a frame presents between two ticks, and how
// the frames follow the engine through ticks, pauses, resets, reverses and speed changes.
#include "smoothscroll.h"

#include <QTest>

using namespace lorvane;

Q_DECLARE_METATYPE(lorvane::EngineState)
Q_DECLARE_METATYPE(lorvane::ScrollMotion)

class TestSmoothScroll : public QObject {
    Q_OBJECT
private slots:
    void presented_data();
    void presented();
    void followsTheEngine_data();
    void followsTheEngine();
    void wholePixelsPerFrame_data();
    void wholePixelsPerFrame();
    void frameInterval_data();
    void frameInterval();
};

namespace {
// Speed 100 (201 ms), step 2, forward, 1,000 px of page, 60 frames a second, 37-px lines.
ScrollMotion motion(int offset, int direction, double sinceTick, double sinceShown = -1) {
    ScrollMotion m;
    m.offset = offset;
    m.step = 2;
    m.direction = direction;
    m.maxOffset = 1000;
    m.intervalMs = 201;
    m.sinceTickMs = sinceTick;
    m.sinceShownMs = sinceShown < 0 ? sinceTick : sinceShown;
    m.frameMs = 1000.0 / 60;
    m.linePixels = 37;
    return m;
}

ScrollMotion withStep(ScrollMotion m, int step, double interval) {
    m.step = step;
    m.intervalMs = interval;
    return m;
}
} // namespace

void TestSmoothScroll::presented_data() {
    QTest::addColumn<ScrollMotion>("motion");
    QTest::addColumn<int>("expected");
    // Fractions of an interval, forward and backward.
    QTest::newRow("forward, at the tick") << motion(100, 1, 0) << 100;
    QTest::newRow("forward, a quarter") << motion(100, 1, 50.25) << 100;
    QTest::newRow("forward, half") << motion(100, 1, 100.5) << 101;
    QTest::newRow("forward, just before the next tick") << motion(100, 1, 200.9) << 101;
    QTest::newRow("forward, next tick due") << motion(100, 1, 201) << 102;
    QTest::newRow("forward, next tick late") << motion(100, 1, 260) << 102;
    QTest::newRow("backward, half") << motion(100, -1, 100.5) << 99;
    QTest::newRow("backward, next tick due") << motion(100, -1, 201) << 98;
    QTest::newRow("backward, next tick late") << motion(100, -1, 400) << 98;
    QTest::newRow("step 10, 0.37 of the interval")
        << withStep(motion(100, 1, 0.37 * 11), 10, 11) << 103;
    QTest::newRow("step 3, a third") << withStep(motion(100, 1, 100), 3, 300) << 101;
    QTest::newRow("step 3, two thirds, backward") << withStep(motion(100, -1, 200), 3, 300) << 98;
    // The page's ends: never past them, the last pixels spread over the whole interval.
    QTest::newRow("one pixel before the end, half") << motion(999, 1, 100.5) << 999;
    QTest::newRow("one pixel before the end, due") << motion(999, 1, 201) << 1000;
    QTest::newRow("at the end, forward") << motion(1000, 1, 150) << 1000;
    QTest::newRow("at the start, backward") << motion(0, -1, 150) << 0;
    QTest::newRow("one pixel after the start, backward, due") << motion(1, -1, 201) << 0;
    // Standing still, and after a change between ticks: the engine's offset at once, then
    // the rest of the way in what is left until the next tick.
    QTest::newRow("paused") << motion(100, 0, 150) << 100;
    QTest::newRow("changed, at the change") << motion(100, 1, 120, 0) << 100;
    QTest::newRow("changed, halfway to the tick") << motion(100, 1, 160.5, 40.5) << 101;
    QTest::newRow("changed, the tick due") << motion(100, 1, 201, 81) << 102;
    QTest::newRow("changed after the tick was due") << motion(100, 1, 230, 0) << 100;
    // Rates no one reads are shown tick by tick; the fastest readable ones are smoothed.
    QTest::newRow("10 px a millisecond") << withStep(motion(100, 1, 0.5), 10, 1) << 100;
    QTest::newRow("15 px a frame") << withStep(motion(100, 1, 5.5), 10, 11) << 105;
    QTest::newRow("no page") << [] {
        ScrollMotion m = motion(0, 1, 100.5);
        m.maxOffset = 0;
        return m;
    }() << 0;
}

void TestSmoothScroll::presented() {
    QFETCH(ScrollMotion, motion);
    QFETCH(int, expected);
    QCOMPARE(presentedOffset(motion), expected);
}

namespace {
EngineState running(int offset, int direction = 1, int step = 2, int interval = 201) {
    return {true, offset, step, direction, interval, 1000};
}
} // namespace

// Frames at 0 ms (the tick) and 100.5 ms see offset 100 moving forward at speed 100, step 2;
// then something happens at 110 ms, and the frames at 120 ms and at `later` ms present
// what the engine says then.
void TestSmoothScroll::followsTheEngine_data() {
    QTest::addColumn<EngineState>("after");
    QTest::addColumn<double>("tickAt"); // when a tick came after 100.5 ms, or -1
    QTest::addColumn<int>("at120");
    QTest::addColumn<double>("later");
    QTest::addColumn<int>("atLater");
    QTest::newRow("nothing") << running(100) << -1.0 << 101 << 200.9 << 101;
    QTest::newRow("a tick, late") << running(102) << 110.0 << 102 << 210.5 << 103;
    QTest::newRow("a tick at the page end") << running(1000) << 110.0 << 1000 << 250.0 << 1000;
    QTest::newRow("pause") << EngineState{false, 100, 2, 1, 201, 1000} << -1.0 << 100 << 200.0
                           << 100;
    QTest::newRow("reset") << EngineState{false, 0, 2, 1, 201, 1000} << -1.0 << 0 << 200.0 << 0;
    QTest::newRow("reverse") << running(100, -1) << -1.0 << 100 << 180.0 << 99;
    QTest::newRow("speed change") << running(100, 1, 2, 151) << -1.0 << 100 << 135.5 << 101;
    QTest::newRow("speed change, tick overdue")
        << running(100, 1, 2, 101) << -1.0 << 100 << 130.0 << 100;
    QTest::newRow("step change") << running(100, 1, 4) << -1.0 << 100 << 160.5 << 102;
    QTest::newRow("offset moved between ticks") << running(500) << -1.0 << 500 << 160.5 << 501;
    QTest::newRow("page loaded") << EngineState{true, 0, 2, 1, 201, 3000} << -1.0 << 0 << 160.5
                                 << 1;
}

void TestSmoothScroll::followsTheEngine() {
    QFETCH(EngineState, after);
    QFETCH(double, tickAt);
    QFETCH(int, at120);
    QFETCH(double, later);
    QFETCH(int, atLater);
    const double frame = 1000.0 / 60;
    ScrollPresentation p;
    QCOMPARE(p.frame(running(100), 0, 0, frame, 37), 100);
    QCOMPARE(p.frame(running(100), 100.5, 100.5, frame, 37), 101);
    const double lastTick = tickAt >= 0 ? tickAt : 0;
    QCOMPARE(p.frame(after, 120 - lastTick, 120, frame, 37), at120);
    QCOMPARE(p.frame(after, later - lastTick, later, frame, 37), atLater);
}

// Frames evenly spaced over many ticks: each moves by the floor or the ceiling of the rate,
// the motion never turns back, and at each tick the frames pass exactly its offset.
void TestSmoothScroll::wholePixelsPerFrame_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("interval");
    QTest::newRow("speed 10, step 1") << 1 << 291;
    QTest::newRow("speed 100, step 2") << 2 << 201;
    QTest::newRow("speed 200, step 2") << 2 << 101;
    QTest::newRow("speed 290, step 10") << 10 << 11;
    QTest::newRow("speed 280, step 7") << 7 << 21;
}

void TestSmoothScroll::wholePixelsPerFrame() {
    QFETCH(int, step);
    QFETCH(int, interval);
    const double frame = 1000.0 / 60;
    const double rate = step * frame / interval;
    ScrollPresentation p;
    int offset = 0;
    int ticks = 0;
    int previous = -1;
    for (int i = 0; i < 600; ++i) {
        const double now = i * frame;
        while ((ticks + 1) * double(interval) <= now) {
            ++ticks;
            offset += step;
        }
        const int shown = p.frame({true, offset, step, 1, interval, 100000}, now - ticks * interval,
                                  now, frame, 37);
        QVERIFY(shown >= offset && shown <= offset + step);
        if (previous >= 0) {
            const int moved = shown - previous;
            QVERIFY2(moved >= std::floor(rate) && moved <= std::ceil(rate),
                     qPrintable(QStringLiteral("frame %1 moved %2 at %3 px a frame")
                                    .arg(i)
                                    .arg(moved)
                                    .arg(rate)));
        }
        previous = shown;
    }
    // The average is the ticks' own rate.
    QVERIFY(std::abs(previous - 599 * frame * step / interval) <= 1);
}

void TestSmoothScroll::frameInterval_data() {
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("expected");
    QTest::newRow("60 Hz") << 60.0 << 1000.0 / 60;
    QTest::newRow("144 Hz") << 144.0 << 1000.0 / 144;
    QTest::newRow("50 Hz") << 50.0 << 20.0;
    QTest::newRow("unknown") << 0.0 << 1000.0 / 60;
    QTest::newRow("implausibly slow") << 1.0 << 1000.0 / 60;
    QTest::newRow("implausibly fast") << 5000.0 << 1000.0 / 60;
}

void TestSmoothScroll::frameInterval() {
    QFETCH(double, rate);
    QFETCH(double, expected);
    QCOMPARE(frameIntervalMs(rate), expected);
}

QTEST_GUILESS_MAIN(TestSmoothScroll)
#include "tst_smoothscroll.moc"
