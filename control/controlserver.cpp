/*
 * Serves the remote control over HTTP and WebSocket on one port. Listener refuses a connection
 * past MaxClients; otherwise a Guard peeks at its raw bytes and refuses a wrong Host, an oversized
 * or chunked request or a bad upgrade before the HTTP layer parses anything. Requests that pass
 * reach handle() through HttpFront; upgrades reach acceptWebSockets(), which wraps each in a
 * WsClient that must send the token first. Commands from both paths are queued by runCommand(),
 * and each command or poll tick ends in checkState(), which pushes a changed state to
 * authenticated clients, each at most once per StateIntervalMs.
 */
#include "controlserver.h"

#include "phonepage.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

namespace lorvane::control {

using Status = QHttpServerResponder::StatusCode;

namespace {
// A compact {"error": message} body, shared by raw refusals, HTTP failures and WebSocket-free
// paths alike.
QByteArray errorJson(const QString &message) {
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), message}})
        .toJson(QJsonDocument::Compact);
}

// The command and value of a request {"command": NAME, "value": ...} as JSON parsed into doc;
// empty when it is one, else why not (`what` names the request in that answer).
QString readCommand(const QJsonDocument &doc, const QJsonParseError &error, const char *what,
                    QString &name, QJsonValue &value) {
    // A parse failure is reported first, with the offset, so the shape check below only sees
    // well-formed JSON.
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("malformed JSON: %1 at offset %2")
            .arg(error.errorString())
            .arg(error.offset);
    // On a non-object document, object() is empty, so the command lookup yields undefined; the
    // check below then refuses it.
    const QJsonValue command = doc.object().value(QStringLiteral("command"));
    if (!doc.isObject() || !command.isString())
        return QString::fromLatin1(what) +
               QStringLiteral(" must be an object with a \"command\" string");
    name = command.toString();
    // An absent "value" stays undefined, which the table's check treats like null: a toggle for
    // Bool, a refusal for Int.
    value = doc.object().value(QStringLiteral("value"));
    return {};
}

// Answers on the raw socket and closes it: for what is refused before the HTTP layer reads it.
void refuseRaw(QTcpSocket *s, int status, const char *reason, const QString &message) {
    const QByteArray body = errorJson(message);
    // A complete response written by hand, since the HTTP layer never gets to answer it.
    // disconnectFromHost closes only after the pending bytes are written.
    s->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
             "\r\nContent-Type: application/json\r\nContent-Length: " +
             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    s->disconnectFromHost();
}
} // namespace

// A connection's socket. The WebSocket layer answers an upgrade with headers for
// cross-origin reads; browsers do not consult them for WebSockets, but this server offers
// no cross-origin access at all, so they are taken out of that one answer.
class Connection : public QTcpSocket {
public:
    using QTcpSocket::QTcpSocket;
    void stripCorsFromHandshake() { strip_ = true; }

protected:
    qint64 writeData(const char *data, qint64 size) override {
        // Only the one write that follows stripCorsFromHandshake is filtered; every later write
        // passes through untouched.
        if (!strip_) return QTcpSocket::writeData(data, size);
        strip_ = false;
        const QByteArray in(data, size);
        QByteArray out;
        // Splitting on '\n' leaves each '\r' on its line, and chop(1) drops the '\n' added after
        // the last piece. For example, "A\r\nB" becomes "A\r\nB\n" and then "A\r\nB" again.
        for (const QByteArray &line : in.split('\n'))
            if (!line.toLower().startsWith("access-control-")) out += line + '\n';
        out.chop(1);
        const qint64 written = QTcpSocket::writeData(out.constData(), out.size());
        // The filtered buffer is shorter than the caller's, so a full write reports the caller's
        // size; otherwise the caller would see a short write and retry bytes already handled.
        return written == out.size() ? size : written;
    }

private:
    bool strip_ = false;
};

