// Docking geometry of the prompter strip, the panel found from a screen's available area, and
// the screen a full-screen remote display goes to as screens come and go.
#include "placement.h"
#include "screenchoice.h"

#include <QTest>

using namespace lorvane;

// Registers the optional report as a metatype, so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<lorvane::TaskbarReport>)

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void strip_data();
    void strip();
    void taskbar_data();
    void taskbar();
    void remoteScreen_data();
    void remoteScreen();
    void storedChoice_data();
    void storedChoice();
};

namespace {
// Builds the report's QRect with width r - l and height b - t. For example, bar(Top, 0, 0, 1920,
// 40) covers y 0 to 39.
std::optional<TaskbarReport> bar(TaskbarEdge e, int l, int t, int r, int b) {
    // l, t, r, b as the panel's edges with right and bottom exclusive.
    return TaskbarReport{e, QRect(l, t, r - l, b - t)};
}
} // namespace

// The strip is always 250 pixels high. From the rows: a left panel 60 wide puts it at x 61 with
// width 1859; a top panel 40 high puts it at y 41; a right panel 70 wide shortens it to 1850. With
// bottom docking, a bottom panel 48 high puts it at y 1080 - 48 - 251 = 781. A bottom panel leaves
// a top strip where it is, and a top panel leaves a bottom strip where it is.
void TestPlacement::strip_data() {
    QTest::addColumn<std::optional<TaskbarReport>>("taskbar");
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<QRect>("expected");
    const int W = 1920, H = 1080;
    const auto left = bar(TaskbarEdge::Left, 0, 0, 60, H);
    const auto top = bar(TaskbarEdge::Top, 0, 0, W, 40);
    const auto right = bar(TaskbarEdge::Right, W - 70, 0, W, H);
    const auto bottomBar = bar(TaskbarEdge::Bottom, 0, H - 48, W, H);
    QTest::newRow("left, top") << left << false << H << QRect(61, 0, W - 61, 250);
    QTest::newRow("left, bottom") << left << true << H << QRect(61, H - 250, W - 61, 250);
    QTest::newRow("top, top") << top << false << H << QRect(0, 41, W, 250);
    QTest::newRow("top, bottom") << top << true << H << QRect(0, H - 250, W, 250);
    QTest::newRow("right, top") << right << false << H << QRect(0, 0, W - 70, 250);
    QTest::newRow("right, bottom") << right << true << H << QRect(0, H - 250, W - 70, 250);
    QTest::newRow("bottom, top") << bottomBar << false << H << QRect(0, 0, W, 250);
    QTest::newRow("bottom, bottom") << bottomBar << true << H << QRect(0, H - 48 - 251, W, 250);
    QTest::newRow("no panel, top")
        << std::optional<TaskbarReport>() << false << H << QRect(0, 0, W, 250);
    QTest::newRow("no panel, bottom")
        << std::optional<TaskbarReport>() << true << H << QRect(0, H - 250, W, 250);
    // 200 - 250 would be -50, so the strip is placed at y 0 instead.
    QTest::newRow("screen lower than the strip")
        << std::optional<TaskbarReport>() << true << 200 << QRect(0, 0, W, 250);
}

void TestPlacement::strip() {
    QFETCH(std::optional<TaskbarReport>, taskbar);
    QFETCH(bool, bottom);
    QFETCH(QRect, expected);
    QFETCH(int, screenHeight);
    // The screen width is fixed at 1920 for every row.
    QCOMPARE(stripGeometry(1920, screenHeight, taskbar, bottom), expected);
}

// The panel is the band of the screen outside the available area. For example, an available height
// of 1032 on a 1080 screen gives a bottom panel at y 1032, 48 high. From the rows, edge is
// TaskbarEdge as an int: 0 left, 1 top, 2 right, 3 bottom.
void TestPlacement::taskbar_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<int>("edge"); // -1: none
    QTest::addColumn<QRect>("rect");
    const QRect s(0, 0, 1920, 1080);
    QTest::newRow("bottom panel") << s << QRect(0, 0, 1920, 1032) << 3 << QRect(0, 1032, 1920, 48);
    QTest::newRow("top panel") << s << QRect(0, 28, 1920, 1052) << 1 << QRect(0, 0, 1920, 28);
    QTest::newRow("left panel") << s << QRect(64, 0, 1856, 1080) << 0 << QRect(0, 0, 64, 1080);
    QTest::newRow("right panel") << s << QRect(0, 0, 1850, 1080) << 2 << QRect(1850, 0, 70, 1080);
    QTest::newRow("no panel") << s << s << -1 << QRect();
    // On a second screen the rect is relative to that screen's origin, so its x is 0 rather than
    // 1920.
    QTest::newRow("second screen, bottom panel")
        << QRect(1920, 0, 1280, 1024) << QRect(1920, 0, 1280, 1000) << 3
        << QRect(0, 1000, 1280, 24);
    // An available area that reaches outside the screen gives no panel.
    QTest::newRow("available outside the screen") << s << QRect(-5, 0, 100, 100) << -1 << QRect();
}

