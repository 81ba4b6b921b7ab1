// The control bar and menu icons, the marker pictures and the German message catalogue.

#include "imagelists.h"
#include "resourceunit.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QTransform>
#include <cstdlib>

using namespace lorvane;

namespace {

// Every pixel check works on ARGB32 premultiplied, so pixel() reads the same layout whatever
// format the pixmap had. Fully opaque pixels are not changed by premultiplying.
QImage argb(const QPixmap &pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// All three channels must be above 200: (230, 230, 230) counts, (230, 230, 180) does not.
bool isLightNeutral(QRgb p) {
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
}

// Green must be above 150 and more than 60 above both red and blue: (40, 200, 40) counts, (120,
// 200, 120) does not, because 200 is not above 180.
bool isGreen(QRgb p) {
    return qGreen(p) > 150 && qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 60;
}

// Counts the pixels that match the predicate, scanning the whole image.
int count(const QImage &image, bool (*pred)(QRgb)) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pred(image.pixel(x, y))) ++n;
    return n;
}

} // namespace

// For each slot X with a matching X_data slot, Qt Test runs X once per row that X_data adds.
class TestArtwork : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void icon_data();
    void icon();
    void iconIndexOutOfRange_data();
    void iconIndexOutOfRange();
    void iconsAreAllDistinct();
    void hoverIcon_data();
    void hoverIcon();

    void optionsIcon_data();
    void optionsIcon();

    void markerPointsRightAndIsNotSymmetric();
    void derivedMarker_data();
    void derivedMarker();
    void markerIndexOutOfRange_data();
    void markerIndexOutOfRange();

    void drawnForTheRatio_data();
    void drawnForTheRatio();
    void renderSvgEdges_data();
    void renderSvgEdges();
    void menuIcon_data();
    void menuIcon();

    void germanCatalogue_data();
    void germanCatalogue();
    void unknownMsgidFallsBackToItself();
};

void TestArtwork::initTestCase() {
    // gettext reads LANGUAGE at lookup time, but set it before binding the domain.
    qputenv("LANGUAGE", "de");
    // The catalogue is expected below this folder, at the locale path that germanCatalogue checks.
    initTranslations(QStringLiteral(LORVANE_RUNTIME_DIR));
}

void TestArtwork::icon_data() {
    QTest::addColumn<int>("index");
    // One name per index, so the row names read like "05 double down hover". Even indexes are
    // mostly plain pictures with their hover versions right after them; 22 to 27 are menu
    // pictures.
    const char *names[kImageList1Count] = {
        "arrow up",        "arrow up hover",     "arrow down",      "arrow down hover",
        "double down",     "double down hover",  "double up",       "double up hover",
        "pause",           "pause hover",        "reverse",         "reverse hover",
        "reset",           "reset hover",        "double left",     "double left hover",
        "double right",    "double right hover", "screen",          "screen hover",
        "question",        "question hover",     "menu abc",        "menu F",
        "menu set square", "menu pencil",        "menu check",      "menu exclamation",
        "abc mirrored",    "abc mirrored hover", "abc upside down", "abc upside down hover"};
    for (int i = 0; i < kImageList1Count; ++i)
        QTest::addRow("%02d %s", i, names[i]) << i;
}

// Each icon exists at 21 x 15, is opaque on black and shows a symbol.
void TestArtwork::icon() {
    QFETCH(int, index);
    const QPixmap pixmap = imageList1(index);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), QSize(21, 15));
    const QImage image = argb(pixmap);
    // The four corners must be pure black.
    for (const QPoint corner : {QPoint(0, 0), QPoint(20, 0), QPoint(0, 14), QPoint(20, 14)})
        QCOMPARE(image.pixel(corner), qRgb(0, 0, 0));
    // Every pixel must be fully opaque, not only the corners.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 21; ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 255);
    // At least 6 light or green pixels count as a visible symbol; a black picture fails.
    QVERIFY2(count(image, isLightNeutral) + count(image, isGreen) >= 6, "no visible symbol");
}

void TestArtwork::iconIndexOutOfRange_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    // 32 is one past the 32 names listed in icon_data.
    QTest::newRow("one past the end") << 32;
    QTest::newRow("far past the end") << 1000;
}

void TestArtwork::iconIndexOutOfRange() {
    QFETCH(int, index);
    // An index out of range gives a null pixmap, unlike the markers, which give a blank picture.
    QVERIFY(imageList1(index).isNull());
}

