// The scroll engine with the real prompter window and a 1,000-line script:
// 1. tick accuracy: the achieved interval between Timer1's ticks against 301 - |speed| ms;
// 2. ticks per second at the top speed (1 ms);
// 3. CPU and memory of the process tree while scrolling 10 s at speed 100 step 2 and at
//    speed 300 step 10;
// 4. the reference: the same page in a plain Qt WebEngine view, scrolled by script at the
//    same pixels per second for 10 s each (the web engine's renderer is a child process and
//    is counted).
// When the script reaches its end during a run, the bench puts it back at the top, so that
// every run scrolls for its whole length. Benchmarks report, they do not judge: the targets
// are printed beside the figures.
// Run under a display, e.g. xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_scroll

#include "benchprogram.h"
#include "framelabel.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

using namespace lorvane;
using namespace lorvanebench;

namespace {

struct RunFigures {
    double seconds = 0;
    double cpuPercent = 0; // of one core
    int ticks = 0;
    int wraps = 0;
    int displayPaints = 0; // paints of the local display's viewport
    int labelPaints = 0;   // paints of the remaining-time field
    TreeMemory memory;
};

void printRun(const char *what, const RunFigures &r, int step) {
    std::printf("  %-34s CPU %5.1f %% of a core, %6.0f ticks/s, %7.0f px/s, PSS %.1f MiB "
                "(%d process(es))\n",
                what, r.cpuPercent, r.ticks / r.seconds, r.ticks * step / r.seconds,
                r.memory.pssKiB / 1024.0, r.memory.processes);
    if (r.displayPaints + r.labelPaints > 0)
        std::printf("  %-34s paints/s: local display %.0f, remaining-time field %.0f\n", "",
                    r.displayPaints / r.seconds, r.labelPaints / r.seconds);
}

struct TickFigures {
    std::vector<double> intervals; // ms between ticks
    double ticksPerSecond = 0;
};

// Runs the prompter at the speed until 300 intervals were seen, or 3 s passed with at
// least 15 of them.
TickFigures measureTicks(BenchProgram &prog, int speed) {
    TForm1 *f = prog.form1.get();
    TickFigures out;
    f->slidera->setValue(0);
    QElapsedTimer clock;
    TickRecorder ticks(f);
    clock.start();
    f->slidera->setValue(speed);
    runUntil(
        [&] {
            return ticks.intervals.size() >= 300 ||
                   (clock.elapsed() >= 3000 && ticks.intervals.size() >= 15);
        },
        20000);
    f->slidera->setValue(0);
    out.intervals = ticks.intervals;
    double total = 0;
    for (const double d : out.intervals)
        total += d;
    out.ticksPerSecond = total > 0 ? out.intervals.size() / total * 1000 : 0;
    return out;
}

RunFigures scrollPrompter(BenchProgram &prog, int speed, int step, int ms) {
    TForm1 *f = prog.form1.get();
    RunFigures r;
    f->speedmod->setValue(step);
    f->wb1->ScrollHome();
    QObject ctx;
    QObject::connect(f->Timer1, &lorvane::ScrollTimer::timeout, &ctx, [&] {
        ++r.ticks;
        if (f->wb1->ScrollOffset() >= globals().docextent) {
            f->wb1->ScrollHome();
            ++r.wraps;
        }
    });
    runFor(300);
    PaintCounter display(static_cast<BrowserView *>(f->wb1)->renderer()->viewport());
    PaintCounter label(f->timeleftlabel);
    const CpuSample before = sampleTreeCpu(getpid());
    QElapsedTimer clock;
    clock.start();
    if (speed != 0) f->slidera->setValue(speed);
    runFor(ms);
    r.memory = treePss(getpid());
    f->slidera->setValue(0);
    r.seconds = clock.nsecsElapsed() / 1e9;
    r.displayPaints = display.paints;
    r.labelPaints = label.paints;
    r.cpuPercent = cpuSecondsBetween(before, sampleTreeCpu(getpid())) / r.seconds * 100;
    return r;
}

// The same page in a web engine view, scrolled by script: step pixels every interval ms.
RunFigures scrollReference(QWebEngineView &view, int extent, int interval, int step, int ms) {
    RunFigures r;
    int y = 0;
    view.page()->runJavaScript(QStringLiteral("window.scrollTo(0, 0)"));
    runFor(500);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, &view, [&] {
        ++r.ticks;
        y += step;
        if (y > extent) {
            y = 0;
            ++r.wraps;
        }
        view.page()->runJavaScript(QStringLiteral("window.scrollTo(0, %1)").arg(y));
    });
    const CpuSample before = sampleTreeCpu(getpid());
    QElapsedTimer clock;
    clock.start();
    timer.start();
    runFor(ms);
    r.memory = treePss(getpid());
    timer.stop();
    r.seconds = clock.nsecsElapsed() / 1e9;
    r.cpuPercent = cpuSecondsBetween(before, sampleTreeCpu(getpid())) / r.seconds * 100;
    // Let the engine finish what was sent before the next run starts.
    runFor(1000);
    return r;
}

} // namespace

