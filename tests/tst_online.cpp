// The online services without windows: the connectivity probe against a server of the test's
// own on 127.0.0.1, the addresses built from the settings, and the print header and footer
// codes.

#include "httpserver.h"
#include "onlineaddresses.h"
#include "pageprint.h"
#include "probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace lorvane;
using lorvanetest::LocalHttpServer;

namespace {
// The probe's time limit in milliseconds. The timing checks in probe add margins to this value.
constexpr int kLimit = 800;
}

// No windows are created. Every check calls the address, probe and print-code functions directly.
class TestOnline : public QObject {
    Q_OBJECT
private slots:
    void probe_data();
    void probe();
    void probeRequestBlocksItsCaller();
    void probeClosedPort();
    void addresses_data();
    void addresses();
    void versionNotice_data();
    void versionNotice();
    void printCodes_data();
    void printCodes();
};

// kind picks how the local server behaves. Only Answer sends the response bytes, so the Silent and
// Endless rows carry an empty response.
void TestOnline::probe_data() {
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("reachable");
    const int answer = int(LocalHttpServer::Kind::Answer);
    // Only 2xx answers count as reachable, with or without a body.
    QTest::newRow("200 with a body") << LocalHttpServer::page("Probe") << answer << true;
    QTest::newRow("204 without a body") << LocalHttpServer::response(204) << answer << true;
    // There is no Content-Length, so the body ends when the connection closes, and the answer
    // still counts as complete.
    QTest::newRow("body up to the close")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<html></html>") << answer
        << true;
    // A redirect counts as unreachable. The check on targets in probe confirms that /elsewhere is
    // never asked for.
    QTest::newRow("redirect not followed")
        << LocalHttpServer::redirect(301, QStringLiteral("/elsewhere")) << answer << false;
    QTest::newRow("404") << LocalHttpServer::response(404, "gone") << answer << false;
    QTest::newRow("authentication request")
        << LocalHttpServer::response(401, {}, "WWW-Authenticate: Basic realm=\"x\"\r\n") << answer
        << false;
    QTest::newRow("server error") << LocalHttpServer::response(500) << answer << false;
    // The header promises 1,000 bytes but only 5 arrive before the close, so the answer counts as
    // failed.
    QTest::newRow("cut-off body")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nshort")
        << answer << false;
    QTest::newRow("not HTTP") << QByteArray("hello\r\n\r\n") << answer << false;
    // These rows can end only by reaching the time limit, because the server never completes an
    // answer.
    QTest::newRow("accepts and never answers")
        << QByteArray() << int(LocalHttpServer::Kind::Silent) << false;
    QTest::newRow("body that never ends")
        << QByteArray() << int(LocalHttpServer::Kind::Endless) << false;
}

void TestOnline::probe() {
    QFETCH(QByteArray, response);
    QFETCH(int, kind);
    QFETCH(bool, reachable);
    LocalHttpServer server;
    server.route("/probe", response, LocalHttpServer::Kind(kind));
    QElapsedTimer clock;
    clock.start();
    // The probe returns synchronously, and the clock measures the whole call.
    QCOMPARE(probeAddress(server.url(QStringLiteral("/probe")), kLimit), reachable);
    const qint64 took = clock.elapsed();
    // Whatever the server does, the caller waits no longer than the limit (and a little for
    // ending the request).
    QVERIFY2(took < kLimit + 400, qPrintable(QString::number(took)));
    // Silent and endless servers must hold the caller for at least 750 ms, that is kLimit minus
    // 50. So a fast false result in those rows would mean the probe gave up early.
    if (LocalHttpServer::Kind(kind) != LocalHttpServer::Kind::Answer)
        QVERIFY2(took >= kLimit - 50, qPrintable(QString::number(took)));
    // Only the probe address was asked for (a redirect is not followed; a garbled answer may be
    // retried).
    const QList<QByteArray> targets = server.targets();
    // At least one request must have reached the server, so a false result never comes from a
    // probe that was not sent.
    QVERIFY(!targets.isEmpty());
    for (const QByteArray &t : targets)
        QCOMPARE(t, QByteArray("/probe"));
}

// A zero-delay timer is queued before the probe. It would fire if the probe ran the caller's event
// loop, so it must still be pending when the probe returns.
void TestOnline::probeRequestBlocksItsCaller() {
    LocalHttpServer server;
    server.route("/", LocalHttpServer::page("Root"));
    bool ranMeanwhile = false;
    QTimer::singleShot(0, [&ranMeanwhile] { ranMeanwhile = true; });
    QVERIFY(probeAddress(server.url(QStringLiteral("/")), kLimit));
    // Nothing of the caller's thread ran during the probe.
    QVERIFY(!ranMeanwhile);
    // One request head is recorded. Its request line and its Accept and User-Agent headers are
    // checked.
    const QList<QByteArray> heads = server.requests();
    QCOMPARE(heads.size(), 1);
    const QList<QByteArray> lines = heads[0].split('\n');
    QCOMPARE(lines[0].trimmed(), QByteArray("GET / HTTP/1.1"));
    QVERIFY(heads[0].contains("\r\nAccept: text/html, */*"));
    QVERIFY(heads[0].contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)"));
    // QTRY_VERIFY spins the event loop, so the queued timer must fire now. This proves it was
    // really pending during the probe.
    QTRY_VERIFY(ranMeanwhile);
}

