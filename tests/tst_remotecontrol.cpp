// The remote control against its real servers on 127.0.0.1 (a port the test chooses): every
// command over HTTP, WebSocket and OSC against the key, button or slider that runs it; the
// state feed; the security checks, each leaving the prompter as it was; the port in use; the
// options dialog's group.
#include "access.h"
#include "controlserver.h"
#include "imagebutton.h"
#include "oscserver.h"
#include "program.h"
#include "remotecontrol.h"
#include "remotecontrolgroup.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QWebSocket>

using namespace lorvane;
using namespace lorvane::control;
using lorvanetest::Program;

namespace {
// A fixed token, so raw request texts can write TOKEN and rawHttp puts this value in; initTestCase
// starts the server with it, and WsPeer sends it by default.
const QString Token = QStringLiteral("test-token-0123456789abcdefghij");

// The fields a command changes, without those the scroll moves on its own.
QJsonObject steadyFields(QJsonObject s) {
    // These fields change between two readings of the state even when no command arrives, so
    // comparing whole objects after a command would depend on timing; the object is taken by
    // value, so the caller's copy keeps every field.
    for (const char *moving : {"offset", "timeSpent", "timeSpentMs", "timeLeft", "timeLeftMs"})
        s.remove(QLatin1String(moving));
    return s;
}

// A status of 0 with an empty head and body means no complete reply came (no connection, or the
// wait ran out), which then fails the caller's comparison with a real status.
struct HttpReply {
    int status = 0;
    QByteArray head;
    QJsonObject body;
};

// One request on a connection of its own, written as given (PORT and TOKEN filled in). The
// server runs in this thread, so every wait runs the event loop.
HttpReply rawHttp(quint16 port, QByteArray request) {
    // The placeholders are replaced textually, so "TOKENx" becomes the token plus "x" and "TOKEN0"
    // the token plus "0"; that is how the wrong-token rows are built.
    request.replace("PORT", QByteArray::number(port)).replace("TOKEN", Token.toUtf8());
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // Without a connection within 5 s the empty reply is returned and no request is written.
    if (!QTest::qWaitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }, 5000))
        return {};
    s.write(request);
    QByteArray in;
    HttpReply r;
    (void)QTest::qWaitFor(
        [&] {
            in += s.readAll();
            // Data is collected until the blank line ending the head; before that the wait only
            // stops if the server closes the connection.
            const qsizetype end = in.indexOf("\r\n\r\n");
            if (end < 0) return s.state() == QAbstractSocket::UnconnectedState;
            const QByteArray head = in.left(end);
            // The search runs on a lowercased copy, which keeps ASCII offsets, so the same offset
            // indexes the original head; a missing header means a body length of 0.
            const qsizetype at = head.toLower().indexOf("content-length:");
            // 15 is the length of "content-length:", so mid() starts at the value, and split('\r')
            // stops it at the end of its header line.
            const int length = at < 0 ? 0 : head.mid(at + 15).split('\r').first().trimmed().toInt();
            // The body is parsed only once all `length` bytes after the blank line are in; if the
            // server closes first, r stays empty.
            if (in.size() < end + 4 + length) return s.state() == QAbstractSocket::UnconnectedState;
            r.head = head;
            // "HTTP/1.1 " is 9 bytes, so for "HTTP/1.1 409 Conflict" the three bytes at 9 give
            // 409.
            r.status = head.mid(9, 3).toInt();
            // A body that is not a JSON object, or no body at all, gives an empty object, so body
            // checks then see no "error" field.
            r.body = QJsonDocument::fromJson(in.mid(end + 4, length)).object();
            return true;
        },
        10000);
    // The result of qWaitFor is ignored: a timeout simply returns whatever r holds, normally the
    // empty reply.
    return r;
}

// Sends the JSON as a POST with the token in the header and its exact byte count, e.g.
// {"command":"next"} with Content-Length 18.
HttpReply command(quint16 port, const QByteArray &json) {
    return rawHttp(port, "POST /api/command HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n"
                         "Authorization: Bearer TOKEN\r\nContent-Type: application/json\r\n"
                         "Content-Length: " +
                             QByteArray::number(json.size()) + "\r\n\r\n" + json);
}

// A WebSocket client that has given the token and holds every message it received.
struct WsPeer {
    QWebSocket ws;
    QList<QJsonObject> messages;
    QList<qint64> stateTimes; // when each state message arrived, by `clock`
    QElapsedTimer clock;
    // Stays -1 until the socket disconnects; the tests poll it with QTRY_COMPARE to see how the
    // server closed the connection.
    int closeCode = -1;