void TestArtwork::iconsAreAllDistinct() {
    QSet<QByteArray> seen;
    for (int i = 0; i < kImageList1Count; ++i) {
        const QImage image = argb(imageList1(i));
        // Every image has the same size and format, so equal bytes mean an equal picture. The
        // message names the later index of the first repeat.
        const QByteArray bytes(reinterpret_cast<const char *>(image.constBits()),
                               image.sizeInBytes());
        QVERIFY2(!seen.contains(bytes), qPrintable(QStringLiteral("icon %1 repeats").arg(i)));
        seen.insert(bytes);
    }
}

void TestArtwork::hoverIcon_data() {
    QTest::addColumn<int>("normal");
    // Only pairs with a hover version are listed; menu pictures 22 to 27 are left out.
    QTest::newRow("increase speed") << 0;
    QTest::newRow("decrease speed") << 2;
    QTest::newRow("coarse slower") << 4;
    QTest::newRow("coarse faster") << 6;
    QTest::newRow("pause") << 8;
    QTest::newRow("reverse direction") << 10;
    QTest::newRow("reset") << 12;
    QTest::newRow("previous script") << 14;
    QTest::newRow("next script") << 16;
    QTest::newRow("dual display") << 18;
    QTest::newRow("help") << 20;
    QTest::newRow("mirror text") << 28;
    QTest::newRow("rotate text") << 30;
}

// The hover icon is the same picture with a green symbol instead of a light one: every light
// symbol pixel turns green, and wherever the two differ the hover pixel is the greener one.
void TestArtwork::hoverIcon() {
    QFETCH(int, normal);
    const QImage plain = argb(imageList1(normal));
    const QImage hover = argb(imageList1(normal + 1));
    // The plain picture must have a light symbol and no green, and the hover picture must have no
    // light pixels left.
    QVERIFY(count(plain, isLightNeutral) > 0);
    QCOMPARE(count(plain, isGreen), 0);
    QCOMPARE(count(hover, isLightNeutral), 0);
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 21; ++x) {
            const QRgb a = plain.pixel(x, y), b = hover.pixel(x, y);
            const QString where = QStringLiteral("pixel %1,%2").arg(x).arg(y);
            if (isLightNeutral(a)) QVERIFY2(isGreen(b), qPrintable(where + " is not green"));
            // A changed pixel may not end up with red or blue above its green. So a grey result
            // passes, but (120, 60, 60) fails.
            if (a != b)
                QVERIFY2(qGreen(b) >= qRed(b) && qGreen(b) >= qBlue(b),
                         qPrintable(where + " changes outside the symbol"));
        }
    }
}

void TestArtwork::optionsIcon_data() {
    QTest::addColumn<int>("normal");
    // Even indexes are the plain icons, and normal + 1 is the highlighted one.
    QTest::newRow("add script") << 0;
    QTest::newRow("remove script") << 2;
    QTest::newRow("load queue") << 4;
    QTest::newRow("save queue") << 6;
}

// Each command icon of the options dialog is 28 x 21, opaque on black, with a white symbol
// that its highlighted version shows in green; the four symbols differ.
void TestArtwork::optionsIcon() {
    QFETCH(int, normal);
    const QImage plain = argb(optionsImageList(normal));
    const QImage hover = argb(optionsImageList(normal + 1));
    for (const QImage &image : {plain, hover}) {
        QCOMPARE(image.size(), QSize(28, 21));
        for (const QPoint corner : {QPoint(0, 0), QPoint(27, 0), QPoint(0, 20), QPoint(27, 20)})
            QCOMPARE(image.pixel(corner), qRgb(0, 0, 0));
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 28; ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 255);
    }
    // At least 20 light pixels make up the white symbol.
    QVERIFY(count(plain, isLightNeutral) >= 20);
    QCOMPARE(count(plain, isGreen), 0);
    QCOMPARE(count(hover, isLightNeutral), 0);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 28; ++x)
            if (isLightNeutral(plain.pixel(x, y))) QVERIFY(isGreen(hover.pixel(x, y)));
    // Steps by two, so the plain icon is compared only with the other plain icons.
    for (int other = 0; other < kOptionsIconCount; other += 2)
        if (other != normal) QVERIFY(argb(optionsImageList(other)) != plain);
    // Both ends just outside the range give null pixmaps.
    QVERIFY(optionsImageList(-1).isNull());
    QVERIFY(optionsImageList(kOptionsIconCount).isNull());
}

