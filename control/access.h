#pragma once
// Who may use the remote control: the token, the host names a request may address, and the
// limits on how much and how fast one client may ask.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace lorvane::control {

// Limits of the servers.
inline constexpr qint64 MaxBodyBytes = 16 * 1024;    // an HTTP request body
inline constexpr qint64 MaxHeadBytes = 8 * 1024;     // an HTTP request line and headers
inline constexpr qint64 MaxMessageBytes = 16 * 1024; // a WebSocket or OSC message
inline constexpr int MaxClients = 32;                // connections at once
inline constexpr int MaxCommandsPerSecond = 200;     // per client
inline constexpr int IdleLimitMs = 10000;            // a connection that sends nothing is dropped
inline constexpr int StateIntervalMs = 50;           // at most 20 state messages a second
inline constexpr qint64 MaxQueuedBytes = 256 * 1024; // unsent data before a client is dropped

// A new token: 24 bytes (192 bits) from the system's cryptographic source, base64url.
QString newToken();
// Compares in time independent of where the two differ.
bool sameToken(const QByteArray &given, const QByteArray &expected);

// The names a request's Host header may carry: "NAME:PORT" in lower case for the loopback
// names, and with other devices allowed for this machine's name and every address of its
// interfaces. A page served from anywhere else (DNS rebinding) is refused by its Host.
class HostCheck {
public:
    void setup(quint16 port, bool allowOthers);
    bool allows(const QByteArray &hostHeader) const;
    // An Origin header "http://HOST:PORT" of a page this server served.
    bool allowsOrigin(const QByteArray &origin) const;
    // The addresses the phone can use ("http://ADDRESS:PORT/"), loopback ones last.
    QStringList addresses() const;

private:
    void collect() const;

    quint16 port_ = 0;
    bool allowOthers_ = false;
    // The machine's addresses change (a network comes or goes): a name not found is looked
    // for again in a fresh list, at most every few seconds.
    mutable QStringList hosts_;
    mutable QStringList addresses_;
    mutable QElapsedTimer collected_;
};

// At most MaxCommandsPerSecond in any second: a bucket of that many that refills over a second.
class RateLimit {
public:
    RateLimit();
    // Takes one; false when none is left.
    bool take();

private:
    double tokens_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
};

// A rate limit for each sender (an address, or an address and port). Bounded: a flood of
// senders cannot grow the table without end.
class RateLimits {
public:
    // Takes one from the sender's bucket; false when none is left.
    bool take(const QString &sender);
    void clear() { limits_.clear(); }

private:
    QHash<QString, RateLimit> limits_;
};

} // namespace lorvane::control
