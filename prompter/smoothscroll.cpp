#include "smoothscroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lorvane {

int presentedOffset(const ScrollMotion &m) {
    if (m.direction == 0 || m.step <= 0 || m.intervalMs <= 0) return m.offset;
    if (m.linePixels > 0 && m.step * m.frameMs / m.intervalMs > m.linePixels) return m.offset;
    const int target =
        std::clamp(m.offset + (m.direction > 0 ? m.step : -m.step), 0, std::max(0, m.maxOffset));
    const int distance = std::abs(target - m.offset);
    // From the showing of the offset to the next tick: a whole interval after a tick, less
    // after a change between ticks (the timer keeps its phase).
    const double span = m.intervalMs - (m.sinceTickMs - m.sinceShownMs);
    if (distance == 0 || span <= 0) return m.offset;
    const double part = std::clamp(m.sinceShownMs / span, 0.0, 1.0);
    // A hair more, so that a third of three pixels is one pixel despite the rounding of doubles.
    const int moved = std::min(distance, int(std::floor(distance * part + 1e-9)));
    return m.offset + (target > m.offset ? moved : -moved);
}

int ScrollPresentation::frame(const EngineState &state, double sinceTickMs, double nowMs,
                              double frameMs, double linePixels) {
    const double lastTickMs = nowMs - sinceTickMs;
    // The two clocks are read a moment apart: a tick is a jump of the tick time, not jitter.
    const bool ticked = m_known && lastTickMs > m_lastTickMs + 0.25;
    EngineState before = m_state;
    if (ticked) before.offset = state.offset; // the tick's own move
    if (!m_known || !(before == state))
        m_shownAtMs = nowMs;
    else if (ticked)
        m_shownAtMs = lastTickMs;
    m_known = true;
    m_state = state;
    m_lastTickMs = lastTickMs;
    ScrollMotion m;
    m.offset = state.offset;
    m.step = state.step;
    m.direction = state.running ? state.direction : 0;
    m.maxOffset = state.maxOffset;
    m.intervalMs = state.intervalMs;
    m.sinceTickMs = sinceTickMs;
    m.sinceShownMs = std::min(sinceTickMs, nowMs - m_shownAtMs);
    m.frameMs = frameMs;
    m.linePixels = linePixels;
    return presentedOffset(m);
}

double frameIntervalMs(double refreshRate) {
    constexpr double Usual = 60;
    const bool plausible = refreshRate >= 20 && refreshRate <= 500;
    return 1000.0 / (plausible ? refreshRate : Usual);
}

} // namespace lorvane