// Picture 0 is an arrowhead on a transparent ground whose tip is its rightmost point, at mid
// height; its upper and lower halves differ, so the turned and flipped variants are told apart.
void TestArtwork::markerPointsRightAndIsNotSymmetric() {
    const QPixmap pixmap = imageList2(0);
    QCOMPARE(pixmap.size(), QSize(100, 70));
    const QImage image = argb(pixmap);
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 69), QPoint(99, 69)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    // The test x > tipX is strict, so the first row that reaches the rightmost column wins. A tip
    // spread over rows 34 and 35 at x 95 gives tipY 34.
    int tipX = -1, tipY = -1, opaque = 0;
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (qAlpha(image.pixel(x, y)) < 128) continue;
            ++opaque;
            if (x > tipX) {
                tipX = x;
                tipY = y;
            }
        }
    }
    QVERIFY(opaque > 1000);
    // The tip must lie in the right part of the picture, within five rows of the middle row 35.
    QVERIFY2(tipX > 85 && tipY >= 30 && tipY <= 40,
             qPrintable(QStringLiteral("tip at %1,%2").arg(tipX).arg(tipY)));
    // The back of the arrowhead spans nearly the full height at the left.
    int leftTop = 70, leftBottom = -1;
    // Only columns 0 to 29 are scanned. leftTop keeps the first row with ink there, and leftBottom
    // the last.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 30; ++x)
            if (qAlpha(image.pixel(x, y)) >= 128) {
                leftTop = qMin(leftTop, y);
                leftBottom = y;
            }
    // Of the 70 rows, ink must start above row 12 and reach below row 57.
    QVERIFY(leftTop < 12 && leftBottom > 57);
    // mirrored(false, true) flips top to bottom; if that changed nothing, variants 2 and 3 would
    // look the same as 0 and 1.
    QVERIFY(image != image.mirrored(false, true));
}

void TestArtwork::derivedMarker_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QTransform>("transform");
    // Each row pairs a variant with the transform that makes it from picture 0.
    QTest::newRow("1 mirrored left to right") << 1 << QTransform::fromScale(-1, 1);
    QTest::newRow("2 turned by 180 degrees") << 2 << QTransform().rotate(180);
    QTest::newRow("3 flipped top to bottom") << 3 << QTransform::fromScale(1, -1);
}

// Pictures 1..3 are picture 0 moved pixel for pixel.
void TestArtwork::derivedMarker() {
    QFETCH(int, index);
    QFETCH(QTransform, transform);
    // Each transform maps the 100 x 70 picture onto itself, so the expected image keeps its size
    // and can be compared pixel for pixel.
    const QImage expected = argb(imageList2(0)).transformed(transform);
    const QImage actual = argb(imageList2(index));
    QCOMPARE(actual.size(), QSize(100, 70));
    QCOMPARE(actual, expected);
    // This guards against a variant that is only picture 0, which a symmetric transform result
    // could also match.
    QVERIFY(actual != argb(imageList2(0)));
}

void TestArtwork::markerIndexOutOfRange_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    QTest::newRow("one past the end") << 4;
}

void TestArtwork::markerIndexOutOfRange() {
    QFETCH(int, index);
    // Out of range still gives a full 100 x 70 picture, and the loop below requires every pixel to
    // be transparent.
    const QPixmap pixmap = imageList2(index);
    QCOMPARE(pixmap.size(), QSize(100, 70));
    const QImage image = argb(pixmap);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
}

using PictureList = QPixmap (*)(int, qreal);
// Registering the function pointer type lets it serve as a data column, so one test covers five
// picture functions.
Q_DECLARE_METATYPE(PictureList)

void TestArtwork::drawnForTheRatio_data() {
    QTest::addColumn<PictureList>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    const QSize icon(kImageList1Width, kImageList1Height);
    const QSize marker(kImageList2Width, kImageList2Height);
    // Includes a fractional ratio. The row names read like "marker at 1.5".
    for (const qreal ratio : {2.0, 1.5, 3.0}) {
        const QByteArray at = " at " + QByteArray::number(ratio);
        QTest::newRow("control bar icon" + at) << &imageList1 << 8 << icon << ratio;
        QTest::newRow("marker" + at) << &imageList2 << 0 << marker << ratio;
        QTest::newRow("turned marker" + at) << &imageList2 << 2 << marker << ratio;
        QTest::newRow("options icon" + at)
            << &optionsImageList << 6 << QSize(kOptionsIconWidth, kOptionsIconHeight) << ratio;
        QTest::newRow("editor menu picture" + at) << &editorImageList1 << 9 << icon << ratio;
        QTest::newRow("editor hover picture" + at) << &editorImageList2 << 4 << icon << ratio;
    }
}

