#pragma once
// The prompter window's two picture lists, drawn from the artwork in the resource system.
// Both need a QGuiApplication.
//
// Sizes are in device-independent pixels. Each picture is drawn for a device pixel ratio
// (`dpr`, device pixels per device-independent pixel): its pixmap has size * dpr pixels and
// that ratio, so it stays sharp on a high-density screen and keeps its size in the layout.
// Without a ratio (`dpr` <= 0) the application's is taken, the highest of its screens.

#include <QIcon>
#include <QImage>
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

// The options dialog's command icons: normal (white) and highlighted (green) per command.
inline constexpr int kOptionsIconCount = 8;
inline constexpr int kOptionsIconWidth = 28;
inline constexpr int kOptionsIconHeight = 21;

// The SVG at `path` drawn into `size` device-independent pixels at ratio `dpr` (at least 1
// device pixel a side; a ratio <= 0 counts as 1): an image of size * dpr pixels with that
// ratio, transparent where the picture draws nothing. A missing or broken SVG, or an empty
// size, gives a transparent image. Needs no display.
QImage renderSvg(const QString &path, QSize size, qreal dpr);

// Icon `index` (0..31) at 21 x 15 pixels, opaque on black; a normal control bar icon is
// followed by its hover icon. A null pixmap for any other index.
QPixmap imageList1(int index, qreal dpr = 0);
// The same icon for menus: drawn afresh at whatever size and ratio it is shown at, in its
// proportions. A null icon for any other index.
QIcon imageList1Icon(int index);

// Marker picture `index` at 100 x 70 pixels on a transparent background: 0 points right,
// 1 is 0 mirrored left to right, 2 is 0 turned by 180 degrees, 3 is 0 mirrored and turned
// (flipped top to bottom). A blank transparent 100 x 70 pixmap for any other index.
QPixmap imageList2(int index, qreal dpr = 0);

// The options dialog's icon `index` (0..7) at 28 x 21 pixels, opaque on black: 0 and 1 add
// a script, 2 and 3 remove one, 4 and 5 load a queue, 6 and 7 save it; each odd icon is the
// highlighted version of the one before. A null pixmap for any other index.
QPixmap optionsImageList(int index, qreal dpr = 0);
// The quick editor's picture lists, 21 x 15 pixels, opaque on black: its menu pictures
// (0 New, 1 Open, 2 Import, 3 Export, 4 Save, 5 Exit, 6 Undo, 7 Redo, 8 Cut, 9 Copy,
// 10 Paste, 11 Find, 12 Date/Time, 13 Font), which are also the toolbar's normal look, and
// the toolbar's highlighted look in toolbar order (New, Open, Save, Cut, Copy, Paste, Find,
// Font). A null pixmap for any other index.
inline constexpr int kEditorImageList1Count = 14;
inline constexpr int kEditorImageList2Count = 8;
QPixmap editorImageList1(int index, qreal dpr = 0);
QPixmap editorImageList2(int index, qreal dpr = 0);
// A menu picture as a menu icon, as imageList1Icon. A null icon for any other index.
QIcon editorImageList1Icon(int index);

} // namespace lorvane
