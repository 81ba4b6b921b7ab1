/*
 * Encodes and decodes OSC datagrams through liblo, and runs a UDP server that turns each accepted
 * datagram into a command of the shared command table. Datagrams go from readPending through a
 * size check, parseOsc, the path prefix, the token check and the per-sender rate limit. They then
 * reach a queued call that either sends the state back or runs the command and answers any refusal
 * with an error message. The socket, the token, the allowOthers flag and the rate state are set by
 * start and reset by stop.
 */
#include "oscserver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QVariant>

#include <lo/lo_lowlevel.h>

#include <cstring>
#include <memory>

namespace lorvane::control {

namespace {
// Every accepted path and every reply path begins with this; the command name is what follows it.
const QByteArray Prefix = "/lorvane/";

// Deleter for the owning pointer below, so a liblo message is freed on every return path.
struct MessageFree {
    void operator()(lo_message m) const { lo_message_free(m); }
};
using Message = std::unique_ptr<std::remove_pointer_t<lo_message>, MessageFree>;

// The value an OSC argument carries, as the command table takes it.
QJsonValue jsonValue(const QVariant &v) {
    // Int and LongLong both become a JSON number; any other type, such as the invalid QVariant
    // parseOsc gives for an unknown tag, becomes a null value.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString:
        return v.toString();
    default:
        return QJsonValue();
    }
}

// How many value arguments a command takes at most.
int valueCount(ValueKind kind) {
    // Used only to tell a leading token from a value: a command with a value takes one argument,
    // any other takes none.
    return kind == ValueKind::None ? 0 : 1;
}
} // namespace

QByteArray oscMessage(const char *path, const QVariantList &arguments) {
    Message m(lo_message_new());
    for (const QVariant &a : arguments) {
        switch (a.typeId()) {
        // Booleans go out as int32 0 or 1, not as the OSC true and false tags.
        case QMetaType::Bool:
            lo_message_add_int32(m.get(), a.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
            lo_message_add_int32(m.get(), a.toInt());
            break;
        case QMetaType::LongLong:
            // Picks the smallest integer tag that holds the value: 5 goes out as int32, 2^40 as
            // int64.
            if (a.toLongLong() >= INT32_MIN && a.toLongLong() <= INT32_MAX)
                lo_message_add_int32(m.get(), int32_t(a.toLongLong()));
            else
                lo_message_add_int64(m.get(), a.toLongLong());
            break;
        case QMetaType::Double:
            // Doubles are narrowed to a 32-bit float, so precision beyond float is lost.
            lo_message_add_float(m.get(), float(a.toDouble()));
            break;
        // A string list becomes one string argument per element, so three names give three
        // arguments.
        case QMetaType::QStringList:
            for (const QString &s : a.toStringList())
                lo_message_add_string(m.get(), s.toUtf8().constData());
            break;
        default:
            // QString and every other type go out as their string form.
            lo_message_add_string(m.get(), a.toString().toUtf8().constData());
            break;
        }
    }
    // The buffer is sized by liblo's length for this path and these arguments, and then trimmed to
    // the size the serialiser reports.
    QByteArray out(qsizetype(lo_message_length(m.get(), path)), Qt::Uninitialized);
    size_t size = size_t(out.size());
    lo_message_serialise(m.get(), path, out.data(), &size);
    out.resize(qsizetype(size));
    return out;
}

bool parseOsc(const QByteArray &datagram, QByteArray &path, QVariantList &arguments) {
    // The path must end inside the datagram before liblo reads it.
    if (datagram.isEmpty() || datagram[0] != '/' || !datagram.contains('\0')) return false;
    QByteArray copy = datagram; // liblo converts the byte order in place
    int result = 0;
    Message m(lo_message_deserialise(copy.data(), size_t(copy.size()), &result));
    // A message liblo cannot decode, or one it decodes with an error, is rejected as not OSC.
    if (!m || result != 0) return false;
    // Reads the original bytes up to the first NUL, which the check above guarantees is inside the
    // datagram.
    path = QByteArray(datagram.constData());
    arguments.clear();
    const char *types = lo_message_get_types(m.get());
    lo_arg **argv = lo_message_get_argv(m.get());
    // An argument sits at a 4-byte boundary of the message, not where its type would be
    // aligned: it is copied out, never read through the union.
    auto read = [](const lo_arg *arg, auto value) {
        std::memcpy(&value, reinterpret_cast<const char *>(arg), sizeof value);
        return value;
    };
    for (int i = 0; i < lo_message_get_argc(m.get()); ++i) {
        switch (types[i]) {
        case LO_INT32:
            arguments << QVariant(int(read(argv[i], int32_t())));
            break;
        case LO_INT64:
            arguments << QVariant(qlonglong(read(argv[i], int64_t())));
            break;
        case LO_FLOAT:
            // Floats are widened to double, matching what oscMessage narrows on the way out.
            arguments << QVariant(double(read(argv[i], float())));
            break;
        case LO_DOUBLE:
            arguments << QVariant(read(argv[i], double()));
            break;
        case LO_TRUE:
            arguments << QVariant(true);
            break;
        case LO_FALSE:
            arguments << QVariant(false);
            break;
        case LO_STRING:
        case LO_SYMBOL:
            arguments << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(argv[i])));
            break;
        default:
            // An unknown type tag still takes a slot, so later arguments keep their positions.
            arguments << QVariant();
            break;
        }
    }
    return true;
}

