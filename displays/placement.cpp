#include "placement.h"

#include <algorithm>

namespace lorvane {

std::optional<TaskbarReport> taskbarFromScreen(const QRect &screen, const QRect &available) {
    if (!screen.isValid() || !available.isValid() || available == screen ||
        !screen.contains(available))
        return std::nullopt;
    // Everything in screen-local coordinates; QRect's right()/bottom() are inclusive.
    const QRect a = available.translated(-screen.topLeft());
    const int w = screen.width(), h = screen.height();
    const int left = a.left(), top = a.top();
    const int right = w - 1 - a.right(), bottom = h - 1 - a.bottom();
    const int most = std::max({left, top, right, bottom});
    if (most <= 0) return std::nullopt;
    if (bottom == most) return TaskbarReport{TaskbarEdge::Bottom, QRect(0, h - bottom, w, bottom)};
    if (top == most) return TaskbarReport{TaskbarEdge::Top, QRect(0, 0, w, top)};
    if (left == most) return TaskbarReport{TaskbarEdge::Left, QRect(0, 0, left, h)};
    return TaskbarReport{TaskbarEdge::Right, QRect(w - right, 0, right, h)};
}

QRect stripGeometry(int w, int h, const std::optional<TaskbarReport> &taskbar, bool alignBottom) {
    // The taskbar's rectangle as L, T, R, B with exclusive right and bottom edges.
    int L = 0, T = 0, R = 0, B = 0;
    if (taskbar) {
        L = taskbar->rect.left();
        T = taskbar->rect.top();
        R = taskbar->rect.left() + taskbar->rect.width();
        B = taskbar->rect.top() + taskbar->rect.height();
    }
    int left = 0;
    int width = w;
    if (taskbar && taskbar->edge == TaskbarEdge::Left) {
        left = R + 1;
        width = w - left;
    }
    if (taskbar && taskbar->edge == TaskbarEdge::Right) width = w - (R - L);
    int top;
    if (alignBottom)
        top = taskbar && taskbar->edge == TaskbarEdge::Bottom ? T - 251 : h - StripHeight;
    else
        top = taskbar && taskbar->edge == TaskbarEdge::Top ? B + 1 : 0;
    // On a screen lower than the strip the window's top (and its caption) stays on screen.
    top = std::max(top, 0);
    return QRect(left, top, width, StripHeight);
}

} // namespace lorvane