void TestPlacement::taskbar() {
    QFETCH(QRect, screen);
    QFETCH(QRect, available);
    QFETCH(int, edge);
    QFETCH(QRect, rect);
    const auto found = taskbarFromScreen(screen, available);
    if (edge < 0) {
        QVERIFY(!found);
        return;
    }
    QVERIFY(found);
    QCOMPARE(int(found->edge), edge);
    QCOMPARE(found->rect, rect);
}

void TestPlacement::remoteScreen_data() {
    // Screens as "NAME/MODEL"; the wanted one likewise.
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QStringList>("present");
    // found is an index into present, or -1 for none. From the rows: a screen is found by model
    // when its connector changed, and by connector name when the monitor on it changed or no model
    // is known. Of two screens with the same model, the one on the wanted connector is chosen.
    QTest::addColumn<int>("found");
    const QStringList rig{"eDP-1/Laptop panel", "HDMI-1/Glass 7", "DP-2/Studio 24"};
    QTest::newRow("there") << "HDMI-1/Glass 7" << rig << 1;
    QTest::newRow("moved to another connector") << "DP-1/Glass 7" << rig << 1;
    QTest::newRow("another monitor on the connector") << "DP-2/Old 17" << rig << 2;
    QTest::newRow("two alike: the same connector first")
        << "DP-2/Glass 7" << QStringList{"HDMI-1/Glass 7", "DP-2/Glass 7"} << 1;
    QTest::newRow("unplugged") << "HDMI-1/Glass 7"
                               << QStringList{"eDP-1/Laptop panel", "DP-2/Studio 24"} << -1;
    QTest::newRow("no model known, found by name")
        << "Xinerama-1/" << QStringList{"Xinerama-0/", "Xinerama-1/"} << 1;
    QTest::newRow("a name that no longer exists") << "VGA-3/" << rig << -1;
    QTest::newRow("no screens at all") << "HDMI-1/Glass 7" << QStringList{} << -1;
}

void TestPlacement::remoteScreen() {
    QFETCH(QString, wanted);
    QFETCH(QStringList, present);
    QFETCH(int, found);
    const auto identity = [](const QString &s) {
        // Splits at the first slash, so "Xinerama-1/" gives an empty model.
        return ScreenIdentity{s.section('/', 0, 0), s.section('/', 1)};
    };
    QList<ScreenIdentity> screens;
    for (const QString &s : present)
        screens << identity(s);
    QCOMPARE(findScreen(identity(wanted), screens), found);
}

void TestPlacement::storedChoice_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("model");
    // Stored text is the name, a tab, then the model. Empty text gives no screen. A name with
    // nothing after the tab, or with no tab at all, gives an empty model.
    QTest::newRow("beside the prompter") << "" << false << ""
                                         << "";
    QTest::newRow("name and model") << "HDMI-1\tGlass 7" << true << "HDMI-1"
                                    << "Glass 7";
    QTest::newRow("name only") << "HDMI-1\t" << true << "HDMI-1"
                               << "";
    QTest::newRow("written by hand, no tab") << "HDMI-1" << true << "HDMI-1"
                                             << "";
}

void TestPlacement::storedChoice() {
    QFETCH(QString, stored);
    QFETCH(bool, fullScreen);
    QFETCH(QString, name);
    QFETCH(QString, model);
    const auto screen = screenFromChoice(stored);
    QCOMPARE(screen.has_value(), fullScreen);
    if (!screen) return;
    QCOMPARE(screen->name, name);
    QCOMPARE(screen->model, model);
    // Writing the choice back with screenChoiceText and parsing it again must give the same
    // screen.
    QCOMPARE(screenFromChoice(screenChoiceText(*screen)), screen);
    // The command line's names for screens.
    const QList<ScreenIdentity> rig{{"eDP-1", ""}, *screen};
    // Numbers count from 1 in list order, so "2" is the second screen, and "0" and "3" are out of
    // range for two screens. The connector name finds the same screen.
    QCOMPARE(screenByNumberOrName("2", rig), screen);
    QCOMPARE(screenByNumberOrName(name, rig), screen);
    QCOMPARE(screenByNumberOrName("3", rig), std::nullopt);
    QCOMPARE(screenByNumberOrName("0", rig), std::nullopt);
    // A name that matches no screen gives no result.
    QCOMPARE(screenByNumberOrName("nowhere", rig), std::nullopt);
}

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