    // The origin goes to the QWebSocket constructor, which sends it with the handshake; a null
    // token (QString()) opens the connection without authenticating, as the tokenless and
    // foreign-origin cases need.
    explicit WsPeer(quint16 port, const QString &token = Token, const QString &origin = {})
        : ws(origin) {
        clock.start();
        // Only state messages get a timestamp, so stateTimes and states() count state messages
        // alone, while `messages` keeps every message in arrival order.
        QObject::connect(&ws, &QWebSocket::textMessageReceived, [this](const QString &text) {
            const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
            if (m.value(QStringLiteral("type")) == QLatin1String("state"))
                stateTimes << clock.elapsed();
            messages << m;
        });
        QObject::connect(&ws, &QWebSocket::disconnected,
                         [this] { closeCode = int(ws.closeCode()); });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        // The spy is made after open(), but connected can only be emitted once the event loop
        // runs, and that happens first inside wait().
        QSignalSpy connected(&ws, &QWebSocket::connected);
        // The token is sent only after a connection within 5 s; otherwise the peer stays silent
        // and later checks fail on the missing state.
        if (connected.wait(5000) && !token.isNull()) ws.sendTextMessage(token);
    }
    int states() const { return int(stateTimes.size()); }
    QJsonObject lastState() const {
        // Searches backwards so the newest state wins; an empty object comes back if no state
        // message has arrived yet.
        for (qsizetype i = messages.size() - 1; i >= 0; --i)
            if (messages[i].value(QStringLiteral("type")) == QLatin1String("state"))
                return messages[i].value(QStringLiteral("state")).toObject();
        return {};
    }
    // Sends a command and waits for its answer.
    QJsonObject run(const QJsonObject &c) {
        // Only messages after this index can be the answer, so an earlier result or state is never
        // taken for it.
        const qsizetype before = messages.size();
        ws.sendTextMessage(QString::fromUtf8(QJsonDocument(c).toJson(QJsonDocument::Compact)));
        // Up to 100 rounds of 100 ms, about 10 s; state messages pushed by the command's own
        // change are skipped and the first other message is returned as the answer.
        for (int i = 0; i < 100; ++i) {
            for (qsizetype k = before; k < messages.size(); ++k)
                if (messages[k].value(QStringLiteral("type")) != QLatin1String("state"))
                    return messages[k];
            QSignalSpy spy(&ws, &QWebSocket::textMessageReceived);
            spy.wait(100);
        }
        // Empty when no answer arrived in time, so the callers' type, id and status checks fail.
        return {};
    }
};

// An OSC sender; after each message it asks for the state, whose replies come after the
// command ran.
struct OscPeer {
    QUdpSocket udp;
    quint16 port;
    // Accumulates over every run() of this peer and is never cleared, so oscSecurity can count the
    // errors of all its runs together.
    QStringList errors;
    QVariantList stateArgs; // the token, when the server wants it

    explicit OscPeer(quint16 serverPort) : port(serverPort) {
        // Port 0 lets the system pick a port, and the server's replies come back to this socket.
        udp.bind(QHostAddress::LocalHost, 0);
    }
    void send(const char *path, const QVariantList &args) {
        udp.writeDatagram(oscMessage(path, args), QHostAddress::LocalHost, port);
    }
    // Sends and waits until the state that follows arrives; returns its fields.
    QVariantMap run(const char *path, const QVariantList &args) {
        send(path, args);
        // stateArgs is empty until a test sets it, so without the token the state request is sent
        // bare.
        send("/lorvane/state", stateArgs);
        QVariantMap state;
        QElapsedTimer clock;
        clock.start();
        // Polls in 100 ms steps for up to 5 s; each datagram is handled as it comes, so errors
        // sent before the state reply are still recorded.
        while (clock.elapsed() < 5000) {
            if (!udp.hasPendingDatagrams()) {
                (void)QTest::qWaitFor([this] { return udp.hasPendingDatagrams(); }, 100);
                continue;
            }
            QByteArray p;
            QVariantList a;
            // Datagrams that parseOsc rejects are skipped rather than ending the wait.
            if (!parseOsc(udp.receiveDatagram().data(), p, a)) continue;
            if (p == "/lorvane/error") errors << a.value(0).toString();
            if (!p.startsWith("/lorvane/state/")) continue;
            // "/lorvane/state/" is 15 characters, so "/lorvane/state/speed" is stored under the
            // key "speed".
            state.insert(QString::fromUtf8(p.mid(15)), a.value(0));
            // The loop takes /lorvane/state/version as the end of a state reply, so fields
            // arriving after it are not collected.
            if (p == "/lorvane/state/version") return state;
        }
        // Returns an empty map when no version field arrived within 5 s; oscSecurity relies on
        // this for the unanswered state request.
        return {};
    }
};

// Asks the system for an unused port by listening on port 0; the probe closes on return, so the
// port is left free for the dialog test to enter.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

// All test functions share one Program and one running remote control made in initTestCase; tests
// that change its settings (oscSecurity, optionsGroup) put them back at their end, and most call
// baseline() first.
class TestRemoteControl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void tokensAndHosts_data();
    void tokensAndHosts();
    void queueEnds();
    void openOnlyFromThisMachine();
    void commands_data();
    void commands();
    void httpSecurity_data();
    void httpSecurity();
    void webSocketSecurity();
    void oscSecurity();
    void tooManyClients();
    void tooFast();
    void stateFeed();
    void silentClientsDropped();
    void portInUse();
    void optionsGroup();

private:
    // The prompter as every command row starts from: the second of three queued scripts,
    // speed 50 paused, coarse step 3, no mirror, rotate or second display, status bar shown.
    void baseline();
    // Reads the state through the command table, the same object HTTP, WebSocket and OSC answers
    // are built from in these checks.
    QJsonObject state() const { return program_->remote->table().state(); }
    quint16 port() const { return program_->remote->port(); }

    // Owns the temporary folder, so the three scripts exist until the test case ends.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Program> program_;
    // Paths of the three scripts in queue order, as writeFile returned them.
    QStringList scripts_;
};

