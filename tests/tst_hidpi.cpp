// The windows on a high-density screen. ctest runs this program at device pixel ratio 1 and,
// through QT_SCALE_FACTOR, at 2 (there in German, as LANGUAGE says), each on a private X server
// whose screen is 1280 x 800 device-independent pixels: the layout must be the same in those
// pixels, nothing may reach outside its window or cut its text, and every picture must be
// drawn for the ratio.

#include "browserview.h"
#include "displaypage.h"
#include "displayrenderer.h"
#include "imagebutton.h"
#include "imagelists.h"
#include "program.h"
#include "remotecontrolgroup.h"
#include "resourceunit.h"
#include "testmain.h"
#include "xdisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <functional>

using namespace lorvane;
using namespace lorvanetest;

namespace {

// The screen in device-independent pixels, whatever the ratio.
constexpr QSize kScreen(1280, 800);

// The ratio this run is for: QT_SCALE_FACTOR as ctest sets it, else 1.
qreal expectedRatio() {
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
}

QString describe(const QWidget *w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += u' ' + w->objectName();
    if (const auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty())
        name += QStringLiteral(" \"") + l->text().left(30) + u'"';
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        name += QStringLiteral(" \"") + b->text() + u'"';
    return name;
}

QString text(QSize s) {
    return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
}

// The room a label's text or picture needs; blanks at the ends of a text need none. Labels
// meant to be cut (an ignored width) count only for their height.
QSize labelNeeds(const QLabel *l) {
    QSize needed;
    if (l->wordWrap() && !l->text().isEmpty()) {
        needed = QSize(0, l->heightForWidth(l->width()));
    } else if (!l->text().isEmpty() || !l->pixmap().isNull()) {
        needed = l->sizeHint();
        const auto width = [l](const QString &s) {
            return l->fontMetrics().boundingRect(QRect(), Qt::TextSingleLine, s).width();
        };
        if (l->textFormat() != Qt::RichText)
            needed.rwidth() -= width(l->text()) - width(l->text().trimmed());
    }
    if (l->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) needed.setWidth(0);
    return needed;
}

// The room a button's text needs: a push button's text inside its frame (a style may ask for
// more, to give buttons one size), a check box's or radio button's whole size hint.
QSize buttonNeeds(const QAbstractButton *b) {
    if (!qobject_cast<const QPushButton *>(b)) return b->sizeHint();
    QString caption = b->text();
    caption.remove(u'&');
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    return QSize(b->fontMetrics().horizontalAdvance(caption) + 2 * frame,
                 b->fontMetrics().height());
}

// What is wrong with the layout of a shown top-level window: a visible widget that reaches out
// of the window, a label or button whose text (or picture) needs more room than it has, a
// group box narrower than its title, a window reaching past the screen.
QStringList layoutProblems(QWidget *window) {
    QStringList problems;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(window)) continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(r))
            problems << describe(w) + QStringLiteral(" lies outside its window");
        QSize needed;
        if (const auto *l = qobject_cast<const QLabel *>(w)) {
            needed = labelNeeds(l);
        } else if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
            needed = buttonNeeds(b);
        } else if (qobject_cast<const QGroupBox *>(w)) {
            needed = QSize(w->minimumSizeHint().width(), 0);
        }
        if (needed.width() > w->width() || needed.height() > w->height())
            problems << describe(w) + QStringLiteral(" needs ") + text(needed) +
                            QStringLiteral(", has ") + text(w->size());
    }
    const QRect screen = window->screen()->geometry();
    if (!screen.contains(window->frameGeometry()))
        problems << QStringLiteral("the window reaches past the screen");
    return problems;
}

// The label shows a picture of `logical` device-independent pixels, drawn for the ratio: all
// its device pixels are there (an upscaled picture would have fewer).
void verifyPicture(const QLabel *label, QSize logical, qreal ratio) {
    const QPixmap p = label->pixmap();
    QVERIFY2(!p.isNull(), qPrintable(describe(label)));
    QCOMPARE(p.devicePixelRatio(), ratio);
    QCOMPARE(p.size(), logical * ratio);
}

// The icon at the size its menu shows icons, drawn for the ratio.
void verifyMenuIcon(const QAction *action, const QMenu *menu, qreal ratio) {
    const int side = menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
    const QSize shown =
        QSize(kImageList1Width, kImageList1Height).scaled(side, side, Qt::KeepAspectRatio);
    const QPixmap p = action->icon().pixmap(QSize(side, side), ratio);
    QCOMPARE(p.devicePixelRatio(), ratio);
    QCOMPARE(p.size(), shown * ratio);
}

