#pragma once
// The online services' addresses, built from the settings: the probe address, the
// announcement request, the help page and the about box's link. No window and no network.

#include <QString>
#include <QUrl>

namespace lorvane {

inline constexpr const char *AnnouncementPath = "/lorvane/cgi/lv2.cgi";
inline constexpr const char *HelpPath = "/help/";
// The help page shipped with the program, shown while no help host is set.
inline constexpr const char *LocalHelpAddress = "qrc:/help/index.html";

struct OnlineSettings {
    QString probeAddress;     // empty: probing is off
    QString announcementHost; // empty: no announcement
    QString helpHost;         // empty: the shipped help page
    QString aboutAddress;
    int probeTimeLimitMs = 0;

    // The stored settings, each missing one at its default.
    static OnlineSettings read();
};

// A host as the settings give it ("name" or "name:port", no scheme, path or user), or an
// invalid URL for anything else.
QUrl hostUrl(const QString &host);
// An http or https address with a host, or an invalid URL.
QUrl webUrl(const QString &address);
// "http://HOST/lorvane/cgi/lv2.cgi" followed by the query exactly as given; empty for a
// blank or malformed host.
QString announcementAddress(const QString &host, const QString &query);
// "http://HOST/help/"; empty for a blank or malformed host.
QString helpAddress(const QString &host);
// Whether an address is one of the server's version-notice pages (exact letter case).
bool isVersionNotice(const QString &address);

} // namespace lorvane