// Settings are cleared before the Program is made, so no stored remote settings or queue from an
// earlier run affect the start.
void TestRemoteControl::initTestCase() {
    lorvanetest::clearSettings();
    dir_ = std::make_unique<QTemporaryDir>();
    for (int i = 0; i < 3; ++i) {
        const QString path = dir_->filePath(QStringLiteral("script%1.txt").arg(i));
        QByteArray text;
        // Each line names its script and line number, so the three scripts' contents differ.
        for (int line = 0; line < 400; ++line)
            text += "Script " + QByteArray::number(i) + " line " + QByteArray::number(line) + "\n";
        scripts_ << lorvanetest::writeFile(path, text);
    }
    program_ = std::make_unique<Program>();
    // Enabled, other devices not allowed, port 0; later tests read the port actually used through
    // port().
    program_->remote->apply({true, false, 0, Token});
    QVERIFY(program_->remote->isRunning());
    QVERIFY(program_->remote->osc().isListening());
    // HTTP and OSC use the same port number, HTTP over TCP and OSC over UDP, so OscPeer is given
    // port().
    QCOMPARE(program_->remote->osc().port(), port());
}

void TestRemoteControl::cleanupTestCase() {
    program_.reset();
}

// Each step is conditional because the buttons, the menu action and the Q key toggle: acting when
// already in the wanted state would flip it away, e.g. clicking mirror while it is off would turn
// it on.
void TestRemoteControl::baseline() {
    TForm1 *f = program_->form1.get();
    auto &g = globals();
    // queueEnds empties the queue, so the three scripts are put back when the entries differ.
    if (program_->form4->entries() != scripts_) program_->form4->setEntries(scripts_);
    // Entry 1 is the second script; it is loaded when either the file or the queue position is
    // off.
    if (g.scriptfile != scripts_[1] || g.queuepos != 1) f->gotoQueueEntry(1);
    if (g.mirroron) f->controlButtonReleased(f->Image2);
    if (g.rotateon) f->controlButtonReleased(f->Image14);
    if (f->remoteShown()) f->controlButtonReleased(f->Image3);
    if (!f->Showstatusbar1->isChecked()) f->Showstatusbar1->trigger();
    f->speedmod->setValue(3);
    f->slidera->setValue(50);
    // Q toggles the pause, so it is pressed only while the scroll timer runs.
    if (f->Timer1->isActive()) f->wb1KeyDown('Q');
    QVERIFY(!f->Timer1->isActive());
}

// Each row gives a Host value, whether other devices are allowed, and whether the check on port
// 8765 should let it through.
void TestRemoteControl::tokensAndHosts_data() {
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<bool>("allowOthers");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("loopback address") << QByteArray("127.0.0.1:8765") << false << true;
    QTest::newRow("localhost, any case") << QByteArray("LocalHost:8765") << false << true;
    QTest::newRow("IPv6 loopback") << QByteArray("[::1]:8765") << false << true;
    QTest::newRow("other port") << QByteArray("127.0.0.1:8766") << false << false;
    QTest::newRow("no port") << QByteArray("127.0.0.1") << false << false;
    // Allowing other devices does not let an arbitrary name through; the row still expects a
    // refusal.
    QTest::newRow("rebinding name") << QByteArray("attacker.example:8765") << true << false;
    QTest::newRow("empty") << QByteArray() << true << false;
}

void TestRemoteControl::tokensAndHosts() {
    QFETCH(QByteArray, host);
    QFETCH(bool, allowOthers);
    QFETCH(bool, allowed);
    // A HostCheck made here without a server, on the fixed port 8765 the rows use.
    HostCheck check;
    check.setup(8765, allowOthers);
    QCOMPARE(check.allows(host), allowed);
    QCOMPARE(check.allowsOrigin("http://" + host), allowed);
    QVERIFY(!check.allowsOrigin(host)); // an Origin names its scheme

    // Tokens: 192 bits as base64url, never twice the same; compared in full.
    const QString a = newToken(), b = newToken();
    // 192 bits at 6 bits per base64 character give 32 characters, with no padding.
    QCOMPARE(a.size(), 32);
    QVERIFY(a != b);
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(a).hasMatch());
    QVERIFY(sameToken(a.toUtf8(), a.toUtf8()));
    QVERIFY(!sameToken(a.toUtf8(), b.toUtf8()));
    // A 31-character prefix, a one-byte-longer string and two empty arrays are all unequal, so
    // only full, non-empty matches count.
    QVERIFY(!sameToken(a.left(31).toUtf8(), a.toUtf8()));
    QVERIFY(!sameToken(a.toUtf8() + 'x', a.toUtf8()));
    QVERIFY(!sameToken(QByteArray(), QByteArray()));
}

// At either end of the queue, and with an empty queue, "previous", "next" and "queue" answer 409
// and leave the prompter as it was.
void TestRemoteControl::queueEnds() {
    baseline();
    TForm1 *f = program_->form1.get();
    // At the last entry there is no next one; the key would only resume the scroll.
    f->gotoQueueEntry(2);
    QJsonObject before = steadyFields(state());
    HttpReply r = command(port(), "{\"command\":\"next\"}");
    QCOMPARE(r.status, 409);
    QVERIFY(r.body.value(QStringLiteral("error")).toString().contains(QLatin1String("queue")));
    QCOMPARE(steadyFields(state()), before);
    f->gotoQueueEntry(0);
    before = steadyFields(state());
    QCOMPARE(command(port(), "{\"command\":\"previous\"}").status, 409);
    QCOMPARE(steadyFields(state()), before);
    // With no entries, previous, next and queue entry 0 have nothing to go to.
    program_->form4->setEntries({});
    before = steadyFields(state());
    for (const QByteArray &c : {QByteArray("previous"), QByteArray("next")})
        QCOMPARE(command(port(), "{\"command\":\"" + c + "\"}").status, 409);
    QCOMPARE(command(port(), "{\"command\":\"queue\",\"value\":0}").status, 409);
    QCOMPARE(steadyFields(state()), before);
}

