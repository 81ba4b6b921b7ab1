// The prompter window at start-up: texts, sliders, start page, placement, the missing
// special-character table, settings kept between runs, the error report.
#include "error.h"
#include "imagebutton.h"
#include "pagebuilder.h"
#include "program.h"
#include "radiogroup.h"
#include "resourceunit.h"
#include "settingskeys.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>

using namespace lorvane;
using lorvanetest::Program;

// QTest runs these private slots in the order they are declared; initTestCase runs once before all
// of them, and init and cleanup run around every test and around every data row.
class TestPrompter : public QObject {
    Q_OBJECT
    // What germanWindow changes for the whole process, put back after every test.
    QByteArray language;
    // This is kept apart from language because qgetenv returns an empty array both for an unset
    // variable and for one set to nothing. Only this flag tells cleanup whether to put the value
    // back or to unset it.
    bool hadLanguage = false;
    // The name is copied into a QByteArray because std::setlocale returns a pointer into storage
    // that later setlocale calls may overwrite.
    QByteArray messagesLocale;

private slots:
    // These are read before any test runs, so they hold the process's own values and not what
    // germanWindow set.
    void initTestCase() {
        hadLanguage = qEnvironmentVariableIsSet("LANGUAGE");
        language = qgetenv("LANGUAGE");
        messagesLocale = std::setlocale(LC_MESSAGES, nullptr);
    }
    // Each test and each row starts from empty settings, so values stored by restoredSettings or
    // by settingsSavedOnClose never reach the tests after them.
    void init() { lorvanetest::clearSettings(); }
    void cleanup() {
        if (hadLanguage)
            qputenv("LANGUAGE", language);
        else
            qunsetenv("LANGUAGE");
        // gettext keeps what it has looked up until the locale changes: going through "C"
        // makes it drop the translations, also when the locale before was the same.
        std::setlocale(LC_MESSAGES, "C");
        // This restores the saved locale name after the detour through "C".
        std::setlocale(LC_MESSAGES, messagesLocale.constData());
    }
    // Early on purpose: the tests after it check English texts.
    void germanWindow();
    void startUpState();
    void placement_data();
    void placement();
    void missingTable_data();
    void missingTable();
    void restoredSettings_data();
    void restoredSettings();
    void settingsSavedOnClose();
    void statusBarToggle();
    void errorReport();
};

// A Program built with no arguments is checked against every default at once: window texts, the
// slider and coarse values, a stopped 300 ms timer, the flags in globals() and the start page
// built for Arial at 24.
void TestPrompter::startUpState() {
    Program p;
    TForm1 *f = p.form1.get();
    const auto &g = globals();
    QCOMPARE(f->windowTitle(), QStringLiteral("Lorvane2 Professional"));
    QCOMPARE(f->Label1->text(), QStringLiteral("Paused..."));
    QCOMPARE(f->coarselabel->text(), QStringLiteral("Coarse: 1"));
    QCOMPARE(f->Label4->text(), QStringLiteral("No Script."));
    QCOMPARE(f->Label6->text(), QStringLiteral("Lorvane Pro version 2.2.1 "));
    QCOMPARE(f->Label2->text(), QStringLiteral("Right click for menu."));
    QVERIFY(f->Label5->text().startsWith(QStringLiteral("W-Increase Speed | S-Decrease Speed")));
    QCOMPARE(f->slidera->value(), 10);
    QCOMPARE(f->speedmod->value(), 1);
    QCOMPARE(g.scrollspeed, 0);
    QVERIFY(!f->Timer1->isActive());
    QCOMPARE(f->Timer1->interval(), 300);
    QVERIFY(g.notstarted);
    QVERIFY(!g.mirroron && !g.rotateon && !g.helpshown);
    QCOMPARE(g.announcequery, QStringLiteral("?&v=2.2.1&t=P"));
    QCOMPARE(g.pagelines, startPage(QStringLiteral("Arial"), 24));
    // Index 17 of the start page holds the size line and index 18 the family line. The expected
    // lines show the 24 point default written out as 24px.
    QCOMPARE(g.pagelines.at(17), QStringLiteral("font-size: 24px;"));
    QCOMPARE(g.pagelines.at(18), QStringLiteral("font-family: Arial;"));
    QVERIFY(p.messages.isEmpty());
    // waitLocal has to succeed before the scroll offset of wb1 is read.
    QVERIFY(p.waitLocal());
    QCOMPARE(f->wb1->ScrollOffset(), 0);
    QVERIFY(!f->Image1->pixmap().isNull());
    QCOMPARE(f->Image1->pixmap().size(), QSize(100, 70));
    QVERIFY(!p.form3->isVisible());
}

