#pragma once
// The display page: the HTML document a display shows, built line by line from the script.

#include "specialchars.h"

#include <QString>
#include <QStringList>

namespace lorvane {

struct PageOptions {
    QString fontFace;    // display font face
    int fontPoints = 24; // display font size in whole points, written as px
    bool allcaps = false;
    QString scriptfile; // becomes the page title
};

// The 17 lines that open every page: document type, html and head start, content type,
// title "Untitled Document", and the style sheet up to the opening of the body,td,th rule.
QStringList headerLines();
// The 9 lines that follow the font rules: white text, black background, end of head.
QStringList footerLines();
// The body tag of one page variant; the filters turn the page left-right and by 180 degrees.
QString bodyTag(bool mirror, bool rotate);

// The page of a script for one variant. scriptlines are converted forward through table
// on a copy, so the caller's lines stay the script's own text and a rebuild never converts
// converted text again.
QStringList buildPage(const QStringList &scriptlines, const QStringList &table, bool mirror,
                      bool rotate, const PageOptions &options,
                      const ConvertProgress &progress = {});

// The empty black page shown before any script is loaded.
QStringList startPage(const QString &face, int points);

// Which variant each display gets. mtype and rtype: 0 Local, 1 Remote, 2 Both.
struct PageVariants {
    bool mainMirror = false;
    bool mainRotate = false;
    bool buildRemote = false; // false: the remote display keeps the page it shows
    bool remoteMirror = false;
    bool remoteRotate = false;
};

PageVariants pageVariants(bool mirroron, bool rotateon, int mtype, int rtype, bool remoteVisible);

} // namespace lorvane
