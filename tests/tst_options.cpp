// The options dialog with the real windows: its layout and icons, the queue commands and
// queue files, Ok and Cancel, stepping through the queue, the dialog's settings across a
// restart, and the area for options of our own.
#include "imagebutton.h"
#include "imagelists.h"
#include "moreoptions.h"
#include "pagebuilder.h"
#include "program.h"
#include "queuefile.h"
#include "radiogroup.h"
#include "resourceunit.h"
#include "richfile.h"
#include "richtext.h"
#include "settingskeys.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace lorvane;
using lorvanetest::Program;

namespace {
// The four ways runOptions ends the dialog. Data rows keep them as int(Close::...) and the tests
// cast them back with Close(how); settingsAcrossRestart uses -1, which is none of these, to mean
// the dialog is never opened.
enum class Close { Ok, Cancel, CloseBox, Escape };

// Opens the dialog through the menu, runs `act` once it shows, and closes it; the dialog
// is always closed, so a failing step cannot leave the test waiting.
bool runOptions(Program &p, const std::function<void(TForm4 *)> &act, Close how = Close::Ok) {
    // The dialog belongs to the Program, so the same TForm4 is reused by every runOptions call on
    // that Program. Entries and choices left by one call are still there for the next, and
    // cancelRestores depends on that.
    TForm4 *d = p.form4.get();
    bool shown = false;
    // A zero-delay single shot fires only once an event loop runs. It must be queued before the
    // trigger below, so that the dialog's own loop picks it up while the dialog is up. The check
    // at the end can only pass if that happens.
    QTimer::singleShot(0, d, [&] {
        // Records that the dialog was really on screen when act ran, so a test cannot pass against
        // a dialog that never opened.
        shown = d->isVisible();
        act(d);
        switch (how) {
        case Close::Ok:
            d->okButton->click();
            break;
        case Close::Cancel:
            d->cancelButton->click();
            break;
        case Close::CloseBox:
            d->close();
            break;
        case Close::Escape:
            // Escape goes through the dialog's key handling, while CloseBox calls close()
            // directly; both must end like Cancel.
            QTest::keyClick(d, Qt::Key_Escape);
            break;
        }
    });
    // The menu action opens the dialog; the queued lambda above runs inside it and closes it.
    p.form1->Options2->trigger();
    // True only if the dialog was visible when act ran and hidden afterwards; callers wrap this in
    // QVERIFY.
    return shown && !d->isVisible();
}

void select(TForm4 *d, int row) {
    // ClearAndSelect replaces any earlier selection, so selectedEntry() reports just this row.
    d->ListBox1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

// A click on a command's icon, the way the operator gives it.
void command(QLabel *icon) {
    // mouseClick presses and releases at the label's centre, so the release lands inside it. This
    // is what separates a command from the release outside that addAndRemove tests.
    QTest::mouseClick(icon, Qt::LeftButton);
}

QString name(const QString &path) {
    // Only the file name is compared, because the temporary folder's path changes on every run.
    return QFileInfo(path).fileName();
}

QImage image(const QPixmap &p) {
    // Both sides are converted to one pixel format, so pixmaps from different sources compare by
    // their pixels and not by how they are stored.
    return p.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Reads an int from the dialog's settings group. The default of -1 keeps a missing key apart from
// a stored 0.
int storedInt(const char *key) {
    auto s = settings::open();
    s->beginGroup(settings::key(settings::Form4Group));
    return s->value(settings::key(key), -1).toInt();
}
} // namespace

// QTest runs each private slot as a test; init runs before each test and cleanup after it.
class TestOptions : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Clears the file-dialog hooks so that callbacks capturing one test's locals cannot fire in a
    // later test.
    void cleanup() { messageHook() = {}; }
    void layoutAndIcons();
    void addAndRemove();
    void saveAndLoadQueue();
    void nothingToSave();
    void badQueueFile_data();
    void badQueueFile();
    void hugeQueueFile();
    void okLoadsEntry_data();
    void okLoadsEntry();
    void okAppliesChoices_data();
    void okAppliesChoices();
    void okWithFailingEntry();
    void cancelRestores_data();
    void cancelRestores();
    void stepping_data();
    void stepping();
    void queueEmptiedOnClose();
    void settingsAcrossRestart_data();
    void settingsAcrossRestart();
    void dialogPosition();
    void moreOptions();

private:
    // Recreated in init, so each test starts with an empty folder; badQueueFile counts the files
    // left in it.
    std::unique_ptr<QTemporaryDir> dir_;
    QString write(const QString &fileName, const QByteArray &data);
    QString script(const QString &fileName);
};

void TestOptions::init() {
    // Clears stored settings so that choices written by an earlier test do not seed this test's
    // dialog.
    lorvanetest::clearSettings();
    // Replacing the pointer deletes the previous QTemporaryDir, which removes that test's folder.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

QString TestOptions::write(const QString &fileName, const QByteArray &data) {
    const QString path = dir_->filePath(fileName);
    QFile f(path);
    // The path is returned even if the file could not be opened. A failure then shows up later as
    // a missing script rather than here.
    if (f.open(QIODevice::WriteOnly)) f.write(data);
    return path;
}

// A script named fileName: text, a rich script for .lvs, a folder for "folder.*", nothing
// for "missing.*"; an entry that is not a name stays as it is.
QString TestOptions::script(const QString &fileName) {
    // An empty name stays empty; it becomes the blank queue entry in stepping's data.
    if (fileName.isEmpty()) return fileName;
    const QString path = dir_->filePath(fileName);
    // Nothing is created, so loading this path reports that the file does not exist.
    if (fileName.startsWith(QLatin1String("missing"))) return path;
    if (fileName.startsWith(QLatin1String("folder"))) {
        // The path exists but is a folder, which loading must report rather than read.
        QDir(dir_->path()).mkdir(fileName);
        return path;
    }
    if (fileName.endsWith(QLatin1String(".lvs"))) {
        RichText re;
        // A rich script with the single line "Rich <name>", e.g. "Rich r.lvs", saved in the rich
        // format.
        re.SetLines({QStringLiteral("Rich ") + fileName});
        saverichfile(re, path);
        return path;
    }
    // Two CRLF lines, the first being "Script <name>". For words.txt that is "Script words.txt",
    // which okAppliesChoices expects as "SCRIPT WORDS.TXT" once capitals are on.
    return write(fileName, "Script " + fileName.toUtf8() + "\r\nsecond line\r\n");
}

void TestOptions::layoutAndIcons() {
    Program p;
    TForm4 *d = p.form4.get();
    QCOMPARE(d->windowTitle(), QStringLiteral("Lorvane Options"));
    QCOMPARE(d->queueTitle->text(), QStringLiteral("Queue"));
    // The labels are read in the order Label3, Label2, Label5, Label4, matching the icons Image3,
    // Image2, Image5, Image4: add, remove, load and save.
    const QStringList captions{d->Label3->text(), d->Label2->text(), d->Label5->text(),
                               d->Label4->text()};
    QCOMPARE(captions, (QStringList{"Add Script", "Remove Script", "Load Queue", "Save Queue"}));
    // Each group is listed as its title followed by its button texts, and every group must start
    // on index 0.
    const QList<std::pair<RadioGroup *, QStringList>> groups{
        {d->mainformlocation, {"Lorvane Placement", "Align Top", "Align Bottom"}},
        {d->allcaps, {"Capitalize Script", "No", "Yes"}},
        {d->mtype, {"Display to Mirror", "Local", "Remote", "Both"}},
        {d->rtype, {"Display to Rotate", "Local", "Remote", "Both"}}};
    for (const auto &[g, texts] : groups) {
        QStringList seen{g->title()};
        for (int i = 0; i < g->count(); ++i)
            seen << g->button(i)->text();
        QCOMPARE(seen, texts);
        QCOMPARE(g->itemIndex(), 0);
    }
    QCOMPARE(d->okButton->text(), QStringLiteral("Ok"));
    QCOMPARE(d->cancelButton->text(), QStringLiteral("Cancel"));
    // The options of our own wait folded below the designed layout: smooth scrolling, off.
    QVERIFY(d->moreButton->isVisibleTo(d));
    QVERIFY(!d->moreArea->isVisibleTo(d));
    QCOMPARE(d->moreButton->text(), QStringLiteral("More Options"));
    RadioGroup *smooth = d->moreArea->group(SmoothScrollOption);
    QVERIFY(smooth);
    QCOMPARE((QStringList{smooth->title(), smooth->button(0)->text(), smooth->button(1)->text()}),
             (QStringList{"Smooth scrolling", "No", "Yes"}));
    QCOMPARE(smooth->itemIndex(), 0);

    // Each command icon is white, green while the pointer is on it, white again after.
    QLabel *icons[] = {d->Image3, d->Image2, d->Image5, d->Image4};
    // optionsImageList holds a pair for each command: index 2*i is the white icon and 2*i+1 the
    // green one. For load, i is 2, so it uses images 4 and 5.
    for (int i = 0; i < 4; ++i) {
        QLabel *icon = icons[i];
        QCOMPARE(icon->size(), QSize(28, 21));
        QCOMPARE(image(icon->pixmap()), image(optionsImageList(2 * i)));
        // The enter event is sent straight to the label at (5, 5), inside the 28x21 icon, so the
        // real pointer is never moved.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(icon, &enter);
        QCOMPARE(image(icon->pixmap()), image(optionsImageList(2 * i + 1)));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(icon, &leave);
        QCOMPARE(image(icon->pixmap()), image(optionsImageList(2 * i)));
    }
}

void TestOptions::addAndRemove() {
    Program p;
    QStringList filters;
    // The openFile hook takes the picks in order. The empty first pick stands for a cancelled file
    // dialog, so four clicks use all four picks but add only three entries.
    QStringList picks{QString(), "/s/one.txt", "/s/two.lvs", "/s/one.txt"};
    // Collects each filter the dialog asks with; at the end there must be four requests, all with
    // the same filter.
    messageHook().openFile = [&](const QString &filter) {
        filters << filter;
        return picks.takeFirst();
    };
    QStringList after;
    QVERIFY(runOptions(p, [&](TForm4 *d) {
        command(d->Image3); // cancelled
        command(d->Image3);
        command(d->Label3); // the caption acts like the icon
        command(d->Image3); // duplicates are allowed
        // After the four clicks the list is one, two, one: the cancelled pick added nothing and
        // the duplicate was kept.
        after << d->entries().join(u'|');
        command(d->Image2); // nothing selected: nothing happens
        after << d->entries().join(u'|');
        // Selecting row 1 (two.lvs) and removing it through its caption leaves one|one, with the
        // selection cleared to -1.
        select(d, 1);
        command(d->Label2);
        after << d->entries().join(u'|') << QString::number(d->selectedEntry());
        // A click that ends outside the icon is no command.
        QTest::mousePress(d->Image2, Qt::LeftButton);
        select(d, 0);
        QTest::mouseRelease(d->Image2, Qt::LeftButton, {}, QPoint(-5, -5));
        after << d->entries().join(u'|');
    }));
    QCOMPARE(filters, QStringList(4, QStringLiteral("Lorvane Readable (*.txt *.rtf *.lvs)")));
    QCOMPARE(after,
             (QStringList{"/s/one.txt|/s/two.lvs|/s/one.txt", "/s/one.txt|/s/two.lvs|/s/one.txt",
                          "/s/one.txt|/s/one.txt", "-1", "/s/one.txt|/s/one.txt"}));
}

void TestOptions::saveAndLoadQueue() {
    Program p;
    // The entries include a blank one, non-ASCII characters and a backslash path, so the round
    // trip checks that all of these survive the queue file.
    const QStringList entries{"/home/zoë/one.txt", "", "C:\\M\u00fcller\\two.rtf"};
    QString savedFilter;
    messageHook().saveFile = [&](const QString &filter) {
        savedFilter = filter;
        // The name comes back without an extension, while the load hook asks for running.lvq. The
        // load can only find the file if saving added .lvq.
        return dir_->filePath(QStringLiteral("running")); // typed without an extension
    };
    QString loadFilter;
    messageHook().openFile = [&](const QString &filter) {
        loadFilter = filter;
        return dir_->filePath(QStringLiteral("running.lvq"));
    };
    QStringList loaded;
    QVERIFY(runOptions(
        p,
        [&](TForm4 *d) {
            d->setEntries(entries);
            command(d->Image4);
            // The list is replaced and a row selected before loading, so the result shows that
            // loading replaces the whole list and clears the selection (the "-1").
            d->setEntries({QStringLiteral("/other.txt")});
            select(d, 0);
            command(d->Image5);
            loaded = d->entries();
            loaded << QString::number(d->selectedEntry());
        },
        Close::Cancel));
    QCOMPARE(savedFilter, QStringLiteral("Lorvane Scripts (*.lvq)"));
    QCOMPARE(loadFilter, savedFilter);
    QCOMPARE(loaded, entries + QStringList{"-1"});
    // Reads the saved file directly, independent of the dialog.
    QCOMPARE(readQueueFile(dir_->filePath(QStringLiteral("running.lvq"))), entries);
    QVERIFY(p.messages.isEmpty());
    // Cancel does not undo the saved file, and puts the entries from before back.
    QVERIFY(QFileInfo::exists(dir_->filePath(QStringLiteral("running.lvq"))));
    // Cancel puts back the list from before the dialog opened, which was empty for this fresh
    // Program.
    QCOMPARE(p.form4->ListBox1->count(), 0);
}

void TestOptions::nothingToSave() {
    Program p;
    bool asked = false;
    messageHook().saveFile = [&](const QString &) {
        asked = true;
        return QString();
    };
    // With an empty list, saving reports a message and must not ask for a file name.
    QVERIFY(runOptions(p, [](TForm4 *d) { command(d->Image4); }));
    QCOMPARE(p.messages, QStringList{"Nothing to save."});
    QVERIFY(!asked);
}

void TestOptions::badQueueFile_data() {
    QTest::addColumn<QString>("which");   // "load" or "save"
    QTest::addColumn<QString>("target");  // below the temporary folder
    QTest::addColumn<QString>("message"); // a fragment of the error shown
    QTest::newRow("load a binary file") << "load"
                                        << "binary.lvq"
                                        << "not a text file";
    QTest::newRow("load a missing file") << "load"
                                         << "missing.lvq"
                                         << "does not exist";
    QTest::newRow("load a folder") << "load"
                                   << "folder.lvq"
                                   << "folder";
    QTest::newRow("save into a missing folder") << "save"
                                                << "missing/q.lvq"
                                                << "missing/q.lvq";
    QTest::newRow("save over a folder") << "save"
                                        << "folder.lvq"
                                        << "folder.lvq";
}

// The error is shown, the queue stays as it was and no file is left behind.
void TestOptions::badQueueFile() {
    QFETCH(QString, which);
    QFETCH(QString, target);
    QFETCH(QString, message);
    // The length is passed because the literal contains zero bytes, which would otherwise end it
    // early.
    write(QStringLiteral("binary.lvq"), QByteArray("\x7F"
                                                   "ELF\x02\x01\0\0",
                                                   8));
    // folder.lvq is created for every row; the two folder rows use it as their target.
    QDir(dir_->path()).mkdir(QStringLiteral("folder.lvq"));
    // For "missing/q.lvq" the path lies in a folder that does not exist.
    const QString path = dir_->filePath(target);
    // Both hooks return the same path; the command the row runs decides which hook is used.
    messageHook().openFile = [&](const QString &) { return path; };
    messageHook().saveFile = [&](const QString &) { return path; };
    Program p;
    const QStringList entries{"/a.txt", "/b.txt"};
    QStringList after;
    QVERIFY(runOptions(
        p,
        [&](TForm4 *d) {
            d->setEntries(entries);
            command(which == QLatin1String("load") ? d->Image5 : d->Image4);
            after = d->entries();
        },
        Close::Cancel));
    // Exactly one message is expected. It is matched by a fragment, and the full text is printed
    // if the match fails.
    QCOMPARE(p.messages.size(), 1);
    QVERIFY2(p.messages.first().contains(message), qPrintable(p.messages.first()));
    QCOMPARE(after, entries);
    const QStringList files = QDir(dir_->path()).entryList(QDir::Files);
    // QDir::Files leaves folder.lvq out of the list. Only binary.lvq may remain, so a failed save
    // must leave no file behind.
    QCOMPARE(files, QStringList{"binary.lvq"});
}

void TestOptions::hugeQueueFile() {
    QStringList entries;
    // 100000 entries are written with writeQueueFile, and loading them must finish in under ten
    // seconds.
    for (int i = 0; i < 100000; ++i)
        entries << QStringLiteral("/scripts/segment %1.txt").arg(i);
    const QString path = dir_->filePath(QStringLiteral("huge.lvq"));
    writeQueueFile(path, entries);
    messageHook().openFile = [&](const QString &) { return path; };
    Program p;
    int count = 0;
    QElapsedTimer t;
    QVERIFY(runOptions(
        p,
        [&](TForm4 *d) {
            // The timer starts inside the dialog, so opening the dialog is not counted; it is read
            // after the dialog has closed.
            t.start();
            command(d->Image5);
            count = d->ListBox1->count();
        },
        Close::Cancel));
    QCOMPARE(count, 100000);
    QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
}

void TestOptions::okLoadsEntry_data() {
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<int>("selected"); // -1: nothing
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing selected: the first entry")
        << QStringList{"a.txt", "b.txt"} << -1 << "a.txt";
    QTest::newRow("the selected entry") << QStringList{"a.txt", "b.lvs", "c.txt"} << 1 << "b.lvs";
    // An empty shown value means Ok has nothing to load, so the script opened before stays shown.
    QTest::newRow("an empty queue only pauses") << QStringList{} << -1 << "";
}

// Ok loads the chosen entry and starts it paused at its beginning; the selection stays.
void TestOptions::okLoadsEntry() {
    QFETCH(QStringList, queue);
    QFETCH(int, selected);
    QFETCH(QString, shown);
    QStringList paths;
    for (const QString &n : queue)
        paths << script(n);
    Program p;
    TForm1 *f = p.form1.get();
    f->openScript(script(QStringLiteral("before.txt")));
    // Preset to 5. With an empty queue it must stay 5; otherwise it becomes max(0, selected): 0
    // when nothing is selected, 1 for the selected row 1.
    globals().queuepos = 5;
    // A slider value of 80 starts scrolling, so the test can check that Ok pauses it.
    f->slidera->setValue(80); // running
    QVERIFY(p.waitLocal());
    QVERIFY(runOptions(p, [&](TForm4 *d) {
        d->setEntries(paths);
        if (selected >= 0) select(d, selected);
    }));
    const auto &g = globals();
    QVERIFY(!f->Timer1->isActive());
    QCOMPARE(f->Label1->text(), QStringLiteral("Paused..."));
    QCOMPARE(name(g.scriptfile), shown.isEmpty() ? QStringLiteral("before.txt") : shown);
    QCOMPARE(g.queuepos, shown.isEmpty() ? 5 : std::max(0, selected));
    // richscript must be true only when the loaded entry is a .lvs file.
    QCOMPARE(g.richscript, shown.endsWith(QLatin1String(".lvs")));
    // Ok keeps the selection as it was, including -1 for nothing.
    QCOMPARE(p.form4->selectedEntry(), selected);
    QVERIFY(p.waitLocal());
    // A scroll offset of 0 shows the loaded entry starts at its beginning.
    QCOMPARE(f->wb1->ScrollOffset(), 0);
    QVERIFY(p.messages.isEmpty());
}

void TestOptions::okAppliesChoices_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("rotate target only rebuilds the pages") << "rotate";
    QTest::newRow("mirror target only rebuilds the pages") << "mirror";
    QTest::newRow("capitals rebuild the pages") << "caps";
    QTest::newRow("placement moves the window at once") << "bottom";
    QTest::newRow("same placement does not move a moved window") << "same";
}

void TestOptions::okAppliesChoices() {
    QFETCH(QString, change);
    Program p;
    TForm1 *f = p.form1.get();
    auto &g = globals();
    f->openScript(script(QStringLiteral("words.txt")));
    f->Image14MouseUp(); // rotate on, target Local
    f->Image2MouseUp();  // mirror on, target Local
    // bodyTag(true, true) marks pages built with both mirror and rotate shown locally.
    QVERIFY(g.pagelines.contains(bodyTag(true, true)));
    // The window is moved away from where it was placed, so the "same" row can show that Ok
    // without a placement change leaves it where it is.
    const QPoint moved = f->pos() + QPoint(40, 60);
    f->move(moved);
    // QTRY_COMPARE retries, because the window system applies the move asynchronously.
    QTRY_COMPARE(f->pos(), moved);
    QVERIFY(runOptions(p, [&](TForm4 *d) {
        // Index 1 is Remote for the targets, Yes for capitals and Align Bottom for placement.
        if (change == QLatin1String("rotate")) d->rtype->setItemIndex(1);
        if (change == QLatin1String("mirror")) d->mtype->setItemIndex(1);
        if (change == QLatin1String("caps")) d->allcaps->setItemIndex(1);
        if (change == QLatin1String("bottom")) d->mainformlocation->setItemIndex(1);
    }));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Moving rotate to Remote gives bodyTag(true, false) and moving mirror gives bodyTag(false,
    // true). So the first argument follows mirror and the second follows rotate, for the local
    // display.
    if (change == QLatin1String("rotate")) QVERIFY(g.pagelines.contains(bodyTag(true, false)));
    if (change == QLatin1String("mirror")) QVERIFY(g.pagelines.contains(bodyTag(false, true)));
    if (change == QLatin1String("caps"))
        QVERIFY(g.pagelines.join(u'\n').contains(QStringLiteral("SCRIPT WORDS.TXT")));
    if (change == QLatin1String("bottom"))
        QTRY_COMPARE(f->frameGeometry().bottom(), screen.bottom());
    if (change == QLatin1String("same")) {
        QVERIFY(g.pagelines.contains(bodyTag(true, true)));
        QCOMPARE(f->pos(), moved);
    }
    QVERIFY(!f->Timer1->isActive());
}

// A chosen entry that cannot be read is reported; the choices are applied all the same.
void TestOptions::okWithFailingEntry() {
    // missing.txt is never created, so loading the selected row 1 fails.
    const QStringList paths{script(QStringLiteral("a.txt")), script(QStringLiteral("missing.txt"))};
    Program p;
    TForm1 *f = p.form1.get();
    f->openScript(paths.first());
    QVERIFY(runOptions(p, [&](TForm4 *d) {
        d->setEntries(paths);
        select(d, 1);
        d->mainformlocation->setItemIndex(1);
    }));
    QCOMPARE(p.messages.size(), 1);
    QVERIFY(p.messages.first().contains(QStringLiteral("does not exist")));
    // The queue position still moves to 1 while the shown script stays a.txt.
    QCOMPARE(globals().queuepos, 1);
    QCOMPARE(globals().scriptfile, paths.first());
    QTRY_COMPARE(f->frameGeometry().bottom(),
                 QGuiApplication::primaryScreen()->geometry().bottom());
}

void TestOptions::cancelRestores_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << int(Close::Cancel);
    QTest::newRow("close box") << int(Close::CloseBox);
    QTest::newRow("Escape") << int(Close::Escape);
}

// Every change made in the dialog is put back, nothing is applied and nothing is stored.
void TestOptions::cancelRestores() {
    QFETCH(int, how);
    Program p;
    TForm1 *f = p.form1.get();
    const QStringList entries{script(QStringLiteral("a.txt")), script(QStringLiteral("b.txt"))};
    // The first opening is closed with Ok, so these two entries and the stored settings become
    // what the cancelled second opening must return to.
    QVERIFY(runOptions(p, [&](TForm4 *d) { d->setEntries(entries); }));
    const QString shown = globals().scriptfile;
    const QStringList page = globals().pagelines;
    const QPoint pos = f->pos();
    // A slider value of 50 starts the timer, so the test can see that Cancel does not pause.
    f->slidera->setValue(50);
    messageHook().openFile = [](const QString &) { return QStringLiteral("/added.txt"); };
    QVERIFY(runOptions(
        p,
        [&](TForm4 *d) {
            // Removes a.txt, adds /added.txt, changes all four groups and ends with row 1
            // selected, so every kind of change is undone.
            select(d, 0);
            command(d->Image2);
            command(d->Image3);
            d->mainformlocation->setItemIndex(1);
            d->allcaps->setItemIndex(1);
            d->mtype->setItemIndex(2);
            d->rtype->setItemIndex(1);
            select(d, 1);
        },
        Close(how)));
    TForm4 *d = p.form4.get();
    QCOMPARE(d->entries(), entries);
    // Cancel also clears the selection to -1.
    QCOMPARE(d->selectedEntry(), -1);
    for (RadioGroup *g : {d->mainformlocation, d->allcaps, d->mtype, d->rtype})
        QCOMPARE(g->itemIndex(), 0);
    QCOMPARE(globals().scriptfile, shown);
    QCOMPARE(globals().pagelines, page);
    QCOMPARE(f->pos(), pos);
    QVERIFY(f->Timer1->isActive()); // not paused
    // The first opening's Ok stored 0; a value still of 0 after Cancel shows nothing new was
    // written, while a missing key would read -1.
    QCOMPARE(storedInt(settings::PlacementKey), 0);
    QCOMPARE(storedInt(settings::AllCapsKey), 0);
}

void TestOptions::stepping_data() {
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<int>("selected");      // chosen at Ok; -1 nothing
    QTest::addColumn<QString>("steps");     // D, A: keys; n, p: control bar buttons
    QTest::addColumn<QStringList>("shown"); // the script shown after each step
    QTest::addColumn<QStringList>("messages");
    // After Ok with nothing selected, a.txt is shown. From there D goes to b.txt, then c.txt, and
    // stays on c.txt.
    const QStringList abc{"a.txt", "b.txt", "c.txt"};
    QTest::newRow("D to the end, no wrap")
        << abc << -1 << "DDD" << QStringList{"b.txt", "c.txt", "c.txt"} << QStringList{};
    QTest::newRow("A on the first entry does nothing")
        << abc << -1 << "A" << QStringList{"a.txt"} << QStringList{};
    QTest::newRow("from the selected entry")
        << abc << 1 << "DAA" << QStringList{"c.txt", "b.txt", "a.txt"} << QStringList{};
    QTest::newRow("control bar buttons")
        << abc << -1 << "nnp" << QStringList{"b.txt", "c.txt", "b.txt"} << QStringList{};
    QTest::newRow("empty queue") << QStringList{} << -1 << "DA" << QStringList{"", ""}
                                 << QStringList{};
    // The first D reports b.doc and leaves a.txt shown; the second D passes over b.doc to c.txt,
    // so there is one message.
    QTest::newRow("unrecognised middle entry passed over on the second press")
        << QStringList{"a.txt", "b.doc", "c.txt"} << -1 << "DD" << QStringList{"a.txt", "c.txt"}
        << QStringList{"Unrecognized file format."};
    // D reports the blank entry and stays on a.txt, and D then reaches c.txt. A reports the blank
    // again and stays on c.txt, and A then reaches a.txt: two messages.
    QTest::newRow("blank entry") << QStringList{"a.txt", "", "c.txt"} << -1 << "DDAA"
                                 << QStringList{"a.txt", "c.txt", "c.txt", "a.txt"}
                                 << QStringList{"Unrecognized file format.",
                                                "Unrecognized file format."};
    QTest::newRow("missing file: reported, passed over next time")
        << QStringList{"a.txt", "missing.txt", "c.txt"} << -1 << "DD"
        << QStringList{"a.txt", "c.txt"} << QStringList{"does not exist"};
    QTest::newRow("folder named like a script") << QStringList{"a.txt", "folder.rtf"} << -1 << "D"
                                                << QStringList{"a.txt"} << QStringList{"folder"};
    // Selecting row 1 loads r.lvs at Ok, and A steps back to the text script; richscript must be
    // off at the end.
    QTest::newRow("back from a rich script to a text script")
        << QStringList{"a.txt", "r.lvs"} << 1 << "A" << QStringList{"a.txt"} << QStringList{};
}

void TestOptions::stepping() {
    QFETCH(QStringList, queue);
    QFETCH(int, selected);
    QFETCH(QString, steps);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, messages);
    QStringList paths;
    for (const QString &n : queue)
        paths << script(n);
    Program p;
    TForm1 *f = p.form1.get();
    QVERIFY(runOptions(p, [&](TForm4 *d) {
        d->setEntries(paths);
        if (selected >= 0) select(d, selected);
    }));
    QVERIFY(p.messages.isEmpty());
    // The font is set before stepping and compared afterwards, so a step to a text script must not
    // reset it.
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(40);
    f->FontDialog1 = chosen;
    const auto &g = globals();
    for (int i = 0; i < steps.size(); ++i) {
        const QChar step = steps.at(i);
        // n clicks the Image5 button and p the Image6 button; any other letter is sent as a key
        // press with its character code.
        if (step == u'n')
            QTest::mouseClick(f->Image5, Qt::LeftButton);
        else if (step == u'p')
            QTest::mouseClick(f->Image6, Qt::LeftButton);
        else
            emit f->wb1->OnKeyDown(step.unicode(), {});
        QCOMPARE(name(g.scriptfile), shown.at(i));
        // Label4 must show the full path of the shown script; this is checked only when a script
        // is expected.
        if (!shown.at(i).isEmpty()) QCOMPARE(f->Label4->text(), g.scriptfile);
    }
    // The messages are matched in order, each by a fragment.
    QCOMPARE(p.messages.size(), messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QVERIFY2(p.messages.at(i).contains(messages.at(i)), qPrintable(p.messages.at(i)));
    QVERIFY(!g.richscript);
    // A queue step keeps the display font a text script would reset.
    QCOMPARE(f->FontDialog1.family(), chosen.family());
    QVERIFY(!f->Timer1->isActive());
}

void TestOptions::queueEmptiedOnClose() {
    Program p;
    QVERIFY(runOptions(p, [&](TForm4 *d) { d->setEntries({QStringLiteral("/x.doc")}); }));
    // Messages from the Ok load are dropped, so only the close itself is under test.
    p.messages.clear();
    p.form1->close();
    // Closing the main window empties the queue.
    QCOMPARE(p.form4->ListBox1->count(), 0);
}

void TestOptions::settingsAcrossRestart_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("placement"); // after the restart
    QTest::addColumn<int>("caps");
    QTest::newRow("Ok keeps the choices") << int(Close::Ok) << 1 << 1;
    QTest::newRow("Cancel keeps the ones before") << int(Close::Cancel) << 0 << 0;
    // -1 changes the dialog without ever showing it; the choices must still be stored when the
    // program ends.
    QTest::newRow("never opened: written at program end") << -1 << 1 << 1;
}

