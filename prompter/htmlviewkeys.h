#pragma once
// The key code the views report for a key event.

#include <QtGlobal>

class QKeyEvent;

namespace lorvane {

// Windows virtual-key code of a pressed key. A key that types a Latin letter reports that
// letter, whatever the layout (AZERTY, QWERTZ and Dvorak keep theirs). A key that types a
// character of another script (Cyrillic, Greek, ...) reports the letter at its place on a US
// keyboard, so the single-key commands stay where they are under such layouts.
int virtualKeyCode(const QKeyEvent &event);

// The letter ('A'..'Z') at an xkb key code (evdev numbering, as on X11 and Wayland) on a US
// keyboard; 0 for any other key.
int usLetterAtKeyCode(quint32 keyCode);

} // namespace lorvane
