/*
 * Emits timeout every interval from a precise timer and keeps its phase across speed changes:
 * setInterval re-arms for what is left of the new interval since the last tick, and the next tick
 * restores whole intervals. The elapsed clock restarts at start and at each tick.
 */
#include "scrolltimer.h"

#include <QTimerEvent>

#include <algorithm>

namespace lorvane {

void ScrollTimer::setInterval(int ms) {
    ms = std::max(0, ms);
    if (ms == m_interval) return;
    m_interval = ms;
    if (!isActive()) return;
    // E.g. a new 100 ms interval 30 ms after a tick gives 70 ms; 130 ms after gives 0, a tick at
    // once.
    const qint64 left = std::max<qint64>(0, ms - m_sinceTick.elapsed());
    m_timer.start(int(left), Qt::PreciseTimer, this);
    m_catchingUp = true;
}

void ScrollTimer::start() {
    if (isActive()) return;
    m_sinceTick.start();
    m_catchingUp = false;
    m_timer.start(m_interval, Qt::PreciseTimer, this);
    emit activeChanged(true);
}

void ScrollTimer::stop() {
    const bool was = isActive();
    m_timer.stop();
    m_catchingUp = false;
    if (was) emit activeChanged(false);
}

void ScrollTimer::timerEvent(QTimerEvent *event) {
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_sinceTick.start();
    if (m_catchingUp) {
        m_catchingUp = false;
        // The shortened arming is over, so later ticks come a whole interval apart.
        m_timer.start(m_interval, Qt::PreciseTimer, this);
    }
    emit timeout();
}

} // namespace lorvane