void TestOptions::settingsAcrossRestart() {
    QFETCH(int, how);
    QFETCH(int, placement);
    QFETCH(int, caps);
    // Resizes the dialog and changes all four groups; only placement, capitals and size are
    // expected after the restart.
    const auto change = [](TForm4 *d) {
        d->resize(620, 480);
        d->mainformlocation->setItemIndex(1);
        d->allcaps->setItemIndex(1);
        d->rtype->setItemIndex(2);
        d->mtype->setItemIndex(1);
    };
    {
        // The Program is destroyed at the end of this block, which is when the settings get
        // stored.
        Program p;
        if (how < 0)
            change(p.form4.get());
        else
            QVERIFY(runOptions(p, change, Close(how)));
    }
    Program p(false);
    TForm4 *d = p.form4.get();
    QCOMPARE(d->mainformlocation->itemIndex(), placement);
    QCOMPARE(d->allcaps->itemIndex(), caps);
    // The size is kept in all three rows, even after Cancel.
    QCOMPARE(d->size(), QSize(620, 480)); // kept whichever way it closed
    // Targets are not kept.
    QCOMPARE(d->mtype->itemIndex(), 0);
    QCOMPARE(d->rtype->itemIndex(), 0);
    // The prompter is placed by the stored choice from its first showing.
    p.form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.form1.get()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window's top is on the screen top exactly when placement is 0 (Align Top).
    QTRY_COMPARE(p.form1->frameGeometry().top() == screen.top(), placement == 0);
}

