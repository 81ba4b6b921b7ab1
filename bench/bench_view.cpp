// The display renderer's costs on a long script: laying out a page, one scroll call, and one
// paint of the viewport (plain and turned). Run under a display, e.g. xvfb-run -a.

#include "browserview.h"
#include "displayrenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lorvane;

namespace {

// Builds the page line by line: the style header, an empty line, and a body that carries the
// rotation filter when turn is set. The given number of text lines follow, each long enough to
// wrap, then eleven breaks.
QStringList longPage(int lines, bool turn) {
    QStringList page{QStringLiteral("<html><head><style type=\"text/css\"><!--"),
                     QStringLiteral("body,td,th {\tfont-family: DejaVu Sans;"),
                     QStringLiteral("font-size: 48px;\tcolor: #FFFFFF;}"),
                     QStringLiteral("body {\tbackground-color: #000000;}"),
                     QStringLiteral("--></style></head>"),
                     QString()};
    page << (turn ? QStringLiteral("<body style=\"filter: "
                                   "progid:DXImageTransform.Microsoft.BasicImage(rotation=2)\">")
                  : QStringLiteral("<body>"));
    for (int i = 0; i < lines; ++i)
        page << QStringLiteral("Line %1 of the script, long enough to wrap on a narrow display "
                               "and to fill the width of a wide one<br>")
                    .arg(i);
    for (int i = 0; i < 11; ++i)
        page << QStringLiteral("<BR>");
    page << QStringLiteral("</body></html>");
    return page;
}

// v is taken by value, so sorting leaves the caller's vector alone. For an even size it returns
// the upper middle value; for example, four values give index 2.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    BrowserView view(true);
    view.resize(1280, 250);
    view.show();
    // Nothing is measured unless the window is exposed; otherwise the exit code is 1.
    if (!QTest::qWaitForWindowExposed(&view)) return 1;
    DisplayRenderer *r = view.renderer();

    for (const bool turn : {false, true}) {
        const QStringList page = longPage(2000, turn);
        std::vector<double> loads;
        for (int i = 0; i < 5; ++i) {
            QSignalSpy complete(&view, &HtmlView::OnDocumentComplete);
            QElapsedTimer t;
            t.start();
            view.LoadPageLines(page);
            // Each load time covers LoadPageLines up to the end of WaitLoaded.
            view.WaitLoaded();
            loads.push_back(t.nsecsElapsed() / 1e6);
        }

        QElapsedTimer t;
        const int calls = 1000000;
        t.start();
        for (int i = 0; i < calls; ++i)
            view.ScrollToPoint(0, i % (r->maxOffset() + 1));
        const double perScroll = double(t.nsecsElapsed()) / calls;

        std::vector<double> paints;
        for (int i = 0; i < 200; ++i) {
            // The step of 997 spreads the 200 paint positions over the page. repaint paints at
            // once, so the timer covers the paint itself, in microseconds.
            view.ScrollToPoint(0, (i * 997) % (r->maxOffset() + 1));
            t.start();
            r->viewport()->repaint();
            paints.push_back(t.nsecsElapsed() / 1e3);
        }
        // Loads and paints are reported as medians, and the scroll call as a mean over all calls.
        std::printf("%s page, 2000 lines (%d px): load %.1f ms, ScrollToPoint %.0f ns, "
                    "paint %.0f us (medians)\n",
                    turn ? "turned" : "plain", r->maxOffset(), median(loads), perScroll,
                    median(paints));
    }
    return 0;
}