int main(int argc, char **argv) {
    BenchApplication app(argc, argv);
    BenchProgram prog;
    QTemporaryDir scripts;
    if (!prog.openScript(scripts, 1000)) return 1;
    TForm1 *f = prog.form1.get();
    std::printf("1,000-line script, local display %dx%d, page extent %d px\n", f->wb1->width(),
                f->wb1->height(), globals().docextent);

    // 1 and 2: tick accuracy, coarse step 1.
    f->speedmod->setValue(1);
    std::printf("\ntick interval (target: median within 1 ms of the set interval down to 11 "
                "ms; at least 500 ticks/s at 1 ms)\n");
    std::printf("  %5s %6s %7s %9s %9s %9s %10s\n", "speed", "set ms", "ticks", "median ms",
                "p95 ms", "max ms", "ticks/s");
    for (const int speed : {10, 100, 200, 290, 300}) {
        const TickFigures t = measureTicks(prog, speed);
        std::printf("  %5d %6d %7zu %9.2f %9.2f %9.2f %10.0f\n", speed, 301 - speed,
                    t.intervals.size(), median(t.intervals), percentile(t.intervals, 95),
                    percentile(t.intervals, 100), t.ticksPerSecond);
    }

    // 3: the prompter scrolling.
    std::printf("\nprompter, 10 s each (process tree):\n");
    runFor(500);
    const RunFigures idle = scrollPrompter(prog, 0, 1, 5000);
    printRun("paused, 5 s", idle, 1);
    const RunFigures slow = scrollPrompter(prog, 100, 2, 10000);
    printRun("speed 100, step 2 (2 px / 201 ms)", slow, 2);
    const RunFigures fast = scrollPrompter(prog, 300, 10, 10000);
    printRun("speed 300, step 10 (10 px / 1 ms)", fast, 10);
    std::printf("  (the script ran off its end and was put back at the top %d time(s) at "
                "speed 300)\n",
                fast.wraps);

    // 4: the reference in a web engine view of the same size.
    QTemporaryDir pageDir;
    QWebEngineView ref;
    const int extent =
        showReferencePage(ref, pageDir, f->wb1->size(), f->geometry().bottomLeft() + QPoint(0, 30));
    if (extent < 0) return 1;
    std::printf("\nreference: the same page in a QWebEngineView %dx%d (extent %d px), "
                "scrolled with window.scrollTo, 10 s each (process tree):\n",
                ref.width(), ref.height(), extent);
    const RunFigures refSlow = scrollReference(ref, extent, 201, 2, 10000);
    printRun("speed 100, step 2 (2 px / 201 ms)", refSlow, 2);
    const RunFigures refFast = scrollReference(ref, extent, 1, 10, 10000);
    printRun("speed 300, step 10 (10 px / 1 ms)", refFast, 10);

    std::printf("\nprompter CPU against the reference: speed 100 %.2fx (target at most "
                "0.25x), speed 300 %.2fx\n",
                refSlow.cpuPercent > 0 ? slow.cpuPercent / refSlow.cpuPercent : 0.0,
                refFast.cpuPercent > 0 ? fast.cpuPercent / refFast.cpuPercent : 0.0);
    std::printf("load average at end: %s\n", loadAverage().constData());
    return 0;
}
