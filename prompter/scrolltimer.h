#pragma once
// The scroll timer. Unlike a QTimer, starting it while it runs and changing its interval do
// not push the next tick back: a stream of speed changes (a held key, a fast operator) must
// not stop the scroll.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

namespace lorvane {

class ScrollTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isActive() const { return m_timer.isActive(); }
    int interval() const { return m_interval; }
    // While running: the next tick comes one new interval after the previous tick, or at once
    // when that time has already passed. The same interval changes nothing.
    void setInterval(int ms);
    // Starts a stopped timer; a running one keeps its phase.
    void start();
    void stop();
    // Time since the last tick, or since the start (for what the displays show between ticks).
    double sinceTickMs() const { return m_sinceTick.nsecsElapsed() / 1e6; }

signals:
    void timeout();
    // The timer started or stopped.
    void activeChanged(bool active);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
    QElapsedTimer m_sinceTick; // since the last tick, or the start
    int m_interval = 0;
    bool m_catchingUp = false; // armed for what remained of an interval, not a whole one
};

} // namespace lorvane
