#pragma once
// A picture that acts as a button: enter, leave, press and release reported as signals
// (control bar buttons act when any mouse button is released over them).

#include <QLabel>

namespace lorvane {

class ImageButton : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void mouseEntered();
    void mouseLeft();
    void mousePressed(Qt::MouseButton button);
    void mouseReleased(Qt::MouseButton button);
    // A button pressed here was released somewhere else (the press keeps the mouse, so the
    // release comes here wherever it happens).
    void releasedElsewhere(Qt::MouseButton button);

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// A plain panel that reports its size changes, for children placed by hand.
class Panel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void resized();
    void rightClicked(QPoint globalPos);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
};

} // namespace lorvane
