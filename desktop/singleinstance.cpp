/*
 * Keeps one running copy per user. The first start's InstanceServer listens on a local socket, and
 * later starts call handOverFiles to pass their file list and wait for a one-byte answer. Both
 * ends fix the QDataStream version so the list decodes alike. The server collects each
 * connection's bytes as readyRead fires and answers once a whole list decodes. It emits
 * filesReceived later, from the event loop.
 */
#include "singleinstance.h"

#include "resourceunit.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

namespace lorvane {

namespace {
// handOverFiles counts the list as delivered only when exactly this byte comes back.
constexpr char Taken = '\1';
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;
// A start that connects and then says nothing is let go after this long.
constexpr int IdleConnectionMs = 30000;

// Whether a running copy accepts connections at path (nothing is sent).
bool answers(const QString &path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    // This is a short fixed wait, not the caller's timeout: listen only needs to know whether a
    // copy is alive.
    return socket.waitForConnected(2000);
}

bool isOwnSocket(const QString &path) {
    // lstat looks at the path itself, so a symlink is never taken for a socket. The socket must
    // also belong to this effective user.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) &&
           st.st_uid == ::geteuid();
}
} // namespace

QString instanceSocketPath() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u"/lorvane.socket";
}

HandOverResult handOverFiles(const QString &socketPath, const QStringList &files, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) return HandOverResult::NoRunningCopy;

    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(StreamVersion);
        out << files;
    }
    QByteArray header(4, '\0');
    qToBigEndian(quint32(payload.size()), header.data());
    socket.write(header + payload);
    // Everything is written before waiting for the answer. A step that times out after connecting
    // reports NoAnswer, not NoRunningCopy.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs)) return HandOverResult::NoAnswer;
    if (!socket.waitForReadyRead(timeoutMs)) return HandOverResult::NoAnswer;
    return socket.read(1) == QByteArray(1, Taken) ? HandOverResult::Delivered
                                                  : HandOverResult::NoAnswer;
}

InstanceServer::InstanceServer(QObject *parent) : QObject(parent), server_(new QLocalServer(this)) {
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() = default;

InstanceServer::ListenResult InstanceServer::listen(const QString &socketPath) {
    if (answers(socketPath)) return ListenResult::AnotherCopy;
    // Nothing answers: what is left there is replaced only when it is a socket of our own.
    if (QFileInfo::exists(socketPath) || QFileInfo(socketPath).isSymLink()) {
        if (!isOwnSocket(socketPath)) {
            error_ = tr(res::InstanceSocketTaken).arg(socketPath);
            return ListenResult::Unavailable;
        }
        // Without removing the stale file, QLocalServer::listen would fail because the address is
        // in use.
        QFile::remove(socketPath);
    }
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath)) {
        error_ = tr(res::InstanceSocketFailed).arg(socketPath, server_->errorString());
        return ListenResult::Unavailable;
    }
    return ListenResult::Listening;
}

void InstanceServer::accept() {
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The socket owns the timer, so a socket deleted earlier cancels it. A connection still
        // open at the limit is aborted, even in the middle of a message.
        QTimer::singleShot(IdleConnectionMs, socket, &QLocalSocket::abort);
    }
}

void InstanceServer::readFrom(QLocalSocket *socket) {
    if (socket->bytesAvailable() < 4) return;
    // peek leaves the header in the buffer, so a partial message is checked again from its start
    // on the next readyRead.
    const quint32 size = qFromBigEndian<quint32>(socket->peek(4).constData());
    if (size > MaxMessageBytes) {
        socket->abort();
        return;
    }
    // For example, a size of 10 needs 14 bytes available before anything is consumed.
    if (socket->bytesAvailable() < qint64(size) + 4) return;
    socket->skip(4);
    QDataStream in(socket->read(size));
    in.setVersion(StreamVersion);
    QStringList files;
    in >> files;
    // A list that fails to decode gets no answer byte, so the sender ends with NoAnswer.
    if (in.status() != QDataStream::Ok) {
        socket->abort();
        return;
    }
    socket->write(QByteArray(1, Taken));
    socket->flush();
    socket->disconnectFromServer();
    // The files are opened after this slot: opening may show a message box.
    QMetaObject::invokeMethod(
        this, [this, files] { emit filesReceived(files); }, Qt::QueuedConnection);
}

} // namespace lorvane
