// Start-up time and idle memory.
// 1. In this process: the time from main() to the first paint of the local display showing
//    the empty start page, with the six windows created and the prompter shown as the
//    program does it. The first (cold) run includes the application object; further runs
//    destroy and re-create the windows.
// 2. The real program (lorvane beside this build's bin folder) started as a child process:
//    PSS of its process tree and its CPU after 5 s idle, with settings in a temporary folder.
// Run under a display, e.g. xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_startup

#include "benchprogram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace lorvane;
using namespace lorvanebench;

namespace {

// Notes the time of the first paint of the local display once its page is laid out.
class FirstPaint : public QObject {
public:
    FirstPaint(HtmlView *view, const QElapsedTimer &clock) : view_(view), clock_(clock) {}
    qint64 nsecs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() == QEvent::Paint && nsecs < 0 && view_->IsLoaded())
            nsecs = clock_.nsecsElapsed();
        return QObject::eventFilter(watched, e);
    }

private:
    HtmlView *view_;
    const QElapsedTimer &clock_;
};

// Creates the windows, shows the prompter and waits for the start page's first paint.
// Returns the time of that paint on the clock, -1 when it did not come within 10 s.
qint64 startWindows(const QElapsedTimer &clock, std::unique_ptr<lorvane::ProgramWindows> &windows) {
    windows = std::make_unique<lorvane::ProgramWindows>();
    auto *view = static_cast<BrowserView *>(windows->form1->wb1);
    FirstPaint probe(view, clock);
    view->renderer()->viewport()->installEventFilter(&probe);
    windows->form1->show();
    runUntil([&] { return probe.nsecs >= 0; }, 10000);
    view->renderer()->viewport()->removeEventFilter(&probe);
    return probe.nsecs;
}

void measureStartup(const QElapsedTimer &sinceMain, const QString &tableFolder) {
    globals().tableFolder = tableFolder;
    std::unique_ptr<lorvane::ProgramWindows> windows;
    const qint64 cold = startWindows(sinceMain, windows);
    windows.reset();
    runFor(200);

    std::vector<double> warm;
    for (int i = 0; i < 10; ++i) {
        resetGlobals();
        globals().tableFolder = tableFolder;
        QElapsedTimer clock;
        clock.start();
        const qint64 t = startWindows(clock, windows);
        windows.reset();
        runFor(100);
        if (t >= 0) warm.push_back(t / 1e6);
    }
    std::printf("start-up to the empty start page painted (in process):\n");
    std::printf("  first run, from main() (application object included): %.1f ms\n", cold / 1e6);
    std::printf("  windows re-created, %zu runs: median %.1f ms, min %.1f ms, max %.1f ms\n",
                warm.size(), median(warm), percentile(warm, 0), percentile(warm, 100));
}

void measureIdleProgram(const QString &program) {
    if (!QFileInfo::exists(program)) {
        std::printf("idle memory: %s not built, skipped\n", qPrintable(program));
        return;
    }
    QTemporaryDir config;
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    proc.setProcessEnvironment(env);
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    // A copy of its own: a running Lorvane of the user's would otherwise take the start over.
    proc.start(program, {QStringLiteral("--new-instance")});
    if (!proc.waitForStarted(5000)) {
        std::printf("idle memory: %s did not start\n", qPrintable(program));
        return;
    }
    const qint64 pid = proc.processId();
    runFor(3000);
    const CpuSample before = sampleTreeCpu(pid);
    QElapsedTimer window;
    window.start();
    runFor(2000);
    const CpuSample after = sampleTreeCpu(pid);
    const double cpu = cpuSecondsBetween(before, after) / (window.nsecsElapsed() / 1e9);
    const TreeMemory mem = treePss(pid);
    qint64 startTicks = 0;
    for (const qint64 p : processTree(pid))
        startTicks += std::max<qint64>(0, processCpuTicks(p, true));
    const double totalCpu = double(startTicks) / double(sysconf(_SC_CLK_TCK));
    std::printf("real program idle after 5 s (%s):\n", qPrintable(program));
    std::printf("  PSS of the process tree: %.1f MiB in %d process(es)\n", mem.pssKiB / 1024.0,
                mem.processes);
    std::printf("  CPU while idle (seconds 3 to 5): %.1f %% of one core; CPU spent starting: "
                "%.2f s\n",
                cpu * 100, totalCpu);
    proc.kill();
    proc.waitForFinished(5000);
}

} // namespace

int main(int argc, char **argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    // In-process runs read and write their settings in a folder of their own.
    QTemporaryDir config;
    prepareProcess(config);
    lorvane::Application app(argc, argv);
    nameApplication();
    std::printf("load average at start: %s\n", loadAverage().constData());

    const QString bin =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    measureStartup(sinceMain, bin);
    measureIdleProgram(bin + QStringLiteral("/lorvane"));
    return 0;
}
