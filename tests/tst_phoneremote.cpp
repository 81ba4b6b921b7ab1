// The phone remote page in a real browser engine (Qt WebEngine) at a phone's width, against
// the program's own server on 127.0.0.1: its buttons, slider and queue drive the prompter, it
// shows the state, and it reconnects by itself.
#include "program.h"
#include "remotecontrol.h"

#include <QAction>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace lorvane;
using lorvanetest::Program;

namespace {
// Given to the server through apply and to the page in the URL fragment after #token=. wrongToken
// loads the page with a different value.
const QString Token = QStringLiteral("phone-token-0123456789abcdefghij");
}

// QTest runs the slots in declaration order. They all share one program, one server and one loaded
// page, set up once in initTestCase, so each slot sees the speed, queue position and timer that
// earlier slots left behind.
class TestPhoneRemote : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void showsTheState();
    void buttonsDriveThePrompter();
    void queueAndSlider();
    void reconnects();
    void wrongToken();

private:
    // The result of a script in the page, as a string.
    QString js(const QString &script);
    // Loads a path or fragment from the program's server on the port it currently uses. Returns
    // true only if loadFinished arrives within 20 seconds and reports success.
    bool load(const QString &fragment);

    // Held in unique_ptr so that cleanupTestCase can destroy the view and then the program, while
    // the script files in dir_ outlive both.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<QWebEngineView> view_;
    // Paths of the three script files as writeFile returns them, in queue order.
    QStringList scripts_;
};

// Wrapping the script in String(...) returns every result as text, e.g. a list length of 3 as "3"
// and a comparison as "true". runJavaScript answers asynchronously, so qWaitFor runs the event
// loop for up to 10 seconds until the callback sets done. If it never does, "<no answer>" is
// returned, which matches no expected value.
QString TestPhoneRemote::js(const QString &script) {
    QString result;
    bool done = false;
    view_->page()->runJavaScript(QStringLiteral("String(%1)").arg(script), [&](const QVariant &v) {
        result = v.toString();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000)) return QStringLiteral("<no answer>");
    return result;
}

bool TestPhoneRemote::load(const QString &fragment) {
    QSignalSpy finished(view_.get(), &QWebEngineView::loadFinished);
    view_->load(
        QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(program_->remote->port()).arg(fragment)));
    // first().first() is the ok argument of the first loadFinished emission.
    return finished.wait(20000) && finished.first().first().toBool();
}

// Writes three 300-line scripts and queues them, opens the first entry, and starts the server with
// the token before the page loads. The page is ready once the link element has the class "on".
void TestPhoneRemote::initTestCase() {
    lorvanetest::clearSettings();
    dir_ = std::make_unique<QTemporaryDir>();
    for (int i = 0; i < 3; ++i) {
        QByteArray text;
        for (int line = 0; line < 300; ++line)
            text += "Phone script " + QByteArray::number(i) + " line " + QByteArray::number(line) +
                    "\n";
        scripts_ << lorvanetest::writeFile(dir_->filePath(QStringLiteral("phone%1.txt").arg(i)),
                                           text);
    }
    program_ = std::make_unique<Program>();
    program_->form4->setEntries(scripts_);
    program_->form1->gotoQueueEntry(0);
    program_->remote->apply({true, false, 0, Token});
    QVERIFY(program_->remote->isRunning());
    view_ = std::make_unique<QWebEngineView>();
    view_->resize(360, 740); // a phone held upright
    view_->show();
    QVERIFY(load(QStringLiteral("#token=") + Token));
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.getElementById('link').className")),
                              QStringLiteral("on"), 10000);
}

// Destroys the view before the program, the reverse of the order in which they were created.
void TestPhoneRemote::cleanupTestCase() {
    view_.reset();
    program_.reset();
}

// The page must show the state initTestCase left: the first script open, three queue entries, and
// the current entry numbered from 1.
void TestPhoneRemote::showsTheState() {
    QCOMPARE(js(QStringLiteral("document.getElementById('script').textContent")),
             QStringLiteral("phone0.txt"));
    QCOMPARE(js(QStringLiteral("document.querySelectorAll('#queue li').length")),
             QStringLiteral("3"));
    QCOMPARE(js(QStringLiteral("document.querySelector('#queue li.current').textContent")),
             QStringLiteral("1. phone0.txt"));
    // Usable with a thumb: nothing wider than the phone, buttons at least 44 pixels high.
    QCOMPARE(js(QStringLiteral("document.documentElement.scrollWidth <= 360")),
             QStringLiteral("true"));
    QCOMPARE(js(QStringLiteral("Array.from(document.querySelectorAll('button')).every("
                               "b => b.getBoundingClientRect().height >= 44)")),
             QStringLiteral("true"));
    // A change at the prompter reaches the page.
    program_->form1->speedmod->setValue(4);
    // Updates reach the page asynchronously, so this check retries until the text appears.
    QTRY_COMPARE(js(QStringLiteral("document.getElementById('coarse').textContent")),
                 QStringLiteral("4"));
}

