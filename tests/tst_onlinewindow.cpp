// The online services in the running program, against a server of the test's own on
// 127.0.0.1: the start-up probe and announcement page, the version notice, the help toggle,
// the print preview and the about box.

#include "browserview.h"
#include "displayrenderer.h"
#include "httpserver.h"
#include "imagebutton.h"
#include "onlineaddresses.h"
#include "pageprint.h"
#include "program.h"
#include "resourceunit.h"
#include "webbackend.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace lorvane;
using lorvanetest::LocalHttpServer;
using lorvanetest::Program;

namespace {

// Written into the settings as the probe's time limit in milliseconds.
constexpr int kLimit = 1000;
constexpr int kWeb = 30000; // the web engine's first start is slow on a loaded machine
// The path part of the announcement address. server.count and the routes use it without the query.
const QByteArray kAnnouncement = "/lorvane/cgi/lv2.cgi";

// Writes the four online settings that start-up reads. It must run before Program is built. An
// empty host leaves that service without a server.
void writeOnlineSettings(const QString &probe, const QString &announcementHost,
                         const QString &helpHost) {
    auto s = settings::open();
    s->beginGroup(QString::fromLatin1(settings::OnlineGroup));
    s->setValue(QString::fromLatin1(settings::ProbeAddressKey), probe);
    s->setValue(QString::fromLatin1(settings::AnnouncementHostKey), announcementHost);
    s->setValue(QString::fromLatin1(settings::HelpHostKey), helpHost);
    s->setValue(QString::fromLatin1(settings::ProbeTimeLimitKey), kLimit);
}

// The exact text of the one message expected after the version notice page, CR LF pairs included.
QString versionNoticeText() {
    return QStringLiteral("A new version of Lorvane is available and this version is no longer "
                          "supported.\r\n\r\nPlease click the download links in the teleprompter "
                          "display window to install the latest version of Lorvane.");
}

// Catches the addresses the program hands to the desktop's browser.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    Q_INVOKABLE void open(const QUrl &url) { urls << url; }
};

// Runs check() on the modal dialog of type T once it is up (at most once).
template <typename T, typename F> void whenModal(QTimer &driver, F check) {
    // Drops the previous check's connection, so a driver reused in aboutBox never runs an old
    // check alongside the new one.
    QObject::disconnect(&driver, &QTimer::timeout, nullptr, nullptr);
    driver.setInterval(10);
    // The lambda holds the driver by reference, so the QTimer must outlive the dialog. The tests
    // keep it on their own stack.
    QObject::connect(&driver, &QTimer::timeout, [&driver, check] {
        // The dialog's exec blocks the caller, but its own event loop keeps this timer polling
        // every 10 ms until a modal widget of type T appears.
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopping before check means the check runs only once, even if check spins the event
            // loop.
            driver.stop();
            check(d);
        }
    });
    driver.start();
}

} // namespace

// Each test builds a Program against its own LocalHttpServer, with settings written beforehand.
class TestOnlineWindow : public QObject {
    Q_OBJECT
private slots:
    // Clears the settings before every test and row, so one test's online addresses never reach
    // the next.
    void init() { lorvanetest::clearSettings(); }
    void startUp_data();
    void startUp();
    void versionNoticeDisablesThePanels();
    void helpToggle_data();
    void helpToggle();
    void scriptLoadedWhileHelpShown();
    void printPreview();
    void printPreviewWithoutDocument();
    void aboutBox();
};

// announcementHost false writes an empty host. announced says whether the announcement page should
// end up in the display.
void TestOnlineWindow::startUp_data() {
    QTest::addColumn<QByteArray>("probe");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("announcementHost");
    QTest::addColumn<bool>("announced");
    const int answer = int(LocalHttpServer::Kind::Answer);
    QTest::newRow("probe succeeds") << LocalHttpServer::page("Probe") << answer << true << true;
    QTest::newRow("probe redirected")
        << LocalHttpServer::redirect(302, QStringLiteral("/probe2")) << answer << true << false;
    QTest::newRow("probe never answers")
        << QByteArray() << int(LocalHttpServer::Kind::Silent) << true << false;
    QTest::newRow("no announcement host")
        << LocalHttpServer::page("Probe") << answer << false << false;
}