// The int is the item index set on mainformlocation in form4; row names give 0 as top and 1 as
// bottom.
void TestPrompter::placement_data() {
    QTest::addColumn<int>("location");
    QTest::newRow("align top") << 0;
    QTest::newRow("align bottom") << 1;
}

void TestPrompter::placement() {
    QFETCH(int, location);
    Program p;
    p.form4->mainformlocation->setItemIndex(location);
    // setform is called after the index changes, because the form's geometry only follows the new
    // index once setform runs.
    p.form1->setform();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = p.form1->frameGeometry();
    QCOMPARE(frame.height(), 250);
    QCOMPARE(frame.width(), screen.width());
    QCOMPARE(frame.left(), screen.left());
    // QRect::bottom() is the last pixel row, so the top of a 250 pixel window that sits at the
    // bottom is bottom() + 1 - 250. For a screen from 0 to 1079 that gives 830, and the frame
    // covers rows 830 to 1079.
    QCOMPARE(frame.top(), location == 0 ? screen.top() : screen.bottom() + 1 - 250);
}

// There are three ways the table can be unusable: it is absent, its content is binary, or a folder
// stands under its name.
void TestPrompter::missingTable_data() {
    QTest::addColumn<QByteArray>("content"); // what stands in specialchars.dat, "-" for nothing
    QTest::newRow("missing") << QByteArray("-");
    // The length 13 is passed because the bytes contain a NUL. The char* constructor would stop at
    // that NUL and drop the last three bytes.
    QTest::newRow("binary") << QByteArray("desc\t&x;\tx\0\x01\x02", 13);
    QTest::newRow("a folder") << QByteArray("/");
}