// Watches the bytes of one connection before the HTTP layer reads them: the head of each
// request (Host, body length, a WebSocket upgrade's path and Origin) and the body's length.
// The HTTP layer reads everything available each time, so what is available here is new.
class Guard : public QObject {
public:
    // Parented to the socket, so the guard lives and dies with the connection; that pairs
    // socketOpened here with socketClosed in the destructor.
    Guard(Connection *socket, ControlServer *server)
        : QObject(socket), socket_(socket), server_(server) {
        server->socketOpened();
        idle_.setSingleShot(true);
        idle_.setInterval(IdleLimitMs);
        // A connection that sends nothing for IdleLimitMs is dropped; each arrival of bytes
        // restarts the timer in look().
        connect(&idle_, &QTimer::timeout, socket, &QTcpSocket::abort);
        idle_.start();
        // Connected before the HTTP layer connects, so this runs first.
        connect(socket, &QTcpSocket::readyRead, this, &Guard::look);
    }
    ~Guard() override {
        // server_ is a QPointer, so a guard outliving its server does not touch it.
        if (server_) server_->socketClosed();
    }

private:
    void look() {
        if (done_) return;
        idle_.start();
        // peek leaves the bytes for the HTTP layer, which reads them after this slot returns.
        QByteArray data = socket_->peek(socket_->bytesAvailable());
        while (!data.isEmpty() && !done_) {
            // Bytes of a body already announced are skipped, not parsed as a head. With
            // Content-Length 10 and 4 bytes arriving, bodyLeft_ drops to 6 and the next 6 bytes
            // are skipped too.
            if (bodyLeft_ > 0) {
                const qint64 n = std::min<qint64>(bodyLeft_, data.size());
                bodyLeft_ -= n;
                data.remove(0, n);
                continue;
            }
            head_ += data;
            data.clear();
            const qsizetype end = head_.indexOf("\r\n\r\n");
            // An unfinished head is measured as far as it has come.
            if ((end < 0 ? head_.size() : end) > MaxHeadBytes)
                return refuse(431, "Request Header Fields Too Large",
                              QStringLiteral("request head over %1 bytes").arg(MaxHeadBytes));
            if (end < 0) return;
            // Bytes after the blank line are the body or a pipelined next request; the loop
            // handles them with the bodyLeft_ that checkHead just set.
            data = head_.mid(end + 4);
            const QByteArray head = head_.left(end);
            head_.clear();
            checkHead(head);
        }
    }

    void checkHead(const QByteArray &head) {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        QByteArray host, origin, upgrade, length;
        int hosts = 0;
        bool chunked = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Only "name: value" lines count; names are compared in lower case.
            if (colon < 0) continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            if (name == "host") {
                host = value;
                ++hosts;
            } else if (name == "origin") {
                origin = value;
            } else if (name == "upgrade") {
                upgrade = value.toLower();
            } else if (name == "content-length") {
                length = value;
            } else if (name == "transfer-encoding") {
                chunked = true;
            }
        }
        // Exactly one Host header is required, so a missing or repeated one is refused like a
        // foreign host. A server already gone refuses everything too.
        if (hosts != 1 || !server_ || !server_->hosts().allows(host))
            return refuse(421, "Misdirected Request",
                          QStringLiteral("this server does not answer for host \"%1\"")
                              .arg(QString::fromLatin1(host)));
        // Any Transfer-Encoding is refused, because the guard can follow a body only by its
        // announced length.
        if (chunked)
            return refuse(411, "Length Required",
                          QStringLiteral("a request body needs a Content-Length"));
        bool ok = true;
        // No Content-Length means no body. Text that is not a number, or a negative one, is
        // malformed.
        const qint64 bodyBytes = length.isEmpty() ? 0 : length.toLongLong(&ok);
        if (!ok || bodyBytes < 0)
            return refuse(400, "Bad Request", QStringLiteral("malformed Content-Length"));
        if (bodyBytes > MaxBodyBytes)
            return refuse(
                413, "Payload Too Large",
                QStringLiteral("request bodies are limited to %1 bytes").arg(MaxBodyBytes));
        // An upgrade is checked here for path and Origin, before the WebSocket layer accepts it.
        if (upgrade == "websocket") {
            const QByteArray path = requestLine.value(1);
            if (path != "/ws" && !path.startsWith("/ws?"))
                return refuse(404, "Not Found", QStringLiteral("WebSockets are served on /ws"));
            // An empty Origin is let through, since clients other than browsers may send none. A
            // present one must match this server's page.
            if (!origin.isEmpty() && !server_->hosts().allowsOrigin(origin))
                return refuse(
                    403, "Forbidden",
                    QStringLiteral("WebSockets are accepted only from this server's page"));
            // From here on the WebSocket layer owns the connection and its time limits.
            socket_->stripCorsFromHandshake();
            done_ = true;
            idle_.stop();
            return;
        }
        // The body that follows this head is skipped by look() rather than read as the next head.
        bodyLeft_ = bodyBytes;
    }

    void refuse(int status, const char *reason, const QString &message) {
        done_ = true;
        idle_.stop();
        // The HTTP layer sees nothing of this connection any more, not even the rest of this
        // signal's delivery.
        disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
        // Discards what is already buffered, so nothing of the refused request reaches any reader.
        socket_->readAll();
        refuseRaw(socket_, status, reason, message);
        // A client that does not read the answer does not keep the connection.
        QTimer::singleShot(IdleLimitMs, socket_, &QTcpSocket::abort);
    }

    Connection *socket_;
    QPointer<ControlServer> server_;
    QTimer idle_;
    QByteArray head_;
    // Body bytes still to skip before the next request head begins.
    qint64 bodyLeft_ = 0;
    // Once set, look() ignores every later byte of this connection.
    bool done_ = false;
};

