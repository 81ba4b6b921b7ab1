#pragma once
// Smooth scrolling: what a display shows between two scroll ticks. The ticks alone move the
// text by whole steps a few times a second; between them a display may show the offset the
// tick arithmetic gives for that instant, moved on every screen frame. Plain logic, no
// widgets: the presenter that paints it lives with the prompter window.

namespace lorvane {

// The scroll engine at one instant, as a display frame sees it.
struct ScrollMotion {
    int offset = 0;          // the engine's offset: the last tick's, or where a change left it
    int step = 1;            // pixels the next tick moves
    int direction = 0;       // +1 toward larger offsets, -1 toward smaller, 0 standing still
    int maxOffset = 0;       // the page's end (its start is 0)
    double intervalMs = 0;   // between two ticks
    double sinceTickMs = 0;  // since the last tick (or since the timer started)
    double sinceShownMs = 0; // since offset was shown as it is: the tick, or a later change
    double frameMs = 0;      // one screen frame
    double linePixels = 0;   // the height of a line of the page's font
};

// The whole-pixel offset to present now: offset advanced toward where the next tick will put
// it, in proportion to the time gone of what is left until that tick. The position is the
// exact one cut to whole pixels toward the offset, so the fraction a frame leaves over is
// carried to the next one: evenly spaced frames move by the floor or the ceiling of the rate
// per frame, and the average rate is the ticks' own. Never past the next tick's offset or
// the page's ends. Shows the offset itself when standing still, when the next tick is due,
// and at rates of more than a line per frame, which no one reads (those are shown tick by
// tick, as without smoothing).
int presentedOffset(const ScrollMotion &m);

// The engine's settings a frame compares with the previous frame's: any change of them other
// than a tick shows the engine's offset at once and measures the motion from then on.
struct EngineState {
    bool running = false;
    int offset = 0;
    int step = 1;
    int direction = 0;
    int intervalMs = 0;
    int maxOffset = 0;
    bool operator==(const EngineState &) const = default;
};

// Follows the engine from frame to frame (times in ms of one monotonic clock) and tells the
// offset each frame presents. A tick (the time since the last tick went back) keeps the
// motion measured from the tick itself, so the text goes on without a snap; a pause, reset,
// reverse, a speed or step change, a page load or a mode switch (any other change of the
// state) starts the motion afresh from the engine's offset.
class ScrollPresentation {
public:
    int frame(const EngineState &state, double sinceTickMs, double nowMs, double frameMs,
              double linePixels);
    // Forgets the past frames: the next frame starts afresh.
    void reset() { m_known = false; }

private:
    EngineState m_state;
    bool m_known = false;
    double m_lastTickMs = 0;
    double m_shownAtMs = 0;
};

// The length of one screen frame for the refresh rate a screen reports. A rate no real screen
// has (0, or the thousands a virtual display may report) counts as 60 frames a second.
double frameIntervalMs(double refreshRate);

} // namespace lorvane