void TestOptions::dialogPosition() {
    {
        auto s = settings::open();
        s->beginGroup(settings::key(settings::Form4Group));
        // A stored geometry is written before the Program exists. The first opening must still be
        // centred, not placed at (3, 7).
        settings::writeRect(*s, settings::GeometryKey, QRect(3, 7, 501, 422));
    }
    Program p;
    QRect first;
    QVERIFY(runOptions(p, [&](TForm4 *d) {
        first = d->frameGeometry();
        d->move(30, 40);
    }));
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // The frame's centre must lie within two pixels of the desktop's centre.
    QVERIFY2((first.center() - desktop.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(first.center().x()).arg(first.center().y())));
    QPoint second;
    QVERIFY(runOptions(p, [&](TForm4 *d) { second = d->pos(); }));
    // Within one program the second opening keeps the position the dialog was moved to.
    QCOMPARE(second, QPoint(30, 40));
}

namespace {
// Two entries, each holding a key, a title resource, a function listing the choices, a settings
// key and a default: "smooth" defaults to 1 and "screen" to 0. The titles reuse existing
// resources, so "screen" shows as Display to Mirror.
const MoreOption kFixture[] = {
    {"smooth", res::CapitalizeScript,
     [] {
         return QStringList{tr(res::No), tr(res::Yes)};
     },
     "Fixture.Smooth", 1},
    {"screen", res::DisplayToMirror,
     [] {
         return QStringList{tr(res::Local), tr(res::Remote), tr(res::Both)};
     },
     "Fixture.Screen", 0},
};
} // namespace