// Accepts connections up to the client limit, each watched by a guard.
class Listener : public QTcpServer {
public:
    explicit Listener(ControlServer *server) : server_(server) {}

protected:
    // The socket is parented to the listener, so it goes with the HTTP front that owns the
    // listener.
    void incomingConnection(qintptr descriptor) override {
        auto *s = new Connection(this);
        if (!s->setSocketDescriptor(descriptor)) {
            s->deleteLater();
            return;
        }
        // An excess connection is answered with 503 and never gets a guard, so it is not counted.
        // It is deleted on disconnect, or after IdleLimitMs if the client never closes.
        if (server_->clientCount() >= MaxClients) {
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            refuseRaw(s, 503, "Service Unavailable",
                      QStringLiteral("too many clients (at most %1)").arg(MaxClients));
            QTimer::singleShot(IdleLimitMs, s, &QObject::deleteLater);
            return;
        }
        // The guard counts the connection and watches it before the HTTP layer sees any of its
        // bytes.
        new Guard(s, server_);
        addPendingConnection(s); // QTcpServer announces it once this returns
    }

private:
    ControlServer *server_;
};

class HttpFront : public QAbstractHttpServer {
public:
    explicit HttpFront(ControlServer *server) : server_(server) {}

protected:
    // The responder is shared so that a queued command can answer after this call returns.
    // Returning true means every request counts as handled here, including unknown paths, which
    // handle() answers itself.
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override {
        server_->handle(request,
                        std::make_shared<QHttpServerResponder>(makeResponder(request, socket)),
                        socket);
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    ControlServer *server_;
};

// One WebSocket client: its token check, its rate, and its coalesced state messages.
class WsClient : public QObject {
public:
    // The client takes ownership of the socket, so deleting the client deletes the socket.
    WsClient(QWebSocket *socket, QObject *parent) : QObject(parent), ws(socket) {
        ws->setParent(this);
        authTimer.setSingleShot(true);
        pending.setSingleShot(true);
        pending.setTimerType(Qt::PreciseTimer);
    }
    QWebSocket *ws;
    bool authed = false;
    QTimer authTimer;
    QTimer pending; // a coalesced state message waiting for its turn
    RateLimit rate;
    // Invalid until the first state is sent, so the first send is never held back.
    QElapsedTimer sinceSent;
};

ControlServer::ControlServer(const CommandTable &table, QObject *parent)
    : QObject(parent), table_(table) {
    // The poll is started once a WebSocket client authenticates and stopped when the last one
    // leaves; it lets state changes not caused by commands reach clients.
    poll_ = new QTimer(this);
    poll_->setInterval(StateIntervalMs);
    connect(poll_, &QTimer::timeout, this, &ControlServer::checkState);
}

ControlServer::~ControlServer() {
    stop();
}

bool ControlServer::start(const ServerConfig &config) {
    // Stopping first lets start() serve as a restart, dropping every old client and connection.
    stop();
    config_ = config;
    auto http = std::make_unique<HttpFront>(this);
    auto *listener = new Listener(this);
    listener->setParent(http.get()); // goes with the front, listening or not
    listener->setMaxPendingConnections(MaxClients);
    const QHostAddress address = config.allowOthers ? QHostAddress(QHostAddress::Any)
                                                    : QHostAddress(QHostAddress::LocalHost);
    // On failure the local front is destroyed with its child listener, leaving the server stopped
    // with error_ set.
    if (!listener->listen(address, config.port)) {
        error_ = listener->errorString();
        return false;
    }
    error_.clear();
    // Uses the port actually bound, which differs from config.port when that is 0.
    hosts_.setup(listener->serverPort(), config.allowOthers);
    // The HTTP front connects to the listener only after listening succeeded.
    http->bind(listener);
    connect(http.get(), &QAbstractHttpServer::newWebSocketConnection, this,
            &ControlServer::acceptWebSockets);
    listener_ = listener;
    http_ = std::move(http);
    return true;
}

void ControlServer::stop() {
    // WebSocket clients are parented to the server, not to the front, so they are closed here
    // explicitly. The per-address rate counts are reset too.
    for (const QPointer<WsClient> &c : std::as_const(ws_))
        if (c) {
            c->ws->abort();
            c->deleteLater();
        }
    ws_.clear();
    poll_->stop();
    rates_.clear();
    http_.reset(); // the listener and its connections go with it
}

bool ControlServer::isListening() const {
    return listener_ && listener_->isListening();
}

quint16 ControlServer::port() const {
    return listener_ ? listener_->serverPort() : 0;
}

void ControlServer::runCommand(const QString &name, const QJsonValue &value, bool local,
                               std::function<void(const Outcome &)> done) {
    // Queued so the handler runs on a later turn of this object's event loop, never inside a
    // socket's own signal handler.
    QMetaObject::invokeMethod(
        this,
        [this, name, value, local, done = std::move(done)] {
            const Outcome outcome = table_.run(name, value, local);
            // The requester gets its answer before the state broadcast, so a WebSocket client sees
            // the result message before the state it caused.
            done(outcome);
            checkState();
        },
        Qt::QueuedConnection);
}

void ControlServer::handle(const QHttpServerRequest &request,
                           std::shared_ptr<QHttpServerResponder> responder, QTcpSocket *socket) {
    auto json = [responder](Status status, const QJsonObject &body) {
        responder->write(QJsonDocument(body), {{"Cache-Control", "no-store"}}, status);
    };
    auto fail = [responder](Status status, const QString &message) {
        responder->write(errorJson(message),
                         {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}},
                         status);
    };
    // The Host is checked again at the HTTP layer; a request that passed the guard's check is not
    // refused here.
    if (!hosts_.allows(request.value("Host")))
        return fail(Status::MisdirectedRequest, QStringLiteral("wrong host"));
    const QString path = request.url().path();
    const auto method = request.method();
    const bool get = method == QHttpServerRequest::Method::Get;
    // The page itself needs no token; the token arrives in the page's address and is used by the
    // page's own requests.
    if (path == QLatin1String("/")) {
        if (!get)
            return fail(Status::MethodNotAllowed, QStringLiteral("the page is read with GET"));
        return responder->write(phonePage(),
                                {{"Content-Type", "text/html; charset=utf-8"},
                                 {"Cache-Control", "no-store"},
                                 {"Referrer-Policy", "no-referrer"},
                                 {"X-Frame-Options", "DENY"},
                                 {"X-Content-Type-Options", "nosniff"}},
                                Status::Ok);
    }
    if (path == QLatin1String("/ws")) {
        // An upgrade is answered by the WebSocket layer once this returns.
        if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) return;
        return fail(Status::UpgradeRequired, QStringLiteral("/ws is for WebSocket connections"));
    }
    if (!path.startsWith(QLatin1String("/api/")))
        return fail(Status::NotFound, QStringLiteral("no such address: %1").arg(path));

    // The rate is charged per remote address before the token check, so requests with a wrong
    // token count against it too.
    if (!rates_.take(request.remoteAddress().toString()))
        return fail(
            Status::TooManyRequests,
            QStringLiteral("too many requests (at most %1 a second)").arg(MaxCommandsPerSecond));
    // A query token is the fallback; an Authorization Bearer header, when present, replaces it.
    QByteArray token = request.query().queryItemValue(QStringLiteral("token")).toUtf8();
    const QByteArray authorization = request.value("Authorization");
    if (authorization.startsWith("Bearer ")) token = authorization.mid(7).trimmed();
    if (!sameToken(token, config_.token))
        return responder->write(errorJson(QStringLiteral("missing or wrong token")),
                                {{"Content-Type", "application/json"},
                                 {"WWW-Authenticate", "Bearer"},
                                 {"Cache-Control", "no-store"}},
                                Status::Unauthorized);

    const bool local = request.remoteAddress().isLoopback();
    // The command runs later, so the answer is dropped if the connection has closed by then.
    QPointer<QTcpSocket> alive(socket);
    auto answer = [this, alive, json, fail](const Outcome &o) {
        if (!alive) return;
        if (o.ok())
            json(Status::Ok,
                 {{QStringLiteral("ok"), true}, {QStringLiteral("state"), table_.state()}});
        else
            fail(Status(int(o.refusal)), o.error);
    };
    // Strips "/api/": "/api/next" gives "next".
    const QString name = path.mid(5);
    if (name == QLatin1String("state")) {
        if (!get)
            return fail(Status::MethodNotAllowed, QStringLiteral("the state is read with GET"));
        return json(Status::Ok, table_.state());
    }
    if (name == QLatin1String("command")) {
        if (method != QHttpServerRequest::Method::Post)
            return fail(Status::MethodNotAllowed, QStringLiteral("commands are sent with POST"));
        // The body must be a JSON object with a "command" string and an optional "value".
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(request.body(), &error);
        QString command;
        QJsonValue value;
        if (QString why = readCommand(doc, error, "the body", command, value); !why.isEmpty())
            return fail(Status::BadRequest, why);
        return runCommand(command, value, local, answer);
    }
    if (!get)
        return fail(Status::MethodNotAllowed,
                    QStringLiteral("use GET /api/COMMAND or POST /api/command"));
    // An unknown name is refused here, since valueFromText needs the command's kind.
    const Command *c = table_.find(name);
    if (!c) return fail(Status::BadRequest, QStringLiteral("unknown command \"%1\"").arg(name));
    const QUrlQuery query = request.query();
    // Without a value item the text is null, which valueFromText turns into a null value.
    const QString value = query.hasQueryItem(QStringLiteral("value"))
                              ? query.queryItemValue(QStringLiteral("value"), QUrl::FullyDecoded)
                              : QString();
    runCommand(name, CommandTable::valueFromText(*c, value), local, answer);
}

