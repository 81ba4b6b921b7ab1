#pragma once
// The prompter window's two picture lists, drawn from the artwork in the resource system.
// Both need a QGuiApplication.

#include <QPixmap>

namespace lorvane {

// Control bar and popup menu icons.
inline constexpr int kImageList1Count = 32;
inline constexpr int kImageList1Width = 21;
inline constexpr int kImageList1Height = 15;

// Marker pictures.
inline constexpr int kImageList2Count = 4;
inline constexpr int kImageList2Width = 100;
inline constexpr int kImageList2Height = 70;

// Icon `index` (0..31) at 21 x 15 pixels, opaque on black; a normal control bar icon is
// followed by its hover icon. A null pixmap for any other index.
QPixmap imageList1(int index);

// Marker picture `index` at 100 x 70 pixels on a transparent background: 0 points right,
// 1 is 0 mirrored left to right, 2 is 0 turned by 180 degrees, 3 is 0 mirrored and turned
// (flipped top to bottom). A blank transparent 100 x 70 pixmap for any other index.
QPixmap imageList2(int index);

} // namespace lorvane
