#pragma once
// Printing a display page: the document laid out in pages of the printer's paper, each page
// with a header and a footer line whose codes are expanded, as the engine's page setup does:
// &w page title, &u page address, &d date (short format), &p page number, &P page count,
// && an ampersand, &b separating the left, centred and right parts (one &b: left and right).

#include <QString>

#include <memory>

class QPrinter;
class QTextDocument;

namespace lorvane {

struct PrintFields {
    QString title;
    QString address;
    QString date;
    int page = 1;
    int pages = 1;
};

struct PrintLine {
    QString left;
    QString centre;
    QString right;
    bool operator==(const PrintLine &) const = default;
};

PrintLine expandPrintCodes(const QString &pattern, const PrintFields &fields);

class PagePrinter {
public:
    // Lays out a copy of doc for the printer's paper and margins; fields give title, address
    // and date, the page numbers are filled in per page.
    PagePrinter(const QTextDocument &doc, QPrinter *printer, const PrintFields &fields,
                const QString &headerPattern, const QString &footerPattern);
    ~PagePrinter();

    int pageCount() const;
    PrintLine header(int page) const;
    PrintLine footer(int page) const;
    // Prints the pages (the printer's page range, if it has one). A mirrored or turned page
    // prints its text mirrored or turned within each page's body.
    void print(bool mirror, bool turn) const;

private:
    PrintFields fieldsFor(int page) const;

    std::unique_ptr<QTextDocument> m_doc;
    QPrinter *m_printer;
    PrintFields m_fields;
    QString m_header;
    QString m_footer;
    double m_scale = 1;      // printer pixels per document pixel
    double m_lineHeight = 0; // of the header and footer, in document pixels
    double m_bodyHeight = 0; // of a page's text, in document pixels
};

} // namespace lorvane