void ControlServer::acceptWebSockets() {
    // Drains every upgrade that is waiting, since one signal may stand for several.
    while (http_ && http_->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = http_->nextPendingWebSocketConnection();
        if (!socket) break;
        auto *client = new WsClient(socket.release(), this);
        QWebSocket *ws = client->ws;
        // Caps what one message or frame may hold before it is buffered.
        ws->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
        ws->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
        // Every client, accepted or refused below, deletes itself once its socket disconnects.
        connect(ws, &QWebSocket::disconnected, client, &QObject::deleteLater);
        // The guard already checked the Origin on the raw request; a foreign one is closed here as
        // well and never joins ws_.
        if (!ws->origin().isEmpty() && !hosts_.allowsOrigin(ws->origin().toUtf8())) {
            ws->close(QWebSocketProtocol::CloseCodePolicyViolated,
                      QStringLiteral("foreign origin"));
            continue;
        }
        ws_.append(client);
        // A client that sends no token within IdleLimitMs is closed.
        connect(&client->authTimer, &QTimer::timeout, ws, [ws] {
            ws->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no token"));
        });
        client->authTimer.start(IdleLimitMs);
        connect(&client->pending, &QTimer::timeout, client, [this, client] { sendState(client); });
        connect(ws, &QWebSocket::textMessageReceived, client,
                [this, client](const QString &text) { wsMessage(client, text); });
        connect(ws, &QWebSocket::binaryMessageReceived, client, [client] {
            client->ws->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported,
                              QStringLiteral("text messages only"));
        });
        // A destroyed client's QPointer becomes null, so its entry is removed; with no clients
        // left the poll stops.
        connect(client, &QObject::destroyed, this, [this] {
            ws_.removeAll(nullptr);
            if (ws_.isEmpty()) poll_->stop();
        });
    }
}