// The table is held by reference and must outlive the server.
OscServer::OscServer(const CommandTable &table, QObject *parent) : QObject(parent), table_(table) {}

bool OscServer::start(quint16 port, bool allowOthers, const QByteArray &token) {
    // A restart first drops the old socket and the rate-limit state.
    stop();
    allowOthers_ = allowOthers;
    token_ = token;
    auto *socket = new QUdpSocket(this);
    // Without other devices the socket binds only to the loopback address, so other hosts cannot
    // reach it.
    const QHostAddress address =
        allowOthers ? QHostAddress(QHostAddress::Any) : QHostAddress(QHostAddress::LocalHost);
    if (!socket->bind(address, port)) {
        // On failure the reason is kept for errorString and socket_ stays null, so isListening
        // reports false.
        error_ = socket->errorString();
        socket->deleteLater();
        return false;
    }
    error_.clear();
    socket_ = socket;
    connect(socket_, &QUdpSocket::readyRead, this, &OscServer::readPending);
    return true;
}

void OscServer::stop() {
    if (socket_) {
        socket_->close();
        // deleteLater defers the deletion to the event loop instead of destroying the socket at
        // once.
        socket_->deleteLater();
        socket_ = nullptr;
    }
    // Forgets per-sender counts, so a restart starts every sender afresh.
    rates_.clear();
}

bool OscServer::isListening() const {
    return socket_ && socket_->state() == QAbstractSocket::BoundState;
}

quint16 OscServer::port() const {
    // After binding to port 0 this reports the port the system chose.
    return socket_ ? socket_->localPort() : 0;
}

void OscServer::readPending() {
    // socket_ is checked on each pass because handling a datagram may lead to stop.
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram(MaxMessageBytes + 1);
        // An oversized datagram arrives cut off and is ignored like any malformed one.
        if (d.isValid() && d.data().size() <= MaxMessageBytes)
            handleDatagram(d.data(), d.senderAddress(), quint16(d.senderPort()));
        // Emitted for every datagram read, accepted or not.
        emit handled();
    }
}

void OscServer::handleDatagram(const QByteArray &data, const QHostAddress &from, quint16 fromPort) {
    QByteArray path;
    QVariantList args;
    if (!parseOsc(data, path, args) || !path.startsWith(Prefix)) return;
    // For example, /lorvane/speed gives the name speed; a name missing from the table still goes
    // to run, which decides how to refuse it.
    const QString name = QString::fromUtf8(path.mid(Prefix.size()));
    const Command *command = table_.find(name);
    const int values = command ? valueCount(command->kind) : 0;
    // The token comes first: always with other devices allowed, else only when there is one
    // argument more than the command takes.
    if (allowOthers_ || (args.size() > values && args.value(0).typeId() == QMetaType::QString)) {
        // A missing or wrong token is dropped silently, with no error reply. Example, local: speed
        // with ["abc", 120] has two arguments, one more than speed takes, so "abc" is checked as
        // the token and removed; speed with [120] skips the check.
        if (args.isEmpty() || !sameToken(args.first().toString().toUtf8(), token_)) return;
        args.removeFirst();
    }
    // Senders are limited separately by address and port; a refused one is told so and the command
    // is not queued.
    if (!rates_.take(from.toString() + u':' + QString::number(fromPort))) {
        send(oscMessage("/lorvane/error", {QStringLiteral("too many commands")}), from, fromPort);
        return;
    }
    // Only the first remaining argument is used; any more are ignored.
    const QJsonValue value = args.isEmpty() ? QJsonValue() : jsonValue(args.first());
    // Whether the sender is on this machine is passed to the table with the command.
    const bool local = from.isLoopback();
    // Queued like the commands, so a state asked for after a command shows its effect.
    QMetaObject::invokeMethod(
        this,
        [this, name, value, local, from, fromPort] {
            // state is answered here and never reaches the table, so it does not emit commandRan.
            if (name == QLatin1String("state")) return sendState(from, fromPort);
            const Outcome o = table_.run(name, value, local);
            if (!o.ok()) send(oscMessage("/lorvane/error", {o.error}), from, fromPort);
            emit commandRan();
        },
        Qt::QueuedConnection);
}

void OscServer::sendState(const QHostAddress &to, quint16 port) {
    const QJsonObject state = table_.state();
    for (auto it = state.begin(); it != state.end(); ++it) {
        const QByteArray path = "/lorvane/state/" + it.key().toUtf8();
        const QJsonValue v = it.value();
        QVariant arg;
        // Numbers are sent as integers, so 12.7 goes out as 12. Arrays go out as string lists and
        // are split into one string argument per element. Any other value goes out as its string
        // form.
        if (v.isBool())
            arg = v.toBool();
        else if (v.isDouble())
            arg = qlonglong(v.toDouble());
        else if (v.isArray())
            arg = v.toVariant().toStringList();
        else
            arg = v.toString();
        send(oscMessage(path.constData(), {arg}), to, port);
    }
}

void OscServer::send(const QByteArray &datagram, const QHostAddress &to, quint16 port) {
    // Nothing is sent once the server is stopped.
    if (socket_) socket_->writeDatagram(datagram, to, port);
}

} // namespace lorvane::control
