#pragma once
// Display pages for tests of the display: a page as the program builds it, and where its
// text shows in a picture of the view. Needs lorvane_pipeline_core.

#include "pagebuilder.h"

#include <QImage>
#include <QRect>
#include <QStringList>

namespace lorvanetest {

// A display page as the program builds it, in DejaVu Sans 24.
inline QStringList displayPage(const QStringList &script, bool mirror = false, bool turn = false) {
    lorvane::PageOptions options;
    options.fontFace = QStringLiteral("DejaVu Sans");
    options.fontPoints = 24;
    options.scriptfile = QStringLiteral("/home/op/script.txt");
    return lorvane::buildPage(script, {}, mirror, turn, options);
}

// Bounding box of the light pixels of an image.
inline QRect inkBox(const QImage &image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 128) box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace lorvanetest
