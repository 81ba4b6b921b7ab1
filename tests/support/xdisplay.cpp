/*
 * Starts a private Xvfb server, sends input into it through the XTEST extension, reads window
 * properties, makes dock panels that reserve screen space, and runs openbox as a window manager.
 * PrivateDisplay::start only sets DISPLAY and QT_QPA_PLATFORM, so it must run before the
 * QGuiApplication exists. Every x11 helper and WindowManager::start then use the xcb connection
 * held by qGuiApp. Each faked input ends with a round trip to the server, so it has been taken
 * before the call returns.
 */
#include "xdisplay.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace lorvanetest {

// Only a forked child (pid above zero) is signalled, and waitpid reaps it so no zombie is left
// behind.
PrivateDisplay::~PrivateDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

// The child keeps only the write end of the pipe and hands it to Xvfb as -displayfd; if exec fails
// it exits with 127 and writes nothing.
bool PrivateDisplay::start(const char *screen) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        ::close(fds[0]);
        // The descriptor is passed as text, so descriptor 5 becomes the argument "5".
        const std::string fd = std::to_string(fds[1]);
        // The server picks a free display and writes its number to the pipe.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                 "tcp", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // Because the parent has already closed its own write end, the read below sees end of file
    // once the child is gone.
    std::string number;
    char c;
    // Reads one byte at a time up to the newline. For example, "3\n" from the server leaves number
    // as "3", and DISPLAY becomes ":3".
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    // Empty means the server ended or never started before writing its number, so start fails and
    // the environment is left unchanged.
    if (number.empty()) return false;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

namespace x11 {
namespace {

// Null when the application does not run on the xcb platform.
xcb_connection_t *connection() {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// Only motion events get the root window and a position, in root coordinates cut to 16 bits; the
// server ignores both for buttons and keys.
void fake(quint8 type, quint8 detail, QPoint at = QPoint()) {
    xcb_connection_t *c = connection();
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME,
                        type == XCB_MOTION_NOTIFY ? rootWindow() : 0, qint16(at.x()),
                        qint16(at.y()), 0);
    // A round trip: the server has taken the input before the test goes on.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// With only_if_exists set to 0 the server creates the atom if it lacks it; XCB_ATOM_NONE comes
// back only when there is no reply.
xcb_atom_t atom(const char *name) {
    xcb_connection_t *c = connection();
    auto *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

} // namespace

void movePointer(QPoint global) {
    fake(XCB_MOTION_NOTIFY, 0, global);
}

// Aims at QRect::center, so a 100 x 40 widget gets its local point (49, 19) mapped to the screen.
void movePointerTo(const QWidget *widget) {
    movePointer(widget->mapToGlobal(widget->rect().center()));
}

void pressButton(int button) {
    fake(XCB_BUTTON_PRESS, quint8(button));
}

void releaseButton(int button) {
    fake(XCB_BUTTON_RELEASE, quint8(button));
}

void pressKey(quint8 keyCode) {
    fake(XCB_KEY_PRESS, keyCode);
}

void releaseKey(quint8 keyCode) {
    fake(XCB_KEY_RELEASE, keyCode);
}

// Press and release each make their own round trip, so they reach the server as two separate
// events.
void tapKey(quint8 keyCode) {
    pressKey(keyCode);
    releaseKey(keyCode);
}

// Asks for at most 4096 32-bit units of any type. A missing property comes back with zero length,
// which leaves value empty.
QByteArray windowProperty(quint32 window, const char *name) {
    xcb_connection_t *c = connection();
    auto *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    QByteArray value;
    if (reply)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

// Blocks until setxkbmap ends. A crash (-2) or a program that cannot be started (-1) also gives
// false.
bool setKeyboardLayout(const QString &layout, const QString &variant) {
    QStringList args{QStringLiteral("-layout"), layout};
    if (!variant.isEmpty()) args << QStringLiteral("-variant") << variant;
    return QProcess::execute(QStringLiteral("setxkbmap"), args) == 0;
}

// The window spans the full screen width. For example, on a 1280 x 1024 screen a 30-pixel bottom
// panel sits at y 994, with strut bottom 30 and bottom end x 1279.
quint32 createPanel(bool atTop, int height) {
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int w = screen->width_in_pixels, h = screen->height_in_pixels;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0,
                      qint16(atTop ? 0 : h - height), quint16(w), quint16(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // The window type is set before the window is mapped, so the window manager treats it as a
    // dock from the start.
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each along its edge.
    quint32 strut[12] = {};
    // Index 2 or 3 is the top or bottom thickness; index 9 or 11 is the end x of that edge. The
    // start x at 8 or 10 stays 0.
    strut[atTop ? 2 : 3] = quint32(height);
    strut[atTop ? 9 : 11] = quint32(w - 1);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    // The older four-value property reuses the first four values of the same array.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL,
                        32, 4, strut);
    // A flush only sends the requests; it does not wait for the server to handle them.
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

void destroyWindow(quint32 window) {
    xcb_connection_t *c = connection();
    xcb_destroy_window(c, window);
    xcb_flush(c);
}

} // namespace x11

// Asks politely first, then kills after five seconds, then waits again so the process is reaped.
WindowManager::~WindowManager() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
}

// --sm-disable keeps openbox away from any session manager, and its error output goes to the
// test's own stderr.
bool WindowManager::start() {
    process_.setProgram(QStringLiteral("openbox"));
    process_.setArguments({QStringLiteral("--sm-disable")});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(10000)) return false;
    // It manages the screen once it has put its check window on the root.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return false;
    xcb_connection_t *c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // qWaitFor keeps processing events while it polls the root window's check property for up to
    // ten seconds.
    return QTest::qWaitFor(
        [root] { return !x11::windowProperty(root, "_NET_SUPPORTING_WM_CHECK").isEmpty(); }, 10000);
}

} // namespace lorvanetest