// Runs the table directly: the third argument tells a local caller (true) from a remote one
// (false), and "open" is refused for the remote one with the state left whole.
void TestRemoteControl::openOnlyFromThisMachine() {
    baseline();
    const QJsonObject before = state();
    const CommandTable &table = program_->remote->table();
    const Outcome remote = table.run(QStringLiteral("open"), scripts_[0], false);
    QCOMPARE(remote.refusal, Refusal::Forbidden);
    QCOMPARE(state(), before);
    QVERIFY(table.run(QStringLiteral("open"), scripts_[0], true).ok());
    QCOMPARE(globals().scriptfile, scripts_[0]);
}

// Sixteen commands, each run over the three transports, give 48 rows; each row pairs a command
// with the operator's action that should reach the same state.
void TestRemoteControl::commands_data() {
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    // What the operator does for the same effect.
    QTest::addColumn<QString>("operatorAction");
    struct Row {
        const char *name;
        QVariant value;
        const char *action;
    };
    // Action texts are "kind:argument"; SCRIPT0 is replaced in commands() by the first script's
    // path.
    const Row rows[] = {
        {"faster", {}, "key:W"},
        {"slower", {}, "key:S"},
        {"pause", {}, "key:Q"},
        {"reverse", {}, "key:E"},
        {"reset", {}, "key:F"},
        {"previous", {}, "key:A"},
        {"next", {}, "key:D"},
        {"speed", 120, "slider:120"},
        {"speed", -300, "slider:-300"},
        {"coarse", 7, "coarse:7"},
        {"mirror", {}, "button:mirror"},
        {"rotate", {}, "button:rotate"},
        {"dual", {}, "button:dual"},
        {"queue", 2, "queue:2"},
        {"statusbar", false, "menu:statusbar"},
        {"open", QStringLiteral("SCRIPT0"), "open:SCRIPT0"},
    };
    for (const char *transport : {"http", "ws", "osc"})
        for (const Row &r : rows)
            QTest::addRow("%s %s %s", transport, r.name, qPrintable(r.value.toString()))
                << QString::fromLatin1(transport) << QString::fromLatin1(r.name) << r.value
                << QString::fromLatin1(r.action);
}

// Performs the operator's action from the baseline and records the resulting state, then goes back
// to the baseline and sends the command remotely; both paths must end in the same steady fields.
void TestRemoteControl::commands() {
    QFETCH(QString, transport);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QString, operatorAction);
    TForm1 *f = program_->form1.get();
    // The "open" row's value is replaced too, so the remote command names the same file the
    // operator opens.
    if (value.toString() == QLatin1String("SCRIPT0")) value = scripts_[0];
    const QString action = operatorAction.replace(QLatin1String("SCRIPT0"), scripts_[0]);

    baseline();
    // Takes the text after the first colon, e.g. "W" from "key:W" and "-300" from "slider:-300".
    const QString arg = action.section(u':', 1);
    if (action.startsWith(QLatin1String("key:")))
        f->wb1KeyDown(arg.at(0).unicode());
    else if (action.startsWith(QLatin1String("slider:")))
        f->slidera->setValue(arg.toInt());
    else if (action.startsWith(QLatin1String("coarse:")))
        f->speedmod->setValue(arg.toInt());
    else if (action == QLatin1String("button:mirror"))
        QTest::mouseClick(f->Image2, Qt::LeftButton);
    else if (action == QLatin1String("button:rotate"))
        QTest::mouseClick(f->Image14, Qt::LeftButton);
    else if (action == QLatin1String("button:dual"))
        QTest::mouseClick(f->Image3, Qt::LeftButton);
    else if (action.startsWith(QLatin1String("queue:")))
        f->gotoQueueEntry(arg.toInt());
    else if (action == QLatin1String("menu:statusbar"))
        f->Showstatusbar1->trigger();
    else if (action.startsWith(QLatin1String("open:")))
        f->openScript(arg);
    const QJsonObject byOperator = steadyFields(state());

    // The baseline again, so the remote command starts from the same state the operator's action
    // did.
    baseline();
    const QJsonObject before = steadyFields(state());
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (transport == QLatin1String("http")) {
        QJsonObject c{{QStringLiteral("command"), name}};
        // Rows without a value hold a null QVariant and send no "value" field; false for the
        // status bar is not null and is sent.
        if (!value.isNull()) c.insert(QStringLiteral("value"), json);
        const HttpReply r = command(port(), QJsonDocument(c).toJson(QJsonDocument::Compact));
        QCOMPARE(r.status, 200);
        // The HTTP reply carries the state after the command, which must already match the
        // operator's result.
        QCOMPARE(steadyFields(r.body.value(QStringLiteral("state")).toObject()), byOperator);
    } else if (transport == QLatin1String("ws")) {
        WsPeer peer(port());
        // Waits for the first state pushed after the token, so later state messages come from the
        // command.
        QTRY_VERIFY(peer.states() >= 1);
        // The id is given so the result can be matched: the answer must carry 7 back.
        QJsonObject c{{QStringLiteral("command"), name}, {QStringLiteral("id"), 7}};
        if (!value.isNull()) c.insert(QStringLiteral("value"), json);
        const QJsonObject answer = peer.run(c);
        QCOMPARE(answer.value(QStringLiteral("type")).toString(), QStringLiteral("result"));
        QCOMPARE(answer.value(QStringLiteral("id")).toInt(), 7);
        // The change reaches the client as a state message.
        if (byOperator != before) QTRY_COMPARE(steadyFields(peer.lastState()), byOperator);
    } else {
        OscPeer peer(port());
        QVariantList args;
        if (!value.isNull()) args << value;
        const QByteArray path = "/lorvane/" + name.toUtf8();
        const QVariantMap replied = peer.run(path.constData(), args);
        QVERIFY2(peer.errors.isEmpty(), qPrintable(peer.errors.join(u'\n')));
        // Only the speed field of the OSC state reply is compared; the full steady state is
        // checked through the program below.
        QCOMPARE(replied.value(QStringLiteral("speed")).toInt(),
                 byOperator.value(QStringLiteral("speed")).toInt());
    }
    QCOMPARE(steadyFields(state()), byOperator);
}

