// The scroll engine: the tick that moves both displays, the page-complete handling that
// measures the page and puts each display at its start, and the two time fields.

#include "unit1.h"

#include "displaymodes.h"
#include "framelabel.h"
#include "globals.h"
#include "htmlview.h"
#include "imagebutton.h"
#include "radiogroup.h"
#include "resourceunit.h"
#include "unit3.h"
#include "unit4.h"

#include <QLabel>
#include <QTimer>

using namespace lorvane;

namespace {
int rotateTarget() {
    const TForm4 *options = globals().Form4;
    return options ? options->rtype->itemIndex() : TargetLocal;
}
} // namespace

bool TForm1::localRotated() const {
    return lorvane::localRotated(globals().rotateon, rotateTarget());
}

bool TForm1::remoteShown() const {
    const TForm3 *remote = globals().Form3;
    return remote && remote->isVisible();
}

void TForm1::Timer1Timer() {
    auto &g = globals();
    const int step = coarseStep();
    // 1
    if (g.notstarted) g.notstarted = false;
    // 2-3: the view keeps the offset within the page.
    const int p = wb1->ScrollOffset();
    const bool rotated = localRotated();
    if (g.scrollforward != rotated)
        wb1->ScrollToPoint(0, p + step);
    else
        wb1->ScrollToPoint(0, p - step);

    TForm3 *remote = remoteShown() ? g.Form3 : nullptr;
    if (remote) {
        const int pl = Panel2->height();
        const int hm = Image1->height();
        const int pr = remote->Panel2->height();
        QLabel *marker = remote->Image1;
        // 4: where the remote text cannot move yet, its marker moves up instead.
        if (g.scrollforward && g.rotateon && pr > pl && marker->y() > pl - hm)
            marker->move(marker->x(), marker->y() - step);
        // 5
        if (!g.rotateon) {
            remote->wb1->ScrollToPoint(0, wb1->ScrollOffset());
        } else {
            const int b = remote->wb1->ScrollOffset();
            if (rotateTarget() == TargetBoth)
                remote->wb1->ScrollToPoint(0, wb1->ScrollOffset());
            else
                remote->wb1->ScrollToPoint(0, g.docextent - wb1->ScrollOffset());
            if (!g.scrollforward && remote->wb1->ScrollOffset() == b && pr > pl &&
                marker->y() <= pr - hm)
                marker->move(marker->x(), marker->y() + step);
        }
    }
    // 6
    calctime(QStringLiteral("timeleft"));
    calctime(QStringLiteral("timespent"));
}

void TForm1::wb1DocumentComplete() {
    auto &g = globals();
    versionNoticeCheck();
    wb1->ScrollEnd();
    g.docextent = wb1->ScrollOffset();
    // While running, the remaining time is shown from the start position (below) rather
    // than from the bottom just measured.
    resetDisplaysToStart(true);
    if (g.scrollspeed != 0) calctime(QStringLiteral("timeleft"));
}

void TForm1::resetDisplaysToStart(bool pageComplete) {
    const auto &g = globals();
    TForm3 *remote = g.Form3;
    const bool shown = remoteShown();
    const int target = rotateTarget();
    bool localEnd = false;
    bool remoteEnd = false;
    bool touchRemote = true;
    if (g.rotateon) {
        localEnd = target != TargetRemote;
        if (shown)
            remoteEnd = target != TargetLocal;
        else if (pageComplete)
            touchRemote = false; // a hidden remote view is left alone once a page completes
    }
    if (localEnd)
        wb1->ScrollEnd();
    else
        wb1->ScrollHome();
    if (remote && touchRemote) {
        if (remoteEnd)
            remote->wb1->ScrollEnd();
        else
            remote->wb1->ScrollHome();
    }
}

QString TForm1::timeText(qint64 t) {
    const qint64 hundredths = (t % 1000) / 10;
    qint64 seconds = t / 1000;
    qint64 minutes = seconds / 60;
    seconds %= 60;
    const qint64 hours = minutes / 60;
    minutes %= 60;
    auto two = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
    return two(hours) + u':' + two(minutes) + u':' + two(seconds) + u':' + two(hundredths);
}

void TForm1::calctime(const QString &field) {
    const auto &g = globals();
    const qint64 interval = std::max(Timer1->interval(), 10);
    const int step = coarseStep();
    const int p = wb1->ScrollOffset();
    // A turned local display reads from the bottom of the page toward offset 0.
    const qint64 gone = localRotated() ? g.docextent - p : p;
    if (field == QLatin1String("timespent")) {
        timeSpentMs_ = gone / step * interval;
        timespentlabel->setText(lorvane::tr(res::Elapsed) + timeText(timeSpentMs_));
    } else if (field == QLatin1String("timeleft")) {
        timeLeftMs_ = (g.docextent - gone) / step * interval;
        timeleftlabel->setText(lorvane::tr(res::Remaining) + timeText(timeLeftMs_));
    }
}
