// The remote control with the real program on loopback:
// 1. command latency: from sending a command to the state message that shows its effect at a
//    WebSocket client, over HTTP, WebSocket and OSC (median and 99th percentile);
// 2. tick accuracy and CPU of the program scrolling at speed 290 (11 ms a tick), first alone,
//    then while 10 WebSocket clients in another process each send 100 commands a second and
//    receive the state (target: the median interval still within 1 ms of the set one).
// Benchmarks report, they do not judge: the targets are printed beside the figures.
// Run under a display, e.g. xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_control

#include "benchprogram.h"
#include "oscserver.h"
#include "remotecontrol.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QUdpSocket>
#include <QWebSocket>

#include <cstdio>
#include <unistd.h>

using namespace lorvane;
using namespace lorvanebench;

namespace {
const QString Token = QStringLiteral("bench-token-0123456789abcdefghijkl");

QByteArray commandJson(const char *name, int value) {
    return QJsonDocument(QJsonObject{{QStringLiteral("command"), QString::fromLatin1(name)},
                                     {QStringLiteral("value"), value}})
        .toJson(QJsonDocument::Compact);
}

// The load: `clients` WebSocket clients, each sending `rate` commands a second for `seconds`,
// counting what comes back. Prints "ready" once all have their first state, then one line of
// counts at the end.
int runClients(quint16 port, int clients, int rate, int seconds) {
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    int ready = 0;
    qint64 states = 0, answers = 0, refused = 0, sent = 0;
    std::vector<bool> started(size_t(clients), false);
    for (int i = 0; i < clients; ++i) {
        auto ws = std::make_unique<QWebSocket>();
        QWebSocket *w = ws.get();
        QObject::connect(w, &QWebSocket::connected, w, [w] { w->sendTextMessage(Token); });
        QObject::connect(w, &QWebSocket::textMessageReceived, w, [&, i](const QString &text) {
            const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
            const QString type = m.value(QStringLiteral("type")).toString();
            if (type == QLatin1String("state")) {
                ++states;
                if (!started[size_t(i)]) {
                    started[size_t(i)] = true;
                    if (++ready == clients) {
                        std::printf("ready\n");
                        std::fflush(stdout);
                    }
                }
            } else if (type == QLatin1String("result")) {
                ++answers;
            } else {
                ++refused;
            }
        });
        w->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        sockets.push_back(std::move(ws));
    }
    runUntil([&] { return ready == clients; }, 20000);
    // The coarse step the program already has: each command runs its handler and changes
    // nothing, so the scroll under test stays as it is.
    const QString command = QString::fromUtf8(commandJson("coarse", 2));
    QTimer send;
    send.setTimerType(Qt::PreciseTimer);
    send.setInterval(1000 / rate);
    QObject::connect(&send, &QTimer::timeout, [&] {
        for (auto &w : sockets) {
            w->sendTextMessage(command);
            ++sent;
        }
    });
    const qint64 statesBefore = states;
    send.start();
    runFor(seconds * 1000);
    send.stop();
    runFor(300);
    std::printf("sent %lld answered %lld refused %lld states %lld\n", sent, answers, refused,
                states - statesBefore);
    return 0;
}

struct Latencies {
    std::vector<double> ms;
};

// The WebSocket client that sees the state messages.
struct Observer {
    QWebSocket ws;
    QJsonObject state;
    qint64 states = 0;
    QElapsedTimer clock;
    qint64 arrivedNs = 0; // of the last state message, by clock
    explicit Observer(quint16 port) {
        clock.start();
        QObject::connect(&ws, &QWebSocket::connected, &ws, [this] { ws.sendTextMessage(Token); });
        QObject::connect(&ws, &QWebSocket::textMessageReceived, &ws, [this](const QString &t) {
            const QJsonObject m = QJsonDocument::fromJson(t.toUtf8()).object();
            if (m.value(QStringLiteral("type")) != QLatin1String("state")) return;
            arrivedNs = clock.nsecsElapsed();
            state = m.value(QStringLiteral("state")).toObject();
            ++states;
        });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        runUntil([this] { return states > 0; }, 10000);
    }
};

// `samples` commands, each setting the coarse step to the other of 2 and 3 and timed until
// the observer's state shows it; a pause after each lets the state feed's 50 ms window pass.
std::vector<double> measureLatency(Observer &observer, int samples,
                                   const std::function<void(int value)> &send) {
    std::vector<double> out;
    for (int i = 0; i < samples; ++i) {
        const int value = observer.state.value(QStringLiteral("coarse")).toInt() == 2 ? 3 : 2;
        const qint64 sentNs = observer.clock.nsecsElapsed();
        send(value);
        if (!runUntil(
                [&] { return observer.state.value(QStringLiteral("coarse")).toInt() == value; },
                5000))
            continue;
        out.push_back((observer.arrivedNs - sentNs) / 1e6);
        runFor(60);
    }
    return out;
}

void printLatency(const char *what, const std::vector<double> &ms, int samples) {
    std::printf("  %-10s median %6.2f ms, p99 %6.2f ms, max %6.2f ms (%zu of %d)\n", what,
                median(ms), percentile(ms, 99),
                ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()), ms.size(), samples);
}