// Each row is a raw request and the status the server must answer with.
void TestRemoteControl::httpSecurity_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const QByteArray host = "Host: 127.0.0.1:PORT\r\n";
    const QByteArray auth = "Authorization: Bearer TOKEN\r\n";
    // Builds a POST to /api/command with the valid Host and token headers and the exact body
    // length.
    auto post = [&](const QByteArray &body, const QByteArray &headers = {}) {
        return "POST /api/command HTTP/1.1\r\n" + host + auth + headers +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    QTest::newRow("no token") << "GET /api/faster HTTP/1.1\r\n" + host + "\r\n" << 401;
    // Becomes the token with an extra "x", so a longer token must fail too.
    QTest::newRow("wrong token in header")
        << "GET /api/faster HTTP/1.1\r\n" + host + "Authorization: Bearer TOKENx\r\n\r\n"
        << 401;
    QTest::newRow("wrong token in query")
        << "GET /api/faster?token=TOKEN0 HTTP/1.1\r\n" + host + "\r\n"
        << 401;
    // GET /api/state with a valid token is the only read of the state here; it returns 200 without
    // changing anything.
    QTest::newRow("token in header reads the state")
        << "GET /api/state HTTP/1.1\r\n" + host + auth + "\r\n"
        << 200;
    QTest::newRow("token in query reads the state")
        << "GET /api/state?token=TOKEN HTTP/1.1\r\n" + host + "\r\n"
        << 200;
    QTest::newRow("page needs no token") << "GET / HTTP/1.1\r\n" + host + "\r\n" << 200;
    // A Host naming another machine or lacking the port is answered 421 before the token matters.
    QTest::newRow("foreign host (DNS rebinding)")
        << "GET /api/faster HTTP/1.1\r\nHost: rebind.example:PORT\r\n" + auth + "\r\n"
        << 421;
    QTest::newRow("host without port")
        << "GET /api/faster HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth + "\r\n"
        << 421;
    QTest::newRow("no host") << "GET /api/faster HTTP/1.1\r\n" + auth + "\r\n" << 421;
    QTest::newRow("page for a foreign host")
        << QByteArray("GET / HTTP/1.1\r\nHost: rebind.example:PORT\r\n\r\n") << 421;
    // A body of over 17000 bytes is refused with 413.
    QTest::newRow("oversized body")
        << post("{\"command\":\"faster\",\"x\":\"" + QByteArray(17000, 'a') + "\"}") << 413;
    // A chunked body without Content-Length is refused with 411.
    QTest::newRow("chunked body")
        << "POST /api/command HTTP/1.1\r\n" + host + auth +
               "Transfer-Encoding: chunked\r\n\r\n14\r\n{\"command\":\"faster\"}\r\n0\r\n\r\n"
        << 411;
    // A 9000-byte header line makes the head too large; 431.
    QTest::newRow("oversized head") << "GET /api/faster HTTP/1.1\r\n" + host + auth +
                                           "X-Pad: " + QByteArray(9000, 'a') + "\r\n\r\n"
                                    << 431;
    QTest::newRow("malformed JSON") << post("{\"command\": \"faster\"") << 400;
    QTest::newRow("JSON not an object") << post("[\"faster\"]") << 400;
    QTest::newRow("command not a string") << post("{\"command\": 5}") << 400;
    QTest::newRow("unknown command") << post("{\"command\": \"explode\"}") << 400;
    QTest::newRow("unknown command by GET")
        << "GET /api/explode HTTP/1.1\r\n" + host + auth + "\r\n"
        << 400;
    // 301 is one past the accepted range, whose ends 300 and -300 are the values the commands rows
    // send.
    QTest::newRow("speed out of range") << post("{\"command\": \"speed\", \"value\": 301}") << 400;
    QTest::newRow("speed not a number")
        << "GET /api/speed?value=fast HTTP/1.1\r\n" + host + auth + "\r\n"
        << 400;
    QTest::newRow("coarse fraction") << post("{\"command\": \"coarse\", \"value\": 2.5}") << 400;
    QTest::newRow("speed without value") << post("{\"command\": \"speed\"}") << 400;
    // The queue has entries 0 to 2, so 3 is past the end and answered 409, not 400.
    QTest::newRow("queue entry past the end")
        << post("{\"command\": \"queue\", \"value\": 3}") << 409;
    QTest::newRow("open a file that is not a script")
        << post("{\"command\": \"open\", \"value\": \"/etc/passwd\"}") << 409;
    QTest::newRow("open a missing script")
        << post("{\"command\": \"open\", \"value\": \"/nonexistent/x.txt\"}") << 409;
    // A path outside the served ones gets 404, so the request does not reach the file it names.
    QTest::newRow("other address") << "GET /etc/passwd HTTP/1.1\r\n" + host + auth + "\r\n" << 404;
    // Known paths with the wrong method get 405.
    QTest::newRow("command by PUT")
        << "PUT /api/faster HTTP/1.1\r\n" + host + auth + "Content-Length: 0\r\n\r\n"
        << 405;
    QTest::newRow("POST to the state")
        << "POST /api/state HTTP/1.1\r\n" + host + auth + "Content-Length: 0\r\n\r\n"
        << 405;
}

