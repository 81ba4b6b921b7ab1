#pragma once
// Smooth scrolling in the running program: while the scroll timer runs and the option is on,
// a frame clock at the screen's refresh rate shows on both displays, in the same frame, the
// offset the tick arithmetic gives for that instant (smoothscroll.h). The scroll engine itself
// is left alone: it moves the displays' own offsets tick by tick as ever.

#include "smoothscroll.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class TForm1;

namespace lorvane {

class DisplayRenderer;

class SmoothPresenter : public QObject {
    Q_OBJECT
public:
    explicit SmoothPresenter(TForm1 *prompter);

    // True while frames are being presented.
    bool presenting() const { return m_frameTimer.isActive(); }
    // The option as the options dialog holds it.
    static bool optionOn();

signals:
    // Each frame, once both displays have their offsets: the local one's and the remote one's
    // (-1 while the remote display is hidden).
    void framePresented(int local, int remote);

private:
    // Starts the frames when the timer runs with the option on, else stops them.
    void follow();
    void frame();
    void scheduleFrame();
    void stop();
    // The remote display, shown or hidden, shows its own offset again.
    void clearRemote();
    DisplayRenderer *localRenderer() const;
    DisplayRenderer *remoteRenderer() const;

    TForm1 *m_prompter;
    QTimer m_frameTimer;
    QElapsedTimer m_clock;
    double m_frameMs = 0;
    qint64 m_frame = 0; // frames since the clock started
    ScrollPresentation m_presentation;
};

} // namespace lorvane
