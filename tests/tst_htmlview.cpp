// The HTML view on real display pages and against a web server of our own on 127.0.0.1.

#include "browserview.h"
#include "displaypage.h"
#include "displayrenderer.h"
#include "pagebuilder.h"
#include "testmain.h"
#include "webbackend.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTimer>

#include <memory>

using namespace lorvane;
using lorvanetest::displayPage;
using lorvanetest::inkBox;

namespace {

QStringList numberedScript(int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("Script line %1").arg(i);
    return lines;
}

// Counts the paint events sent to any object it is installed on. It returns false, so each paint
// still reaches the widget and the counting changes nothing on screen.
class PaintCounter : public QObject {
public:
    // Tests set this back to zero between phases, so each check counts only the paints that came
    // after the reset.
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Answers every request with one fixed, tall HTML page.
class PageServer : public QTcpServer {
public:
    // Each accepted socket gets its own reply handler and is deleted once it disconnects. The
    // server itself keeps no state per connection.
    PageServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection, because one newConnection signal may stand for
            // several sockets.
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    // peek leaves the bytes in the socket. A request that arrives over several
                    // readyRead calls therefore builds up until the blank line that ends the
                    // headers is there; only then does readAll discard it.
                    const QByteArray request = s->peek(s->bytesAvailable());
                    if (!request.contains("\r\n\r\n")) return;
                    s->readAll();
                    const QByteArray body =
                        "<html><head><title>Tall</title></head>"
                        "<body style=\"margin:0\"><div style=\"height:5000px\">Tall page"
                        "</div></body></html>";
                    // Only a GET for /tall.html gets the 5000 px body. Any other path gets a 404
                    // with Content-Length 0 and no body.
                    const bool page = request.startsWith("GET /tall.html");
                    s->write(page ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n");
                    s->write("Content-Type: text/html; charset=utf-8\r\nConnection: close\r\n");
                    s->write("Content-Length: " + QByteArray::number(page ? body.size() : 0) +
                             "\r\n\r\n");
                    if (page) s->write(body);
                    // Closes after each reply, matching the Connection: close header, so the
                    // client never waits for more data on this socket.
                    s->disconnectFromHost();
                });
                // The socket is also the context of its readyRead lambda, so the lambda goes away
                // with the socket.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
};

} // namespace

// Each test starts from a fresh, shown BrowserView made in init and destroyed in cleanup, so no
// page, scroll offset or web backend carries over between tests.
class TstHtmlView : public QObject {
    Q_OBJECT

    std::unique_ptr<BrowserView> view;