// Every row starts from the baseline and must leave the state exactly as it was; refusals must
// carry an error text and no cross-origin headers.
void TestRemoteControl::httpSecurity() {
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    baseline();
    const QJsonObject before = state();
    const HttpReply r = rawHttp(port(), request);
    QCOMPARE(r.status, status);
    if (status != 200) {
        // The reply head is printed if the error text is missing.
        QVERIFY2(!r.body.value(QStringLiteral("error")).toString().isEmpty(), r.head.constData());
        QVERIFY(!r.head.toLower().contains("access-control-allow"));
    }
    QCOMPARE(state(), before);
}

void TestRemoteControl::webSocketSecurity() {
    baseline();
    const QJsonObject before = state();
    {
        // A wrong first message closes the connection with a policy violation, and no state is
        // ever sent.
        WsPeer wrong(port(), QStringLiteral("not the token"));
        QTRY_COMPARE(wrong.closeCode, int(QWebSocketProtocol::CloseCodePolicyViolated));
        QCOMPARE(wrong.states(), 0);
    }
    {
        // A command before the token counts as a wrong token.
        WsPeer early(port(), QStringLiteral("{\"command\":\"faster\"}"));
        QTRY_COMPARE(early.closeCode, int(QWebSocketProtocol::CloseCodePolicyViolated));
    }
    {
        // The token may also come as a JSON object with a "token" field; one state then follows.
        WsPeer json(port(), QStringLiteral("{\"token\":\"%1\"}").arg(Token));
        QTRY_COMPARE(json.states(), 1);
    }
    {
        // A page of another site in the operator's browser.
        WsPeer foreign(port(), QString(), QStringLiteral("http://attacker.example"));
        QTRY_VERIFY(foreign.ws.state() == QAbstractSocket::UnconnectedState);
        QCOMPARE(foreign.states(), 0);
        // A raw upgrade request shows the status the handshake gets, which the WebSocket client
        // does not expose.
        const auto upgradeFrom = [this](const QByteArray &origin) {
            return rawHttp(port(), "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nOrigin: " + origin +
                                       "\r\nUpgrade: websocket\r\n"
                                       "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
        };
        const HttpReply r = upgradeFrom("http://attacker.example");
        QCOMPARE(r.status, 403);
        // The server's own page is let in, and the answer offers no cross-origin access.
        const HttpReply own = upgradeFrom("http://127.0.0.1:PORT");
        QCOMPARE(own.status, 101);
        QVERIFY2(!own.head.toLower().contains("access-control"), own.head.constData());
    }
    {
        // The server's own page origin with the token is accepted and gets the first state.
        WsPeer own(port(), Token, QStringLiteral("http://127.0.0.1:%1").arg(port()));
        QTRY_COMPARE(own.states(), 1);
        // A message of over 17000 characters closes the connection as too much data.
        own.ws.sendTextMessage(
            QStringLiteral("{\"command\":\"faster\",\"x\":\"%1\"}").arg(QString(17000, u'a')));
        QTRY_COMPARE(own.closeCode, int(QWebSocketProtocol::CloseCodeTooMuchData));
    }
    {
        WsPeer bad(port());
        QTRY_COMPARE(bad.states(), 1);
        bad.ws.sendTextMessage(QStringLiteral("{nope"));
        // At least two messages: the first state, then the answer to the malformed text.
        QTRY_VERIFY(bad.messages.size() >= 2);
        const QJsonObject malformed = bad.messages.last();
        QCOMPARE(malformed.value(QStringLiteral("status")).toInt(), 400);
        // -301 is one past the lower end; the error text names the limit -300.
        const QJsonObject range = bad.run({{QStringLiteral("command"), QStringLiteral("speed")},
                                           {QStringLiteral("value"), -301}});
        QCOMPARE(range.value(QStringLiteral("status")).toInt(), 400);
        QVERIFY(range.value(QStringLiteral("error")).toString().contains(QLatin1String("-300")));
    }
    QCOMPARE(state(), before);
}

// With other devices allowed, OSC commands without the token are ignored without answer, an
// out-of-range value is answered with an error, and unparsable or oversized datagrams change
// nothing.
void TestRemoteControl::oscSecurity() {
    baseline();
    const QJsonObject before = state();
    // With other devices allowed every message needs the token first.
    program_->remote->apply({true, true, int(port()), Token});
    QVERIFY(program_->remote->isRunning());
    OscPeer peer(port());
    peer.send("/lorvane/faster", {});
    peer.send("/lorvane/speed", {QStringLiteral("wrong"), 100});
    peer.send("/lorvane/speed", {200});
    // stateArgs is still empty, so even the state request lacks the token and run() times out with
    // an empty map.
    QVariantMap answered = peer.run("/lorvane/state", {});
    QVERIFY(answered.isEmpty()); // without the token not even the state is answered
    QCOMPARE(state(), before);
    peer.stateArgs = {Token};
    // 400 is past the range: the speed stays at the baseline 50 and one error naming 300 is
    // collected over all runs so far.
    answered = peer.run("/lorvane/speed", {Token, 400});
    QCOMPARE(answered.value(QStringLiteral("speed")).toInt(), 50);
    QCOMPARE(peer.errors.size(), 1);
    QVERIFY(peer.errors.first().contains(QLatin1String("300")));
    // Garbage and an oversized datagram are ignored.
    QSignalSpy handled(&program_->remote->osc(), &OscServer::handled);
    // Plain text, not an OSC message.
    peer.udp.writeDatagram(QByteArray("/lorvane/faster"), QHostAddress::LocalHost, port());
    // A 20000-character argument makes the datagram oversized even with the token first.
    peer.udp.writeDatagram(oscMessage("/lorvane/open", {Token, QString(20000, u'a')}),
                           QHostAddress::LocalHost, port());
    QTRY_COMPARE(handled.count(), 2);
    QCOMPARE(state(), before);
    answered = peer.run("/lorvane/speed", {Token, 200});
    QCOMPARE(answered.value(QStringLiteral("speed")).toInt(), 200);
    // Back to local-only settings on the same port, as the other tests expect.
    program_->remote->apply({true, false, int(port()), Token});
}

// Holds MaxClients open TCP connections; one more request is answered 503, even without a token,
// and closing them frees the server again.
void TestRemoteControl::tooManyClients() {
    QTRY_COMPARE(program_->remote->http().clientCount(), 0);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < MaxClients; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, port());
    }
    // Waits until the server counts every held connection, so the next one is the first over the
    // limit.
    QTRY_COMPARE(program_->remote->http().clientCount(), MaxClients);
    const HttpReply refused =
        rawHttp(port(), "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n");
    QCOMPARE(refused.status, 503);
    // The refusal text is expected to contain the number 32.
    QVERIFY(refused.body.value(QStringLiteral("error")).toString().contains(QLatin1String("32")));
    held.clear();
    QTRY_COMPARE(program_->remote->http().clientCount(), 0);
    QCOMPARE(rawHttp(port(), "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n" +
                                 QByteArray("Authorization: Bearer TOKEN\r\n\r\n"))
                 .status,
             200);
}

