#pragma once
// Docking of the prompter window as a 250-pixel strip across the primary screen, clear of
// the desktop panel ("taskbar"). Pure geometry: no window is touched here.

#include <QRect>
#include <optional>

namespace lorvane {

enum class TaskbarEdge { Left = 0, Top = 1, Right = 2, Bottom = 3 };

struct TaskbarReport {
    TaskbarEdge edge;
    QRect rect; // in the screen's own coordinates (origin at its top-left)
};

inline constexpr int StripHeight = 250;

// Finds the panel from what the screen's available area leaves out: the side with the
// largest strip taken away. No panel when the available area is the whole screen (or is
// not inside it).
std::optional<TaskbarReport> taskbarFromScreen(const QRect &screen, const QRect &available);

// The strip for a screen of width w and height h (screen coordinates). Without a panel the
// strip is placed as if there were none.
QRect stripGeometry(int w, int h, const std::optional<TaskbarReport> &taskbar, bool alignBottom);

} // namespace lorvane