// A server listens on a free port and is destroyed at the end of the block, leaving a port just
// freed for the probe to be refused on.
void TestOnline::probeClosedPort() {
    quint16 port = 0;
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    QVERIFY(!probeAddress(QStringLiteral("http://127.0.0.1:%1/").arg(port), kLimit));
    // Addresses that are no web address fail without any request.
    for (const char *bad : {"", "   ", "example", "ftp://127.0.0.1/", "http://",
                            "file:///etc/passwd", "http://bad host/"})
        QVERIFY2(!probeAddress(QString::fromLatin1(bad), kLimit), bad);
}

void TestOnline::addresses_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("announcement");
    QTest::addColumn<QString>("help");
    QTest::newRow("name") << "news.lorvane.example"
                          << "http://news.lorvane.example/lorvane/cgi/lv2.cgi?&v=2.2.1&t=P"
                          << "http://news.lorvane.example/help/";
    QTest::newRow("address and port") << " 127.0.0.1:8080 "
                                      << "http://127.0.0.1:8080/lorvane/cgi/lv2.cgi?&v=2.2.1&t=P"
                                      << "http://127.0.0.1:8080/help/";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("with a scheme") << "http://x.example"
                                   << ""
                                   << "";
    QTest::newRow("with a path") << "x.example/other"
                                 << ""
                                 << "";
    QTest::newRow("with a user") << "me@x.example"
                                 << ""
                                 << "";
    QTest::newRow("with a query") << "x.example?a=1"
                                  << ""
                                  << "";
    QTest::newRow("space in the name") << "x example"
                                       << ""
                                       << "";
    // 99999 is above 65535, the largest TCP port.
    QTest::newRow("port out of range") << "x.example:99999"
                                       << ""
                                       << "";
}

void TestOnline::addresses() {
    QFETCH(QString, host);
    QFETCH(QString, announcement);
    QFETCH(QString, help);
    // The query is passed in by the caller and is appended as given after the script path.
    QCOMPARE(announcementAddress(host, QStringLiteral("?&v=2.2.1&t=P")), announcement);
    QCOMPARE(helpAddress(host), help);
}

// The match is case-sensitive. It holds when "newversionp.html" or "newversionh.html" appears
// anywhere in the address, even inside the query.
void TestOnline::versionNotice_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("notice");
    QTest::newRow("p page") << "http://x.example/lorvane/newversionp.html" << true;
    QTest::newRow("h page with query") << "http://x.example/newversionh.html?v=1" << true;
    QTest::newRow("name inside the query") << "http://x.example/a?next=newversionp.html" << true;
    QTest::newRow("other letter case") << "http://x.example/NewVersionH.html" << false;
    QTest::newRow("other page") << "http://x.example/newversion.html" << false;
    QTest::newRow("display page") << "about:blank" << false;
}

void TestOnline::versionNotice() {
    QFETCH(QString, address);
    QFETCH(bool, notice);
    QCOMPARE(isVersionNotice(address), notice);
}

// &b splits the pattern into parts. &w is the title, &u the address, &d the date, &p the page and
// &P the page count, and "&&" is a literal ampersand.
void TestOnline::printCodes_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QString>("right");
    // With one &b the second part goes to the right and the centre stays empty: "Page &p of &P"
    // gives "Page 2 of 7".
    QTest::newRow("header") << "&w&bPage &p of &P"
                            << "Untitled Document"
                            << ""
                            << "Page 2 of 7";
    QTest::newRow("footer") << "&u&b&d"
                            << "about:blank"
                            << ""
                            << "15.12.26";
    // With two &b the three parts fill left, centre and right in order.
    QTest::newRow("three parts") << "&p&b&w&b&P"
                                 << "2"
                                 << "Untitled Document"
                                 << "7";
    // "&&" becomes "&" before any code is read, so "&&b" gives the text "&b" and no split. The
    // unknown code "&x" and a trailing "&" stay as they are.
    QTest::newRow("ampersands") << "a && b &&b &x&"
                                << "a & b &b &x&"
                                << ""
                                << "";
    QTest::newRow("no codes") << "plain"
                              << "plain"
                              << ""
                              << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

// The fields are fixed so the expanded text is known. QTEST compares each part with the column of
// the same name.
void TestOnline::printCodes() {
    QFETCH(QString, pattern);
    PrintFields fields;
    fields.title = QStringLiteral("Untitled Document");
    fields.address = QStringLiteral("about:blank");
    fields.date = QStringLiteral("15.12.26");
    fields.page = 2;
    fields.pages = 7;
    const PrintLine line = expandPrintCodes(pattern, fields);
    QTEST(line.left, "left");
    QTEST(line.centre, "centre");
    QTEST(line.right, "right");
}

// Starts without a GUI application, as nothing here opens a window.
QTEST_GUILESS_MAIN(TestOnline)
#include "tst_online.moc"