void TestPrompter::missingTable() {
    QFETCH(QByteArray, content);
    // This folder is handed to Program and holds only what the row puts in it.
    QTemporaryDir empty;
    const QString table = empty.filePath(QStringLiteral("specialchars.dat"));
    if (content == "/") {
        QDir(empty.path()).mkdir(QStringLiteral("specialchars.dat"));
    } else if (content != "-") {
        QFile f(table);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    Program p(false, empty.path());
    // The message must match exactly as shown, with every one of its line ends, and it must be the
    // only message.
    QCOMPARE(p.messages,
             QStringList{QStringLiteral(
                 "Unable to locate Specialchars.dat!\r\n\r\nConversion of special characters "
                 "will be unavialble.\n\rPlease reinstall Lorvane.")});
    // The special-character table stays empty in every row, yet the checks below show that
    // start-up did not stop.
    QVERIFY(globals().specialchars.isEmpty());
    // Start-up went on to the end.
    QCOMPARE(p.form1->Label4->text(), QStringLiteral("No Script."));
    QVERIFY(!globals().pagelines.isEmpty());
}

// Each row stores three raw strings in the Form1 group and states what the program must show after
// it starts. Rows with values it cannot use expect the defaults: Arial, 24 points, coarse 1 and
// 300 ms.
void TestPrompter::restoredSettings_data() {
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("coarse");
    QTest::addColumn<int>("timer");
    // QFont::toString gives the same comma-separated form that the out-of-range row writes by
    // hand, with the point size in the second field.
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSize(30);
    QTest::newRow("stored values") << courier.toString() << "7"
                                   << "123"
                                   << "Courier New" << 30 << 7 << 123;
    QTest::newRow("garbage") << "\x01\x02zz"
                             << "eleven"
                             << "-5"
                             << "Arial" << 24 << 1 << 300;
    // This row's font string carries a point size of -3, and it is paired with a coarse step of 11
    // and a 100000 ms interval. All three must fall back to their defaults.
    QTest::newRow("out of range") << "Arial,-3,-1,5,400,0,0,0,0,0"
                                  << "11"
                                  << "100000"
                                  << "Arial" << 24 << 1 << 300;
}

void TestPrompter::restoredSettings() {
    QFETCH(QString, font);
    QFETCH(QString, step);
    QFETCH(QString, interval);
    {
        // The block ends the settings handle before the Program below reads the same keys.
        auto s = settings::open();
        s->beginGroup(QStringLiteral("Form1"));
        s->setValue(settings::key(settings::DisplayFontKey), font);
        s->setValue(settings::key(settings::CoarseStepKey), step);
        s->setValue(settings::key(settings::TimerIntervalKey), interval);
    }
    Program p(false);
    QFETCH(QString, face);
    QFETCH(int, points);
    QFETCH(int, coarse);
    QFETCH(int, timer);
    QCOMPARE(p.form1->FontDialog1.family(), face);
    QCOMPARE(p.form1->FontDialog1.pointSize(), points);
    QCOMPARE(p.form1->speedmod->value(), coarse);
    QCOMPARE(p.form1->coarselabel->text(), QStringLiteral("Coarse: %1").arg(coarse));
    QCOMPARE(p.form1->Timer1->interval(), timer);
    QVERIFY(!p.form1->Timer1->isActive());
    // The point size chosen for the display reaches the page as pixels, so 30 points gives
    // "font-size: 30px;".
    QVERIFY(globals().pagelines.contains(QStringLiteral("font-size: %1px;").arg(points)));
}

// The first Program changes the font, the coarse step and the interval and then closes its window.
// The second Program must find those values, while the scroll speed and the slider start from
// their defaults again.
void TestPrompter::settingsSavedOnClose() {
    {
        Program p;
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPointSize(40);
        p.form1->FontDialog1 = f;
        // One click raises the coarse step from 1 to 2, and the second Program checks for that
        // value.
        QTest::mouseClick(p.form1->Image10, Qt::LeftButton); // Coarse Faster
        QTest::mouseClick(p.form1->Image4, Qt::LeftButton);  // Increase Speed: 291 ms
        p.form1->close();
    }
    Program p(false);
    QCOMPARE(p.form1->FontDialog1.family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(p.form1->FontDialog1.pointSize(), 40);
    QCOMPARE(p.form1->speedmod->value(), 2);
    QCOMPARE(p.form1->Timer1->interval(), 291);
    // Mirror and rotate targets and the speed are not kept.
    QCOMPARE(globals().scrollspeed, 0);
    QCOMPARE(p.form1->slidera->value(), 10);
}

// Hiding the status bar must shrink the window by 52 pixels and leave the view at its old height,
// and showing the bar again must undo both. QTRY_COMPARE is used because the new sizes can arrive
// only after events have been processed.
void TestPrompter::statusBarToggle() {
    Program p;
    TForm1 *f = p.form1.get();
    const int h = f->height();
    const int view = f->wb1->height();
    f->Showstatusbar1->trigger();
    QTRY_COMPARE(f->height(), h - 52);
    QVERIFY(!f->statusbar->isVisible());
    QVERIFY(!f->Showstatusbar1->isChecked());
    QTRY_COMPARE(f->wb1->height(), view);
    f->Showstatusbar1->trigger();
    QTRY_COMPARE(f->height(), h);
    QVERIFY(f->statusbar->isVisible());
    QVERIFY(f->Showstatusbar1->isChecked());
    QTRY_COMPARE(f->wb1->height(), view);
}

void TestPrompter::errorReport() {
    Program p;
    // guarded runs the lambda, and an Error thrown from it becomes one message: the outer text
    // first, then each inner text on its own line, joined by CR LF.
    guarded([] {
        throw Error(QStringLiteral("outer"),
                    {QStringLiteral("inner one"), QStringLiteral("inner two")});
    });
    QCOMPARE(p.messages, QStringList{QStringLiteral("outer\r\ninner one\r\ninner two")});
    // An error escaping an event handler is reported and the program goes on.
    QTimer::singleShot(0, [] { throw std::runtime_error("from an event"); });
    QTRY_COMPARE(p.messages.size(), 2);
    QCOMPARE(p.messages.last(), QStringLiteral("from an event"));
    QVERIFY(p.form1->isVisible());
}

// LANGUAGE must be set before initTranslations runs. Label1 is compared with what lorvane::tr
// gives for the same resource, so the exact German wording is never written into the test.
void TestPrompter::germanWindow() {
    qputenv("LANGUAGE", "de");
    initTranslations(QStringLiteral(LORVANE_RUNTIME_DIR));
    Program p(false);
    QCOMPARE(p.form1->Label1->text(), lorvane::tr(res::Paused));
    QVERIFY(p.form1->Label1->text() != QStringLiteral("Paused..."));
    QVERIFY(p.form1->OpenSimplescript1->text() != QStringLiteral("&Open Single Script"));
    // The page lines are never translated.
    QCOMPARE(globals().pagelines, startPage(QStringLiteral("Arial"), 24));
}

// main is written out instead of using QTEST_MAIN so that the application object is a
// lorvane::Application.
int main(int argc, char **argv) {
    lorvane::Application app(argc, argv);
    TestPrompter t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_prompter.moc"
