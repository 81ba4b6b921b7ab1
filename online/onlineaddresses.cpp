/*
 * Reads the online section of the settings and turns hosts into the program's service addresses.
 * read falls back to each default for a missing key and replaces a stored about link that webUrl
 * rejects with the default. It also hands readInt a minimum and maximum for the probe time limit.
 * hostUrl accepts only a bare host with an optional port, and announcementAddress and helpAddress
 * are built on it, both empty for a bad host.
 */
#include "onlineaddresses.h"

#include "settingskeys.h"

namespace lorvane {

OnlineSettings OnlineSettings::read() {
    auto s = settings::open();
    s->beginGroup(QString::fromLatin1(settings::OnlineGroup));
    OnlineSettings o;
    o.probeAddress =
        settings::readText(*s, settings::ProbeAddressKey, settings::DefaultProbeAddress);
    o.announcementHost =
        settings::readText(*s, settings::AnnouncementHostKey, settings::DefaultAnnouncementHost);
    o.helpHost = settings::readText(*s, settings::HelpHostKey, settings::DefaultHelpHost);
    o.aboutAddress =
        settings::readText(*s, settings::AboutAddressKey, settings::DefaultAboutAddress);
    // A link that is no web address would hand anything to the desktop's opener.
    if (!webUrl(o.aboutAddress).isValid())
        o.aboutAddress = QString::fromLatin1(settings::DefaultAboutAddress);
    o.probeTimeLimitMs =
        settings::readInt(*s, settings::ProbeTimeLimitKey, settings::DefaultProbeTimeLimit,
                          settings::MinProbeTimeLimit, settings::MaxProbeTimeLimit);
    return o;
}

QUrl hostUrl(const QString &host) {
    const QString h = host.trimmed();
    if (h.isEmpty()) return {};
    const QUrl url(QStringLiteral("http://") + h + QLatin1Char('/'), QUrl::StrictMode);
    // Anything beyond host and port (a path, a query, a user, a second scheme) is not a host.
    if (!url.isValid() || url.host().isEmpty() || url.path() != QStringLiteral("/") ||
        url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return {};
    return url;
}

QUrl webUrl(const QString &address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    if (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))
        return {};
    return url;
}

namespace {
QString addressOnHost(const QString &host, const char *path) {
    const QUrl url = hostUrl(host);
    if (!url.isValid()) return {};
    return url.adjusted(QUrl::RemovePath).toString() + QString::fromLatin1(path);
}
} // namespace

QString announcementAddress(const QString &host, const QString &query) {
    const QString base = addressOnHost(host, AnnouncementPath);
    // The query is appended unencoded, and an empty base stays empty rather than becoming a bare
    // query.
    return base.isEmpty() ? base : base + query;
}

QString helpAddress(const QString &host) {
    return addressOnHost(host, HelpPath);
}

bool isVersionNotice(const QString &address) {
    return address.contains(QLatin1String("newversionp.html"), Qt::CaseSensitive) ||
           address.contains(QLatin1String("newversionh.html"), Qt::CaseSensitive);
}

} // namespace lorvane
