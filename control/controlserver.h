#pragma once
// The HTTP and WebSocket server of the remote control: the phone page, the state, the
// commands, and a state feed to every WebSocket client. Every request but the page needs the
// token; a request for another host, an oversized one, one client too many or one command too
// fast is refused before anything runs. Commands run through queued calls on the thread of the
// server (the GUI thread), never inside the socket's own handlers.

#include "access.h"
#include "commandtable.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <memory>

class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;
class QTimer;
class QWebSocket;

namespace lorvane::control {

class HttpFront;
class Listener;
class WsClient;

struct ServerConfig {
    quint16 port = 0;         // 0: any free port (tests)
    bool allowOthers = false; // all interfaces instead of 127.0.0.1 only
    QByteArray token;
};

class ControlServer : public QObject {
    Q_OBJECT
public:
    ControlServer(const CommandTable &table, QObject *parent = nullptr);
    ~ControlServer() override;

    // Starts (or restarts) listening. False, with errorString(), when the port cannot be had.
    bool start(const ServerConfig &config);
    void stop();
    bool isListening() const;
    quint16 port() const;
    QString errorString() const { return error_; }
    const HostCheck &hosts() const { return hosts_; }
    int clientCount() const { return clients_; }

    // Looks at the state now and sends it to the clients if it changed (as the poll does);
    // whether it did.
    bool checkState();

    // Called by the listener and the HTTP front.
    void handle(const QHttpServerRequest &request, std::shared_ptr<QHttpServerResponder> responder,
                QTcpSocket *socket);
    void socketOpened() { ++clients_; }
    void socketClosed() { --clients_; }
    const ServerConfig &config() const { return config_; }

signals:
    // Each time a state message goes out to a WebSocket client (for tests and benchmarks).
    void stateSent();

private:
    void acceptWebSockets();
    void wsMessage(WsClient *client, const QString &text);
    void runCommand(const QString &name, const QJsonValue &value, bool local,
                    std::function<void(const Outcome &)> done);
    void sendState(WsClient *client);

    const CommandTable &table_;
    ServerConfig config_;
    HostCheck hosts_;
    QString error_;
    int clients_ = 0;
    std::unique_ptr<HttpFront> http_;
    QPointer<Listener> listener_;
    QList<QPointer<WsClient>> ws_;
    RateLimits rates_;
    QTimer *poll_ = nullptr;
    QJsonObject lastState_;
};

} // namespace lorvane::control
