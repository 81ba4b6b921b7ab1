#include "imagelists.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace lorvane {

namespace {

QImage renderSvg(const QString &path, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    return image;
}

// Pixmaps live in QPixmapCache, which the application owns and clears with itself.
QPixmap cached(const QString &key, QImage (*make)(int), int index) {
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    pixmap = QPixmap::fromImage(make(index));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QImage makeIcon(int index) {
    return renderSvg(QStringLiteral(":/icons/icon%1.svg").arg(index, 2, 10, QLatin1Char('0')),
                     kImageList1Width, kImageList1Height);
}

QImage makeOptionsIcon(int index) {
    return renderSvg(QStringLiteral(":/icons/queue%1.svg").arg(index), kOptionsIconWidth,
                     kOptionsIconHeight);
}

QImage makeMarker(int index) {
    const QImage normal =
        renderSvg(QStringLiteral(":/markers/marker.svg"), kImageList2Width, kImageList2Height);
    switch (index) {
    case 1:
        return normal.mirrored(true, false);
    case 2:
        return normal.mirrored(true, true);
    case 3:
        return normal.mirrored(false, true);
    default:
        return normal;
    }
}

QImage makeEditorMenu(int index) {
    return renderSvg(QStringLiteral(":/editor/menu%1.svg").arg(index, 2, 10, QLatin1Char('0')),
                     kImageList1Width, kImageList1Height);
}

QImage makeEditorHover(int index) {
    return renderSvg(QStringLiteral(":/editor/hover%1.svg").arg(index, 2, 10, QLatin1Char('0')),
                     kImageList1Width, kImageList1Height);
}

} // namespace

QPixmap imageList1(int index) {
    if (index < 0 || index >= kImageList1Count) return QPixmap();
    return cached(QStringLiteral("lorvane/imagelist1/%1").arg(index), makeIcon, index);
}

QPixmap optionsImageList(int index) {
    if (index < 0 || index >= kOptionsIconCount) return QPixmap();
    return cached(QStringLiteral("lorvane/optionsimagelist/%1").arg(index), makeOptionsIcon, index);
}

QPixmap imageList2(int index) {
    if (index < 0 || index >= kImageList2Count) {
        QPixmap blank(kImageList2Width, kImageList2Height);
        blank.fill(Qt::transparent);
        return blank;
    }
    return cached(QStringLiteral("lorvane/imagelist2/%1").arg(index), makeMarker, index);
}

QPixmap editorImageList1(int index) {
    if (index < 0 || index >= kEditorImageList1Count) return QPixmap();
    return cached(QStringLiteral("lorvane/editorlist1/%1").arg(index), makeEditorMenu, index);
}

QPixmap editorImageList2(int index) {
    if (index < 0 || index >= kEditorImageList2Count) return QPixmap();
    return cached(QStringLiteral("lorvane/editorlist2/%1").arg(index), makeEditorHover, index);
}

} // namespace lorvane