// Sends 300 out-of-range speed commands at once; each gets either a range error or 429, and at
// least 50 must be 429.
void TestRemoteControl::tooFast() {
    baseline();
    const QJsonObject before = state();
    WsPeer peer(port());
    QTRY_COMPARE(peer.states(), 1);
    // Refused values, so only the limit decides which answer comes.
    for (int i = 0; i < 300; ++i)
        peer.ws.sendTextMessage(QStringLiteral("{\"command\":\"speed\",\"value\":999}"));
    // 301 is the first state plus one answer for each of the 300 commands.
    QTRY_COMPARE(peer.messages.size(), 301);
    int limited = 0;
    for (const QJsonObject &m : peer.messages)
        if (m.value(QStringLiteral("status")).toInt() == 429) ++limited;
    QVERIFY2(limited >= 50, qPrintable(QString::number(limited)));
    QCOMPARE(state(), before);
}

// The state feed sends a state after the token, nothing while idle, operator changes as they
// happen, and while scrolling no more often than StateIntervalMs allows.
void TestRemoteControl::stateFeed() {
    baseline();
    WsPeer peer(port());
    QTRY_COMPARE(peer.states(), 1);
    QCOMPARE(steadyFields(peer.lastState()), steadyFields(state()));
    // Nothing changes, nothing is sent.
    QTest::qWait(300);
    QCOMPARE(peer.states(), 1);
    // A change by the operator reaches the client.
    program_->form1->speedmod->setValue(5);
    QTRY_COMPARE(peer.lastState().value(QStringLiteral("coarse")).toInt(), 5);
    // Scrolling at speed 290 changes the state every 11 ms: the client gets it at most 20
    // times a second.
    program_->form1->slidera->setValue(290);
    const int from = peer.states();
    const qint64 start = peer.clock.elapsed();
    // Waits for more than 1 s of scrolling and at least 10 new states, giving enough intervals to
    // measure.
    QTRY_VERIFY_WITH_TIMEOUT(peer.clock.elapsed() - start > 1000 && peer.states() - from >= 10,
                             5000);
    // Q pauses the scroll, so no further changes occur after the measurement.
    program_->form1->wb1KeyDown('Q');
    // span runs from the first state counted to the last one received.
    const qint64 span = peer.stateTimes.last() - peer.stateTimes[from];
    // One less than the messages counted, giving the intervals between them; e.g. 21 timestamps
    // over 1000 ms give sent = 20, and at 50 ms each 20 × 50 = 1000 ≤ 1025.
    const int sent = peer.states() - from - 1;
    QVERIFY2(sent * StateIntervalMs <= span + 25,
             qPrintable(QStringLiteral("%1 messages in %2 ms").arg(sent).arg(span)));
}

