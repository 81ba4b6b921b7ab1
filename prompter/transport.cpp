// Speed and transport: the speed model, pause, reset, keys, the mouse on the local
// display, the two sliders and the control bar buttons with the hold repeat.

#include "unit1.h"

#include "globals.h"
#include "htmlview.h"
#include "imagebutton.h"
#include "imagelists.h"
#include "resourceunit.h"
#include "unit3.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QSlider>
#include <QTimer>

using namespace lorvane;

namespace {
// Speed limit in either direction; at 300 the timer interval of 301 minus the speed comes to 1 ms.
constexpr int MaxSpeed = 300;

// Adds 10 while the speed is below the limit. A speed off the tens, such as 295 from a drag,
// reaches 305, which adjustspeed brings back to 300 through the slider.
void stepUp(int &speed) {
    if (speed < MaxSpeed) speed += 10;
}
// Mirror of stepUp toward -300, with the same overshoot of up to 9 past the limit.
void stepDown(int &speed) {
    if (speed > -MaxSpeed) speed -= 10;
}
} // namespace

// Shows the speed while the scroll timer runs and the pause text otherwise, so it must run after
// any start or stop.
void TForm1::applyStatusTexts() {
    const auto &g = globals();
    Label1->setText(Timer1->isActive()
                        ? lorvane::tr(res::SpeedLabel) + QString::number(g.scrollspeed)
                        : lorvane::tr(res::Paused));
}

// Makes the timer follow scrollspeed. Zero stops it; any other value starts it at 301 minus the
// magnitude, so a speed of 10 or -10 ticks every 291 ms and 300 ticks every 1 ms. The sign alone
// sets the direction.
void TForm1::adjustspeed() {
    auto &g = globals();
    if (g.scrollspeed != 0)
        Timer1->start();
    else
        Timer1->stop();
    // A speed past the limit (cut back by the slider just below) must not give the timer a
    // negative interval.
    Timer1->setInterval(std::max(1, 301 - std::abs(g.scrollspeed)));
    g.scrollforward = g.scrollspeed > 0;
    applyStatusTexts();
    // The slider limits the value; a change runs slideraChange at once, which brings
    // scrollspeed back into the range.
    slidera->setValue(g.scrollspeed);
    coarselabel->setText(lorvane::tr(res::CoarseLabel) + QString::number(coarseStep()));
    // Runs pending events before returning, so the new texts and slider position are drawn at
    // once.
    QCoreApplication::processEvents();
}

// Takes the slider value as the new speed; the slider's range keeps the interval within 1 to 301
// ms. A speed of zero pauses fully, so pressing S at speed 10 ends in dopause by way of
// adjustspeed's setValue.
void TForm1::slideraChange() {
    auto &g = globals();
    g.scrollspeed = slidera->value();
    Label1->setText(lorvane::tr(res::SpeedLabel) + QString::number(g.scrollspeed));
    Timer1->setInterval(301 - std::abs(g.scrollspeed));
    Label1->repaint();
    g.scrollforward = g.scrollspeed > 0;
    if (g.scrollspeed != 0)
        Timer1->start();
    else
        dopause();
    // Hands the focus back to the display so the single-key commands keep arriving after a slider
    // move.
    wb1->SetFocus();
}

// Full pause: besides stopping the timer, it marks the script as not started and shows the first
// marker image again at the display's pixel ratio.
void TForm1::dopause() {
    globals().notstarted = true;
    Label1->setText(lorvane::tr(res::Paused));
    Timer1->stop();
    Image1->setPixmap(imageList2(0, Image1->devicePixelRatioF()));
}

void TForm1::doreset() {
    resetDisplaysToStart(false);
    dopause();
}

void TForm1::placeMarkerAtBottom(QLabel *image, QWidget *panel) {
    image->move(image->x(), panel->height() - image->height());
}

// Keys arrive as upper-case letter codes. Q toggles the timer at the current speed and leaves
// without adjustspeed.
void TForm1::wb1KeyDown(int key) {
    auto &g = globals();
    if (key == 'Q') {
        if (Timer1->isActive()) {
            dopause();
        } else {
            Timer1->start();
            Label1->setText(lorvane::tr(res::SpeedLabel) + QString::number(g.scrollspeed));
        }
        return;
    }
    switch (key) {
    case 'W':
        stepUp(g.scrollspeed);
        break;
    case 'S':
        stepDown(g.scrollspeed);
        break;
    case 'E':
        g.scrollspeed = -g.scrollspeed;
        break;
    default:
        break;
    }
    // Every key but Q runs adjustspeed, so any key resumes a non-zero speed.
    adjustspeed();
    // Navigation and reset run after the speed refresh; F also moves the remote marker back to the
    // bottom of its panel when a remote window exists.
    switch (key) {
    case 'A':
        prevscript();
        break;
    case 'D':
        nextscript();
        break;
    case 'F':
        doreset();
        if (g.Form3) placeMarkerAtBottom(g.Form3->Image1, g.Form3->Panel2);
        wb1->SetFocus();
        break;
    default:
        break;
    }
}

