/*
 * Limits repaints to one per 16 ms frame: setText keeps the newest text and either paints now or
 * books a single-shot timer for the rest of the frame.
 */
#include "framelabel.h"

#include <QTimer>

namespace lorvane {

namespace {
constexpr int FrameMs = 16;
}

FrameLabel::FrameLabel(QWidget *parent) : QLabel(parent), frame_(new QTimer(this)) {
    frame_->setSingleShot(true);
    frame_->setTimerType(Qt::PreciseTimer);
    connect(frame_, &QTimer::timeout, this, &FrameLabel::present);
}

void FrameLabel::setText(const QString &text) {
    if (text == text_) return;
    text_ = text;
    if (frame_->isActive()) return; // the frame already booked shows the newest text
    // A label never painted counts as a full frame old; 5 ms since the last paint books the timer
    // for 11 ms.
    const qint64 since = lastShown_.isValid() ? lastShown_.elapsed() : FrameMs;
    if (since >= FrameMs)
        present();
    else
        frame_->start(int(FrameMs - since));
}

void FrameLabel::present() {
    lastShown_.restart();
    QLabel::setText(text_);
}

} // namespace lorvane
