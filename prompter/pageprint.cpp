/*
 * Prints a cloned QTextDocument page by page. The constructor scales screen pixels to printer
 * resolution and lays out the copy in pages short enough to leave a header and footer band.
 * expandPrintCodes splits a pattern at &b, then expandCodes fills in each part from the per-page
 * fields of fieldsFor. print draws each page's two lines, then translates and clips the painter so
 * the layout paints only that page's slice, flipped if asked.
 */
#include "pageprint.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>

namespace lorvane {

namespace {

// Scans one part left to right; a trailing lone & is kept, and an unknown code such as &x is
// copied through unchanged.
QString expandCodes(const QString &text, const PrintFields &f) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i].unicode()) {
        case u'w':
            out += f.title;
            break;
        case u'u':
            out += f.address;
            break;
        case u'd':
            out += f.date;
            break;
        case u'p':
            out += QString::number(f.page);
            break;
        case u'P':
            out += QString::number(f.pages);
            break;
        case u'&':
            out += u'&';
            break;
        default:
            out += u'&';
            out += text[i];
            break;
        }
    }
    return out;
}

// The header and footer type, in document pixels.
QFont lineFont() {
    QFont f = QGuiApplication::font();
    f.setPixelSize(12);
    return f;
}

} // namespace

// Splitting comes before expansion, so an &b that a field value brings in never splits the line.
PrintLine expandPrintCodes(const QString &pattern, const PrintFields &fields) {
    // "&&" is an ampersand, never the start of a separator.
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'&' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == u'b') {
                parts << part;
                part.clear();
                ++i;
                continue;
            }
            // The pair is copied whole, leaving its escape for expandCodes.
            part += pattern[i];
            part += pattern[++i];
            continue;
        }
        part += pattern[i];
    }
    parts << part;
    PrintLine line;
    line.left = expandCodes(parts.value(0), fields);
    // For example "A&bB&bC&bD" gives four parts: left A, centre B, right "CD"; with no &b the
    // whole pattern goes left.
    if (parts.size() == 2) {
        line.right = expandCodes(parts[1], fields);
    } else if (parts.size() >= 3) {
        line.centre = expandCodes(parts[1], fields);
        line.right = expandCodes(parts.mid(2).join(QString()), fields);
    }
    return line;
}

PagePrinter::PagePrinter(const QTextDocument &doc, QPrinter *printer, const PrintFields &fields,
                         const QString &headerPattern, const QString &footerPattern)
    : m_doc(doc.clone()), m_printer(printer), m_fields(fields), m_header(headerPattern),
      m_footer(footerPattern) {
    // The page is laid out in the pixels it has on screen and scaled onto the paper, so the
    // print keeps the display's proportions.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double screenDpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // E.g. a 600 dpi printer and a 96 dpi screen give a scale of 6.25, so a 4800-pixel page lays
    // out 768 document pixels wide.
    m_scale = printer->logicalDpiY() / (screenDpi > 0 ? screenDpi : 96.0);
    const double width = printer->width() / m_scale;
    const double height = printer->height() / m_scale;
    // Each band is twice lineFont's height; the body gets what is left, at least one pixel, so
    // setPageSize never sees zero.
    m_lineHeight = QFontMetricsF(lineFont()).height() * 2;
    m_bodyHeight = std::max(1.0, height - 2 * m_lineHeight);
    m_doc->setPageSize(QSizeF(width, m_bodyHeight));
}

PagePrinter::~PagePrinter() = default;

int PagePrinter::pageCount() const {
    return std::max(1, m_doc->pageCount());
}

PrintFields PagePrinter::fieldsFor(int page) const {
    PrintFields f = m_fields;
    f.page = page;
    f.pages = pageCount();
    return f;
}

PrintLine PagePrinter::header(int page) const {
    return expandPrintCodes(m_header, fieldsFor(page));
}

PrintLine PagePrinter::footer(int page) const {
    return expandPrintCodes(m_footer, fieldsFor(page));
}

void PagePrinter::print(bool mirror, bool turn) const {
    const int pages = pageCount();
    // A page of 0 means no range is set; e.g. a range from 3 to 9 on a 5-page document prints
    // pages 3 to 5.
    const int first = m_printer->fromPage() > 0 ? std::clamp(m_printer->fromPage(), 1, pages) : 1;
    const int last =
        m_printer->toPage() > 0 ? std::clamp(m_printer->toPage(), first, pages) : pages;
    QPainter painter(m_printer);
    if (!painter.isActive()) return;
    painter.scale(m_scale, m_scale);
    painter.setFont(lineFont());
    painter.setPen(Qt::black);
    const double width = m_doc->pageSize().width();
    const QRectF headerRect(0, 0, width, m_lineHeight);
    const QRectF footerRect(0, m_lineHeight + m_bodyHeight, width, m_lineHeight);
    const auto drawLine = [&painter](const QRectF &rect, const PrintLine &line, int valign) {
        painter.drawText(rect, Qt::AlignLeft | valign, line.left);
        painter.drawText(rect, Qt::AlignHCenter | valign, line.centre);
        painter.drawText(rect, Qt::AlignRight | valign, line.right);
    };
    for (int page = first; page <= last; ++page) {
        // The painter already starts on the first sheet, so only later pages ask for a new one.
        if (page > first) m_printer->newPage();
        drawLine(headerRect, header(page), Qt::AlignTop);
        drawLine(footerRect, footer(page), Qt::AlignBottom);

        painter.save();
        painter.translate(0, m_lineHeight);
        const QRectF body(0, 0, width, m_bodyHeight);
        painter.setClipRect(body);
        if (mirror || turn) {
            painter.translate(body.center());
            // Mirror alone flips x; turn alone flips both axes, a half turn; both together flip
            // only y.
            painter.scale(mirror != turn ? -1 : 1, turn ? -1 : 1);
            painter.translate(-body.center());
        }
        // Shifting up by the earlier pages brings this page's slice under the body; page 3 with a
        // 900-pixel body starts at 1800.
        const double top = (page - 1) * m_bodyHeight;
        painter.translate(0, -top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, top, width, m_bodyHeight);
        context.palette.setColor(QPalette::Text, Qt::black);
        m_doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

} // namespace lorvane
