// The remote display in step with the local one, with the real windows and a 1,000-line
// script at the top speed (300) and coarse step 10:
// 1. offset agreement after every one of 10,000 ticks, the tick called directly with the
//    timer stopped, for rotation off and for rotation on with the targets "Both", "Local"
//    and "Remote"; then the same with the real timer running. The rule: the remote offset
//    is the local one (rotation off, or both displays turned), or docextent minus the local
//    one (exactly one display turned), held within the remote view's own, smaller extent.
//    A tick that leaves the local offset where it was (an end of the page) turns the
//    direction, so the runs go up and down the page;
// 2. CPU and memory of 10 s at speed 300 step 10 with the second display, against the
//    single display.
// Run under a display, e.g. xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_remote

#include "benchprogram.h"

#include "displaymodes.h"
#include "radiogroup.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace lorvane;
using namespace lorvanebench;

namespace {

struct Mode {
    const char *name;
    bool rotate;
    int target;
};

const Mode modes[] = {{"rotation off", false, TargetBoth},
                      {"rotation on, target Both", true, TargetBoth},
                      {"rotation on, target Local", true, TargetLocal},
                      {"rotation on, target Remote", true, TargetRemote}};

// Dual display off and rotation off, then the mode's target and rotation, then dual
// display on; each step waits for its pages.
bool enterMode(BenchProgram &prog, const Mode &mode, bool dual) {
    TForm1 *f = prog.form1.get();
    auto &g = globals();
    bool ok = true;
    if (prog.form3->isVisible()) {
        f->Image3MouseUp();
        ok = prog.waitPages() && ok;
    }
    if (g.rotateon) {
        f->Image14MouseUp();
        ok = prog.waitPages() && ok;
    }
    g.Form4->rtype->setItemIndex(mode.target);
    if (mode.rotate) {
        f->Image14MouseUp();
        ok = prog.waitPages() && ok;
    }
    if (dual) {
        f->Image3MouseUp();
        ok = prog.waitPages() && ok;
    }
    return ok;
}

// Checks the two offsets after each tick and turns the direction at the ends of the page.
struct Checker {
    BenchProgram &prog;
    Mode mode;
    int remoteMax = 0;
    int lastLocal = -1;
    long ticks = 0;
    long disagreements = 0;
    long heldAtRemoteLimit = 0; // the rule's offset lay beyond the remote view's extent
    long turns = 0;
    int firstBadLocal = -1, firstBadRemote = -1, firstBadExpected = -1;

    Checker(BenchProgram &p, const Mode &m) : prog(p), mode(m) {
        remoteMax = prog.remoteMaxOffset();
        lastLocal = prog.form1->wb1->ScrollOffset();
    }

    void afterTick() {
        auto &g = globals();
        ++ticks;
        const int local = prog.form1->wb1->ScrollOffset();
        if (prog.form3->isVisible()) {
            const int remote = prog.form3->wb1->ScrollOffset();
            const bool oneTurned = mode.rotate && mode.target != TargetBoth;
            const int wanted = oneTurned ? g.docextent - local : local;
            const int held = std::clamp(wanted, 0, remoteMax);
            if (remote != held) {
                if (disagreements++ == 0) {
                    firstBadLocal = local;
                    firstBadRemote = remote;
                    firstBadExpected = held;
                }
            } else if (remote != wanted) {
                ++heldAtRemoteLimit;
            }
        }
        if (local == lastLocal) {
            g.scrollforward = !g.scrollforward;
            ++turns;
        }
        lastLocal = local;
    }

    std::string line(const char *how) const {
        char text[300];
        std::snprintf(text, sizeof text,
                      "  %-27s %-6s %6ld ticks: %ld disagreement(s), %ld held at the remote's "
                      "limit, %ld turn(s)\n",
                      mode.name, how, ticks, disagreements, heldAtRemoteLimit, turns);
        std::string out = text;
        if (disagreements > 0) {
            std::snprintf(text, sizeof text, "    first: local %d, remote %d, expected %d\n",
                          firstBadLocal, firstBadRemote, firstBadExpected);
            out += text;
        }
        return out;
    }
};

// The speed (its interval) and the coarse step, timer stopped.
void setSpeed(TForm1 *f, int speed, int step) {
    f->speedmod->setValue(step);
    f->slidera->setValue(0);
    f->slidera->setValue(speed);
    f->Timer1->stop();
}

void directTicks(BenchProgram &prog, const Mode &mode, int count) {
    TForm1 *f = prog.form1.get();
    setSpeed(f, 300, 10);
    globals().scrollforward = true;
    Checker c(prog, mode);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        f->Timer1Timer();
        c.afterTick();
    }
    const double ns = double(clock.nsecsElapsed()) / count;
    std::printf("%s", c.line("direct").c_str());
    std::printf("    %.1f us a tick (tick and check, no painting)\n", ns / 1000);
    runFor(200);
}

