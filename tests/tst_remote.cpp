// The remote display and the display modes: page variants per display, markers and the
// remote layout, the two displays in step while scrolling, the remote window's size rules.
#include "browserview.h"
#include "displayrenderer.h"
#include "imagebutton.h"
#include "imagelists.h"
#include "program.h"
#include "radiogroup.h"

#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

using namespace lorvane;
using lorvanetest::Program;

class TestRemote : public QObject {
    Q_OBJECT
private slots:
    void variants_data();
    void variants();
    void markers_data();
    void markers();
    void inStep_data();
    void inStep();
    void sameLineBreaks_data();
    void sameLineBreaks();
    void remoteMarkerMoves();
    void resizeRule();
    void followsPrompter();
    void closeBoxIsSwitchOff();
    void modeSwitchWhileRunning();
};

namespace {
// static_cast does no checking, so the function is used here only on the wb1 views of form1 and
// form3.
DisplayRenderer *renderer(HtmlView *v) {
    return static_cast<BrowserView *>(v)->renderer();
}

QString writeScript(const QTemporaryDir &dir, int lines) {
    return lorvanetest::writeTextScript(dir.path(), lines, "Remote line");
}

// The function waits up to ten seconds for both the local view and the remote view to report a
// loaded page.
bool waitBoth(Program &p) {
    return QTest::qWaitFor([&p] { return p.form1->wb1->IsLoaded() && p.form3->wb1->IsLoaded(); },
                           10000);
}

// Sets the targets, then switches the modes on through their buttons.
void setModes(Program &p, bool mirror, bool rotate, int mtype, int rtype, bool remote) {
    // The targets are set first so that they are already in place when the modes are switched on.
    // Image14 takes the right button here, while markers uses the left button on it to switch
    // rotate off.
    p.form4->mtype->setItemIndex(mtype);
    p.form4->rtype->setItemIndex(rtype);
    if (remote) QTest::mouseClick(p.form1->Image3, Qt::LeftButton);
    if (mirror) QTest::mouseClick(p.form1->Image2, Qt::LeftButton);
    if (rotate) QTest::mouseClick(p.form1->Image14, Qt::RightButton);
}

// This is true when the marker sits flush against the lower edge of its panel.
bool atBottom(QLabel *image, QWidget *panel) {
    return image->y() == panel->height() - image->height();
}
} // namespace

// Judging by the row names, a target index of 0 means local, 1 means remote and 2 means both. A
// hidden remote display gets no page at all, which the rows mark with "-".
void TestRemote::variants_data() {
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<int>("mtype");
    QTest::addColumn<int>("rtype");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("local");      // "mt": mirrored, turned
    QTest::addColumn<QString>("remotePage"); // same, "-" for no page built
    QTest::newRow("off, hidden") << false << false << 0 << 0 << false << ""
                                 << "-";
    QTest::newRow("off, shown") << false << false << 2 << 2 << true << ""
                                << "";
    QTest::newRow("mirror local, hidden") << true << false << 0 << 0 << false << "m"
                                          << "-";
    QTest::newRow("mirror both, hidden") << true << false << 2 << 0 << false << "m"
                                         << "-";
    // A target of remote only leaves the local page plain, even while the remote display is
    // hidden.
    QTest::newRow("mirror remote, hidden") << true << false << 1 << 0 << false << ""
                                           << "-";
    QTest::newRow("mirror local, shown") << true << false << 0 << 0 << true << "m"
                                         << "";
    QTest::newRow("mirror remote, shown") << true << false << 1 << 0 << true << ""
                                          << "m";
    QTest::newRow("mirror both, shown") << true << false << 2 << 0 << true << "m"
                                        << "m";
    QTest::newRow("rotate local, shown") << false << true << 0 << 0 << true << "t"
                                         << "";
    QTest::newRow("rotate remote, shown") << false << true << 0 << 1 << true << ""
                                          << "t";
    QTest::newRow("rotate both, shown") << false << true << 0 << 2 << true << "t"
                                        << "t";
    QTest::newRow("both modes, both targets") << true << true << 2 << 2 << true << "mt"
                                              << "mt";
}