void ControlServer::wsMessage(WsClient *client, const QString &text) {
    QWebSocket *ws = client->ws;
    if (!client->authed) {
        // The first message is the token, alone or as {"token": "..."}.
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        // A JSON object supplies its "token" field; any other text is taken as the token itself,
        // trimmed.
        const QString token =
            doc.isObject() ? doc.object().value(QStringLiteral("token")).toString() : text;
        if (!sameToken(token.trimmed().toUtf8(), config_.token)) {
            ws->close(QWebSocketProtocol::CloseCodePolicyViolated,
                      QStringLiteral("missing or wrong token"));
            return;
        }
        client->authed = true;
        client->authTimer.stop();
        // A change since the last look goes to every client, this one included; else this
        // one alone gets the state.
        if (!checkState()) sendState(client);
        // Restarting an already running poll keeps its interval.
        poll_->start();
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Read even from malformed JSON, where it is simply absent; when present it is echoed in the
    // reply so the client can pair answers with requests.
    const QJsonValue id = doc.object().value(QStringLiteral("id"));
    auto reply = [ws = QPointer<QWebSocket>(ws), id](const Outcome &o) {
        if (!ws) return;
        QJsonObject m{
            {QStringLiteral("type"), o.ok() ? QStringLiteral("result") : QStringLiteral("error")}};
        if (!id.isUndefined()) m.insert(QStringLiteral("id"), id);
        if (!o.ok()) {
            m.insert(QStringLiteral("status"), int(o.refusal));
            m.insert(QStringLiteral("error"), o.error);
        }
        ws->sendTextMessage(QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact)));
    };
    // The WebSocket rate is kept per client, not per address as for HTTP.
    if (!client->rate.take())
        return reply(Outcome::refuse(
            Refusal(429),
            QStringLiteral("too many commands (at most %1 a second)").arg(MaxCommandsPerSecond)));
    QString command;
    QJsonValue value;
    if (QString why = readCommand(doc, error, "a message", command, value); !why.isEmpty())
        return reply(Outcome::refuse(Refusal::BadRequest, why));
    // The local-only rule uses the peer's address, as the HTTP path does.
    runCommand(command, value, ws->peerAddress().isLoopback(), reply);
}