// A TCP connection that never sends and a WebSocket that never gives the token are both closed by
// the server after about IdleLimitMs.
void TestRemoteControl::silentClientsDropped() {
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, port());
    WsPeer tokenless(port(), QString());
    QVERIFY(tokenless.ws.state() == QAbstractSocket::ConnectedState);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(silent.state() == QAbstractSocket::UnconnectedState, 15000);
    // The silent socket must not be dropped earlier than a second before IdleLimitMs.
    QVERIFY(clock.elapsed() >= IdleLimitMs - 1000);
    QTRY_COMPARE_WITH_TIMEOUT(tokenless.closeCode, int(QWebSocketProtocol::CloseCodePolicyViolated),
                              5000);
}

// A second RemoteControl with a copy of the table shows that a taken port leaves it stopped with a
// problem naming the port, while the running server goes on.
void TestRemoteControl::portInUse() {
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    RemoteControl second(CommandTable{program_->remote->table()});
    second.apply({true, false, int(taken.serverPort()), Token});
    QVERIFY(!second.isRunning());
    // The problem text names the port that was taken.
    QVERIFY(second.problem().contains(QString::number(taken.serverPort())));
    // The running server's port is just as taken; the running one goes on.
    second.apply({true, false, int(port()), Token});
    QVERIFY(!second.isRunning());
    QVERIFY(!second.problem().isEmpty());
    QCOMPARE(rawHttp(port(), "GET /api/state?token=TOKEN HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n")
                 .status,
             200);
    // Applying the same settings twice leaves the server as it is.
    const quint16 before = port();
    // Reapplying the current settings keeps the same port.
    program_->remote->apply(program_->remote->settings());
    QCOMPARE(port(), before);
    // Once the port is free the same settings start it.
    taken.close();
    // With the port freed the same settings now start the second server, which runs until it is
    // destroyed at the end of this function.
    second.apply({true, false, int(taken.serverPort()), Token});
    QVERIFY(second.isRunning());
    QVERIFY(second.problem().isEmpty());
}

// Drives the options dialog's remote control group: enabling, the address and QR code, refusing
// commands while the dialog is open, a new token, Cancel restoring, a taken port, and Ok keeping
// the choice.
void TestRemoteControl::optionsGroup() {
    RemoteControl &remote = *program_->remote;
    const RemoteSettings running = remote.settings();
    // Starts from disabled with the default port and the stored token, so the dialog opens with
    // the server off.
    remote.apply({false, false, settings::DefaultRemotePort, RemoteSettings::load().token});
    auto *group = program_->form4->findChild<RemoteControlGroup *>();
    QVERIFY(group);
    QVERIFY(program_->form4->moreButton->isVisibleTo(program_->form4.get()));
    const quint16 free = freePort();

    // On: the server runs, the dialog shows the address with the token and its QR code.
    program_->form4->show();
    const QJsonObject before = state();
    // The port is set before enabling, so the server starts on the free port.
    group->portBox->setValue(free);
    group->enabledBox->setChecked(true);
    QVERIFY(remote.isRunning());
    QCOMPARE(remote.port(), free);
    const QString token = remote.settings().token;
    // At least 22 characters, which is what 128 bits take in base64 without padding.
    QVERIFY(token.size() >= 22);
    QVERIFY(group->addressLabel->text().contains(
        QStringLiteral("http://127.0.0.1:%1/#token=%2").arg(free).arg(token)));
    QVERIFY(!group->qrLabel->pixmap().isNull());
    // The settings are saved as soon as they change, before Ok.
    QCOMPARE(RemoteSettings::load(), remote.settings());
    // While the dialog is open commands are refused; the state can still be read.
    const HttpReply busy = rawHttp(free, "GET /api/faster?token=" + token.toUtf8() +
                                             " HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n");
    QCOMPARE(busy.status, 409);
    QVERIFY(busy.body.value(QStringLiteral("error")).toString().contains(QLatin1String("dialog")));
    QCOMPARE(state(), before);

    // A new token locks out the old one.
    group->newTokenButton->click();
    const QString renewed = remote.settings().token;
    QVERIFY(renewed != token);
    auto stateWith = [free](const QString &t) {
        return rawHttp(free, "GET /api/state?token=" + t.toUtf8() +
                                 " HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n")
            .status;
    };
    // The old token gets 401 and the new one 200.
    QCOMPARE(stateWith(token), 401);
    QCOMPARE(stateWith(renewed), 200);

    // Cancel puts back what the dialog opened with, in the settings too.
    program_->form4->reject();
    QVERIFY(!remote.isRunning());
    QCOMPARE(remote.settings().token, token);
    QCOMPARE(RemoteSettings::load().enabled, false);

    // The port taken: said in the dialog, and the program runs on without the server.
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    program_->form4->show();
    // The taken port with enabling must leave the server stopped, its problem shown in the status
    // label and the QR code hidden.
    group->portBox->setValue(taken.serverPort());
    group->enabledBox->setChecked(true);
    QVERIFY(!remote.isRunning());
    QVERIFY(group->statusLabel->text().contains(QString::number(taken.serverPort())));
    QVERIFY(group->qrLabel->isHidden());

    // Ok keeps the choice.
    group->portBox->setValue(free);
    // editingFinished is emitted as leaving the spin box would; the server must then run on the
    // free port.
    emit group->portBox->editingFinished();
    QVERIFY(remote.isRunning());
    // Ok saves the choice, enabled on the free port.
    program_->form4->accept();
    const RemoteSettings kept = RemoteSettings::load();
    QVERIFY(kept.enabled);
    QCOMPARE(kept.port, int(free));

    // Restores the settings the other tests ran with.
    remote.apply(running);
}

QTEST_MAIN(TestRemoteControl)
#include "tst_remotecontrol.moc"