void TestRemote::variants() {
    QFETCH(bool, mirror);
    QFETCH(bool, rotate);
    QFETCH(int, mtype);
    QFETCH(int, rtype);
    QFETCH(bool, remote);
    QFETCH(QString, local);
    QFETCH(QString, remotePage);
    QTemporaryDir dir;
    Program p;
    p.form1->openScript(writeScript(dir, 20));
    QVERIFY(p.waitLocal());
    // The remote view starts without the script: it gets a page only when it is shown.
    setModes(p, mirror, rotate, mtype, rtype, remote);
    QVERIFY(waitBoth(p));
    DisplayRenderer *l = renderer(p.form1->wb1);
    DisplayRenderer *r = renderer(p.form3->wb1);
    QCOMPARE(l->isMirrored(), local.contains(u'm'));
    QCOMPARE(l->isTurned(), local.contains(u't'));
    // For a hidden remote display, the check is only that none of the script's text has reached
    // it.
    if (remotePage == QLatin1String("-")) {
        QVERIFY(!r->plainText().contains(QStringLiteral("Remote line")));
        return;
    }
    // The line checked lies near the end of the 20 lines written, so it shows that the remote page
    // holds the whole script.
    QVERIFY(r->plainText().contains(QStringLiteral("Remote line 19")));
    QCOMPARE(r->isMirrored(), remotePage.contains(u'm'));
    QCOMPARE(r->isTurned(), remotePage.contains(u't'));
}

// For the remote display, the rows give the side of its marker panel, its marker picture from
// imageList2 and whether that marker sits at the bottom. The last column tells whether the local
// marker sits at the bottom.
void TestRemote::markers_data() {
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<int>("mtype");
    QTest::addColumn<int>("rtype");
    QTest::addColumn<bool>("remoteOnFirst"); // switch the remote on before the modes
    QTest::addColumn<bool>("panelRight");
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("remoteBottom");
    QTest::addColumn<bool>("localBottom");
    QTest::newRow("plain") << false << false << 0 << 0 << true << false << 0 << false << false;
    QTest::newRow("mirror local") << true << false << 0 << 0 << true << false << 0 << false
                                  << false;
    QTest::newRow("mirror remote")
        << true << false << 1 << 0 << true << true << 1 << false << false;
    QTest::newRow("rotate both") << false << true << 0 << 2 << true << true << 2 << true << true;
    QTest::newRow("mirror and rotate, both")
        << true << true << 2 << 2 << true << false << 3 << true << true;
    QTest::newRow("rotate remote, remote switched on afterwards")
        << false << true << 0 << 1 << false << true << 2 << true << false;
}

void TestRemote::markers() {
    QFETCH(bool, mirror);
    QFETCH(bool, rotate);
    QFETCH(int, mtype);
    QFETCH(int, rtype);
    QFETCH(bool, remoteOnFirst);
    Program p;
    setModes(p, mirror, rotate, mtype, rtype, remoteOnFirst);
    if (!remoteOnFirst) {
        // Before the remote is shown, a rotate aimed only at the remote must leave the local
        // marker where it was, away from the bottom.
        QVERIFY(!atBottom(p.form1->Image1, p.form1->Panel2));
        QTest::mouseClick(p.form1->Image3, Qt::LeftButton);
    }
    QVERIFY(p.form3->isVisible());
    QFETCH(bool, panelRight);
    QFETCH(int, picture);
    QFETCH(bool, remoteBottom);
    QFETCH(bool, localBottom);
    TForm3 *r = p.form3.get();
    QCOMPARE(r->Panel2->x() > r->wb1->x(), panelRight);
    QCOMPARE(r->Image1->pixmap().toImage(), imageList2(picture).toImage());
    QCOMPARE(atBottom(r->Image1, r->Panel2), remoteBottom);
    QCOMPARE(atBottom(p.form1->Image1, p.form1->Panel2), localBottom);
    // In every row the local marker keeps picture 0, whatever modes apply to the local display.
    QCOMPARE(p.form1->Image1->pixmap().toImage(), imageList2(0).toImage());
    // The remote view's width must equal the width of the local viewport so that both can wrap
    // text alike.
    QCOMPARE(r->wb1->width(), renderer(p.form1->wb1)->viewport()->width());
    if (rotate) {
        // Switching rotate off brings both markers back to the top.
        QTest::mouseClick(p.form1->Image14, Qt::LeftButton);
        QCOMPARE(r->Image1->y(), 0);
        QCOMPARE(p.form1->Image1->y(), 0);
    }
}

void TestRemote::inStep_data() {
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<int>("rtype");
    QTest::newRow("no rotation") << false << 0;
    QTest::newRow("rotate both") << true << 2;
    QTest::newRow("rotate local") << true << 0;
    QTest::newRow("rotate remote") << true << 1;
}