// True when every aligned block of ratio x ratio pixels is one colour: the picture was drawn
// at ratio 1 and blown up.
bool blockyAt(const QImage &image, int ratio) {
    for (int y = 0; y + ratio <= image.height(); y += ratio)
        for (int x = 0; x + ratio <= image.width(); x += ratio)
            for (int dy = 0; dy < ratio; ++dy)
                for (int dx = 0; dx < ratio; ++dx)
                    if (image.pixel(x + dx, y + dy) != image.pixel(x, y)) return false;
    return true;
}

} // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

    qreal ratio_ = 1.0;

private slots:
    void initTestCase() {
        initTranslations(QStringLiteral(LORVANE_RUNTIME_DIR));
        ratio_ = expectedRatio();
        QCOMPARE(qApp->devicePixelRatio(), ratio_);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
    }
    void cleanup() { clearSettings(); }

    void windowsFitTheirContents_data();
    void windowsFitTheirContents();
    void stripIsPlacedInDeviceIndependentPixels();
    void picturesAreDrawnForTheRatio();
    void displayPageAtTheRatio_data();
    void displayPageAtTheRatio();
};

void TestHiDpi::windowsFitTheirContents_data() {
    QTest::addColumn<std::function<QWidget *(Program &)>>("open");
    QTest::newRow("prompter strip with the control bar")
        << std::function([](Program &p) { return static_cast<QWidget *>(p.form1.get()); });
    QTest::newRow("options dialog") << std::function([](Program &p) {
        p.form4->show();
        return static_cast<QWidget *>(p.form4.get());
    });
    // More Options holds the remote control group; turned on, it shows addresses and a QR code.
    QTest::newRow("options dialog with more options and the remote control")
        << std::function([](Program &p) {
               p.remote->apply({true, false, 0, control::RemoteSettings::load().token});
               p.form4->show();
               p.form4->moreButton->click();
               return static_cast<QWidget *>(p.form4.get());
           });
    QTest::newRow("editor") << std::function([](Program &p) {
        p.form2->show();
        return static_cast<QWidget *>(p.form2.get());
    });
    QTest::newRow("about box") << std::function([](Program &p) {
        p.about->show();
        return static_cast<QWidget *>(p.about.get());
    });
    QTest::newRow("progress window") << std::function([](Program &p) {
        p.form7->start(10);
        return static_cast<QWidget *>(p.form7.get());
    });
}

void TestHiDpi::windowsFitTheirContents() {
    QFETCH(std::function<QWidget *(Program &)>, open);
    Program p;
    QWidget *window = open(p);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->devicePixelRatioF(), ratio_);
    const QStringList problems = layoutProblems(window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    if (window == p.form4.get()) {
        // The dialog is modal: nothing else of the program may stay open behind it.
        p.remote->apply({false, false, 0, control::RemoteSettings::load().token});
        p.form4->reject();
    }
}

// The strip spans the screen's width and is 250 pixels high in device-independent pixels at
// every ratio (an X server without a window manager adds no frame).
void TestHiDpi::stripIsPlacedInDeviceIndependentPixels() {
    Program p;
    QCOMPARE(p.form1->frameGeometry(), QRect(QPoint(0, 0), QSize(kScreen.width(), 250)));
    QCOMPARE(p.form1->grab().size(), QSize(kScreen.width(), 250) * ratio_);
}