// An option of our own is one entry: it gets its group, its stored value, and Cancel.
void TestOptions::moreOptions() {
    {
        auto s = settings::open();
        s->beginGroup(settings::key(settings::Form4Group));
        // 7 is beyond the two choices, so values() gives the default 1. The Screen value 2 is in
        // range and kept, which gives {1, 2}.
        s->setValue(QStringLiteral("Fixture.Smooth"), 7); // out of range: the default
        s->setValue(QStringLiteral("Fixture.Screen"), 2);
    }
    // Resets the shared globals, because this dialog is built without a Program.
    resetGlobals();
    TForm4 d(nullptr, kFixture);
    QCOMPARE(d.moreArea->values(), (QList<int>{1, 2}));
    RadioGroup *screen = d.moreArea->group("screen");
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("Display to Mirror"));
    QCOMPARE(screen->count(), 3);
    QVERIFY(!d.moreArea->group("nothing"));

    bool buttonShown = false, areaFolded = false, areaOpened = false, grown = false;
    // Runs inside showModal. It checks that the area starts folded, that More Options opens it and
    // makes the dialog taller, then changes screen to 0 and rejects.
    QTimer::singleShot(0, &d, [&] {
        buttonShown = d.moreButton->isVisible();
        areaFolded = !d.moreArea->isVisible();
        const int h = d.height();
        d.moreButton->click();
        areaOpened = d.moreArea->isVisible();
        grown = d.height() > h;
        screen->setItemIndex(0);
        d.reject();
    });
    d.showModal(d.choices());
    QVERIFY(buttonShown && areaFolded && areaOpened && grown);
    // Reject puts screen back to the 2 it had before.
    QCOMPARE(screen->itemIndex(), 2);
    d.moreArea->group("smooth")->setItemIndex(0);
    // Accept stores Smooth as 0 and leaves Screen stored at 2.
    QTimer::singleShot(0, &d, [&] { d.accept(); });
    d.showModal(d.choices());
    auto s = settings::open();
    s->beginGroup(settings::key(settings::Form4Group));
    QCOMPARE(s->value(QStringLiteral("Fixture.Smooth")).toInt(), 0);
    QCOMPARE(s->value(QStringLiteral("Fixture.Screen")).toInt(), 2);
}

int main(int argc, char **argv) {
    // The application object must exist before the test object creates any widgets.
    lorvane::Application app(argc, argv);
    TestOptions t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_options.moc"