bool ControlServer::checkState() {
    // With no clients there is no one to tell, and lastState_ is left as it is.
    if (ws_.isEmpty()) return false;
    QJsonObject state = table_.state();
    // Identical state sends nothing, so a poll tick without a change costs no traffic.
    if (state == lastState_) return false;
    lastState_ = std::move(state);
    for (const QPointer<WsClient> &c : std::as_const(ws_))
        if (c && c->authed) sendState(c);
    return true;
}

void ControlServer::sendState(WsClient *client) {
    if (!client->authed) return;
    // Each client is sent at most one state per StateIntervalMs. If StateIntervalMs were 100 and
    // the last send was 30 ms ago, the timer fires in 70 ms. A later change in that time rides on
    // the same timer, which then sends the newest lastState_.
    if (client->sinceSent.isValid() && client->sinceSent.elapsed() < StateIntervalMs) {
        if (!client->pending.isActive())
            client->pending.start(int(StateIntervalMs - client->sinceSent.elapsed()));
        return;
    }
    // Sending now supersedes any held send.
    client->pending.stop();
    const QJsonObject message{{QStringLiteral("type"), QStringLiteral("state")},
                              {QStringLiteral("state"), lastState_}};
    client->ws->sendTextMessage(
        QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    client->sinceSent.start();
    // A client that stops reading is dropped before its queue grows without bound.
    if (client->ws->bytesToWrite() > MaxQueuedBytes) {
        client->ws->abort();
        return;
    }
    // Emitted only for a state that went out and did not drop the client.
    emit stateSent();
}

} // namespace lorvane::control
