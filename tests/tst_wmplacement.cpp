// Docking of the prompter strip under a real window manager (openbox on a private X server):
// the frame it adds is only known once the window is shown, and the strip, frame included,
// must still sit at the screen's or the panel's edge.
#include "program.h"
#include "radiogroup.h"
#include "xdisplay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

using namespace lorvane;
using lorvanetest::Program;
namespace x11 = lorvanetest::x11;

class TestWmPlacement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void placement_data();
    void placement();

private:
    lorvanetest::WindowManager wm_;
};

void TestWmPlacement::initTestCase() {
    QVERIFY(wm_.start());
}

void TestWmPlacement::placement_data() {
    // The screen is 1280 × 1024; a panel is 30 pixels high.
    QTest::addColumn<bool>("alignBottom");
    QTest::addColumn<int>("panel"); // 0 none, 1 at the top, 2 at the bottom
    QTest::addColumn<QRect>("frame");
    QTest::newRow("top, no panel") << false << 0 << QRect(0, 0, 1280, 250);
    QTest::newRow("bottom, no panel") << true << 0 << QRect(0, 774, 1280, 250);
    QTest::newRow("top, panel at the top") << false << 1 << QRect(0, 31, 1280, 250);
    QTest::newRow("bottom, panel at the top") << true << 1 << QRect(0, 774, 1280, 250);
    QTest::newRow("top, panel at the bottom") << false << 2 << QRect(0, 0, 1280, 250);
    QTest::newRow("bottom, panel at the bottom") << true << 2 << QRect(0, 743, 1280, 250);
}

void TestWmPlacement::placement() {
    QFETCH(bool, alignBottom);
    QFETCH(int, panel);
    QFETCH(QRect, frame);
    QScreen *screen = QGuiApplication::primaryScreen();
    const quint32 panelWindow = panel ? x11::createPanel(panel == 1, 30) : 0;
    const auto removePanel = qScopeGuard([&] {
        if (panelWindow) x11::destroyWindow(panelWindow);
        QTRY_COMPARE(screen->availableGeometry(), screen->geometry());
    });
    if (panel) QTRY_COMPARE(screen->availableGeometry().height(), 1024 - 30);

    // Created hidden, placed by the stored choice when first shown, as the program does.
    Program p(false);
    TForm1 *f = p.form1.get();
    p.form4->mainformlocation->setItemIndex(alignBottom ? 1 : 0);
    f->show();
    // The window manager has framed the window: a title bar at least.
    QTRY_VERIFY_WITH_TIMEOUT(f->frameGeometry().height() > f->geometry().height() + 10, 20000);
    QTRY_COMPARE(f->frameGeometry(), frame);
}

int main(int argc, char **argv) {
    lorvanetest::PrivateDisplay display;
    if (!display.start("1280x1024x24")) qFatal("no private X server (Xvfb)");
    QApplication app(argc, argv);
    TestWmPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wmplacement.moc"