void TestHiDpi::picturesAreDrawnForTheRatio() {
    Program p;
    TForm1 *f = p.form1.get();
    const QSize icon(kImageList1Width, kImageList1Height);
    const QList<ImageButton *> controls{f->Image2,  f->Image3,  f->Image4, f->Image5,  f->Image6,
                                        f->Image7,  f->Image8,  f->Image9, f->Image10, f->Image11,
                                        f->Image12, f->Image13, f->Image14};
    for (ImageButton *b : controls)
        verifyPicture(b, icon, ratio_);
    // The hover picture too.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), f->Image9->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(f->Image9, &enter);
    QVERIFY(f->Image9->pixmap().toImage() != imageList1(8, ratio_).toImage());
    verifyPicture(f->Image9, icon, ratio_);
    verifyPicture(f->Image1, QSize(kImageList2Width, kImageList2Height), ratio_);
    for (const QAction *a : f->JvPopupMenu1->actions())
        if (!a->icon().isNull()) verifyMenuIcon(a, f->JvPopupMenu1, ratio_);

    TForm4 *options = p.form4.get();
    for (QLabel *l : {options->Image2, options->Image3, options->Image4, options->Image5})
        verifyPicture(l, QSize(kOptionsIconWidth, kOptionsIconHeight), ratio_);
    // The QR code: three device-independent pixels a module, each module whole device pixels.
    p.remote->apply({true, false, 0, control::RemoteSettings::load().token});
    auto *qr = options->findChild<QLabel *>(QStringLiteral("remoteQr"));
    QVERIFY(qr);
    const QPixmap code = qr->pixmap();
    QCOMPARE(code.devicePixelRatio(), ratio_);
    QCOMPARE(code.deviceIndependentSize().width(), qreal(code.width()) / ratio_);
    QCOMPARE(int(code.deviceIndependentSize().width()) % 3, 0);
    p.remote->apply({false, false, 0, control::RemoteSettings::load().token});

    TForm2 *editor = p.form2.get();
    for (ImageButton *b : {editor->Image2, editor->Image3, editor->Image4, editor->Image5,
                           editor->Image6, editor->Image7, editor->Image8, editor->Image9})
        verifyPicture(b, icon, ratio_);
    for (QAction *menu : editor->MainMenu1->actions())
        for (const QAction *a : menu->menu()->actions())
            if (!a->icon().isNull()) verifyMenuIcon(a, menu->menu(), ratio_);

    verifyPicture(p.about->Image1, QSize(100, 70), ratio_);
}

void TestHiDpi::displayPageAtTheRatio_data() {
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("turn");
    QTest::newRow("plain") << false << false;
    QTest::newRow("mirrored") << true << false;
    QTest::newRow("turned") << false << true;
    QTest::newRow("mirrored and turned") << true << true;
}

// The page is drawn at the screen's resolution, at its size in device-independent pixels;
// mirroring, turning and the scroll offset (device-independent pixels) move it by whole
// device pixels, so each look is the plain page moved pixel for pixel.
void TestHiDpi::displayPageAtTheRatio() {
    QFETCH(bool, mirror);
    QFETCH(bool, turn);
    const QString first = QStringLiteral("Script line 1 of the page");
    QStringList script{first};
    for (int i = 2; i <= 30; ++i)
        script << QStringLiteral("Script line %1").arg(i);
    auto shot = [&script](bool m, bool t, int offset) {
        BrowserView view(true);
        view.resize(600, 200);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) return QImage();
        QSignalSpy complete(&view, &HtmlView::OnDocumentComplete);
        view.LoadPageLines(displayPage(script, m, t));
        if (!complete.wait(5000)) return QImage();
        // A turned page starts at its end: count the offset from there.
        view.ScrollToPoint(0, t ? view.renderer()->maxOffset() - offset : offset);
        return view.renderer()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage plain = shot(false, false, 0);
    QVERIFY(!plain.isNull());
    const QSize viewport = plain.deviceIndependentSize().toSize();
    QCOMPARE(plain.size(), viewport * ratio_);
    // The first line at its own width: neither half nor double size.
    const QRect firstLine = inkBox(plain.copy(0, 0, plain.width(), int(30 * ratio_)));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    const qreal width = QFontMetricsF(font).horizontalAdvance(first);
    QVERIFY2(firstLine.width() / ratio_ > 0.8 * width && firstLine.width() / ratio_ < width + 2,
             qPrintable(QStringLiteral("%1 of %2").arg(firstLine.width()).arg(width)));
    if (ratio_ >= 2) QVERIFY2(!blockyAt(plain, int(ratio_)), "the page is drawn at ratio 1");

    const int offset = 7;
    const QImage moved = shot(mirror, turn, offset);
    QCOMPARE(moved.size(), plain.size());
    // Scrolled by `offset`, the plain page's rows from there on; mirrored or turned, that
    // picture reflected.
    const int rows = plain.height() - int(offset * ratio_);
    const QImage expected =
        plain.copy(0, int(offset * ratio_), plain.width(), rows).mirrored(mirror != turn, turn);
    const QImage actual = moved.copy(0, turn ? moved.height() - rows : 0, moved.width(), rows);
    QVERIFY(actual == expected);
}

int main(int argc, char **argv) {
    const qreal ratio = expectedRatio();
    const QByteArray screen = QByteArray::number(qRound(kScreen.width() * ratio)) + 'x' +
                              QByteArray::number(qRound(kScreen.height() * ratio)) + "x24";
    PrivateDisplay display;
    if (!display.start(screen.constData())) qFatal("no private X server (Xvfb)");
    prepareWebEngine();
    lorvane::Application app(argc, argv);
    TestHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