// At a higher ratio a picture has all the device pixels of its size, not the pixels of ratio 1
// blown up: averaged down to ratio 1 it is the picture drawn at ratio 1, yet it is not that
// picture scaled up (smoothly or pixel for pixel).
void TestArtwork::drawnForTheRatio() {
    QFETCH(PictureList, list);
    QFETCH(int, index);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    const QPixmap sharp = list(index, ratio);
    QCOMPARE(sharp.devicePixelRatio(), ratio);
    // QSize times a ratio rounds each side: 21 x 15 at 1.5 gives 32 x 23 (31.5 and 22.5 both round
    // up).
    QCOMPARE(sharp.size(), size * ratio);
    QCOMPARE(sharp.deviceIndependentSize().toSize(), size);
    const QImage plain = argb(list(index, 1.0));
    QCOMPARE(plain.size(), size);
    const QImage image = argb(sharp);
    // The sharp picture must differ both from a pixel-for-pixel blow-up and from a smooth one.
    for (const auto mode : {Qt::FastTransformation, Qt::SmoothTransformation})
        QVERIFY(image != plain.scaled(image.size(), Qt::IgnoreAspectRatio, mode));
    // Scaling down smoothly brings the sharp picture back to ratio 1, so it can be compared with
    // the picture drawn there.
    const QImage down = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 difference = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = down.pixel(x, y), b = plain.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
        }
    // The sum covers four channels, so a limit of 64 per pixel averages below 16 per channel.
    const double perPixel = double(difference) / (size.width() * size.height());
    QVERIFY2(perPixel < 64, qPrintable(QString::number(perPixel)));
}

void TestArtwork::renderSvgEdges_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<bool>("drawn");
    const QString marker = QStringLiteral(":/markers/marker.svg");
    QTest::newRow("ratio 2") << marker << QSize(100, 70) << 2.0 << QSize(200, 140) << true;
    // A ratio of 0 or below draws at the plain size, and the image reports ratio 1.
    QTest::newRow("no ratio counts as 1")
        << marker << QSize(100, 70) << 0.0 << QSize(100, 70) << true;
    QTest::newRow("negative ratio counts as 1")
        << marker << QSize(100, 70) << -2.0 << QSize(100, 70) << true;
    QTest::newRow("missing file") << QStringLiteral(":/markers/none.svg") << QSize(100, 70) << 2.0
                                  << QSize(200, 140) << false;
    // A readable resource that is not SVG gives a transparent image of the asked size.
    QTest::newRow("not an SVG") << QStringLiteral(":/help/index.html") << QSize(10, 10) << 1.0
                                << QSize(10, 10) << false;
    // A zero or negative side gives a 1 x 1 transparent image instead of an empty one.
    QTest::newRow("empty size") << marker << QSize(0, 70) << 2.0 << QSize(1, 1) << false;
    QTest::newRow("negative size") << marker << QSize(-5, -5) << 1.0 << QSize(1, 1) << false;
}

// Any path, size and ratio give an image with its ratio: the picture, or a transparent one.
void TestArtwork::renderSvgEdges() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    QFETCH(bool, drawn);
    const QImage image = renderSvg(path, size, ratio);
    QCOMPARE(image.size(), pixels);
    // The expected ratio is the one given when it is positive, and 1 otherwise.
    QCOMPARE(image.devicePixelRatio(), ratio > 0 ? ratio : 1.0);
    // Drawn means at least one pixel has some alpha; a transparent picture has none.
    QCOMPARE(count(image, [](QRgb p) { return qAlpha(p) > 0; }) > 0, drawn);
}

void TestArtwork::menuIcon_data() {
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<QSize>("request");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QSize>("pixels");
    const QIcon menu = imageList1Icon(22);
    const QIcon editor = editorImageList1Icon(13);
    // actualSize fits 21 : 15 inside the request: 16 x 16 gives 16 x 11 (16 × 15 / 21 = 11.4).
    QTest::newRow("menu size") << menu << QSize(16, 16) << 1.0 << QSize(16, 11) << QSize(16, 11);
    QTest::newRow("menu size at ratio 2")
        << menu << QSize(16, 16) << 2.0 << QSize(16, 11) << QSize(32, 22);
    QTest::newRow("editor, at ratio 2")
        << editor << QSize(16, 16) << 2.0 << QSize(16, 11) << QSize(32, 22);
    // The pixels come from the unrounded height: 45.7 × 2 gives 91, not 45 × 2 = 90.
    QTest::newRow("larger than the control bar's")
        << menu << QSize(64, 64) << 2.0 << QSize(64, 45) << QSize(128, 91);
    // At 1.5, 21 x 15 becomes 32 x 23, the same rounding used in drawnForTheRatio.
    QTest::newRow("ratio 1.5") << editor << QSize(21, 15) << 1.5 << QSize(21, 15) << QSize(32, 23);
}

