/*
 * Builds the HTML page shown on the displays from a script: header lines, the font lines, footer
 * lines, a body tag with optional mirror and rotate filters, one line per script line ending in a
 * break, then trailing breaks and the closing tags. The header leaves a style rule open that the
 * font lines and the footer close, so they must follow in that order. pageVariants turns the
 * mirror and rotate switches and their target choices into flags for the local page and for the
 * remote page.
 */
#include "pagebuilder.h"

#include <QLocale>

namespace lorvane {

namespace {

// These match the order of the choices Local, Remote and Both in the options dialog's mirror and
// rotate groups.
constexpr int TargetLocal = 0;
constexpr int TargetRemote = 1;
constexpr int TargetBoth = 2;

QString fontFamilyLine(const QString &face) {
    return QStringLiteral("font-family: ") + face + QLatin1Char(';');
}

QString fontSizeLine(int points) {
    // The number is written in pixels; for example, 24 gives "font-size: 24px;".
    return QStringLiteral("font-size: ") + QString::number(points) + QStringLiteral("px;");
}

bool targetsLocal(int target) {
    return target == TargetLocal || target == TargetBoth;
}
bool targetsRemote(int target) {
    return target == TargetRemote || target == TargetBoth;
}

} // namespace

// The last line opens the "body,td,th" rule that the font lines and footerLines() complete;
// buildPage replaces the title text in these lines with the script's path.
QStringList headerLines() {
    return {
        QStringLiteral("<!DOCTYPE"),
        QStringLiteral("html"),
        QStringLiteral("PUBLIC"),
        QStringLiteral("\"-//W3C//DTD XHTML 1.0 Transitional//EN\""),
        QStringLiteral("\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"),
        QStringLiteral("<html"),
        QStringLiteral("xmlns=\"http://www.w3.org/1999/xhtml\""),
        QStringLiteral(">"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" "),
        QStringLiteral("content=\"text/html; "),
        QStringLiteral("charset=utf-8\" "),
        QStringLiteral("/>"),
        QStringLiteral("<title>Untitled Document</title>"),
        QStringLiteral("<style type=\"text/css\">"),
        QStringLiteral("<!--"),
        QStringLiteral("body,td,th {\t"),
    };
}

// The first line adds the text colour and the next one closes the rule that headerLines() opened;
// the final empty string gives an empty line.
QStringList footerLines() {
    return {
        QStringLiteral("\tcolor: #FFFFFF;"),
        QStringLiteral("}"),
        QStringLiteral("body {"),
        QStringLiteral("\tbackground-color: "),
        QStringLiteral("#000000;"),
        QStringLiteral("}"),
        QStringLiteral("-->"),
        QStringLiteral("</style></head>"),
        QString(),
    };
}

// Both filters share one filter property, separated by spaces, when mirror and rotate are both on.
QString bodyTag(bool mirror, bool rotate) {
    if (!mirror && !rotate) return QStringLiteral("<body>");
    QString filter;
    if (mirror) filter += QStringLiteral(" progid:DXImageTransform.Microsoft.BasicImage(mirror=1)");
    if (rotate)
        filter += QStringLiteral(" progid:DXImageTransform.Microsoft.BasicImage(rotation=2)");
    return QStringLiteral("<body style=\"filter:") + filter + QStringLiteral("\">");
}

QStringList buildPage(const QStringList &scriptlines, const QStringList &table, bool mirror,
                      bool rotate, const PageOptions &options, const ConvertProgress &progress) {
    QStringList body = scriptlines;
    // The character conversion works on a copy, so the caller's script lines stay unchanged.
    convertChars(ConvertDirection::Forward, body, table, progress);

    const QStringList header = headerLines();
    const QStringList footer = footerLines();
    constexpr int trailingBreaks = 11;

    QStringList page;
    // Header, two font lines, footer, body tag, body lines, trailing breaks and the closing line.
    page.reserve(header.size() + 2 + footer.size() + 1 + body.size() + trailingBreaks + 1);
    const QString untitled = QStringLiteral("Untitled Document");
    // A path is text, not markup: "<" or "&" in a file name must not end the title.
    const QString title = options.scriptfile.toHtmlEscaped();
    // Each header line is copied because replace changes the string it is called on; only the
    // title line contains the text that is replaced.
    for (QString line : header)
        page.append(line.replace(untitled, title));
    page.append(fontFamilyLine(options.fontFace));
    page.append(fontSizeLine(options.fontPoints));
    page.append(footer);
    page.append(bodyTag(mirror, rotate));

    const QString br = QStringLiteral("<br>");
    const QLocale locale = QLocale::system();
    for (QString &line : body) {
        // Upper-casing follows the rules of the system's locale.
        if (options.allcaps) line = locale.toUpper(line);
        line += br;
        // body is a local copy that is not used again, so each finished line can be moved into the
        // page.
        page.append(std::move(line));
    }

    for (int i = 0; i < trailingBreaks; ++i)
        page.append(QStringLiteral("<BR>"));
    page.append(QStringLiteral("</body></html>"));
    return page;
}

// Gives a page with the header, the font lines and the footer and no script lines; here the size
// line comes before the family line.
QStringList startPage(const QString &face, int points) {
    QStringList page = headerLines();
    page.append(fontSizeLine(points));
    page.append(fontFamilyLine(face));
    page.append(footerLines());
    page.append(QStringLiteral("</body></html>"));
    return page;
}

// For example, with mirroron set, mtype 1 (Remote) and remoteVisible true, mainMirror is false and
// remoteMirror is true. The remote flags are assigned only when remoteVisible is true; otherwise
// they keep the values PageVariants starts with.
PageVariants pageVariants(bool mirroron, bool rotateon, int mtype, int rtype, bool remoteVisible) {
    PageVariants v;
    v.mainMirror = mirroron && targetsLocal(mtype);
    v.mainRotate = rotateon && targetsLocal(rtype);
    v.buildRemote = remoteVisible;
    if (remoteVisible) {
        v.remoteMirror = mirroron && targetsRemote(mtype);
        v.remoteRotate = rotateon && targetsRemote(rtype);
    }
    return v;
}

} // namespace lorvane