void TestOnlineWindow::startUp() {
    QFETCH(QByteArray, probe);
    QFETCH(int, kind);
    QFETCH(bool, announcementHost);
    QFETCH(bool, announced);
    LocalHttpServer server;
    server.route("/probe", probe, LocalHttpServer::Kind(kind));
    server.route(kAnnouncement, LocalHttpServer::page("Announcement"));
    // The help host stays empty here, so only the probe and the announcement page are in play.
    writeOnlineSettings(server.url(QStringLiteral("/probe")),
                        announcementHost ? server.host() : QString(), QString());

    Program p;
    TForm1 *f = p.form1.get();
    // Start-up went on to the end whatever the probe met.
    QVERIFY(!f->Image1->pixmap().isNull());
    // Without an announcement server start-up does not probe at all.
    QCOMPARE(server.count("/probe"), announcementHost ? 1 : 0);
    // The same announcement address as addresses builds, on the local server's host and port.
    const QString address = server.url(QStringLiteral("/lorvane/cgi/lv2.cgi?&v=2.2.1&t=P"));
    if (announced) {
        // The first load may start the web engine, hence the long kWeb timeout.
        QTRY_COMPARE_WITH_TIMEOUT(f->wb1->PageAddress(), address, kWeb);
        QTRY_VERIFY_WITH_TIMEOUT(f->wb1->IsLoaded(), kWeb);
        QCOMPARE(server.count(kAnnouncement), 1);
        QVERIFY(server.targets().contains("/lorvane/cgi/lv2.cgi?&v=2.2.1&t=P"));
        QVERIFY(f->Panel5->isEnabled() && f->Panel2->isEnabled());
    } else {
        QCOMPARE(f->wb1->PageAddress(), QStringLiteral("about:blank"));
        QCOMPARE(server.count(kAnnouncement), 0);
        // In these rows no page was loaded from the web, and the view has no web backend at all.
        QCOMPARE(static_cast<BrowserView *>(f->wb1)->webBackend(), nullptr);
    }
    QVERIFY(p.messages.isEmpty());
}

// The announcement redirects to newversionh.html, which isVersionNotice matches. This must give
// one message and disable Panel5, Panel2 and Image13.
void TestOnlineWindow::versionNoticeDisablesThePanels() {
    LocalHttpServer server;
    server.route("/probe", LocalHttpServer::page("Probe"));
    server.route(kAnnouncement, LocalHttpServer::redirect(
                                    302, server.url(QStringLiteral("/lorvane/newversionh.html"))));
    server.route("/lorvane/newversionh.html", LocalHttpServer::page("Please update"));
    writeOnlineSettings(server.url(QStringLiteral("/probe")), server.host(), QString());

    Program p;
    TForm1 *f = p.form1.get();
    QTRY_COMPARE_WITH_TIMEOUT(p.messages.size(), 1, kWeb);
    QCOMPARE(p.messages[0], versionNoticeText());
    QVERIFY(f->wb1->PageAddress().endsWith(QStringLiteral("/lorvane/newversionh.html")));
    QVERIFY(!f->Panel5->isEnabled());
    QVERIFY(!f->Panel2->isEnabled());
    QVERIFY(!f->Image13->isEnabled());

    // The next page brings no second notice, and the panels stay off.
    QSignalSpy complete(f->wb1, &HtmlView::OnDocumentComplete);
    f->reloadwb();
    QVERIFY(complete.wait(10000));
    QCOMPARE(f->wb1->PageAddress(), QStringLiteral("about:blank"));
    QCOMPARE(p.messages.size(), 1);
    QVERIFY(!f->Panel5->isEnabled() && !f->Panel2->isEnabled());
    // The display's keys still work.
    QTest::keyClick(f->wb1->focusProxy(), Qt::Key_W);
    // With the panels off, the W key still reaches the display and sets the speed to 10.
    QCOMPARE(globals().scrollspeed, 10);
}

void TestOnlineWindow::helpToggle_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("online help") << "online";
    QTest::newRow("online help without a network") << "offline";
    QTest::newRow("help shipped with the program") << "shipped";
}

