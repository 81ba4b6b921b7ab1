/*
 * Implements the remote control's access checks: random tokens and their comparison, the Host and
 * Origin check, and per-sender token buckets. HostCheck::setup stores the port and the allowOthers
 * choice and fills the host and address lists, so it must run before allows or addresses give
 * anything useful. allows refreshes those lists on its own when a name is missing. RateLimits
 * keeps one RateLimit bucket per sender string and creates it on first use.
 */
#include "access.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QRandomGenerator>

namespace lorvane::control {

QString newToken() {
    // 24 bytes are exactly six 32-bit words, so fillRange covers the whole buffer; unpadded
    // base64url then gives 32 characters.
    QByteArray bytes(24, Qt::Uninitialized);
    // QRandomGenerator::system() reads the operating system's cryptographic source.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / 4);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool sameToken(const QByteArray &given, const QByteArray &expected) {
    // An empty expected token matches nothing, an empty given one included.
    if (expected.isEmpty()) return false;
    // Every byte of the longer one is looked at; a length difference counts as a difference.
    const qsizetype n = std::max(given.size(), expected.size());
    unsigned diff = given.size() == expected.size() ? 0 : 1;
    for (qsizetype i = 0; i < n; ++i) {
        const auto a = i < given.size() ? uchar(given[i]) : uchar(0);
        const auto b = i < expected.size() ? uchar(expected[i]) : uchar(0);
        // Any differing bit stays set in diff, and the loop never exits early.
        diff |= unsigned(a ^ b);
    }
    return diff == 0;
}

namespace {
// IPv6 addresses are bracketed, as a Host header writes them before the port.
QString hostPart(const QHostAddress &a) {
    return a.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + a.toString() + u']'
                                                         : a.toString();
}
} // namespace

void HostCheck::setup(quint16 port, bool allowOthers) {
    port_ = port;
    allowOthers_ = allowOthers;
    collect();
}

void HostCheck::collect() const {
    collected_.start();
    const bool allowOthers = allowOthers_;
    const QString p = u':' + QString::number(port_);
    QStringList loopback{QStringLiteral("127.0.0.1"), QStringLiteral("localhost"),
                         QStringLiteral("[::1]")};
    hosts_.clear();
    addresses_.clear();
    if (allowOthers) {
        const QString name = QHostInfo::localHostName().toLower();
        if (!name.isEmpty()) {
            hosts_ << name + p << name + QStringLiteral(".local") + p;
        }
        for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
            if (a.isLoopback() || a.isLinkLocal()) continue;
            // The part after '%' (an IPv6 scope) is cut off, so the entry can match a Host header
            // that carries no scope.
            const QString h = hostPart(QHostAddress(a.toString().section(u'%', 0, 0)));
            hosts_ << h.toLower() + p;
            // Only IPv4 addresses are offered to phones; IPv6 ones are only accepted as Host
            // values.
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                addresses_ << QStringLiteral("http://") + h + p + u'/';
        }
    }
    // The loopback names are always allowed, whatever allowOthers is.
    for (const QString &h : loopback)
        hosts_ << h + p;
    addresses_ << QStringLiteral("http://127.0.0.1") + p + u'/';
}

bool HostCheck::allows(const QByteArray &hostHeader) const {
    const QString host = QString::fromLatin1(hostHeader.trimmed()).toLower();
    if (hosts_.contains(host)) return true;
    // Without other devices the lists never change, so a miss is final. Otherwise a miss collects
    // again, at most once every 5000 ms.
    if (!allowOthers_ || (collected_.isValid() && collected_.elapsed() < 5000)) return false;
    collect();
    return hosts_.contains(host);
}

bool HostCheck::allowsOrigin(const QByteArray &origin) const {
    const QByteArray prefix = "http://";
    return origin.startsWith(prefix) && allows(origin.mid(prefix.size()));
}

QStringList HostCheck::addresses() const {
    return addresses_;
}

// The bucket starts full, so a new client may send MaxCommandsPerSecond commands at once.
RateLimit::RateLimit() : tokens_(MaxCommandsPerSecond) {
    clock_.start();
}

bool RateLimit::take() {
    const qint64 now = clock_.nsecsElapsed();
    const double elapsed = double(now - last_) / 1e9;
    last_ = now;
    // The refill is proportional to the time since the last call. For example, 0.5 s adds 100
    // tokens, capped at 200. A refused call also moves last_.
    tokens_ = std::min(double(MaxCommandsPerSecond), tokens_ + elapsed * MaxCommandsPerSecond);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
}

bool RateLimits::take(const QString &sender) {
    // Past 128 senders the whole table is dropped, which refills every bucket; this bounds its
    // size.
    if (limits_.size() > 4 * MaxClients) limits_.clear();
    return limits_[sender].take();
}

} // namespace lorvane::control