// The scroll timer is stopped and Timer1Timer is called by hand, so that each step is a known
// tick. After every tick the remote offset must follow the local one, both forward and backward.
void TestRemote::inStep() {
    QFETCH(bool, rotate);
    QFETCH(int, rtype);
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    f->openScript(writeScript(dir, 80));
    setModes(p, false, rotate, 0, rtype, true);
    QVERIFY(waitBoth(p));
    QTRY_VERIFY(globals().docextent > 0);
    const int extent = globals().docextent;
    // remoteMax is the largest offset the remote view can reach, and extent is the value from
    // globals().docextent.
    const int remoteMax = renderer(p.form3->wb1)->maxOffset();
    QVERIFY(remoteMax <= extent); // the remote view is at least as tall
    f->slidera->setValue(300);
    f->Timer1->stop();
    f->speedmod->setValue(7);
    auto ticks = [&](int count) {
        for (int i = 0; i < count; ++i) {
            f->Timer1Timer();
            const int local = f->wb1->ScrollOffset();
            const int remote = p.form3->wb1->ScrollOffset();
            // The remote view is taller, so its largest offset may cut the requested one.
            const int expected = !rotate || rtype == 2 ? std::min(local, remoteMax)
                                                       : std::clamp(extent - local, 0, remoteMax);
            if (remote != expected) return false;
        }
        return true;
    };
    QVERIFY(ticks(200));
    // Backward the same way.
    f->slidera->setValue(-300);
    f->Timer1->stop();
    QVERIFY(ticks(50));
}

namespace {
// Where each laid-out line of a display begins: block number and position in the block.
QList<QPair<int, int>> lineStarts(DisplayRenderer *view) {
    QList<QPair<int, int>> starts;
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            starts.append({b.blockNumber(), layout->lineAt(i).textStart()});
    }
    return starts;
}
} // namespace

void TestRemote::sameLineBreaks_data() {
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<int>("target");
    QTest::newRow("plain") << false << false << 0;
    QTest::newRow("mirror local") << true << false << 0;
    QTest::newRow("mirror remote") << true << false << 1;
    QTest::newRow("mirror both") << true << false << 2;
    QTest::newRow("rotate local") << false << true << 0;
    QTest::newRow("rotate remote") << false << true << 1;
    QTest::newRow("rotate both") << false << true << 2;
}

void TestRemote::sameLineBreaks() {
    // The remote display must break every line where the local one does, or it runs a line
    // out of step from the first difference on.
    QFETCH(bool, mirror);
    QFETCH(bool, rotate);
    QFETCH(int, target);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArrayList words = {
            "a",    "teleprompter", "shows", "the",     "script", "in",   "large", "white",
            "text", "scrolling",    "for",   "speaker", "to",     "read", "from",  "glass"};
        // Paragraphs hold from 40 to 56 words, because of paragraph % 17, and their words are
        // picked by (paragraph * 7 + w * 3) % 16. For example, paragraph 0 with w = 1 picks index
        // 3, "the". The changing lengths make the lines wrap at many different points.
        for (int paragraph = 0; paragraph < 60; ++paragraph) {
            QByteArrayList line;
            for (int w = 0; w < 40 + paragraph % 17; ++w)
                line << words.at((paragraph * 7 + w * 3) % words.size());
            file.write(line.join(' ') + "\r\n");
        }
    }
    Program p;
    p.form1->openScript(path);
    setModes(p, mirror, rotate, target, target, true);
    QVERIFY(waitBoth(p));
    const auto local = lineStarts(renderer(p.form1->wb1));
    // Sixty paragraphs giving more than 120 lines means that, on average, each paragraph takes
    // more than two lines.
    QVERIFY(local.size() > 120); // the paragraphs do wrap
    QCOMPARE(lineStarts(renderer(p.form3->wb1)), local);
}

// The local display stays plain here while the remote display is turned, because of the rotate
// target 1.
void TestRemote::remoteMarkerMoves() {
    // A turned remote display taller than the local one: where its text cannot move yet, its
    // marker moves instead, up while running forward and back down while running backward.
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    f->openScript(writeScript(dir, 80));
    setModes(p, false, true, 0, 1, true);
    QVERIFY(waitBoth(p));
    TForm3 *r = p.form3.get();
    const int pl = f->Panel2->height();
    const int hm = f->Image1->height();
    QVERIFY(r->Panel2->height() > pl);
    QVERIFY(atBottom(r->Image1, r->Panel2));
    const int bottom = r->Image1->y();
    f->slidera->setValue(100);
    f->Timer1->stop();
    f->speedmod->setValue(3);
    // One tick at a coarse step of 3 must raise the remote marker by exactly 3 pixels.
    f->Timer1Timer();
    QCOMPARE(r->Image1->y(), bottom - 3);
    for (int i = 0; i < 100; ++i)
        f->Timer1Timer();
    // After a hundred more ticks, the marker must have reached the highest position the local
    // panel would allow, pl - hm. It may overshoot that position by less than one step of 3.
    QVERIFY(r->Image1->y() <= pl - hm);
    QVERIFY(r->Image1->y() > pl - hm - 3);
    // Back to the start: the remote text stands still there, so the marker goes down.
    f->wb1->ScrollHome();
    // The local display is sent to its start and the turned remote display to its end, so that a
    // backward tick finds the remote text unable to move.
    r->wb1->ScrollEnd();
    const int top = r->Image1->y();
    f->slidera->setValue(-100);
    f->Timer1->stop();
    f->Timer1Timer();
    QCOMPARE(r->Image1->y(), top + 3);
}