// online: the probe answers and a help host is set. offline: the probe gets a 404, so help is
// refused. shipped: no help host is set, so the local help opens without any probe.
void TestOnlineWindow::helpToggle() {
    QFETCH(QString, mode);
    LocalHttpServer server;
    server.route("/probe", mode == QLatin1String("offline") ? LocalHttpServer::response(404)
                                                            : LocalHttpServer::page("Probe"));
    server.route("/help/", LocalHttpServer::page("Online help"));
    writeOnlineSettings(server.url(QStringLiteral("/probe")), QString(),
                        mode == QLatin1String("shipped") ? QString() : server.host());
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    // The 60-line script and the scroll to 200 let the test check both that the offset is kept
    // after a refused press and that it is reset after returning from help.
    f->openScript(lorvanetest::writeTextScript(dir.path(), 60));
    QVERIFY(p.waitLocal());
    f->wb1->ScrollToPoint(0, 200);
    const auto press = [f] { QTest::mouseClick(f->Image13, Qt::LeftButton); };

    press();
    if (mode == QLatin1String("offline")) {
        const QString message = QStringLiteral(
            "Lorvane Help files are Internet based.\n\rNo Internet connection was detected.");
        QCOMPARE(p.messages, QStringList{message});
        press();
        QCOMPARE(p.messages, (QStringList{message, message}));
        QVERIFY(!globals().helpshown);
        QCOMPARE(f->wb1->PageAddress(), QStringLiteral("about:blank"));
        QCOMPARE(f->wb1->ScrollOffset(), 200);
        // Each press probes again, so two refused presses make two probe requests.
        QCOMPARE(server.count("/probe"), 2);
        return;
    }
    const bool shipped = mode == QLatin1String("shipped");
    const QString address =
        shipped ? QString::fromLatin1(LocalHelpAddress) : server.url(QStringLiteral("/help/"));
    QVERIFY(globals().helpshown);
    QTRY_COMPARE_WITH_TIMEOUT(f->wb1->PageAddress(), address, kWeb);
    QTRY_VERIFY_WITH_TIMEOUT(f->wb1->IsLoaded(), kWeb);
    WebBackend *web = static_cast<BrowserView *>(f->wb1)->webBackend();
    QTRY_COMPARE_WITH_TIMEOUT(
        web->title(), shipped ? QStringLiteral("Lorvane Help") : QStringLiteral("Online help"),
        kWeb);
    // Shipped help makes no request of either kind.
    QCOMPARE(server.count("/probe"), shipped ? 0 : 1);
    QCOMPARE(server.count("/help/"), shipped ? 0 : 1);

    // The same button brings the script back, from its start.
    QSignalSpy complete(f->wb1, &HtmlView::OnDocumentComplete);
    press();
    QVERIFY(!globals().helpshown);
    QVERIFY(complete.wait(10000));
    QCOMPARE(f->wb1->PageAddress(), QStringLiteral("about:blank"));
    QCOMPARE(f->wb1->ScrollOffset(), 0);
    QVERIFY(p.messages.isEmpty());
}

// Loading a script while help is shown puts the script page back but leaves helpshown set. That is
// why the next press only rebuilds the page.
void TestOnlineWindow::scriptLoadedWhileHelpShown() {
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    const QString script = lorvanetest::writeTextScript(dir.path(), 20);
    QTest::mouseClick(f->Image13, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f->wb1->PageAddress(), QString::fromLatin1(LocalHelpAddress), kWeb);
    f->openScript(script);
    QVERIFY(p.waitLocal());
    QCOMPARE(f->wb1->PageAddress(), QStringLiteral("about:blank"));
    QVERIFY(globals().helpshown);
    // The next press rebuilds the script page and clears the flag; only the one after shows
    // the help again.
    QTest::mouseClick(f->Image13, Qt::LeftButton);
    QVERIFY(!globals().helpshown);
    QCOMPARE(f->wb1->PageAddress(), QStringLiteral("about:blank"));
    QTest::mouseClick(f->Image13, Qt::LeftButton);
    QVERIFY(globals().helpshown);
    QTRY_COMPARE_WITH_TIMEOUT(f->wb1->PageAddress(), QString::fromLatin1(LocalHelpAddress), kWeb);
}

