#pragma once
// Real X input for window tests: a private X server (so that moving the pointer, changing the
// keyboard layout or running a window manager touches no other test), input sent through the
// server's XTEST extension exactly as a keyboard and a mouse would send it, and the
// properties the window system shows.

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QString>

#include <sys/types.h>

class QWidget;

namespace lorvanetest {

// An Xvfb of the test program's own; start() before the application object exists points
// DISPLAY at it. The server ends with this object.
class PrivateDisplay {
public:
    PrivateDisplay() = default;
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;
    ~PrivateDisplay();
    bool start(const char *screen = "1280x1024x24");

private:
    pid_t pid_ = -1;
};

// A window manager (openbox) on the application's display, for as long as this object lives.
class WindowManager {
public:
    WindowManager() = default;
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;
    ~WindowManager();
    // Starts it and waits until it manages the screen.
    bool start();

private:
    QProcess process_;
};

namespace x11 {

// X key codes (evdev numbering) of the keys the tests press.
enum KeyCode : quint8 {
    KeyTab = 23,
    KeyQ = 24,
    KeyW = 25,
    KeyE = 26,
    KeyS = 39,
    KeyD = 40,
    KeyShiftL = 50,
    KeyZ = 52,
    KeyComma = 59,
    KeyUp = 111,
};

void movePointer(QPoint global);
// Moves the pointer to the middle of a widget.
void movePointerTo(const QWidget *widget);
// Mouse button 1 (left), 2 (middle), 3 (right), 4 and 5 (wheel up and down).
void pressButton(int button);
void releaseButton(int button);
void pressKey(quint8 keyCode);
void releaseKey(quint8 keyCode);
void tapKey(quint8 keyCode);
// A text property of a window as the window system holds it ("" when it has none).
QByteArray windowProperty(quint32 window, const char *name);
// Sets the keyboard layout of the display (setxkbmap); true when it took.
bool setKeyboardLayout(const QString &layout, const QString &variant = QString());
// A dock window along the top or bottom screen edge that reserves `height` pixels there;
// returns its id (0 on failure). destroyWindow removes it.
quint32 createPanel(bool atTop, int height);
void destroyWindow(quint32 window);

} // namespace x11

} // namespace lorvanetest
