/*
 * Turns QLabel and QWidget events into signals: ImageButton reports enter, leave, press and
 * release, telling releases inside apart from outside; Panel reports resizes and right presses at
 * screen position.
 */
#include "imagebutton.h"

#include <QMouseEvent>

namespace lorvane {

void ImageButton::enterEvent(QEnterEvent *e) {
    QLabel::enterEvent(e);
    emit mouseEntered();
}

void ImageButton::leaveEvent(QEvent *e) {
    QLabel::leaveEvent(e);
    emit mouseLeft();
}

void ImageButton::mousePressEvent(QMouseEvent *e) {
    // Accepting the press keeps the following mouse events, the release included, on this button.
    e->accept();
    emit mousePressed(e->button());
}

void ImageButton::mouseReleaseEvent(QMouseEvent *e) {
    e->accept();
    // Released over the button, whichever button it was.
    if (rect().contains(e->position().toPoint()))
        emit mouseReleased(e->button());
    else
        emit releasedElsewhere(e->button());
}

void Panel::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    emit resized();
}

void Panel::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::RightButton) emit rightClicked(e->globalPosition().toPoint());
    QWidget::mousePressEvent(e);
}

} // namespace lorvane