// The left button toggles the timer like Q, and the right button reverses direction like E.
void TForm1::wb1Click(Qt::MouseButton button) {
    auto &g = globals();
    if (button == Qt::LeftButton) {
        // Pauses without dopause: notstarted and the marker stay as they are.
        if (Timer1->isActive())
            Timer1->stop();
        else
            Timer1->start();
        applyStatusTexts();
    } else if (button == Qt::RightButton) {
        g.scrollspeed = -g.scrollspeed;
        adjustspeed();
    }
}

void TForm1::speedmodChanged() {
    adjustspeed();
    wb1->SetFocus();
}

void TForm1::speedmodMouseUp() {
    wb1->SetFocus();
}

// Queues speedmodMouseUp with no delay, so the focus returns to the display after the slider has
// handled the release; the event is never consumed.
bool TForm1::eventFilter(QObject *watched, QEvent *e) {
    if ((watched == slidera || watched == speedmod) && e->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, &TForm1::speedmodMouseUp);
    return QWidget::eventFilter(watched, e);
}

// Steps once per tick in the recorded direction (1 up, 2 down). A hold of one second steps at 500,
// 550 and so on up to 1000 ms, 11 times in all, and the release adds one more.
void TForm1::mousedowntimerTimer() {
    auto &g = globals();
    if (g.holddirection == 1)
        stepUp(g.scrollspeed);
    else
        stepDown(g.scrollspeed);
    adjustspeed();
    mousedowntimer->setInterval(50);
}

void TForm1::controlButtonPressed(ImageButton *button, Qt::MouseButton mouseButton) {
    // Only the speed-up and speed-down buttons repeat; every other button acts on release alone.
    if (button != Image4 && button != Image12) return;
    holdButton_ = mouseButton;
    mousedowntimer->setInterval(500);
    globals().holddirection = button == Image4 ? 1 : 2;
    mousedowntimer->start();
}

void TForm1::endHold() {
    mousedowntimer->stop();
    holdButton_ = Qt::NoButton;
}

void TForm1::changeEvent(QEvent *e) {
    // A window that lost the focus no longer sees the release that would end a hold.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) endHold();
    QWidget::changeEvent(e);
}

// For the speed buttons, the release ends the hold and adds a step of its own, so a click shorter
// than 500 ms moves the speed by exactly 10.
void TForm1::controlButtonReleased(ImageButton *button) {
    auto &g = globals();
    if (button == Image4) {
        endHold();
        stepUp(g.scrollspeed);
        adjustspeed();
    } else if (button == Image12) {
        endHold();
        stepDown(g.scrollspeed);
        adjustspeed();
    } else if (button == Image10) {
        // The coarse step stays within 1 to 10. Setting it from code skips speedmodChanged, so
        // adjustspeed is called here to refresh the coarse label.
        if (coarseStep() < 10) setSpeedmodFromCode(coarseStep() + 1);
        adjustspeed();
        wb1->SetFocus();
    } else if (button == Image11) {
        if (coarseStep() > 1) setSpeedmodFromCode(coarseStep() - 1);
        adjustspeed();
        wb1->SetFocus();
    } else if (button == Image9) {
        if (Timer1->isActive()) {
            dopause();
        } else {
            Timer1->start();
            Label1->setText(lorvane::tr(res::SpeedLabel) + QString::number(g.scrollspeed));
        }
        wb1->SetFocus();
    } else if (button == Image8) {
        g.scrollspeed = -g.scrollspeed;
        adjustspeed();
        wb1->SetFocus();
    } else if (button == Image7) {
        doreset();
        if (g.Form3) placeMarkerAtBottom(g.Form3->Image1, g.Form3->Panel2);
        wb1->SetFocus();
    } else if (button == Image6) {
        prevscript();
    } else if (button == Image5) {
        nextscript();
    } else if (button == Image2) {
        Image2MouseUp();
    } else if (button == Image14) {
        Image14MouseUp();
    } else if (button == Image3) {
        Image3MouseUp();
    } else if (button == Image13) {
        Image13MouseUp();
    }
}
