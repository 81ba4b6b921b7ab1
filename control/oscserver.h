#pragma once
// The remote control over OSC (UDP): /lorvane/COMMAND [token] [value] runs a command,
// /lorvane/state asks for the state, answered to the sender as /lorvane/state/FIELD messages.
// With other devices allowed every message must carry the token as its first argument; a
// message with a wrong or missing token is ignored. A refused command is answered with
// /lorvane/error and the reason.

#include "access.h"
#include "commandtable.h"

#include <QHostAddress>
#include <QObject>

class QUdpSocket;

namespace lorvane::control {

class OscServer : public QObject {
    Q_OBJECT
public:
    OscServer(const CommandTable &table, QObject *parent = nullptr);

    bool start(quint16 port, bool allowOthers, const QByteArray &token);
    void stop();
    bool isListening() const;
    quint16 port() const;
    QString errorString() const { return error_; }

signals:
    // After each datagram is handled (for tests and benchmarks).
    void handled();
    // After a command ran (refused or not), so the state feed can look at once.
    void commandRan();

private:
    void readPending();
    void handleDatagram(const QByteArray &data, const QHostAddress &from, quint16 fromPort);
    void sendState(const QHostAddress &to, quint16 port);
    void send(const QByteArray &datagram, const QHostAddress &to, quint16 port);

    const CommandTable &table_;
    QUdpSocket *socket_ = nullptr;
    bool allowOthers_ = false;
    QByteArray token_;
    QString error_;
    RateLimits rates_;
};

// An OSC message of `path` with the arguments (int, bool, double, string or a string list),
// serialised; for replies, tests and benchmarks.
QByteArray oscMessage(const char *path, const QVariantList &arguments);
// The path and arguments of an OSC datagram; false when it is not one.
bool parseOsc(const QByteArray &datagram, QByteArray &path, QVariantList &arguments);

} // namespace lorvane::control
