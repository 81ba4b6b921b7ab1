#include "phonepage.h"

#include "resourceunit.h"

#include <QFile>
#include <QRegularExpression>

namespace lorvane::control {

QByteArray phonePage() {
    // Every {{TEXT}} of the page is replaced by the translation of TEXT; all of them stand
    // where HTML text or an attribute value goes, so escaping for HTML is enough.
    static const QByteArray page = [] {
        QFile f(QStringLiteral(":/control/phone.html"));
        if (!f.open(QIODevice::ReadOnly)) return QByteArray();
        QString html = QString::fromUtf8(f.readAll());
        static const QRegularExpression placeholder(QStringLiteral("\\{\\{([^}]+)\\}\\}"));
        QString out;
        qsizetype at = 0;
        for (const QRegularExpressionMatch &m : placeholder.globalMatch(html)) {
            out += QStringView(html).mid(at, m.capturedStart() - at);
            out += tr(m.captured(1).toUtf8().constData()).toHtmlEscaped();
            at = m.capturedEnd();
        }
        out += QStringView(html).mid(at);
        return out.toUtf8();
    }();
    return page;
}

} // namespace lorvane::control