struct TickRun {
    std::vector<double> intervals;
    double cpuPercent = 0;
};

// Scrolls at the speed for ms milliseconds.
TickRun scroll(BenchProgram &prog, int speed, int ms) {
    TForm1 *f = prog.form1.get();
    TickRun r;
    TickRecorder ticks(f);
    // This process only: the load generator is a child process and not counted.
    const qint64 before = processCpuNs(getpid());
    QElapsedTimer clock;
    clock.start();
    f->slidera->setValue(speed);
    runFor(ms);
    f->slidera->setValue(0);
    r.intervals = ticks.intervals;
    const double seconds = clock.nsecsElapsed() / 1e9;
    r.cpuPercent = double(processCpuNs(getpid()) - before) / 1e9 / seconds * 100;
    return r;
}

void printTicks(const char *what, const TickRun &r, int speed) {
    std::printf("  %-28s interval median %6.2f ms, p99 %6.2f ms (set %d ms), %zu ticks, CPU "
                "%5.1f %% of a core\n",
                what, median(r.intervals), percentile(r.intervals, 99), 301 - speed,
                r.intervals.size(), r.cpuPercent);
}
} // namespace

int main(int argc, char **argv) {
    if (argc >= 6 && QByteArray(argv[1]) == "--clients") {
        QCoreApplication app(argc, argv);
        return runClients(quint16(QByteArray(argv[2]).toUInt()), QByteArray(argv[3]).toInt(),
                          QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt());
    }
    QTemporaryDir config;
    prepareProcess(config);
    lorvane::Application app(argc, argv);
    nameApplication();
    BenchProgram prog;
    QTemporaryDir dir;
    if (!prog.exposed || !prog.openScript(dir, 1000)) {
        std::printf("the program did not start\n");
        return 1;
    }
    prog.remote->apply({true, false, 0, Token});
    const quint16 port = prog.remote->port();
    std::printf("remote control on 127.0.0.1:%u, load average %s\n", port,
                loadAverage().constData());

    // 1. Latency, with the prompter paused so that only the commands change the state.
    const int samples = 200;
    Observer observer(port);
    QNetworkAccessManager nam;
    const QUrl commandUrl(QStringLiteral("http://127.0.0.1:%1/api/command").arg(port));
    std::printf("\ncommand to state message (%d samples each):\n", samples);
    printLatency(
        "HTTP",
        measureLatency(observer, samples,
                       [&](int value) {
                           QNetworkRequest request(commandUrl);
                           request.setRawHeader("Authorization", "Bearer " + Token.toUtf8());
                           request.setHeader(QNetworkRequest::ContentTypeHeader,
                                             QStringLiteral("application/json"));
                           QNetworkReply *reply = nam.post(request, commandJson("coarse", value));
                           QObject::connect(reply, &QNetworkReply::finished, reply,
                                            &QObject::deleteLater);
                       }),
        samples);
    QWebSocket sender;
    QObject::connect(&sender, &QWebSocket::connected, &sender,
                     [&] { sender.sendTextMessage(Token); });
    sender.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
    runUntil([&] { return sender.state() == QAbstractSocket::ConnectedState; }, 5000);
    runFor(200);
    printLatency("WebSocket",
                 measureLatency(observer, samples,
                                [&](int value) {
                                    sender.sendTextMessage(
                                        QString::fromUtf8(commandJson("coarse", value)));
                                }),
                 samples);
    QUdpSocket udp;
    udp.bind(QHostAddress::LocalHost, 0);
    printLatency("OSC",
                 measureLatency(observer, samples,
                                [&](int value) {
                                    udp.writeDatagram(
                                        control::oscMessage("/lorvane/coarse", {value}),
                                        QHostAddress::LocalHost, port);
                                }),
                 samples);
    sender.close();
    observer.ws.close();
    runFor(200);

    // 2. Ticks at speed 290, alone and under load.
    const int speed = 290, ms = 10000;
    prog.form1->speedmod->setValue(2);
    std::printf("\nscrolling at speed %d step 2 for %d s (this process's CPU):\n", speed,
                ms / 1000);
    printTicks("no clients", scroll(prog, speed, ms), speed);
    QProcess load;
    load.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    load.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--clients"), QString::number(port), QStringLiteral("10"),
                QStringLiteral("100"), QString::number(ms / 1000 + 1)});
    if (!runUntil([&] { return load.canReadLine(); }, 20000) ||
        load.readLine().trimmed() != "ready") {
        std::printf("the load clients did not connect\n");
        return 1;
    }
    printTicks("10 clients x 100 commands/s", scroll(prog, speed, ms), speed);
    runUntil([&] { return load.state() == QProcess::NotRunning; }, 30000);
    std::printf("  clients: %s", load.readAll().constData());
    std::printf("  target: median interval within 1 ms of %d ms under load\n", 301 - speed);
    std::printf("load average at end: %s\n", loadAverage().constData());
    return 0;
}
