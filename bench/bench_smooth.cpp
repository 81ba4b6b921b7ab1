// Smooth scrolling with the real prompter window, its local display 1920 x 250 and a
// 1,000-line script: for speeds 10, 100 and 200 at steps 1 and 2 (and speed 290 at step 10,
// which moves the text in every frame), with the option off and on,
// 1. frames presented per second: paints of the local display, and (option on) the frames the
//    presenter hands to the displays;
// 2. the spread of the displacement from one screen frame to the next (standard deviation over
//    mean), and the share of frames that move the floor or the ceiling of the rate per frame;
//    off, the offset is sampled at the screen's refresh rate, on, at each presented frame;
// 3. CPU of the process;
// 4. the reference: the same page in a plain Qt WebEngine view of the same size, scrolled by
//    the page itself every animation frame (requestAnimationFrame) at the same pixels a second.
// Benchmarks report, they do not judge: the targets are printed beside the figures.
// Run under a display wide enough for the window, e.g.
//   xvfb-run -a -s "-screen 0 2560x1440x24" build/bench/bench_smooth

#include "benchprogram.h"
#include "moreoptions.h"
#include "radiogroup.h"
#include "smoothpresenter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWebEngineView>

#include <cmath>
#include <cstdio>
#include <unistd.h>

using namespace lorvane;
using namespace lorvanebench;

namespace {

constexpr int RunMs = 5000;

struct Run {
    int speed = 0;
    int step = 0;
    double seconds = 0;
    double cpuPercent = 0;
    double paintsPerSecond = 0;
    double framesPerSecond = 0; // presenter frames (option on)
    double spread = 0;          // standard deviation / mean of the per-frame displacement
    double inBounds = 0;        // share of frames moving floor or ceiling of the rate
    double rate = 0;            // pixels per screen frame
};

void displacementFigures(const std::vector<int> &offsets, Run &r) {
    std::vector<double> moves;
    for (size_t i = 1; i < offsets.size(); ++i)
        moves.push_back(offsets[i] - offsets[i - 1]);
    if (moves.empty()) return;
    double sum = 0, squares = 0;
    int bounded = 0;
    for (const double m : moves) {
        sum += m;
        squares += m * m;
        if (m == std::floor(r.rate) || m == std::ceil(r.rate)) ++bounded;
    }
    const double mean = sum / moves.size();
    const double sd = std::sqrt(std::max(0.0, squares / moves.size() - mean * mean));
    r.spread = mean > 0 ? sd / mean : 0;
    r.inBounds = double(bounded) / moves.size();
}

Run scrollPrompter(BenchProgram &prog, int speed, int step, bool smooth) {
    TForm1 *f = prog.form1.get();
    DisplayRenderer *view = static_cast<BrowserView *>(f->wb1)->renderer();
    prog.form4->moreArea->group(SmoothScrollOption)->setItemIndex(smooth ? 1 : 0);
    Run r;
    r.speed = speed;
    r.step = step;
    r.rate = step * view->frameMs() / (301 - speed);
    f->speedmod->setValue(step);
    f->slidera->setValue(0); // the window may stand paused at the speed about to be set
    f->wb1->ScrollHome();
    runFor(300);
    std::vector<int> offsets;
    int frames = 0;
    QObject ctx;
    QTimer sampler; // off: what the screen shows at each refresh
    sampler.setTimerType(Qt::PreciseTimer);
    sampler.setInterval(int(std::lround(view->frameMs())));
    if (smooth) {
        QObject::connect(f->smooth, &SmoothPresenter::framePresented, &ctx, [&](int local, int) {
            ++frames;
            offsets.push_back(local);
        });
    } else {
        QObject::connect(&sampler, &QTimer::timeout, &ctx,
                         [&] { offsets.push_back(view->presentedOffset()); });
    }
    PaintCounter paints(view->viewport());
    const CpuSample before = sampleTreeCpu(getpid());
    QElapsedTimer clock;
    clock.start();
    f->slidera->setValue(speed);
    if (!smooth) sampler.start();
    runFor(RunMs);
    sampler.stop();
    f->slidera->setValue(0);
    r.seconds = clock.nsecsElapsed() / 1e9;
    r.cpuPercent = cpuSecondsBetween(before, sampleTreeCpu(getpid())) / r.seconds * 100;
    r.paintsPerSecond = paints.paints / r.seconds;
    r.framesPerSecond = frames / r.seconds;
    displacementFigures(offsets, r);
    return r;
}

// The page scrolls itself every animation frame at pxPerMs, for RunMs.
Run scrollReference(QWebEngineView &view, double pxPerMs, int extent) {
    Run r;
    view.page()->runJavaScript(QStringLiteral("window.scrollTo(0, 0); window.__frames = 0;"));
    runFor(500);
    const CpuSample before = sampleTreeCpu(getpid());
    QElapsedTimer clock;
    clock.start();
    view.page()->runJavaScript(
        QStringLiteral("window.__run = true; (function () {"
                       "  const t0 = performance.now();"
                       "  function frame(t) {"
                       "    if (!window.__run) return;"
                       "    window.scrollTo(0, Math.floor((t - t0) * %1) % %2);"
                       "    window.__frames++;"
                       "    requestAnimationFrame(frame);"
                       "  }"
                       "  requestAnimationFrame(frame);"
                       "})();")
            .arg(pxPerMs)
            .arg(std::max(1, extent)));
    runFor(RunMs);
    view.page()->runJavaScript(QStringLiteral("window.__run = false;"));
    r.seconds = clock.nsecsElapsed() / 1e9;
    r.cpuPercent = cpuSecondsBetween(before, sampleTreeCpu(getpid())) / r.seconds * 100;
    int frames = -1;
    view.page()->runJavaScript(QStringLiteral("window.__frames"),
                               [&](const QVariant &v) { frames = v.toInt(); });
    runUntil([&] { return frames >= 0; }, 5000);
    r.framesPerSecond = frames / r.seconds;
    runFor(500);
    return r;
}

} // namespace