// Menu icons are drawn for the size and ratio they are shown at, in their proportions.
void TestArtwork::menuIcon() {
    QFETCH(QIcon, icon);
    QFETCH(QSize, request);
    QFETCH(qreal, ratio);
    QFETCH(QSize, shown);
    QFETCH(QSize, pixels);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.actualSize(request), shown);
    const QPixmap normal = icon.pixmap(request, ratio);
    QCOMPARE(normal.devicePixelRatio(), ratio);
    QCOMPARE(normal.size(), pixels);
    // Disabled (the look is the platform's), it keeps its size.
    const QPixmap disabled = icon.pixmap(request, ratio, QIcon::Disabled);
    QCOMPARE(disabled.size(), normal.size());
    QCOMPARE(disabled.devicePixelRatio(), ratio);
    // Indexes out of range give null icons, at the top end here and below zero for the editor
    // list.
    QVERIFY(imageList1Icon(kImageList1Count).isNull());
    QVERIFY(editorImageList1Icon(-1).isNull());
}

void TestArtwork::germanCatalogue_data() {
    QTest::addColumn<QByteArray>("msgid");
    QTest::addColumn<QString>("german");
    QTest::newRow("paused") << QByteArray(res::Paused) << QStringLiteral("Pausiert...");
    // The msgid keeps its trailing blank, and the German text must keep one too.
    QTest::newRow("trailing blank kept") << QByteArray(res::SpeedLabel) << QStringLiteral("Tempo ");
    QTest::newRow("menu accelerator")
        << QByteArray(res::MenuOpen) << QStringLiteral("Einzelnes Skript ö&ffnen");
    QTest::newRow("umlaut") << QByteArray(res::ReadableName)
                            << QStringLiteral("Für Lorvane lesbar");
    QTest::newRow("options dialog message")
        << QByteArray(res::NothingToSave) << QStringLiteral("Nichts zu speichern.");
    QTest::newRow("joined literals")
        << QByteArray(res::KeyHelp)
        << QStringLiteral("W-Tempo erhöhen | S-Tempo verringern | Q-Pause | E-Richtung umkehren "
                          "| F-Zurücksetzen | A-Vorh. Skript laden | D-Nächstes Skript laden");
    // The mixed "\r\n" and "\n\r" breaks must come through exactly as written.
    QTest::newRow("line breaks and misspelt msgid")
        << QByteArray(res::NoSpecialChars)
        << QStringLiteral("Specialchars.dat wurde nicht gefunden!\r\n\r\nSonderzeichen können "
                          "nicht umgewandelt werden.\n\rBitte installieren Sie Lorvane neu.");
    QTest::newRow("question with line breaks")
        << QByteArray(res::RichFontQuestion)
        << QStringLiteral("Schriftgrößen von Dateien im Lorvane-Format lassen sich nur in der "
                          "Schnellbearbeitung ändern.\r\n\r\nMöchten Sie diese Datei jetzt "
                          "bearbeiten?");
}

void TestArtwork::germanCatalogue() {
    // The compiled catalogue must already exist under the runtime folder; without it every row
    // fails with this message.
    QVERIFY2(
        QFileInfo::exists(QStringLiteral(LORVANE_RUNTIME_DIR "/locale/de/LC_MESSAGES/lorvane.mo")),
        "build the lorvane_catalogues target first");
    QFETCH(QByteArray, msgid);
    QFETCH(QString, german);
    // Looks up the msgid bytes in the German catalogue set up in initTestCase.
    QCOMPARE(lorvane::tr(msgid.constData()), german);
}

void TestArtwork::unknownMsgidFallsBackToItself() {
    // A text with no catalogue entry comes back unchanged.
    QCOMPARE(lorvane::tr("Kein Eintrag im Katalog"), QStringLiteral("Kein Eintrag im Katalog"));
}

// Creates the application object and runs every private slot; the moc include supplies the
// meta-object for this class.
QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
