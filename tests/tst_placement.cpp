// Docking geometry of the prompter strip and the panel found from a screen's available area.
#include "placement.h"

#include <QTest>

using namespace lorvane;

Q_DECLARE_METATYPE(std::optional<lorvane::TaskbarReport>)

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void strip_data();
    void strip();
    void taskbar_data();
    void taskbar();
};

namespace {
std::optional<TaskbarReport> bar(TaskbarEdge e, int l, int t, int r, int b) {
    // l, t, r, b as the panel's edges with right and bottom exclusive.
    return TaskbarReport{e, QRect(l, t, r - l, b - t)};
}
} // namespace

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
    QTest::newRow("screen lower than the strip")
        << std::optional<TaskbarReport>() << true << 200 << QRect(0, 0, W, 250);
}

void TestPlacement::strip() {
    QFETCH(std::optional<TaskbarReport>, taskbar);
    QFETCH(bool, bottom);
    QFETCH(QRect, expected);
    QFETCH(int, screenHeight);
    QCOMPARE(stripGeometry(1920, screenHeight, taskbar, bottom), expected);
}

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
    QTest::newRow("second screen, bottom panel")
        << QRect(1920, 0, 1280, 1024) << QRect(1920, 0, 1280, 1000) << 3
        << QRect(0, 1000, 1280, 24);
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

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
