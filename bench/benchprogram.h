#pragma once
// The whole program in the benchmark's process, as the program creates it, with a
// 1,000-line text script loaded in the prompter window.

#include "procstats.h"

#include "applicationevents.h"
#include "browserview.h"
#include "displayrenderer.h"
#include "globals.h"
#include "htmlview.h"
#include "programwindows.h"
#include "resourceunit.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit7.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <functional>
#include <memory>

namespace lorvanebench {

// Runs the event loop for ms milliseconds. Unlike QTest::qWait, which sleeps between its
// passes, the loop waits on events only, so the timers under test tick undisturbed.
inline void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds, checked every 10 ms, or timeoutMs passed.
inline bool runUntil(const std::function<bool()> &done, int timeoutMs) {
    if (done()) return true;
    QEventLoop loop;
    QDeadlineTimer deadline(timeoutMs);
    QTimer check;
    check.setInterval(10);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired()) loop.quit();
    });
    check.start();
    loop.exec();
    return done();
}

// The built special-character table is used; set before the prompter reads it.
struct BenchSetup {
    BenchSetup() {
        lorvane::globals().tableFolder =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    }
};

// The windows in the program's order; the prompter is shown.
struct BenchProgram : BenchSetup, lorvane::ProgramWindows {
    bool exposed = false;

    BenchProgram() {
        form1->show();
        exposed = QTest::qWaitForWindowExposed(form1.get());
    }

    static bool waitLoaded(lorvane::HtmlView *view) {
        return runUntil([view] { return view->IsLoaded(); }, 20000);
    }

    // Writes a script of the given number of lines to dir and opens it; returns once the
    // local page is complete (and the remote one, when the remote display is shown). Says so
    // when a page did not load.
    bool openScript(const QTemporaryDir &dir, int lines) {
        const QString path = dir.filePath(QStringLiteral("script.txt"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        for (int i = 1; i <= lines; ++i)
            f.write(QStringLiteral("Line %1 of the benchmark script: the speaker reads on, "
                                   "one steady sentence after another.\r\n")
                        .arg(i)
                        .toUtf8());
        f.close();
        form1->openScript(path);
        if (waitPages()) return true;
        std::printf("the script page did not load\n");
        return false;
    }

    bool waitPages() {
        bool ok = waitLoaded(form1->wb1);
        if (form3->isVisible()) ok = waitLoaded(form3->wb1) && ok;
        // The page-complete handling runs from the same turn of the event loop.
        runFor(50);
        return ok;
    }

    int remoteMaxOffset() const {
        return static_cast<lorvane::BrowserView *>(form3->wb1)->renderer()->maxOffset();
    }
};

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w) : watched_(w) { w->installEventFilter(this); }
    ~PaintCounter() override { watched_->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget *watched_;
};

// The reference runs' view: the prompter's current page (pagelines, written into dir) in a
// plain web engine view of the local display's size, shown at topLeft. Returns the page's
// scroll extent once it is loaded and has settled, -1 when it did not load.
inline int showReferencePage(QWebEngineView &view, const QTemporaryDir &dir, const QSize &size,
                             const QPoint &topLeft) {
    const QString pagePath = dir.filePath(QStringLiteral("page.html"));
    {
        QFile page(pagePath);
        if (!page.open(QIODevice::WriteOnly)) return -1;
        page.write(lorvane::globals().pagelines.join(QStringLiteral("\r\n")).toUtf8());
    }
    view.resize(size);
    view.move(topLeft);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&](bool ok) { loaded = ok; });
    view.load(QUrl::fromLocalFile(pagePath));
    if (!runUntil([&] { return loaded; }, 30000)) return -1;
    int extent = -1;
    view.page()->runJavaScript(
        QStringLiteral("document.documentElement.scrollHeight - window.innerHeight"),
        [&](const QVariant &v) { extent = v.toInt(); });
    runUntil([&] { return extent >= 0; }, 10000);
    runFor(2000);
    return extent;
}

// The intervals between the prompter's ticks from now on, in ms; the script is put back at
// the top when it reaches its end, so a run scrolls for its whole length.
class TickRecorder {
public:
    explicit TickRecorder(TForm1 *f) {
        QObject::connect(f->Timer1, &lorvane::ScrollTimer::timeout, &context_, [this, f] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0) intervals.push_back(double(now - last_) / 1e6);
            last_ = now;
            if (f->wb1->ScrollOffset() >= lorvane::globals().docextent) f->wb1->ScrollHome();
        });
        f->wb1->ScrollHome();
        clock_.start();
    }
    std::vector<double> intervals;

private:
    QObject context_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
};

// Settings in a folder of the benchmark's own and the web engine's environment; call before
// the application object exists.
inline void prepareProcess(const QTemporaryDir &config) {
    prepareWebEngineEnvironment();
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
}

inline void nameApplication() {
    lorvane::initTranslations(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    lorvane::identifyApplication();
}

// Load of the machine, as uptime shows it.
inline QByteArray loadAverage() {
    return readProcFile(QStringLiteral("/proc/loadavg")).split(' ').mid(0, 3).join(' ');
}

// What must hold before the application object exists (see prepareProcess); the web engine
// views of the reference runs share their GL contexts.
struct ProcessSetup {
    QTemporaryDir config;
    ProcessSetup() {
        prepareProcess(config);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
};

// The scroll benchmarks' application: set up, named as the program, the load average printed.
struct BenchApplication : ProcessSetup, lorvane::Application {
    BenchApplication(int &argc, char **argv) : lorvane::Application(argc, argv) {
        nameApplication();
        std::printf("load average at start: %s\n", loadAverage().constData());
    }
};

} // namespace lorvanebench
