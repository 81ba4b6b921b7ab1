#include "resourceunit.h"

#include <QDir>
#include <QFileInfo>
#include <clocale>
#include <cstring>
#include <libintl.h>
#include <string_view>

namespace lorvane {

// The version number is defined once; the status line's text shows the same one.
static_assert(std::string_view(res::VersionText).ends_with(res::VersionNumber));

namespace {
constexpr const char *kDomain = "lorvane";
}

void initTranslations(const QString &executableDir) {
    // gettext ignores LANGUAGE while LC_MESSAGES is the plain C locale; C.UTF-8 lets the
    // operator's LANGUAGE choice through without changing anything else.
    const char *current = std::setlocale(LC_MESSAGES, nullptr);
    if (!current || !std::strcmp(current, "C") || !std::strcmp(current, "POSIX"))
        std::setlocale(LC_MESSAGES, "C.UTF-8");

    QString dir = executableDir + QStringLiteral("/locale");
    if (!QFileInfo(dir).isDir())
        dir = QDir::cleanPath(executableDir + QStringLiteral("/../share/locale"));
    bindtextdomain(kDomain, QFile::encodeName(dir).constData());
    bind_textdomain_codeset(kDomain, "UTF-8");
}

QString tr(const char *msgid) {
    return QString::fromUtf8(dgettext(kDomain, msgid));
}

} // namespace lorvane