void TestPhoneRemote::buttonsDriveThePrompter() {
    // Each button names its command in a data-cmd attribute.
    auto click = [this](const char *command) {
        js(QStringLiteral("document.querySelector('[data-cmd=%1]').click()")
               .arg(QString::fromLatin1(command)));
    };
    // From the checks below: faster adds 10 to scrollspeed, and reverse negates it. With a
    // starting speed of 50, for example, the speed goes to 60 and then to -60.
    const int speed = globals().scrollspeed;
    click("faster");
    QTRY_COMPARE(globals().scrollspeed, speed + 10);
    QTRY_COMPARE(js(QStringLiteral("document.getElementById('speed').textContent")),
                 QString::number(speed + 10));
    // Scrolling must be running, so that pause has a visible effect.
    QVERIFY(program_->form1->Timer1->isActive());
    // pause stops Timer1, and the page relabels the button Resume.
    click("pause");
    QTRY_VERIFY(!program_->form1->Timer1->isActive());
    QTRY_COMPARE(js(QStringLiteral("document.getElementById('pause').textContent")),
                 QStringLiteral("Resume"));
    click("reverse");
    QTRY_COMPARE(globals().scrollspeed, -(speed + 10));
    click("mirror");
    QTRY_VERIFY(globals().mirroron);
    QTRY_COMPARE(js(QStringLiteral("document.getElementById('mirror').className")),
                 QStringLiteral("on"));
    click("mirror");
    QTRY_VERIFY(!globals().mirroron);
    const int step = program_->form1->coarseStep();
    // Step buttons carry the step amount in data-step; the +1 button raises coarseStep by one.
    js(QStringLiteral("document.querySelector('[data-step=\"1\"]').click()"));
    QTRY_COMPARE(program_->form1->coarseStep(), step + 1);
}

void TestPhoneRemote::queueAndSlider() {
    // Clicking the third list item (index 2) opens the third script, and the page's script name
    // follows.
    js(QStringLiteral("document.querySelectorAll('#queue li')[2].click()"));
    QTRY_COMPARE(globals().queuepos, 2);
    QCOMPARE(globals().scriptfile, scripts_[2]);
    QTRY_COMPARE(js(QStringLiteral("document.getElementById('script').textContent")),
                 QStringLiteral("phone2.txt"));
    // Setting value from script fires no events, so input and change are dispatched by hand.
    // scrollspeed must become the slider value, 150, with scrolling still running.
    js(QStringLiteral("(function () { var s = document.getElementById('slider'); s.value = 150;"
                      " s.dispatchEvent(new Event('input')); s.dispatchEvent(new Event('change'));"
                      " })()"));
    QTRY_COMPARE(globals().scrollspeed, 150);
    QVERIFY(program_->form1->Timer1->isActive());
    program_->form1->wb1KeyDown('Q');
}

// Applies settings with the first flag false on the same port, then waits until the page clears
// the link class. s.port is replaced by the port in use, so the restarted server listens where the
// loaded page expects it. The page must reconnect within 15 seconds without a reload, after which
// a command works again.
void TestPhoneRemote::reconnects() {
    control::RemoteSettings s = program_->remote->settings();
    s.port = program_->remote->port();
    program_->remote->apply({false, false, s.port, Token});
    QTRY_COMPARE(js(QStringLiteral("document.getElementById('link').className")), QString());
    program_->remote->apply(s);
    QVERIFY(program_->remote->isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("document.getElementById('link').className")),
                              QStringLiteral("on"), 15000);
    const int speed = globals().scrollspeed;
    js(QStringLiteral("document.querySelector('[data-cmd=faster]').click()"));
    QTRY_COMPARE(globals().scrollspeed, speed + 10);
    program_->form1->wb1KeyDown('Q');
}

void TestPhoneRemote::wrongToken() {
    const int speed = globals().scrollspeed;
    // Another fragment alone does not load the page again.
    QSignalSpy blank(view_.get(), &QWebEngineView::loadFinished);
    view_->load(QUrl(QStringLiteral("about:blank")));
    QVERIFY(blank.wait(10000));
    // After about:blank, this load with the wrong fragment is a full page load. The page must show
    // the error, stay without a link, and ignore the click that follows.
    QVERIFY(load(QStringLiteral("#token=not-the-token")));
    QTRY_COMPARE(js(QStringLiteral("document.getElementById('error').textContent")),
                 QStringLiteral("The address does not hold the right token."));
    js(QStringLiteral("document.querySelector('[data-cmd=faster]').click()"));
    QCOMPARE(js(QStringLiteral("document.getElementById('link').className")), QString());
    QCOMPARE(globals().scrollspeed, speed);
}

// The web view needs a full widget application.
QTEST_MAIN(TestPhoneRemote)
#include "tst_phoneremote.moc"
