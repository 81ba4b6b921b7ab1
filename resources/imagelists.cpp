#include "imagelists.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace lorvane {

namespace {

qreal ratioOrApplications(qreal dpr) {
    if (dpr > 0) return dpr;
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// Pixmaps live in QPixmapCache, which the application owns and clears with itself. A picture
// is cached per ratio: the same icon may be shown on screens of different density.
QPixmap cached(const QString &name, QImage (*make)(int, qreal), int index, qreal dpr) {
    const qreal ratio = ratioOrApplications(dpr);
    const QString key = name + u'@' + QString::number(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    pixmap = QPixmap::fromImage(make(index, ratio));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QString iconPath(int index) {
    return QStringLiteral(":/icons/icon%1.svg").arg(index, 2, 10, QLatin1Char('0'));
}

QString editorMenuPath(int index) {
    return QStringLiteral(":/editor/menu%1.svg").arg(index, 2, 10, QLatin1Char('0'));
}

QImage makeIcon(int index, qreal dpr) {
    return renderSvg(iconPath(index), QSize(kImageList1Width, kImageList1Height), dpr);
}

QImage makeOptionsIcon(int index, qreal dpr) {
    return renderSvg(QStringLiteral(":/icons/queue%1.svg").arg(index),
                     QSize(kOptionsIconWidth, kOptionsIconHeight), dpr);
}

QImage makeMarker(int index, qreal dpr) {
    const QImage normal = renderSvg(QStringLiteral(":/markers/marker.svg"),
                                    QSize(kImageList2Width, kImageList2Height), dpr);
    // A mirrored image keeps its ratio.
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

QImage makeEditorMenu(int index, qreal dpr) {
    return renderSvg(editorMenuPath(index), QSize(kImageList1Width, kImageList1Height), dpr);
}

QImage makeEditorHover(int index, qreal dpr) {
    return renderSvg(QStringLiteral(":/editor/hover%1.svg").arg(index, 2, 10, QLatin1Char('0')),
                     QSize(kImageList1Width, kImageList1Height), dpr);
}

// `natural` scaled to fill `room` in one direction, its proportions kept. (QIcon takes a
// pixmap that fills neither as one of a lower ratio, and would show it too large.)
QSize fitted(QSize natural, QSize room) {
    return natural.scaled(room, Qt::KeepAspectRatio);
}

// An icon drawn from its SVG at the size and ratio it is asked for, so menus show it sharp on
// any screen.
class PictureIconEngine final : public QIconEngine {
public:
    PictureIconEngine(QString path, QSize natural) : path_(std::move(path)), natural_(natural) {}

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        return fitted(natural_, size);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels, as QIcon asks for it.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        const qreal ratio = scale > 0 ? scale : 1.0;
        const QSize device = fitted(natural_ * ratio, size);
        if (device.isEmpty()) return QPixmap();
        const QString key = QStringLiteral("lorvane/icon/") + path_ + u'/' +
                            QString::number(device.width()) + u'x' +
                            QString::number(device.height());
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            pixmap = QPixmap::fromImage(renderSvg(path_, device, 1.0));
            QPixmapCache::insert(key, pixmap);
        }
        // Disabled and selected looks are the platform's own treatment of the picture.
        if (mode != QIcon::Normal) pixmap = QIcon(pixmap).pixmap(device, 1.0, mode, state);
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatio();
        const QPixmap pixmap = scaledPixmap(rect.size() * ratio, mode, state, ratio);
        const QSizeF shown = pixmap.deviceIndependentSize();
        painter->drawPixmap(
            QRectF(QRectF(rect).center() - QPointF(shown.width(), shown.height()) / 2, shown),
            pixmap, QRectF(pixmap.rect()));
    }

    QIconEngine *clone() const override { return new PictureIconEngine(path_, natural_); }

    QString key() const override { return QStringLiteral("lorvanepicture"); }

private:
    QString path_;
    QSize natural_;
};

// A menu icon of a 21 x 15 picture.
QIcon menuIcon(const QString &path) {
    return QIcon(new PictureIconEngine(path, QSize(kImageList1Width, kImageList1Height)));
}

} // namespace

QImage renderSvg(const QString &path, QSize size, qreal dpr) {
    const qreal ratio = dpr > 0 ? dpr : 1.0;
    const QSize pixels = size.isEmpty() ? QSize(1, 1) : (size * ratio).expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (renderer.isValid() && !size.isEmpty()) {
        QPainter painter(&image);
        // The painter works in device-independent pixels: the whole image is size.
        renderer.render(&painter, QRectF(QPointF(0, 0), image.deviceIndependentSize()));
    }
    return image;
}

QPixmap imageList1(int index, qreal dpr) {
    if (index < 0 || index >= kImageList1Count) return QPixmap();
    return cached(QStringLiteral("lorvane/imagelist1/%1").arg(index), makeIcon, index, dpr);
}

QIcon imageList1Icon(int index) {
    if (index < 0 || index >= kImageList1Count) return QIcon();
    return menuIcon(iconPath(index));
}

QPixmap optionsImageList(int index, qreal dpr) {
    if (index < 0 || index >= kOptionsIconCount) return QPixmap();
    return cached(QStringLiteral("lorvane/optionsimagelist/%1").arg(index), makeOptionsIcon, index,
                  dpr);
}

QPixmap imageList2(int index, qreal dpr) {
    const qreal ratio = ratioOrApplications(dpr);
    if (index < 0 || index >= kImageList2Count) {
        QPixmap blank(QSize(kImageList2Width, kImageList2Height) * ratio);
        blank.setDevicePixelRatio(ratio);
        blank.fill(Qt::transparent);
        return blank;
    }
    return cached(QStringLiteral("lorvane/imagelist2/%1").arg(index), makeMarker, index, ratio);
}

QPixmap editorImageList1(int index, qreal dpr) {
    if (index < 0 || index >= kEditorImageList1Count) return QPixmap();
    return cached(QStringLiteral("lorvane/editorlist1/%1").arg(index), makeEditorMenu, index, dpr);
}

QPixmap editorImageList2(int index, qreal dpr) {
    if (index < 0 || index >= kEditorImageList2Count) return QPixmap();
    return cached(QStringLiteral("lorvane/editorlist2/%1").arg(index), makeEditorHover, index, dpr);
}

QIcon editorImageList1Icon(int index) {
    if (index < 0 || index >= kEditorImageList1Count) return QIcon();
    return menuIcon(editorMenuPath(index));
}

} // namespace lorvane
