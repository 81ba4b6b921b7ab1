// Placement of the prompter window, the mirror, rotate and dual-display switches with the
// marker images.

#include "unit1.h"

#include "displaymodes.h"
#include "globals.h"
#include "htmlview.h"
#include "imagebutton.h"
#include "imagelists.h"
#include "placement.h"
#include "radiogroup.h"
#include "resourceunit.h"
#include "unit3.h"
#include "unit4.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <xcb/xproto.h>

using namespace lorvane;

void TForm1::setform() {
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect geo = screen->geometry();
    const auto taskbar = taskbarFromScreen(geo, screen->availableGeometry());
    const TForm4 *options = globals().Form4;
    const bool bottom = options && options->mainformlocation->itemIndex() == 1;
    const QRect strip = stripGeometry(geo.width(), geo.height(), taskbar, bottom);
    // The strip is the whole window, frame included.
    const QMargins frame = frameMargins();
    placedFrame_ = frame;
    move(geo.topLeft() + strip.topLeft());
    resize(std::max(1, strip.width() - frame.left() - frame.right()),
           std::max(1, strip.height() - frame.top() - frame.bottom()));
}

QMargins TForm1::frameMargins() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

void TForm1::followScreens() {
    if (shownOnce_ && isVisible()) setform();
    // A remote display meant for a screen of its own goes there, or beside the prompter while
    // that screen is away (never over the strip on the prompter's screen).
    const TForm4 *options = globals().Form4;
    if (remoteShown() && options && options->chosenRemoteScreen()) placeRemoteDisplay();
}

void TForm1::placeRemoteDisplay() {
    auto &g = globals();
    TForm3 *remote = g.Form3;
    if (!remote) return;
    g.mainheight = height();
    remote->setViewWidth(wb1->textAreaWidth());
    remote->Image1->resize(remote->Image1->width(), Image1->height());
    const TForm4 *options = g.Form4;
    const auto screen = options ? options->chosenRemoteScreen() : std::nullopt;
    if (screen && remote->showOnScreen(*screen)) return;
    remote->leaveFullScreen();
    remote->resize(width(), remote->height());
    remote->move(frameGeometry().left(), remote->frameGeometry().top());
    remote->show();
}

void TForm1::followFrame() {
    if (isVisible() && frameMargins() != placedFrame_) setform();
}

bool TForm1::nativeEvent(const QByteArray &eventType, void *message, qintptr *result) {
    // Under X11 a window manager tells the frame it adds in a property of the window (and
    // need not move the window to do so); the window system takes it in after this look.
    if (eventType == "xcb_generic_event_t" &&
        (static_cast<const xcb_generic_event_t *>(message)->response_type & 0x7f) ==
            XCB_PROPERTY_NOTIFY)
        QMetaObject::invokeMethod(this, &TForm1::followFrame, Qt::QueuedConnection);
    return QWidget::nativeEvent(eventType, message, result);
}

void TForm1::flipmarker() {
    auto &g = globals();
    TForm3 *remote = g.Form3;
    const int mtype = g.Form4 ? g.Form4->mtype->itemIndex() : TargetLocal;
    const int rtype = g.Form4 ? g.Form4->rtype->itemIndex() : TargetLocal;
    Image1->move(Image1->x(), 0);
    if (remote) remote->Image1->move(remote->Image1->x(), 0);
    if (remote && remote->isVisible()) {
        const RemoteLook look =
            remoteLook(remoteMirrored(g.mirroron, mtype), remoteRotated(g.rotateon, rtype));
        remote->remotelayout(look.mirroredLayout);
        remote->remotemarker(look.picture);
    }
    if (g.rotateon) {
        if (targetsLocal(rtype)) placeMarkerAtBottom(Image1, Panel2);
        if (targetsRemote(rtype) && remote) placeMarkerAtBottom(remote->Image1, remote->Panel2);
    }
}

void TForm1::Image2MouseUp() {
    globals().mirroron = !globals().mirroron;
    flipmarker();
    reloadwb();
    wb1->SetFocus();
}

void TForm1::Image14MouseUp() {
    globals().rotateon = !globals().rotateon;
    flipmarker();
    reloadwb();
    wb1->SetFocus();
}

void TForm1::Image3MouseUp() {
    TForm3 *remote = globals().Form3;
    if (remote) {
        if (remote->isVisible()) {
            remote->close();
        } else {
            placeRemoteDisplay();
            flipmarker();
            reloadwb();
        }
    }
    wb1->SetFocus();
}