    // The spy exists before LoadPageLines is called, so a completion sent during the call is still
    // counted. The helper then waits at most 5 s for it.
    void load(const QStringList &page) {
        QSignalSpy complete(view.get(), &HtmlView::OnDocumentComplete);
        view->LoadPageLines(page);
        QVERIFY(complete.wait(5000));
    }

private slots:
    // The true argument gives the view a visible vertical scroll bar, which
    // remoteViewHasNoScrollBar contrasts with false. At 600x200 a 40-line page overflows.
    void init() {
        view = std::make_unique<BrowserView>(true);
        view->resize(600, 200);
        view->show();
        // Waiting until the window is exposed makes geometry and viewport grabs reflect a real
        // on-screen window.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup() { view.reset(); }

    void offsetsFollowThePage() {
        // Before any load the offset is -1 and the address is about:blank.
        QCOMPARE(view->ScrollOffset(), -1);
        QCOMPARE(view->PageAddress(), QStringLiteral("about:blank"));

        QSignalSpy complete(view.get(), &HtmlView::OnDocumentComplete);
        view->LoadPageLines(displayPage(numberedScript(40)));
        // LoadPageLines returns before the page is done: the view is not yet loaded and no
        // completion has been sent until the event loop runs.
        QVERIFY(!view->IsLoaded());
        QCOMPARE(complete.count(), 0);
        QVERIFY(complete.wait(5000));
        QVERIFY(view->IsLoaded());
        QCOMPARE(view->ScrollOffset(), 0);

        DisplayRenderer *r = view->renderer();
        const int largest = r->maxOffset();
        // The page ends where its last pixel row stands at the bottom of the viewport.
        QCOMPARE(largest + r->viewport()->height(), qCeil(r->document()->size().height()));
        QVERIFY(largest > 1000);

        // Requested offsets are clamped into the page: -50 gives 0 and 1000000 gives the largest
        // offset.
        view->ScrollToPoint(0, -50);
        QCOMPARE(view->ScrollOffset(), 0);
        view->ScrollToPoint(0, 1000000);
        QCOMPARE(view->ScrollOffset(), largest);
        view->ScrollToPoint(0, 37);
        QCOMPARE(view->ScrollOffset(), 37);
        // The scroll bar's value and the view's offset stay the same number.
        QCOMPARE(r->verticalScrollBar()->value(), 37);
        view->ScrollEnd();
        QCOMPARE(view->ScrollOffset(), largest);
        view->ScrollHome();
        QCOMPARE(view->ScrollOffset(), 0);

        // Dragging the scroll bar moves the offset.
        r->verticalScrollBar()->setValue(250);
        QCOMPARE(view->ScrollOffset(), 250);

        // Completion came once; nothing more arrives later.
        QCoreApplication::processEvents();
        // After a further turn of the event loop the count is still 1: the load sends no second
        // completion.
        QCOMPARE(complete.count(), 1);

        // The view grows: the same offset still lies within the page.
        view->resize(600, 400);
        // QTRY because the new viewport height takes effect only once the resize has been
        // processed.
        QTRY_COMPARE(r->viewport()->height(), 400);
        // A taller viewport leaves fewer pixel rows below it, so the largest offset shrinks.
        QVERIFY(r->maxOffset() < largest);
        view->ScrollEnd();
        QCOMPARE(view->ScrollOffset(), r->maxOffset());
    }

    // A second load issued before the first completes replaces it. There is one completion only,
    // and the text is wholly the second page's.
    void newerLoadReplacesAPendingOne() {
        QSignalSpy complete(view.get(), &HtmlView::OnDocumentComplete);
        view->LoadPageLines(displayPage({QStringLiteral("first page")}));
        view->LoadPageLines(displayPage({QStringLiteral("second page")}));
        QVERIFY(complete.wait(5000));
        QCoreApplication::processEvents();
        QCOMPARE(complete.count(), 1);
        QVERIFY(view->renderer()->plainText().contains(QStringLiteral("second page")));
        QVERIFY(!view->renderer()->plainText().contains(QStringLiteral("first page")));
    }

    void scrollingWaitsForThePage() {
        QSignalSpy complete(view.get(), &HtmlView::OnDocumentComplete);
        view->LoadPageLines(displayPage(numberedScript(40)));
        // Runs the nested loop until the page is laid out, then scrolls there.
        view->ScrollToPoint(0, 120);
        // Exactly one completion has already been sent when ScrollToPoint returns, so the scroll
        // waited for the load inside the call.
        QCOMPARE(complete.count(), 1);
        QCOMPARE(view->ScrollOffset(), 120);

        // A new load clears IsLoaded at once. WaitLoaded blocks until the second completion, and
        // the offset is back at 0 on the new 3-line page.
        view->LoadPageLines(displayPage(numberedScript(3)));
        QVERIFY(!view->IsLoaded());
        view->WaitLoaded();
        QVERIFY(view->IsLoaded());
        QCOMPARE(complete.count(), 2);
        QCOMPARE(view->ScrollOffset(), 0);
    }

    void waitingForAnotherViewInsideACompletion() {
        // The prompter's completion handler scrolls the remote display, whose page was asked
        // for after its own: that page must complete there, not leave the wait hanging.
        BrowserView other(true);
        other.resize(600, 200);
        other.show();
        bool otherLoaded = false;
        // Because other is the context, this handler is disconnected when other is destroyed at
        // the end of the test. view lives on until cleanup.
        connect(view.get(), &HtmlView::OnDocumentComplete, &other, [&] {
            other.ScrollToPoint(0, 40);
            // The state is recorded from inside view's completion handler, while that completion
            // is still being delivered.
            otherLoaded = other.IsLoaded() && other.ScrollOffset() == 40;
        });
        QSignalSpy complete(view.get(), &HtmlView::OnDocumentComplete);
        QSignalSpy otherComplete(&other, &HtmlView::OnDocumentComplete);
        view->LoadPageLines(displayPage(numberedScript(40)));
        // other's load is requested after view's, so other's page is still pending when view's
        // handler scrolls it.
        other.LoadPageLines(displayPage(numberedScript(40)));
        QVERIFY(QTest::qWaitFor([&] { return complete.count() > 0; }, 5000));
        QVERIFY(otherLoaded);
        // Completed once, early; its queued completion does nothing more.
        QCoreApplication::processEvents();
        // other's own queued completion, delivered later, does not add a second one.
        QCOMPARE(otherComplete.count(), 1);
        QCOMPARE(other.ScrollOffset(), 40);
    }

    void startPageIsEmptyAndBlack() {
        // The program's start page: no body tag, no body lines, font lines reversed.
        QStringList page = displayPage({});
        // Finds the line that opens the body.
        const qsizetype body = page.indexOf(QStringLiteral("<body>"));
        // Keeps every line before the body line. If there were none, indexOf gives -1 and mid
        // keeps the whole list.
        page = page.mid(0, body);
        page.swapItemsAt(17, 18);
        // Closes the document, so the page has a body end but no body start.
        page << QStringLiteral("</body></html>");
        load(page);
        DisplayRenderer *r = view->renderer();
        QCOMPARE(r->plainText().trimmed(), QString());
        QCOMPARE(view->ScrollOffset(), 0);
        // A page no taller than the viewport has a largest offset of 0.
        QCOMPARE(r->maxOffset(), 0);
        // A null rectangle from inkBox is the pass condition here: the page must grab as
        // background only.
        QCOMPARE(inkBox(r->viewport()->grab().toImage()), QRect());
    }

    // Each row says what a grab of the viewport should show when the page is mirrored and/or
    // turned and scrolled to the top or the end. Plain at the end shows nothing, because the only
    // ink is on the first line. Turned, the first line's ink appears at the bottom right when
    // scrolled to the end. Mirroring as well moves it back to the left.
    void mirrorAndTurn_data() {
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<bool>("turn");
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<bool>("inkShown");
        QTest::addColumn<bool>("inkRight");
        QTest::addColumn<bool>("inkBottom");
        QTest::newRow("plain, top") << false << false << false << true << false << false;
        QTest::newRow("plain, end") << false << false << true << false << false << false;
        QTest::newRow("mirrored, top") << true << false << false << true << true << false;
        QTest::newRow("turned, end") << false << true << true << true << true << true;
        QTest::newRow("turned, top") << false << true << false << false << false << false;
        QTest::newRow("mirrored and turned, end") << true << true << true << true << false << true;
    }

    // A page whose only ink is eight characters at the start of the first line. Each data row
    // shows where that ink should land on screen.
    void mirrorAndTurn() {
        QFETCH(bool, mirror);
        QFETCH(bool, turn);
        QFETCH(bool, atEnd);
        QFETCH(bool, inkShown);
        QFETCH(bool, inkRight);
        QFETCH(bool, inkBottom);

        // Ink only in the first line, on its left; the rest of the page is empty lines.
        QStringList script{QString(8, QChar(0x2588))};
        // Thirty empty lines make the page taller than the view, so scrolling to one end can push
        // the inked line out of sight.
        for (int i = 0; i < 30; ++i)
            script << QString();
        load(displayPage(script, mirror, turn));
        DisplayRenderer *r = view->renderer();
        // The renderer reports the flags that displayPage put into the page.
        QCOMPARE(r->isMirrored(), mirror);
        QCOMPARE(r->isTurned(), turn);
        if (atEnd)
            view->ScrollEnd();
        else
            view->ScrollHome();

        const QImage shot = r->viewport()->grab().toImage();
        const QRect ink = inkBox(shot);
        QCOMPARE(!ink.isEmpty(), inkShown);
        // Rows expecting no ink end here, as there is no box to place.
        if (!inkShown) return;
        const int w = shot.width(), h = shot.height();
        // Worked example: with a 600 px wide grab, ink on the right must start past x = 300, and
        // ink on the left must end before it.
        if (inkRight)
            QVERIFY2(ink.left() > w / 2, qPrintable(QString::number(ink.left())));
        else
            QVERIFY2(ink.right() < w / 2, qPrintable(QString::number(ink.right())));
        if (inkBottom)
            QVERIFY2(ink.top() > h / 2, qPrintable(QString::number(ink.top())));
        else
            QVERIFY2(ink.bottom() < h / 2, qPrintable(QString::number(ink.bottom())));
    }

    void pageTextAndStyle() {
        const QStringList page = displayPage({
            QStringLiteral("Ω costs 5 € in Жуковка"),
            QStringLiteral("<STRIKE>gone</STRIKE> kept"),
            QStringLiteral("<P STYLE=\"text-align: left;\">before</P>"
                           "<LI STYLE=\"text-align: left;\">bullet one</LI>"
                           "<LI STYLE=\"text-align: left;\">bullet two</LI>"),
            QStringLiteral("after"),
            QStringLiteral("<UL><LI>in a list</LI></UL>"),
            // Capitalised entities, as a capitalised script carries them.
            QStringLiteral("&LDQUO;SAY&RDQUO; &AGRAVE; &EURO; &AMP; &lt;"),
        });
        // The copy lets the test check that loading leaves the caller's lines unchanged.
        const QStringList original = page;
        load(page);
        QCOMPARE(page, original);

        DisplayRenderer *r = view->renderer();
        QTextDocument *doc = r->document();
        const QString text = r->plainText();
        // Non-Latin letters and currency signs must reach the document unchanged.
        QVERIFY2(text.contains(QStringLiteral("Ω costs 5 € in Жуковка")), qPrintable(text));
        // The doctype must not appear in the shown text.
        QVERIFY(!text.contains(QStringLiteral("DOCTYPE")));
        QVERIFY2(text.contains(QStringLiteral("\u201cSAY\u201d \u00c0 \u20ac & <")),
                 qPrintable(text));
        // The style sheet's selectors must not appear in the shown text.
        QVERIFY(!text.contains(QStringLiteral("body,td,th")));

        // The page's base font is applied as the document's default: 24 px DejaVu Sans.
        QCOMPARE(doc->defaultFont().pixelSize(), 24);
        QCOMPARE(doc->defaultFont().family(), QStringLiteral("DejaVu Sans"));

        // find selects the first occurrence of the word. The cursor's char format is that of the
        // character just before its position, the word's last letter. A word that is not found
        // gives a null cursor.
        auto formatAt = [doc](const QString &word) {
            QTextCursor c = doc->find(word);
            return c.charFormat();
        };
        QVERIFY(formatAt(QStringLiteral("gone")).fontStrikeOut());
        QVERIFY(!formatAt(QStringLiteral("kept")).fontStrikeOut());

        // Bullets without a list around them each get one; the text after leaves the list.
        QVERIFY(doc->find(QStringLiteral("bullet one")).block().textList());
        QVERIFY(doc->find(QStringLiteral("bullet two")).block().textList());
        QVERIFY(!doc->find(QStringLiteral("before")).block().textList());
        QVERIFY(!doc->find(QStringLiteral("after")).block().textList());
        QTextList *own = doc->find(QStringLiteral("in a list")).block().textList();
        QVERIFY(own);
        // A list written in the page is indented one level.
        QCOMPARE(own->format().indent(), 1);

        // White text on black.
        const QImage shot = r->viewport()->grab().toImage();
        // Samples a pixel 2 px in from the bottom-right corner, where no text is drawn, to check
        // the black background.
        QCOMPARE(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(Qt::black));
        QVERIFY(!inkBox(shot).isEmpty());
    }

    void keysAndClicks() {
        load(displayPage(numberedScript(40)));
        DisplayRenderer *r = view->renderer();
        QSignalSpy keys(view.get(), &HtmlView::OnKeyDown);
        QSignalSpy clicks(view.get(), &HtmlView::OnClick);
        // The window is activated and the renderer given focus before keys are sent.
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        view->SetFocus();
        QTRY_VERIFY(r->hasFocus());

        // Letters come as their upper-case code whatever the shift state; the shift key
        // itself goes down first, as it does on the keyboard.
        QTest::keyClick(r, Qt::Key_Q, Qt::ShiftModifier);
        QTest::keyClick(r, 'w');
        // Shift+Q and a plain w give three events: the shift key, then Q, then W.
        QCOMPARE(keys.count(), 3);
        QCOMPARE(keys.at(0).at(0).toInt(), 0x10);
        // Both letters come as upper-case codes: 81 is 'Q' and 87 is 'W', with the modifiers
        // carried separately.
        QCOMPARE(keys.at(1).at(0).toInt(), 81);
        QCOMPARE(keys.at(1).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
        QCOMPARE(keys.at(2).at(0).toInt(), 87);
        QCOMPARE(keys.at(2).at(1).value<Qt::KeyboardModifiers>(), Qt::NoModifier);
        // Letter keys do not scroll the page.
        QCOMPARE(view->ScrollOffset(), 0);

        // Arrow keys reach the handler and still scroll the view by a line.
        QTest::keyClick(r, Qt::Key_Down);
        // The down arrow's code reaches the handler, and the key still scrolls by one line,
        // checked below as a step between 0 and 100 px.
        QCOMPARE(keys.last().at(0).toInt(), 0x28);
        const int line = view->ScrollOffset();
        QVERIFY(line > 0 && line < 100);
        QTest::keyClick(r, Qt::Key_End);
        QCOMPARE(view->ScrollOffset(), r->maxOffset());

        QTest::mouseClick(r->viewport(), Qt::LeftButton, {}, QPoint(30, 40));
        QTest::mouseClick(r->viewport(), Qt::RightButton, {}, QPoint(50, 60));
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(clicks.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        // The reported point is in the view's coordinates, mapped from where the viewport was
        // clicked.
        QCOMPARE(clicks.at(0).at(1).toPoint(), r->viewport()->mapTo(view.get(), QPoint(30, 40)));
        QCOMPARE(clicks.at(1).at(0).value<Qt::MouseButton>(), Qt::RightButton);
        // No context menu or popup of any kind.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QTest::mouseClick(r->viewport(), Qt::MiddleButton, {}, QPoint(50, 60));
        // A middle click is not reported: the count stays at 2.
        QCOMPARE(clicks.count(), 2);
    }

    // A view built with false hides its scroll bar, so the viewport takes the full 600 px width.
    // It can still be scrolled by calls.
    void remoteViewHasNoScrollBar() {
        BrowserView remote(false);
        remote.resize(600, 200);
        remote.show();
        QVERIFY(QTest::qWaitForWindowExposed(&remote));
        QVERIFY(view->renderer()->verticalScrollBar()->isVisible());
        QVERIFY(!remote.renderer()->verticalScrollBar()->isVisible());
        QCOMPARE(remote.renderer()->viewport()->width(), 600);

        QSignalSpy complete(&remote, &HtmlView::OnDocumentComplete);
        remote.LoadPageLines(displayPage(numberedScript(40)));
        QVERIFY(complete.wait(5000));
        remote.ScrollToPoint(0, 300);
        QCOMPARE(remote.ScrollOffset(), 300);
    }

    void scrollsWithinAFramePaintOnce() {
        load(displayPage(numberedScript(40)));
        QWidget *vp = view->renderer()->viewport();
        PaintCounter counter;
        vp->installEventFilter(&counter);
        // Forces one paint first, so the counter starts from a view that has settled.
        vp->update();
        QTRY_VERIFY(counter.paints > 0);

        counter.paints = 0;
        // A thousand scrolls made without returning to the event loop must collapse into a few
        // paints (at most three), not one per call.
        for (int i = 0; i < 1000; ++i)
            view->ScrollToPoint(0, i);
        QTRY_VERIFY(counter.paints > 0);
        QCoreApplication::processEvents();
        QVERIFY2(counter.paints <= 3, qPrintable(QString::number(counter.paints)));

        // A 1 ms tick, each with its own turn of the event loop, paints at most once a frame
        // (counted against the time that actually passed, whatever the machine's speed).
        counter.paints = 0;
        QElapsedTimer clock;
        clock.start();
        // Each of the 200 scrolls is followed by at least 1 ms of spinning the event loop, so
        // pending repaints get a chance to run.
        for (int i = 0; i < 200; ++i) {
            view->ScrollToPoint(0, i % 300);
            QElapsedTimer tick;
            tick.start();
            while (tick.elapsed() < 1)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        // Worked example: if 200 ms passed, at most 200 / 5 + 2 = 42 paints are allowed.
        const qint64 frames = clock.elapsed() / 5 + 2; // frames are never shorter than 5 ms
        QVERIFY2(
            counter.paints <= frames,
            qPrintable(
                QStringLiteral("%1 paints in %2 ms").arg(counter.paints).arg(clock.elapsed())));
        // Stops counting before the counter goes out of scope.
        vp->removeEventFilter(&counter);
    }

    void accessibleTextAndPosition() {
        // Accessibility must be active for queryAccessibleInterface to give the renderer's
        // interface.
        QAccessible::setActive(true);
        load(displayPage(numberedScript(40)));
        DisplayRenderer *r = view->renderer();
        QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(r);
        QVERIFY(acc);
        // The page is exposed as read-only editable text, so screen readers can move through it.
        QCOMPARE(acc->role(), QAccessible::EditableText);
        QVERIFY(acc->state().readOnly);
        QAccessibleTextInterface *text = acc->textInterface();
        QVERIFY(text);
        const QString all = text->text(0, text->characterCount());
        QVERIFY(all.contains(QStringLiteral("Script line 1\n")));
        QVERIFY(all.contains(QStringLiteral("Script line 40")));

        // A character on screen is where the page shows it, and the other way round.
        const int at = all.indexOf(QStringLiteral("line 2"));
        // characterRect is in global coordinates, so its centre is mapped back into the viewport
        // before the check.
        const QRect rect = text->characterRect(at);
        QVERIFY(r->viewport()->rect().contains(r->viewport()->mapFromGlobal(rect.center())));
        // The same point maps back to the same character, so geometry and offsets agree in both
        // directions.
        QCOMPARE(text->offsetAtPoint(rect.center()), at);

        QAccessibleValueInterface *value = acc->valueInterface();
        QVERIFY(value);
        view->ScrollToPoint(0, 222);
        // The value interface reports the scroll offset, with the largest offset as its maximum.
        QCOMPARE(value->currentValue().toInt(), 222);
        QCOMPARE(value->maximumValue().toInt(), r->maxOffset());

        text->scrollToSubstring(all.indexOf(QStringLiteral("Script line 30")), 0);
        QVERIFY(view->ScrollOffset() > 222);
        QAccessible::setActive(false);
    }

    void printsThePage() {
        load(displayPage({QStringLiteral("Printed line")}));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        // setUpPrinter configures the printer before output is set. The layout checked below is
        // what it leaves: portrait, with a 19.05 mm left margin.
        BrowserView::setUpPrinter(&printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        view->printPage(&printer);
        QVERIFY(QFileInfo(pdf).size() > 0);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter).left(), 19.05);

        // The preview opens without a prompt; the test closes it.
        QString shown;
        // Polls every 10 ms for a modal dialog. ShowPrintPreview returns only after this timer has
        // closed it, so shown is set by then.
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                shown = QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        });
        closer.start();
        view->ShowPrintPreview();
        QCOMPARE(shown, QStringLiteral("QPrintPreviewDialog"));
    }

    void addressesGoToTheWebView() {
        PageServer server;
        // Listens on any free local port. The address is built from the port actually chosen.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString address =
            QStringLiteral("http://127.0.0.1:%1/tall.html").arg(server.serverPort());

        // A blank address does nothing and starts no web engine.
        view->GoToAddress(QStringLiteral("  "));
        QCOMPARE(view->webBackend(), nullptr);
        QCOMPARE(view->PageAddress(), QStringLiteral("about:blank"));

        QSignalSpy complete(view.get(), &HtmlView::OnDocumentComplete);
        view->GoToAddress(address);
        // A real address creates the web backend at once, but the page is not yet loaded.
        QVERIFY(view->webBackend());
        QVERIFY(view->showsAddress());
        QVERIFY(!view->IsLoaded());
        // Up to 60 s, to leave room for the web engine's first start.
        QVERIFY(complete.wait(60000));
        QCOMPARE(complete.count(), 1);
        QCOMPARE(view->PageAddress(), address);
        QCOMPARE(view->ScrollOffset(), 0);

        WebBackend *web = view->webBackend();
        view->ScrollEnd();
        const int largest = view->ScrollOffset();
        // The 5000 px page gives a largest offset above 4000.
        QVERIFY2(largest > 4000, qPrintable(QString::number(largest)));
        view->ScrollToPoint(0, -20);
        QCOMPARE(view->ScrollOffset(), 0);

        // Many requests at once: the record holds the last at once, the engine gets there.
        for (int y = 1; y <= 200; ++y)
            view->ScrollToPoint(0, y * 10);
        QCOMPARE(view->ScrollOffset(), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(qRound(web->page()->scrollPosition().y()), 2000, 20000);

        // Keys and clicks on the page reach the view's handlers.
        QSignalSpy keys(view.get(), &HtmlView::OnKeyDown);
        QSignalSpy clicks(view.get(), &HtmlView::OnClick);
        // The engine's focus proxy appears only once its widget is ready, so the test waits for it
        // before sending input.
        QTRY_VERIFY(web->focusProxy());
        QTest::keyClick(web->focusProxy(), Qt::Key_S);
        QTRY_COMPARE(keys.count(), 1);
        // S is reported as 83, the same upper-case code the display pages use.
        QCOMPARE(keys.at(0).at(0).toInt(), 83);
        QTest::mouseClick(web->focusProxy(), Qt::RightButton, {}, QPoint(20, 20));
        QTRY_COMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("web.pdf"));
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Printing works for a web page as well as for a display page.
        view->printPage(&printer);
        QVERIFY(QFileInfo(pdf).size() > 0);

        // A display page takes the view back.
        view->LoadPageLines(displayPage(numberedScript(5)));
        QVERIFY(complete.wait(5000));
        QCOMPARE(complete.count(), 2);
        QCOMPARE(view->PageAddress(), QStringLiteral("about:blank"));
        QVERIFY(!view->showsAddress());
        QCOMPARE(view->ScrollOffset(), 0);
    }

    void unreachableAddressStillCompletes() {
        // Takes the port of a server that is closed at the end of the block, so the request goes
        // to a port nobody is serving.
        quint16 port = 0;
        {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            port = closed.serverPort();
        }
        QSignalSpy complete(view.get(), &HtmlView::OnDocumentComplete);
        view->GoToAddress(QStringLiteral("http://127.0.0.1:%1/none.html").arg(port));
        // WaitLoaded returns even though the load fails: exactly one completion is sent and the
        // view counts as loaded.
        view->WaitLoaded();
        QCOMPARE(complete.count(), 1);
        QVERIFY(view->IsLoaded());
        view->ScrollEnd();
        // Scrolling on the failed page still gives a non-negative offset.
        QVERIFY(view->ScrollOffset() >= 0);
    }

    // The engine runs the answers still pending while the view is torn down: one scroll in
    // flight and one waiting behind it must not reach the half-destroyed backend.
    void closingWhileScrollsArePending() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A local file instead of a server, so the load completes without any network.
        const QString tall = dir.filePath(QStringLiteral("tall.html"));
        QFile file(tall);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body style=\"margin:0\"><div style=\"height:5000px\">Tall page"
                   "</div></body></html>");
        file.close();
        QSignalSpy complete(view.get(), &HtmlView::OnDocumentComplete);
        view->GoToAddress(tall);
        QVERIFY(complete.wait(60000));
        view->ScrollToPoint(0, 100);
        view->ScrollToPoint(0, 200);
        // Nothing is checked after this. The test passes if tearing the view down with both
        // scrolls still pending finishes cleanly.
        view.reset();
    }

    void pageThatNeverAnswersIsGivenUp() {
        QTcpServer silent; // the system accepts the connection; nobody ever answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QSignalSpy complete(view.get(), &HtmlView::OnDocumentComplete);
        view->GoToAddress(QStringLiteral("http://127.0.0.1:%1/slow.html").arg(silent.serverPort()));
        // The limit is set right after the load starts, while the connection still gets no answer.
        view->webBackend()->setLoadLimit(1000);
        // Well before the usual limit: the load is given up and reported complete, so the
        // scroll operations do not wait for it for ever.
        QVERIFY(complete.wait(20000));
        QVERIFY(view->IsLoaded());
        view->ScrollEnd();
        // After giving up, the view counts as loaded and scroll calls return normally.
        QVERIFY(view->ScrollOffset() >= 0);
    }

    void folderBecomesAFileAddress() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QSignalSpy complete(view.get(), &HtmlView::OnDocumentComplete);
        view->GoToAddress(dir.path());
        QVERIFY(complete.wait(60000));
        // A folder path becomes a file URL. Stripping a trailing slash lets a URL ending in "/"
        // match fromLocalFile.
        QCOMPARE(QUrl(view->PageAddress()).adjusted(QUrl::StripTrailingSlash),
                 QUrl::fromLocalFile(dir.path()));
    }
};

int main(int argc, char **argv) {
    // Runs before QApplication is created.
    lorvanetest::prepareWebEngine();
    QApplication app(argc, argv);
    TstHtmlView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_htmlview.moc"