// Once shown, the remote window may not become smaller than its shown size; a smaller resize snaps
// back. A larger resize is kept, and the marker must stay inside its panel afterwards.
void TestRemote::resizeRule() {
    Program p;
    QTest::mouseClick(p.form1->Image3, Qt::LeftButton);
    TForm3 *r = p.form3.get();
    QVERIFY(QTest::qWaitForWindowExposed(r));
    // Showing the remote window records its width and the prompter's height in globals().
    QCOMPARE(globals().remotewidth, r->width());
    QCOMPARE(globals().mainheight, p.form1->height());
    const QSize shown = r->size();
    r->resize(shown.width() - 200, shown.height() - 50);
    QTRY_COMPARE(r->size(), shown);
    // Larger is allowed.
    r->resize(shown.width() + 100, shown.height() + 80);
    QTRY_COMPARE(r->size(), QSize(shown.width() + 100, shown.height() + 80));
    QVERIFY(r->Image1->y() + r->Image1->height() <= r->Panel2->height());
}

// While the remote window is shown, it takes on the prompter's height and width when they grow,
// and keeps its own size when they shrink. Once hidden, it no longer follows, and mainheight stops
// following as well.
void TestRemote::followsPrompter() {
    Program p;
    TForm1 *f = p.form1.get();
    QTest::mouseClick(f->Image3, Qt::LeftButton);
    TForm3 *r = p.form3.get();
    QVERIFY(QTest::qWaitForWindowExposed(r));
    const int h = f->height();
    const int w = f->width();
    // Lower: the remote keeps its height, only the minimum comes down.
    f->resize(w - 100, h - 40);
    QTRY_COMPARE(globals().mainheight, h - 40);
    QCOMPARE(r->height(), h);
    QCOMPARE(r->width(), w); // never below its width when shown
    // Higher: the remote grows with it.
    f->resize(w + 50, h + 60);
    QTRY_COMPARE(r->height(), h + 60);
    QCOMPARE(r->width(), w + 50);
    QCOMPARE(r->wb1->width(), renderer(f->wb1)->viewport()->width());
    // Hidden: nothing follows.
    r->close();
    f->resize(w, h + 100);
    QTRY_COMPARE(f->height(), h + 100);
    QCOMPARE(r->height(), h + 60);
    QCOMPARE(globals().mainheight, h + 60);
}

// Closing the remote window only hides it, and the prompter stays open. Switching the remote on
// again brings it back left-aligned with the prompter, at the top it had before.
void TestRemote::closeBoxIsSwitchOff() {
    Program p;
    TForm1 *f = p.form1.get();
    QTest::mouseClick(f->Image3, Qt::LeftButton);
    QVERIFY(p.form3->isVisible());
    const int top = p.form3->frameGeometry().top();
    p.form3->close();
    QVERIFY(!p.form3->isVisible());
    QVERIFY(f->isVisible());
    QTest::mouseClick(f->Image3, Qt::LeftButton);
    QVERIFY(p.form3->isVisible());
    QCOMPARE(p.form3->frameGeometry().left(), f->frameGeometry().left());
    QCOMPARE(p.form3->frameGeometry().top(), top);
}

// Mirror and rotate are clicked six times each, 5 ms apart, while pages load and the timer runs.
// Afterwards both views must load, scrolling must go on, and both views must show the same offset.
void TestRemote::modeSwitchWhileRunning() {
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    f->openScript(writeScript(dir, 200));
    QTest::mouseClick(f->Image3, Qt::LeftButton);
    f->slidera->setValue(300);
    // Setting the slider to 300 is what starts the timer here; this check makes sure the later
    // clicks really happen while it runs.
    QVERIFY(f->Timer1->isActive());
    // Switching modes while pages load and the timer runs: no crash, and the displays come
    // back in step from the start.
    for (int i = 0; i < 6; ++i) {
        QTest::mouseClick(f->Image2, Qt::LeftButton);
        QTest::mouseClick(f->Image14, Qt::LeftButton);
        QTest::qWait(5);
    }
    QVERIFY(waitBoth(p));
    QVERIFY(f->Timer1->isActive());
    // The offset has to pass 20 before the timer is stopped, which shows that scrolling went on
    // after the switching.
    QTRY_VERIFY(f->wb1->ScrollOffset() > 20);
    f->Timer1->stop();
    QCOMPARE(p.form3->wb1->ScrollOffset(), f->wb1->ScrollOffset());
}

QTEST_MAIN(TestRemote)
#include "tst_remote.moc"
