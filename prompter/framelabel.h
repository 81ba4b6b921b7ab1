#pragma once
// A label for text that changes on every scroll tick: its text is current at once, but it
// repaints at most once per screen frame (a 1 ms tick would otherwise paint it 1000 times a
// second).

#include <QElapsedTimer>
#include <QLabel>

class QTimer;

namespace lorvane {

class FrameLabel : public QLabel {
    Q_OBJECT
public:
    explicit FrameLabel(QWidget *parent = nullptr);

    // Hide QLabel's own: the text is kept here and shown at the next frame.
    void setText(const QString &text);
    QString text() const { return text_; }

private:
    void present();

    QString text_;
    QElapsedTimer lastShown_;
    QTimer *frame_;
};

} // namespace lorvane
