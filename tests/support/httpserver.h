#pragma once
// An HTTP server on 127.0.0.1 for the network tests, on a thread of its own so that it
// answers while the test's thread is blocked (the connectivity probe blocks its caller).
// Each path answers with a raw response the test chose, with silence, or with a body that
// never ends; every other path gets 404. Every request head is recorded.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <memory>

namespace lorvanetest {

class LocalHttpServer {
public:
    enum class Kind { Answer, Silent, Endless };

    LocalHttpServer() {
        m_thread.start();
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        QMetaObject::invokeMethod(
            m_context, [this] { listen(); }, Qt::BlockingQueuedConnection);
    }
    ~LocalHttpServer() {
        m_thread.quit();
        m_thread.wait();
    }
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString url(const QString &path) const { return QStringLiteral("http://") + host() + path; }

    // path is the request target without its query.
    void route(const QByteArray &path, const QByteArray &response, Kind kind = Kind::Answer) {
        const QMutexLocker lock(&m_mutex);
        m_routes.insert(path, {response, kind});
    }

    // The request heads (request line and headers), in order of arrival.
    QList<QByteArray> requests() const {
        const QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    // The request targets (path and query), in order of arrival.
    QList<QByteArray> targets() const {
        QList<QByteArray> out;
        for (const QByteArray &head : requests())
            out << head.split(' ').value(1);
        return out;
    }
    int count(const QByteArray &path) const {
        int n = 0;
        for (const QByteArray &t : targets())
            n += t.split('?').value(0) == path;
        return n;
    }

    // A complete response with "Connection: close".
    static QByteArray response(int status, const QByteArray &body = {},
                               const QByteArray &headers = {}) {
        return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/html\r\n" +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n" + headers +
               "Connection: close\r\n\r\n" + body;
    }
    static QByteArray redirect(int status, const QString &location) {
        return response(status, {}, "Location: " + location.toUtf8() + "\r\n");
    }
    static QByteArray page(const QByteArray &title) {
        return response(200, "<html><head><title>" + title + "</title></head><body><p>" + title +
                                 "</p></body></html>");
    }

private:
    struct Route {
        QByteArray response;
        Kind kind = Kind::Answer;
    };

    void listen() {
        auto *server = new QTcpServer(m_context);
        server->listen(QHostAddress::LocalHost);
        m_port = server->serverPort();
        QObject::connect(server, &QTcpServer::newConnection, m_context, [this, server] {
            while (QTcpSocket *s = server->nextPendingConnection())
                serve(s);
        });
    }

    void serve(QTcpSocket *s) {
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        // One request per connection: what follows the first head is read and dropped.
        auto received = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, received, answered] {
            *received += s->readAll();
            if (*answered) return;
            const qsizetype end = received->indexOf("\r\n\r\n");
            if (end < 0) return;
            *answered = true;
            const QByteArray head = received->left(end);
            const QByteArray path = head.split(' ').value(1).split('?').value(0);
            Route r{response(404, "<html><body>Not found</body></html>"), Kind::Answer};
            {
                const QMutexLocker lock(&m_mutex);
                m_requests << head;
                r = m_routes.value(path, r);
            }
            switch (r.kind) {
            case Kind::Answer:
                s->write(r.response);
                s->disconnectFromHost();
                break;
            case Kind::Silent:
                break;
            case Kind::Endless: {
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n");
                auto *feed = new QTimer(s);
                QObject::connect(feed, &QTimer::timeout, s, [s] {
                    if (s->bytesToWrite() < (1 << 20)) s->write(QByteArray(64 * 1024, 'x'));
                });
                feed->start(1);
                break;
            }
            }
        });
    }

    QThread m_thread;
    QObject *m_context = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QByteArray, Route> m_routes;
    QList<QByteArray> m_requests;
};

} // namespace lorvanetest