// A 200-line script fills more than two printed pages, so page 2 has a real "of" count.
void TestOnlineWindow::printPreview() {
    QTemporaryDir dir;
    Program p;
    TForm1 *f = p.form1.get();
    const QString script = lorvanetest::writeTextScript(dir.path(), 200);
    f->openScript(script);
    QVERIFY(p.waitLocal());

    int previewPages = -1;
    QTimer driver;
    // The check reads the preview's page count and rejects the dialog. Without that, the trigger
    // below would stay blocked in the dialog.
    whenModal<QPrintPreviewDialog>(driver, [&previewPages](QPrintPreviewDialog *d) {
        previewPages = d->findChild<QPrintPreviewWidget *>()->pageCount();
        d->reject();
    });
    f->PrintScript2->trigger();
    QVERIFY2(previewPages > 2, qPrintable(QString::number(previewPages)));

    // The same page on the same paper: its page count, and the header and footer of a page
    // with their codes expanded.
    QPrinter printer(QPrinter::HighResolution);
    BrowserView::setUpPrinter(&printer);
    auto *view = static_cast<BrowserView *>(f->wb1);
    const PagePrinter pages(*view->renderer()->printDocument(), &printer, view->printFields(),
                            lorvane::tr(res::PrintHeader), lorvane::tr(res::PrintFooter));
    QCOMPARE(pages.pageCount(), previewPages);
    const PrintLine header = pages.header(2);
    QCOMPARE(header.left, script); // a script page's title is its file
    QCOMPARE(header.centre, QString());
    QCOMPARE(header.right, QStringLiteral("Page 2 of %1").arg(previewPages));
    const PrintLine footer = pages.footer(2);
    QCOMPARE(footer.left, QStringLiteral("about:blank"));
    QCOMPARE(footer.centre, QString());
    // The footer date uses the current locale's short date format.
    QCOMPARE(footer.right, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

// A view with no document must not open a preview, so the driver's check never runs and previewed
// stays false.
void TestOnlineWindow::printPreviewWithoutDocument() {
    BrowserView view(true);
    view.resize(400, 300);
    view.show();
    bool previewed = false;
    QTimer driver;
    whenModal<QPrintPreviewDialog>(driver, [&previewed](QPrintPreviewDialog *d) {
        previewed = true;
        d->reject();
    });
    view.ShowPrintPreview();
    QVERIFY(!previewed);
}

void TestOnlineWindow::aboutBox() {
    Program p;
    LinkCatcher catcher;
    // Both schemes go to the catcher, so clicking the link opens no real browser and the address
    // can be checked.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    Taboutform *about = p.about.get();
    TForm1 *f = p.form1.get();

    QPoint firstCentre;
    QTimer driver;
    // On the first showing, the check records the centre, clicks the link label 4 px in from its
    // left edge, moves the box by (40, 30) and presses Ok.
    whenModal<Taboutform>(driver, [&](Taboutform *d) {
        firstCentre = d->frameGeometry().center();
        QTest::mouseClick(d->LMDSimpleLabel1, Qt::LeftButton, {},
                          QPoint(4, d->LMDSimpleLabel1->height() / 2));
        d->move(d->pos() + QPoint(40, 30));
        d->Button1->click();
    });
    f->About1->trigger();
    QVERIFY(!about->isVisible());
    // The first showing is centred on the main form, within 4 px of Manhattan distance.
    QVERIFY((firstCentre - f->frameGeometry().center()).manhattanLength() <= 4);
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QString::fromLatin1(settings::DefaultAboutAddress))});
    QCOMPARE(about->windowTitle(), QStringLiteral("About Lorvane2"));
    QVERIFY(about->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(about->size(), QSize(325, 151));
    QCOMPARE(about->Image1->geometry(), QRect(8, 8, 100, 70));
    QVERIFY(!about->Image1->pixmap().toImage().isNull());
    QCOMPARE(about->Label2->text(),
             QStringLiteral("The latest version of Lorvane can be found at"));
    QCOMPARE(about->LMDSimpleLabel1->pos(), QPoint(119, 63));
    QVERIFY(about->LMDSimpleLabel1->text().contains(about->address()));
    QCOMPARE(about->Label3->text(), QStringLiteral("v2.1.0"));
    QCOMPARE(about->Button1->text(), QStringLiteral("Ok"));
    QCOMPARE(about->Button1->geometry(), QRect(232, 96, 75, 25));
    QCOMPARE(about->Label1->geometry(), QRect(0, 131, 325, 20));
    QCOMPARE(about->Label1->text().count(u'\n'), 1);

    // The second time the box stays where the operator left it.
    QPoint secondCentre;
    // whenModal disconnects the first check before adding this one on the same driver.
    whenModal<Taboutform>(driver, [&secondCentre](Taboutform *d) {
        secondCentre = d->frameGeometry().center();
        d->close();
    });
    f->About1->trigger();
    // The second showing appears where the first was moved to, that is the first centre plus (40,
    // 30).
    QCOMPARE(secondCentre, firstCentre + QPoint(40, 30));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

// A custom main makes lorvane::Application the application object instead of the one QTEST_MAIN
// would create.
int main(int argc, char **argv) {
    lorvane::Application app(argc, argv);
    TestOnlineWindow t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_onlinewindow.moc"
