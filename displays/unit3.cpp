#include "unit3.h"

#include "displaymodes.h"
#include "globals.h"
#include "htmlview.h"
#include "imagelists.h"
#include "radiogroup.h"
#include "resourceunit.h"
#include "screenchoice.h"
#include "unit4.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>

using namespace lorvane;

namespace {
constexpr int MarkerPanelWidth = 100;

bool remoteDisplayRotated() {
    const auto &g = globals();
    const int rtype = g.Form4 ? g.Form4->rtype->itemIndex() : TargetLocal;
    return remoteRotated(g.rotateon, rtype);
}
} // namespace

TForm3::TForm3(QWidget *parent) : QWidget(parent, Qt::Window) {
    globals().Form3 = this;
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(lorvane::tr(res::Form3Caption));
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TForm3 { background: black; }"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    resize(734, 194);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setGeometry(0, 0, 103, 70);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    remotemarker(0);
    wb1 = createHtmlView(false, this);
    wb1->setObjectName(QStringLiteral("wb1"));
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    viewWidth_ = width() - MarkerPanelWidth;
    arrange();
}

TForm3::~TForm3() {
    if (globals().Form3 == this) globals().Form3 = nullptr;
}

void TForm3::arrange() {
    const int h = height();
    const int w = width();
    const int view = std::clamp(viewWidth_, 0, std::max(0, w - MarkerPanelWidth));
    if (fullScreen_) {
        // The view keeps the local text width (same line breaks), centred on the screen
        // beside the marker panel; the window's own black fills the rest.
        const int centred = (w - view) / 2;
        const int x = mirrored_ ? std::min(centred, w - MarkerPanelWidth - view)
                                : std::max(centred, MarkerPanelWidth);
        Panel2->setGeometry(mirrored_ ? w - MarkerPanelWidth : 0, 0, MarkerPanelWidth, h);
        wb1->setGeometry(x, 0, view, h);
        Panel3->setGeometry(0, 0, 0, 0);
    } else if (!mirrored_) {
        Panel2->setGeometry(0, 0, MarkerPanelWidth, h);
        wb1->setGeometry(MarkerPanelWidth, 0, view, h);
        Panel3->setGeometry(MarkerPanelWidth + view, 0, w - MarkerPanelWidth - view, h);
    } else {
        Panel2->setGeometry(w - MarkerPanelWidth, 0, MarkerPanelWidth, h);
        wb1->setGeometry(w - MarkerPanelWidth - view, 0, view, h);
        Panel3->setGeometry(0, 0, w - MarkerPanelWidth - view, h);
    }
}

void TForm3::remotelayout(bool mirrored) {
    Panel3->hide();
    mirrored_ = mirrored;
    Panel3->show();
    const auto &g = globals();
    if (g.localDisplay) viewWidth_ = g.localDisplay->textAreaWidth();
    arrange();
}

void TForm3::setViewWidth(int width) {
    viewWidth_ = width;
    arrange();
}

void TForm3::remotemarker(int n) {
    // An index outside the list leaves a blank picture of the same size.
    Image1->setPixmap(imageList2(n));
}

bool TForm3::showOnScreen(const ScreenIdentity &wanted) {
    const int target = findScreen(wanted, presentScreens());
    if (target < 0) return false;
    QScreen *screen = QGuiApplication::screens()[target];
    const QRect area = screen->geometry();
    if (fullScreen_ && isVisible() && isFullScreen() && this->screen() == screen &&
        geometry() == area) {
        arrange();
        return true;
    }
    if (!fullScreen_) {
        besideGeometry_ = geometry();
        fullScreen_ = true;
        setWindowFlag(Qt::FramelessWindowHint, true);
    }
    // A full-screen window stays on its monitor: it leaves the state, moves, and takes it
    // again.
    if (isFullScreen()) setWindowState(windowState() & ~Qt::WindowFullScreen);
    setScreen(screen);
    setGeometry(area);
    showFullScreen();
    // A window manager may keep the old geometry until it takes the state in.
    setGeometry(area);
    arrange();
    return true;
}

void TForm3::leaveFullScreen() {
    if (!fullScreen_) return;
    fullScreen_ = false;
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    setWindowFlag(Qt::FramelessWindowHint, false);
    setScreen(QGuiApplication::primaryScreen());
    // Where it was beside the prompter, if it was shown there and that is still on a screen;
    // else centred on the primary screen.
    const auto onScreen = [](const QRect &r) {
        for (const QScreen *s : QGuiApplication::screens())
            if (s->geometry().intersects(r)) return true;
        return false;
    };
    if (!shownBefore_ || !onScreen(besideGeometry_)) {
        if (const QScreen *primary = QGuiApplication::primaryScreen()) {
            const QRect room = primary->availableGeometry();
            besideGeometry_.setSize(besideGeometry_.size().boundedTo(room.size()));
            besideGeometry_.moveCenter(room.center());
        }
    }
    setGeometry(besideGeometry_);
    arrange();
}

void TForm3::followPrompter(const QSize &prompterSize, int localTextWidth) {
    if (fullScreen_) {
        // The screen decides the size; only the text width follows.
        setViewWidth(localTextWidth);
        globals().mainheight = prompterSize.height();
        return;
    }
    resize(prompterSize.width(), height());
    setViewWidth(localTextWidth);
    resize(width(), prompterSize.height());
    globals().mainheight = prompterSize.height();
}

void TForm3::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (!shownBefore_ && !fullScreen_) {
        shownBefore_ = true;
        // The first showing in a run centres the window on the whole desktop, never past
        // its left or top edge.
        QRect desktop;
        for (QScreen *s : QGuiApplication::screens())
            desktop |= s->geometry();
        QRect frame = frameGeometry();
        int x = desktop.left() + (desktop.width() - frame.width()) / 2;
        int y = desktop.top() + (desktop.height() - frame.height()) / 2;
        move(std::max(x, desktop.left()), std::max(y, desktop.top()));
    }
    if (!fullScreen_) globals().remotewidth = width();
}

void TForm3::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    arrange();
    resizeRule();
}

void TForm3::resizeRule() {
    auto &g = globals();
    // Full screen is as large as the screen, whatever the prompter's size.
    if (!fullScreen_ && (width() < g.remotewidth || height() < g.mainheight)) {
        resize(std::max(width(), g.remotewidth), std::max(height(), g.mainheight));
        return; // the resize comes back here with the corrected size
    }
    const int bottom = Panel2->height() - Image1->height();
    if (g.notstarted && remoteDisplayRotated()) {
        Image1->move(Image1->x(), bottom);
        wb1->ScrollEnd();
    }
    if (Image1->y() > bottom) Image1->move(Image1->x(), bottom);
}

void TForm3::closeEvent(QCloseEvent *e) {
    // Closing only hides: the window's visibility is the dual-display state.
    e->accept();
}