struct TimedRun {
    double seconds = 0;
    double cpuPercent = 0;
    long ticks = 0;
    TreeMemory memory;
    std::string agreement;
};

// The real timer at the speed, coarse step 10, for ms milliseconds or maxTicks ticks.
TimedRun timerTicks(BenchProgram &prog, const Mode &mode, int speed, int ms, long maxTicks) {
    TForm1 *f = prog.form1.get();
    setSpeed(f, speed, 10);
    globals().scrollforward = true;
    Checker c(prog, mode);
    QObject ctx;
    QObject::connect(f->Timer1, &lorvane::ScrollTimer::timeout, &ctx, [&] {
        c.afterTick();
        if (c.ticks >= maxTicks) f->Timer1->stop();
    });
    runFor(300);
    TimedRun r;
    const CpuSample before = sampleTreeCpu(getpid());
    QElapsedTimer clock;
    clock.start();
    f->Timer1->start();
    runUntil([&] { return clock.elapsed() >= ms || !f->Timer1->isActive(); }, ms + 1000);
    r.memory = treePss(getpid());
    f->Timer1->stop();
    r.seconds = clock.nsecsElapsed() / 1e9;
    r.cpuPercent = cpuSecondsBetween(before, sampleTreeCpu(getpid())) / r.seconds * 100;
    r.ticks = c.ticks;
    r.agreement = c.line("timer");
    f->dopause();
    return r;
}

double cpuMsPerTick(const TimedRun &r) {
    return r.ticks > 0 ? r.cpuPercent * 10 * r.seconds / double(r.ticks) : 0;
}

void printCost(const char *what, const TimedRun &r) {
    std::printf("  %-30s CPU %5.1f %% of a core, %5.0f ticks/s, %.2f ms CPU a tick, PSS %.1f "
                "MiB (%d process(es))\n",
                what, r.cpuPercent, r.ticks / r.seconds, cpuMsPerTick(r), r.memory.pssKiB / 1024.0,
                r.memory.processes);
}

} // namespace

int main(int argc, char **argv) {
    BenchApplication app(argc, argv);
    BenchProgram prog;
    QTemporaryDir scripts;
    if (!prog.openScript(scripts, 1000)) return 1;
    TForm1 *f = prog.form1.get();
    const long unlimited = 1L << 30;

    // 2: the single display, then the same runs with the second display.
    if (!enterMode(prog, modes[0], false)) std::printf("a page did not complete\n");
    const TimedRun single300 = timerTicks(prog, modes[0], 300, 10000, unlimited);
    const TimedRun single290 = timerTicks(prog, modes[0], 290, 5000, unlimited);
    if (!enterMode(prog, modes[0], true)) std::printf("a page did not complete\n");
    const TimedRun dual300 = timerTicks(prog, modes[0], 300, 10000, unlimited);
    const TimedRun dual290 = timerTicks(prog, modes[0], 290, 5000, unlimited);
    std::printf("cost of the second display, coarse step 10 (process tree):\n");
    printCost("speed 300, 10 s, single", single300);
    printCost("speed 300, 10 s, dual", dual300);
    printCost("speed 290, 5 s, single", single290);
    printCost("speed 290, 5 s, dual", dual290);
    std::printf("  second display: %.2fx the CPU a tick at speed 300, %.2fx the CPU at speed "
                "290\n",
                cpuMsPerTick(single300) > 0 ? cpuMsPerTick(dual300) / cpuMsPerTick(single300) : 0.0,
                single290.cpuPercent > 0 ? dual290.cpuPercent / single290.cpuPercent : 0.0);

    // 1: agreement. The timer run of rotation off is the dual run at speed 300 above.
    std::printf("\nlocal display %dx%d, page extent %d px; remote display %dx%d, its extent "
                "%d px\n",
                f->wb1->width(), f->wb1->height(), globals().docextent, prog.form3->wb1->width(),
                prog.form3->wb1->height(), prog.remoteMaxOffset());
    std::printf("offset agreement at speed 300, coarse step 10 (must be 0 disagreements):\n");
    for (const Mode &mode : modes) {
        if (!enterMode(prog, mode, true)) std::printf("a page did not complete\n");
        directTicks(prog, mode, 10000);
        const std::string timed = &mode == &modes[0]
                                      ? dual300.agreement
                                      : timerTicks(prog, mode, 300, 15000, 10000).agreement;
        std::printf("%s", timed.c_str());
    }
    std::printf("load average at end: %s\n", loadAverage().constData());
    return 0;
}