int main(int argc, char **argv) {
    BenchApplication app(argc, argv);
    BenchProgram prog;
    QTemporaryDir scripts;
    if (!prog.openScript(scripts, 1000)) return 1;
    TForm1 *f = prog.form1.get();
    // The local display 1920 x 250: the window grows by what the display lacks.
    f->resize(f->width() + 1920 - f->wb1->width(), f->height() + 250 - f->wb1->height());
    runUntil([&] { return f->wb1->width() == 1920 && f->wb1->height() == 250; }, 5000);
    runFor(500);
    DisplayRenderer *view = static_cast<BrowserView *>(f->wb1)->renderer();
    const double refresh = QGuiApplication::primaryScreen()->refreshRate();
    std::printf("local display %dx%d, page extent %d px; the screen reports %.2f Hz, frames "
                "every %.2f ms\n",
                f->wb1->width(), f->wb1->height(), globals().docextent, refresh, view->frameMs());

    std::printf("\n%5s %4s %6s %8s %8s %9s %8s %7s %9s %7s\n", "speed", "step", "smooth",
                "px/frame", "paints/s", "frames/s", "spread", "floor/ceil", "CPU %", "");
    std::vector<Run> onRuns;
    // Speeds 10 to 200, and one that moves the text in every frame (15 px a frame).
    const std::pair<int, int> runs[] = {{10, 1},  {10, 2},  {100, 1}, {100, 2},
                                        {200, 1}, {200, 2}, {290, 10}};
    for (const auto &[speed, step] : runs) {
        for (const bool smooth : {false, true}) {
            const Run r = scrollPrompter(prog, speed, step, smooth);
            std::printf("%5d %4d %6s %8.3f %8.1f %9s %8.2f %9.1f %% %7.1f\n", speed, step,
                        smooth ? "on" : "off", r.rate, r.paintsPerSecond,
                        smooth ? qPrintable(QString::number(r.framesPerSecond, 'f', 1)) : "-",
                        r.spread, r.inBounds * 100, r.cpuPercent);
            if (smooth) onRuns.push_back(r);
        }
    }

    // The reference in a web engine view of the same size.
    QTemporaryDir pageDir;
    QWebEngineView ref;
    const int extent = showReferencePage(ref, pageDir, f->wb1->size(),
                                         QPoint(0, f->frameGeometry().bottom() + 30));
    if (extent < 0) return 1;
    std::printf("\nreference: QWebEngineView %dx%d (extent %d px) scrolling itself every "
                "animation frame at the same rate:\n",
                ref.width(), ref.height(), extent);
    std::printf("%5s %4s %9s %9s %12s\n", "speed", "step", "frames/s", "CPU %", "ours / ref");
    for (const Run &ours : onRuns) {
        const Run r = scrollReference(ref, double(ours.step) / (301 - ours.speed), extent);
        std::printf("%5d %4d %9.1f %9.1f %12.2f\n", ours.speed, ours.step, r.framesPerSecond,
                    r.cpuPercent, r.cpuPercent > 0 ? ours.cpuPercent / r.cpuPercent : 0.0);
    }
    std::printf("\ntargets, option on: frames/s within 5 %% of %.2f Hz, every frame floor or "
                "ceiling of the rate (100 %%), CPU at most 15 %% of a core, at most 0.25 of "
                "the reference\n",
                1000.0 / view->frameMs());
    std::printf("load average at end: %s\n", loadAverage().constData());
    return 0;
}
