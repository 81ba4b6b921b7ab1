// The quick editor: the close question and the flags, the file commands and their bad input,
// find and replace, the editing commands, and handing the current script over and back.
#include "imagebutton.h"
#include "imagelists.h"
#include "program.h"
#include "richfile.h"
#include "richtext.h"
#include "searchdialog.h"
#include "textsearch.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace lorvane;
using lorvanetest::Program;

namespace {

// Answers questions in order from a list (then No), records every message and its kind.
struct Answers {
    // Answers are taken from the front; once the list is empty, every further question gets No.
    QList<bool> yes;
    QStringList texts;
    QList<MessageKind> kinds;
    void install() {
        messageHook().answer = [this](MessageKind kind, const QString &text) {
            texts << text;
            kinds << kind;
            // Notices are answered false without taking an answer from the list, so the answers
            // line up with real questions only; texts and kinds still record every message,
            // notices included.
            return kind == MessageKind::Notice || yes.isEmpty() ? false : yes.takeFirst();
        };
    }
};

// The save dialog answered with a path (empty = cancel) and a filter index; records the
// file name it was preset with.
struct SaveAnswer {
    // Returned as the dialog's result; an empty path stands for Cancel.
    QString path;
    int filter = 0;
    QStringList presets;
    void install() {
        messageHook().editorSaveFile = [this](const QStringList &, const QString &name,
                                              int *index) {
            // One entry per opening of the dialog, so the size of presets counts how often the
            // dialog was shown.
            presets << name;
            // The filter index is written only when the caller passes a place for it.
            if (index) *index = filter;
            return path;
        };
    }
};

QString readAll(const QString &path) {
    QFile f(path);
    // A missing or unreadable file gives an empty string, so the startsWith and contains checks
    // simply fail.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Files named "~*.tmp" left in a folder.
QStringList leftovers(const QString &folder) {
    // Only files matching "~*.tmp" count; the hand-over tests expect none to be left in their
    // TMPDIR.
    return QDir(folder).entryList({QStringLiteral("~*.tmp")}, QDir::Files);
}

// The program with the editor holding `lines` under the file name `status`; its questions
// and its save dialog answered by the test (No and Cancel unless told otherwise).
struct Editor : Program {
    // Points at the editor owned by the Program part, so it stays valid exactly as long as this
    // Editor.
    TForm2 *e;
    Answers a;
    SaveAnswer s;
    explicit Editor(const QStringList &lines = {}, const QString &status = {}, bool show = false)
        : Program(show), e(form2.get()) {
        // The hooks capture the addresses of a and s, so an Editor has to stay where it was built
        // and must not be copied or moved.
        a.install();
        s.install();
        // The lines go in before the status, so the file name shown is the one given here.
        e->re1->SetLines(lines);
        e->setStatusText(status);
    }
};

} // namespace

class TestEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void layout();
    void closeQuestion_data();
    void closeQuestion();
    void newCommand_data();
    void newCommand();
    void saveAndOpenKeepFormatting();
    void cancelledSaveDialog_data();
    void cancelledSaveDialog();
    void exportByFilter_data();
    void exportByFilter();
    void importMakesTextWhite();
    void badInput_data();
    void badInput();

    void findSteps_data();
    void findSteps();
    void searchUnderWayKeepsItsText();
    void findInWindow();
    void findMissesWrappedPhrase();
    void replaceAll_data();
    void replaceAll();
    void replaceSelection();

    void dateTimeText();
    void editCommands();
    void fontCommand_data();
    void fontCommand();
    void hoverPictures();

    void handOver_data();
    void handOver();
    void handOverFailure_data();
    void handOverFailure();
    void richFontQuestionOpensEditor();

private:
    QTemporaryDir dir_;
    QTemporaryDir tmp_; // TMPDIR for the hand-over's temporary files
    QString write(const QString &name, const QByteArray &data);
    QString richScript();
};

void TestEditor::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(tmp_.isValid());
    // Set once for the whole run, so every hand-over writes its temporary files into tmp_, where
    // leftovers looks for them.
    qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
}

void TestEditor::init() {
    // Each test starts from a fresh program; the hooks of the last one are gone.
    messageHook() = {};
}

QString TestEditor::write(const QString &name, const QByteArray &data) {
    // The file is made inside dir_, which is removed together with the test object.
    return lorvanetest::writeFile(dir_.filePath(name), data);
}

QString TestEditor::richScript() {
    // A two-line rich script whose first line the hand-over tests expect to find bold in the
    // editor.
    return lorvanetest::writeRichScript(
        dir_.filePath(QStringLiteral("rich.lvs")),
        {QStringLiteral("Bold red line"), QStringLiteral("Plain line")});
}

void TestEditor::layout() {
    Program p(false);
    TForm2 *e = p.form2.get();
    QCOMPARE(e->windowTitle(), QStringLiteral("Lorvane Quick Edit"));
    QCOMPARE(e->statusText(), QString());
    // Fixed counts of menu entries; adding or removing an action changes them.
    QCOMPARE(e->File1->actions().size(), 10);
    QCOMPARE(e->Edit1->actions().size(), 11);
    QCOMPARE(e->PopupMenu1->actions().size(), 13);
    QCOMPARE(e->Redo1->text(), QStringLiteral("R&edo -  [Ctl-Y]"));
    QCOMPARE(e->Image5->toolTip(), QStringLiteral("Cut seleted text"));
    QVERIFY(e->Delete1->icon().isNull());
    QVERIFY(!e->Font2->icon().isNull());
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e));
    // wordWrap is on while the editor is shown; closeQuestion checks that it is off again after
    // closing.
    QVERIFY(e->re1->wordWrap()); // on when shown
}

// The close question: each row a state, the answers to the questions, the save dialog's
// answer, and what follows.
void TestEditor::closeQuestion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status"); // "@" stands for a .lvs file in the test folder
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("dialog"); // the save dialog's path, "@" as above, "" cancels
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("dirtyAfter");

    const QString text = QStringLiteral("Some words");
    const QString noScript = QStringLiteral("No Script.");
    // Nothing changed, so no question is asked and the dialog ends accepted.
    QTest::newRow("unchanged closes accepted")
        << text << "" << false << QList<bool>{} << "" << true << true << 0 << false;
    // With a file name, a No closes at once; the result is cancelled and the flag stays set.
    QTest::newRow("No with a file name closes cancelled")
        << text << "@" << true << QList<bool>{false} << "" << true << false << 1 << true;
    // After New the status is "No Script.", so a No brings a second question; a second No keeps
    // the window open.
    QTest::newRow("No after New asks again, No stays open")
        << text << noScript << true << QList<bool>{false, false} << "" << false << false << 2
        << true;
    QTest::newRow("No after New asks again, Yes closes cancelled")
        << text << noScript << true << QList<bool>{false, true} << "" << true << false << 2 << true;
    QTest::newRow("Yes saves to the .lvs file and closes accepted")
        << text << "@" << true << QList<bool>{true} << "" << true << true << 1 << false;
    // With no file name, Yes opens the save dialog, which answers with the .lvs path.
    QTest::newRow("Yes saves through the dialog and closes accepted")
        << text << "" << true << QList<bool>{true} << "@" << true << true << 1 << false;
    QTest::newRow("Yes with a cancelled dialog stays open")
        << text << noScript << true << QList<bool>{true} << "" << false << false << 1 << true;
    // An empty document is not saved, so Yes still closes cancelled and no file is made.
    QTest::newRow("Yes on an empty document closes cancelled")
        << ""
        << "" << true << QList<bool>{true} << "" << true << false << 1 << true;
}

void TestEditor::closeQuestion() {
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(bool, dirty);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, dialog);
    QFETCH(bool, closes);
    QFETCH(bool, accepted);
    QFETCH(int, questions);
    QFETCH(bool, dirtyAfter);

    const QString file = dir_.filePath(QStringLiteral("closing.lvs"));
    // The file is shared by all rows, so it is removed first and the final exists check sees only
    // this row's save.
    QFile::remove(file);
    // "@" becomes the real path in the test folder for both the status and the dialog's answer.
    Editor p(text.isEmpty() ? QStringList{} : QStringList{text},
             status == QLatin1String("@") ? file : status);
    TForm2 *e = p.e;
    // Set after the constructor, so the close question sees the row's value and not whatever
    // loading the lines left.
    globals().editdirty = dirty;
    p.a.yes = answers;
    p.s.path = dialog == QLatin1String("@") ? file : dialog;
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e));

    QCOMPARE(e->close(), closes);
    QCOMPARE(e->isVisible(), !closes);
    if (closes) QCOMPARE(e->result() == QDialog::Accepted, accepted);
    // Only warnings are counted as questions; notices such as "Script Saved" do not count.
    QCOMPARE(int(std::count(p.a.kinds.cbegin(), p.a.kinds.cend(), MessageKind::Warning)),
             questions);
    QCOMPARE(globals().editdirty, dirtyAfter);
    // The file exists only after a save that ended in an accepted close; "unchanged closes
    // accepted" is accepted but not dirty, so nothing is written.
    QCOMPARE(QFileInfo::exists(file), accepted && dirty);
    QVERIFY(!e->re1->wordWrap()); // off after every close question, refused or not
}

void TestEditor::newCommand_data() {
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("statusAfter");
    QTest::addColumn<bool>("dirtyAfter");
    QTest::newRow("unchanged clears without asking") << false << false << ""
                                                     << "No Script." << false;
    QTest::newRow("changed, No clears and stays changed") << true << false << ""
                                                          << "old.txt" << true;
    QTest::newRow("changed, Yes saves and keeps the text")
        << true << true << "Kept"
        << "old.txt" << true; // the save dialog was cancelled
}

void TestEditor::newCommand() {
    QFETCH(bool, dirty);
    QFETCH(bool, answer);
    QFETCH(QString, textAfter);
    QFETCH(QString, statusAfter);
    QFETCH(bool, dirtyAfter);
    // "old.txt" is both the status and, in the Yes row, the name the save dialog must be preset
    // with.
    Editor p({QStringLiteral("Kept")}, QStringLiteral("old.txt"));
    TForm2 *e = p.e;
    globals().editdirty = dirty;
    p.a.yes = {answer};
    e->New1->trigger();
    QCOMPARE(e->re1->Text(), textAfter);
    QCOMPARE(e->statusText(), statusAfter);
    QCOMPARE(globals().editdirty, dirtyAfter);
    // With Yes the dialog opened once with "old.txt" and, since s.path is empty, was cancelled, so
    // the text stays.
    if (answer) QCOMPARE(p.s.presets, QStringList{QStringLiteral("old.txt")});
}

void TestEditor::saveAndOpenKeepFormatting() {
    Editor p({QStringLiteral("Bold words")}, {});
    TForm2 *e = p.e;
    const QString file = dir_.filePath(QStringLiteral("saved.lvs"));
    p.s.path = file;

    e->re1->SetSelStart(0);
    // Selects "Bold"; changing its format alone sets editdirty, which the next check relies on.
    e->re1->SetSelLength(4);
    e->re1->SelAttributes().setBold(true);
    QVERIFY(globals().editdirty);
    // The status is empty, so Save goes through the dialog, which answers with the .lvs path; the
    // saved file starts with an RTF header.
    e->Save1->trigger();
    QVERIFY(globals().editsaved);
    QVERIFY(!globals().editdirty);
    QCOMPARE(e->statusText(), file);
    QVERIFY(readAll(file).startsWith(QLatin1String("{\\rtf")));

    // Save As leaves editsaved alone; a direct Save clears it on entry and confirms.
    e->re1->SetSelStart(0);
    // Inserts "More " at the start, so the text becomes "More Bold words".
    e->re1->SetSelText(QStringLiteral("More "));
    // Cleared so any dialog would cancel; presets staying at one entry proves the second save
    // wrote straight to the .lvs file named in the status.
    p.s.path.clear();
    e->Save1->trigger();
    QCOMPARE(p.a.texts, QStringList{QStringLiteral("Script Saved")});
    QVERIFY(p.s.presets.size() == 1); // no dialog for a .lvs file
    QVERIFY(readAll(file).contains(QLatin1String("More")));

    e->New1->trigger(); // unchanged: clears without asking
    QCOMPARE(e->re1->Text(), QString());
    messageHook().openFile = [&](const QString &filter) {
        // QVERIFY returns nothing when it fails, so it is wrapped in a void lambda inside this
        // hook, which has to return a path.
        [&] { QVERIFY(filter.contains(QLatin1String("*.lvs"))); }();
        return file;
    };
    e->Open1->trigger();
    QCOMPARE(e->re1->Text(), QStringLiteral("More Bold words"));
    QCOMPARE(e->statusText(), file);
    QVERIFY(!globals().editdirty);
    // "More " takes positions 0 to 4, so position 6 lies inside "Bold": the bold survived the save
    // and the reopen.
    e->re1->SetSelStart(6);
    e->re1->SetSelLength(1);
    QVERIFY(e->re1->SelAttributes().bold());
}

// Mend: a cancelled save dialog changes neither the flag nor the current file name.
void TestEditor::cancelledSaveDialog_data() {
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("preset");
    // With no file name yet, the dialog is preset with an empty name.
    QTest::newRow("Save, no file yet") << false << ""
                                       << "";
    QTest::newRow("Save after New") << false << "No Script."
                                    << "No Script.";
    // For Save, a full path is cut to its file name before it is offered.
    QTest::newRow("Save of an imported text") << false << "/some/where/notes.txt"
                                              << "notes.txt";
    QTest::newRow("Save As of a script") << true << "/some/where/a.lvs"
                                         << "a.lvs";
}

void TestEditor::cancelledSaveDialog() {
    QFETCH(bool, saveAs);
    QFETCH(QString, status);
    QFETCH(QString, preset);
    Editor p({QStringLiteral("Unsaved")}, status);
    TForm2 *e = p.e;
    // Set before the command, so the last check shows whether the command cleared it.
    globals().editsaved = true;
    (saveAs ? e->SaveAs1 : e->Save1)->trigger();
    QCOMPARE(p.s.presets, QStringList{preset});
    QVERIFY(globals().editdirty);
    QCOMPARE(e->statusText(), status);
    QCOMPARE(globals().editsaved, saveAs); // Save clears it, Save As leaves it
}

void TestEditor::exportByFilter_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rtf");
    // Each name's extension is the opposite of its filter, so the check on the written file shows
    // that the filter, not the name, chooses the format.
    QTest::newRow("text filter writes text") << 0 << "out.rtf" << false;
    QTest::newRow("rich text filter writes RTF") << 1 << "out.txt" << true;
}

void TestEditor::exportByFilter() {
    QFETCH(int, filter);
    QFETCH(QString, name);
    QFETCH(bool, rtf);
    Editor p({QStringLiteral("Exported line")}, QStringLiteral("/x/script.lvs"));
    TForm2 *e = p.e;
    e->presetSaveFileName(QStringLiteral("/x/script.lvs"));
    p.s.path = dir_.filePath(name);
    p.s.filter = filter;
    e->Export1->trigger();
    // The dialog is offered the path given to presetSaveFileName, in full.
    QCOMPARE(p.s.presets, QStringList{QStringLiteral("/x/script.lvs")});
    const QString written = readAll(p.s.path);
    QCOMPARE(written.startsWith(QLatin1String("{\\rtf")), rtf);
    QVERIFY(written.contains(QLatin1String("Exported line")));
    // Export leaves the flag, the status and the editor's mode as they were.
    QVERIFY(globals().editdirty);
    QCOMPARE(e->statusText(), QStringLiteral("/x/script.lvs"));
    QVERIFY(!e->re1->plainTextMode());
}

void TestEditor::importMakesTextWhite() {
    Editor p;
    TForm2 *e = p.e;
    const QString path =
        write(QStringLiteral("red.rtf"),
              "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\cf1\\b Red bold\\par}");
    messageHook().openFile = [path](const QString &) { return path; };
    e->Import1->trigger();
    QCOMPARE(e->re1->Text(), QStringLiteral("Red bold"));
    QCOMPARE(e->statusText(), path);
    QVERIFY(!globals().editdirty);
    // The import leaves the caret at the start with nothing selected.
    QCOMPARE(e->re1->SelStart(), 0);
    QCOMPARE(e->re1->SelLength(), 0);
    e->re1->SetSelLength(3);
    QCOMPARE(e->re1->SelAttributes().color(), QColor(Qt::white));
    QVERIFY(e->re1->SelAttributes().bold());
}

// Bad files and places: the error box, and the document, the flags and the file name as
// they were.
void TestEditor::badInput_data() {
    QTest::addColumn<QString>("command"); // open, import or save
    QTest::addColumn<QString>("path");
    // Four bytes including a NUL make the binary file used by two rows.
    const QString binary = write(QStringLiteral("binary.lvs"), QByteArray("\x00\x01\x02\xff", 4));
    const QString huge = dir_.filePath(QStringLiteral("huge.lvs"));
    {
        QFile f(huge);
        // A 17 MiB file, which the row expects to end in the error box.
        if (f.open(QIODevice::WriteOnly)) f.resize(17 * 1024 * 1024);
    }
    QTest::newRow("open a binary file") << "open" << binary;
    QTest::newRow("import a binary file") << "import" << binary;
    QTest::newRow("open a huge file") << "open" << huge;
    QTest::newRow("open a missing file") << "open" << dir_.filePath(QStringLiteral("none.lvs"));
    QTest::newRow("save into a missing folder")
        << "save" << dir_.filePath(QStringLiteral("no/such/folder/x.lvs"));
    // The test folder itself is given as the file to save into.
    QTest::newRow("save onto a folder") << "save" << dir_.path();
}

void TestEditor::badInput() {
    QFETCH(QString, command);
    QFETCH(QString, path);
    Editor p({QStringLiteral("Precious text")}, QStringLiteral("before.txt"));
    TForm2 *e = p.e;
    globals().editdirty = true;
    // The open dialog and the save dialog both answer with the row's path.
    messageHook().openFile = [path](const QString &) { return path; };
    p.s.path = path;
    QAction *action = command == QLatin1String("open")     ? e->Open1
                      : command == QLatin1String("import") ? e->Import1
                                                           : e->Save1;
    action->trigger();
    // Exactly one error box, whichever command failed.
    QCOMPARE(p.a.kinds.count(MessageKind::Error), 1);
    QCOMPARE(e->re1->Text(), QStringLiteral("Precious text"));
    QVERIFY(globals().editdirty);
    QVERIFY(!globals().editsaved);
    QCOMPARE(e->statusText(), QStringLiteral("before.txt"));
    // No file whose name starts with "x.lvs" may be left in the test folder.
    QVERIFY(QDir(dir_.path()).entryList({QStringLiteral("x.lvs*")}).isEmpty());
}

// Find Next as a table: each row presses Find Next until the expected hits ("line:column"),
// "not found" and the wrap to the top have all been seen.
void TestEditor::findSteps_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QStringList>("steps");
    const QString nf = QStringLiteral("not found");
    QTest::newRow("overlapping single letters, then the next line, wrap")
        << QStringList{"aaaa", "xa"} << "a" << false
        << QStringList{"0:0", "0:1", "0:2", "0:3", "1:1", nf, "0:0"};
    QTest::newRow("two letters in three")
        << QStringList{"aaa"} << "aa" << false << QStringList{"0:0", "0:1", nf, "0:0"};
    QTest::newRow("small letters find capitals and mixed case")
        << QStringList{"Word WORD", "", "word"} << "word" << false
        << QStringList{"0:0", "0:5", "2:0", nf};
    QTest::newRow("match case finds only its own case")
        << QStringList{"Word WORD", "word"} << "word" << true << QStringList{"1:0", nf};
    QTest::newRow("an accented small letter misses its capital")
        << QStringList{QStringLiteral("\u00c9t\u00e9")} << QStringLiteral("\u00e9") << false
        << QStringList{"0:2", nf};
    QTest::newRow("empty document: nothing")
        << QStringList{} << "a" << false << QStringList{"nothing", "nothing"};
    QTest::newRow("empty find text: nothing")
        << QStringList{"abc"} << "" << false << QStringList{"nothing"};
}

void TestEditor::findSteps() {
    QFETCH(QStringList, lines);
    QFETCH(QString, find);
    QFETCH(bool, matchCase);
    QFETCH(QStringList, steps);
    int line = 0, pos = 0;
    QString text;
    // The state is built from line, text and pos, and the calls change those locals; it lasts
    // across the loop the way a dialog's search does between presses.
    SearchState state{line, text, pos};
    QStringList seen;
    // One findNext per expected step, so the number of presses equals the size of steps.
    for (int i = 0; i < steps.size(); ++i) {
        SearchHit hit;
        switch (findNext(lines, find, matchCase, state, &hit)) {
        case SearchResult::Found:
            seen << QStringLiteral("%1:%2").arg(hit.line).arg(hit.column);
            // Every hit is as long as the find text.
            QCOMPARE(hit.length, int(find.size()));
            break;
        case SearchResult::NotFound:
            seen << QStringLiteral("not found");
            break;
        case SearchResult::Nothing:
            seen << QStringLiteral("nothing");
            break;
        }
    }
    QCOMPARE(seen, steps);
}

void TestEditor::searchUnderWayKeepsItsText() {
    const QStringList lines = {"word Word", "WORD other"};
    int line = 0, pos = 0;
    QString text;
    SearchState state{line, text, pos};
    SearchHit hit;
    // The first call, without match case, finds "word" at the start of the first line.
    QCOMPARE(findNext(lines, "word", false, state, &hit), SearchResult::Found);
    QCOMPARE(text, QStringLiteral("WORD")); // stored upper-cased
    // Ticking Match case now finds only capitals; a new find text waits for "Not found.".
    QCOMPARE(findNext(lines, "other", true, state, &hit), SearchResult::Found);
    // The hit is "WORD" on the second line: the stored text is still used, now matching case, not
    // the new "other".
    QCOMPARE(hit.line, 1);
    QCOMPARE(hit.column, 0);
    // No more capitals match, so this is "not found"; the next call starts over with "other" and
    // finds it at column 5.
    QCOMPARE(findNext(lines, "other", true, state, &hit), SearchResult::NotFound);
    QCOMPARE(findNext(lines, "other", true, state, &hit), SearchResult::Found);
    QCOMPARE(hit.column, 5);
}

void TestEditor::findInWindow() {
    Editor p({QStringLiteral("one two"), QStringLiteral("two three two")}, {});
    TForm2 *e = p.e;
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e));
    e->Find1->trigger();
    QVERIFY(e->FindDialog1->isVisible());
    // Typed in capitals, it still finds "two" at position 4 because match case is off.
    e->FindDialog1->findEdit->setText(QStringLiteral("TWO"));
    e->FindDialog1->findNextButton->click();
    QCOMPARE(e->re1->SelStart(), 4);
    QCOMPARE(e->re1->SelText(), QStringLiteral("two"));
    // The replace dialog goes on where the find dialog stopped.
    e->ReplaceDialog1->findEdit->setText(QStringLiteral("three"));
    // The replace dialog's "three" is not taken up yet; the search under way, still for "two",
    // goes on to position 8, the start of the second line ("one two" is 7 characters, plus one
    // separator).
    e->ReplaceDialog1->findNextButton->click();
    QCOMPARE(e->re1->SelStart(), 8);
    // A change of the text starts the search again from the top, with the new find text.
    e->re1->SetSelStart(0);
    e->re1->SetSelText(QStringLiteral("x"));
    QCOMPARE(globals().searchtext, QString());
    // With the search reset, the new find text "three" is taken up.
    e->ReplaceDialog1->findNextButton->click();
    QCOMPARE(e->re1->SelText(), QStringLiteral("three"));
    e->ReplaceDialog1->findNextButton->click();
    QCOMPARE(p.a.texts, QStringList{QStringLiteral("Not found.")});
    e->ReplaceDialog1->findNextButton->click();
    // After "Not found." the search starts at the top again and finds "three" at 13: the inserted
    // "x" moved the second line to start at 9, and "three" is at its column 4.
    QCOMPARE(e->re1->SelStart(), 13);
}

void TestEditor::findMissesWrappedPhrase() {
    Editor p;
    TForm2 *e = p.e;
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e));
    e->re1->setWordWrap(true);
    QString text;
    // Sixty words make a line long enough to wrap at the editor's width.
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    e->re1->SetLines({text});
    // With wrap on, documentLines gives the displayed lines, so the paragraph counts as several.
    const DocumentLines lines = documentLines(*e->re1);
    QVERIFY(lines.text.size() > 1);
    // The last word of the first displayed line and the first of the second.
    const QString phrase =
        lines.text.at(0).trimmed().section(u' ', -1) + u' ' + lines.text.at(1).section(u' ', 0, 0);
    QVERIFY(text.contains(phrase));
    e->FindDialog1->findEdit->setText(phrase);
    e->FindDialog1Find();
    QCOMPARE(p.a.texts, QStringList{QStringLiteral("Not found.")});
    // Without word wrap the paragraph is one line, and the phrase is there.
    e->re1->setWordWrap(false);
    e->FindDialog1Find();
    QCOMPARE(e->re1->SelText(), phrase);
}

void TestEditor::replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("capitals and small letters alike") << "Cat cat CAT\rcAt"
                                                      << "cat"
                                                      << "dog"
                                                      << "dog dog dog\rdog";
    QTest::newRow("replacement holding the find text ends after one pass") << "a ba"
                                                                           << "a"
                                                                           << "aa"
                                                                           << "aa baa";
    QTest::newRow("shorter replacement") << "xxxx"
                                         << "xx"
                                         << "y"
                                         << "yy";
    QTest::newRow("empty find text does nothing") << "abc"
                                                  << ""
                                                  << "z"
                                                  << "abc";
}

void TestEditor::replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    Editor p;
    TForm2 *e = p.e;
    e->re1->SetLines(text.split(u'\r'));
    // Cleared after loading, so the flag afterwards reflects the Replace All alone.
    globals().editdirty = false;
    e->ReplaceDialog1->findEdit->setText(find);
    e->ReplaceDialog1->replaceEdit->setText(replacement);
    e->ReplaceDialog1->matchCaseBox->setChecked(true); // plays no part in Replace All
    e->ReplaceDialog1->replaceAllButton->click();
    QCOMPARE(e->re1->Text(), expected);
    // The flag is set only when something was replaced; with an empty find text it stays clear.
    QCOMPARE(globals().editdirty, text != expected);
    QVERIFY(p.a.texts.isEmpty());
    // No message box, and the wait cursor is taken down again.
    QVERIFY(!QApplication::overrideCursor());
}

void TestEditor::replaceSelection() {
    Editor p({QStringLiteral("one two"), QStringLiteral("two")}, {});
    TForm2 *e = p.e;
    e->ReplaceDialog1->findEdit->setText(QStringLiteral("two"));
    e->ReplaceDialog1->replaceEdit->setText(QStringLiteral("2"));
    // Nothing is selected yet, so Replace only shows its message.
    e->ReplaceDialog1->replaceButton->click();
    QCOMPARE(p.a.texts, QStringList{QStringLiteral("Nothing selected to replace.")});
    QCOMPARE(e->re1->Text(), QStringLiteral("one two\rtwo"));
    e->ReplaceDialog1->findNextButton->click();
    e->ReplaceDialog1->findNextButton->click(); // second hit: line 2
    // The selection is the "two" on the second line, which becomes "2".
    e->ReplaceDialog1->replaceButton->click();
    QCOMPARE(e->re1->Text(), QStringLiteral("one two\r2"));
    // The replacement reset the search: the next step starts again at the first line.
    e->ReplaceDialog1->findNextButton->click();
    // The next hit is the first line's "two", at position 4.
    QCOMPARE(e->re1->SelStart(), 4);
    // Whatever is selected is replaced, matching or not.
    e->re1->SetSelStart(0);
    e->re1->SetSelLength(3);
    e->ReplaceDialog1->replaceButton->click();
    QCOMPARE(e->re1->Text(), QStringLiteral("2 two\r2"));
}

void TestEditor::dateTimeText() {
    const QLocale locale;
    const QDate day(2026, 3, 4);
    // At midnight the text holds only the short date; any other time adds the long time, as with
    // one second past midnight.
    QCOMPARE(TForm2::dateTimeText(QDateTime(day, QTime(0, 0, 0))),
             locale.toString(day, QLocale::ShortFormat));
    QCOMPARE(TForm2::dateTimeText(QDateTime(day, QTime(0, 0, 1))),
             locale.toString(day, QLocale::ShortFormat) + u' ' +
                 locale.toString(QTime(0, 0, 1), QLocale::LongFormat));
}

void TestEditor::editCommands() {
    Editor p;
    TForm2 *e = p.e;
    e->re1->SetLines({QStringLiteral("keep this")});
    globals().editdirty = false;
    // With nothing selected, Delete changes neither the text nor the flag.
    e->Delete1->trigger(); // nothing selected: nothing happens
    QCOMPARE(e->re1->Text(), QStringLiteral("keep this"));
    QVERIFY(!globals().editdirty);
    e->re1->SetSelStart(5);
    e->re1->SetSelLength(4);
    // "this" lies at positions 5 to 8, so the date and time replace it.
    e->DateTime1->trigger(); // replaces the selection
    QVERIFY(!e->re1->Text().contains(QLatin1String("this")));
    QVERIFY(e->re1->Text().startsWith(QLatin1String("keep ")));
    QVERIFY(globals().editdirty);
    e->Undo1->trigger();
    QCOMPARE(e->re1->Text(), QStringLiteral("keep this"));
    e->Redo1->trigger();
    QVERIFY(!e->re1->Text().contains(QLatin1String("this")));
    e->SelectAll1->trigger();
    e->Cut1->trigger();
    QCOMPARE(e->re1->Text(), QString());
    // Cut put the whole text on the clipboard, so Paste brings "keep " and the date back.
    e->Paste1->trigger();
    QVERIFY(e->re1->Text().startsWith(QLatin1String("keep ")));
}

void TestEditor::fontCommand_data() {
    QTest::addColumn<bool>("selection");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("selection, confirmed") << true << true;
    QTest::newRow("whole document, confirmed") << false << true;
    QTest::newRow("cancelled changes nothing") << true << false;
}

void TestEditor::fontCommand() {
    QFETCH(bool, selection);
    QFETCH(bool, confirm);
    Editor p({QStringLiteral("first second")}, {});
    TForm2 *e = p.e;
    e->re1->SetSelStart(0);
    // Length 5 selects "first"; length 0 leaves no selection, so the font applies to the whole
    // document.
    e->re1->SetSelLength(selection ? 5 : 0);
    globals().editdirty = false;
    QFont preset;
    // The hook records the font it is offered, changes it to 30 point italic, and answers with the
    // row's confirm.
    messageHook().chooseFont = [&](QFont &f) {
        preset = f;
        f.setPointSize(30);
        f.setItalic(true);
        return confirm;
    };
    e->Font1->trigger();
    QCOMPARE(preset.pointSize(), 8); // Tahoma 8 everywhere so far
    QCOMPARE(globals().editdirty, confirm);
    // Position 7 lies in "second", which changes only when the whole document took the font.
    e->re1->SetSelStart(7);
    e->re1->SetSelLength(1);
    const CharAttributes second = e->re1->SelAttributes().get();
    e->re1->SetSelStart(0);
    e->re1->SetSelLength(1);
    const CharAttributes first = e->re1->SelAttributes().get();
    QCOMPARE(first.size, confirm ? 30 : 8);
    QCOMPARE(first.italic, confirm);
    QCOMPARE(second.size, confirm && !selection ? 30 : 8);
    // The font command leaves the text white.
    QCOMPARE(first.color, QColor(Qt::white));
    // The editor's own font follows only a whole-document change.
    QCOMPARE(e->re1->Font().pointSize(), confirm && !selection ? 30 : 8);
}

void TestEditor::hoverPictures() {
    Editor p;
    TForm2 *e = p.e;
    // Pictures are compared by their pixels.
    const auto same = [](const QPixmap &a, const QPixmap &b) { return a.toImage() == b.toImage(); };
    QVERIFY(same(e->Image4->pixmap(), editorImageList1(4)));
    // Hovering shows a picture from the second list; leaving brings back the first list's picture.
    emit e->Image4->mouseEntered();
    QVERIFY(same(e->Image4->pixmap(), editorImageList2(2)));
    emit e->Image4->mouseLeft();
    QVERIFY(same(e->Image4->pixmap(), editorImageList1(4))); // the menu's Save picture
    emit e->Image9->mouseEntered();
    QVERIFY(same(e->Image9->pixmap(), editorImageList2(7)));
    // No two pictures of the first list are the same, so a wrong index would show up in the checks
    // above.
    for (int i = 0; i < kEditorImageList1Count; ++i)
        for (int j = 0; j < i; ++j)
            QVERIFY2(!same(editorImageList1(i), editorImageList1(j)),
                     qPrintable(QString::number(i)));
    for (int i = 0; i < kEditorImageList2Count; ++i)
        QVERIFY(!editorImageList2(i).isNull());
}

// The current script to the editor and back. A plain script goes over as its lines, a rich
// one with its own formatting; closing decides whether the displays take the edit.
void TestEditor::handOver_data() {
    QTest::addColumn<bool>("rich");
    QTest::addColumn<bool>("saveAtClose"); // answer Yes to "save it first?" and pick a file
    QTest::addColumn<bool>("accepted");
    QTest::newRow("rich script, unchanged, accepted") << true << false << true;
    QTest::newRow("plain script, not saved, cancelled") << false << false << false;
    QTest::newRow("plain script, saved at closing, accepted") << false << true << true;
}

void TestEditor::handOver() {
    QFETCH(bool, rich);
    QFETCH(bool, saveAtClose);
    QFETCH(bool, accepted);
    // The windows are shown, as the hand-over needs them visible.
    Editor p({}, {}, true);
    TForm1 *f = p.form1.get();
    TForm2 *e = p.e;
    const QString script =
        rich ? richScript() : write(QStringLiteral("plain.txt"), "Plain & simple\r\nSecond\r\n");
    f->openScript(script);
    // QVERIFY fails the row when waitLocal returns false.
    QVERIFY(p.waitLocal());
    const QStringList before = globals().scriptlines;
    // A leftover name from an earlier stay; in the plain Yes row the dialog is preset with an
    // empty name, not this one.
    e->setStatusText(dir_.filePath(QStringLiteral("earlier.lvs"))); // from an earlier stay
    p.a.yes = {saveAtClose};
    const QString saved = dir_.filePath(QStringLiteral("handed.lvs"));
    p.s.path = saved;

    bool shownWrapped = false;
    QString textInEditor;
    bool boldInEditor = false;
    // The trigger below returns only after the editor closes, so this zero timer, run while the
    // editor is open, is the test's only chance to look at it and close it.
    QTimer::singleShot(0, e, [&] {
        shownWrapped = e->isVisible() && e->re1->wordWrap();
        textInEditor = e->re1->Text();
        e->re1->SetSelStart(0);
        e->re1->SetSelLength(1);
        boldInEditor = e->re1->SelAttributes().bold();
        e->close();
    });
    // The hand-over must leave no temporary files in tmp_.
    f->EditScript2->trigger();
    QVERIFY(shownWrapped);
    QVERIFY(!e->isVisible());
    QVERIFY(leftovers(tmp_.path()).isEmpty());
    if (rich) {
        QCOMPARE(textInEditor, QStringLiteral("Bold red line\rPlain line"));
        QVERIFY(boldInEditor); // the script's own formatting reached the editor
        QVERIFY(p.a.texts.isEmpty());
    } else {
        QCOMPARE(textInEditor, QStringLiteral("Plain & simple\rSecond"));
        QCOMPARE(p.a.texts.first(),
                 QStringLiteral("Lorvane has converted this script to .lvs format."));
        // One dialog opening, with an empty preset, when Yes was answered; none after No.
        QCOMPARE(p.s.presets, saveAtClose ? QStringList{QString()} : QStringList{});
    }
    // A rich script stays rich; a plain one becomes rich only when the edit is accepted.
    QCOMPARE(globals().richscript, rich || accepted);
    QCOMPARE(globals().scriptfile, script);
    if (!accepted) {
        QCOMPARE(globals().scriptlines, before);
        QCOMPARE(f->Label4->text(), script);
        return;
    }
    // An accepted plain script is now shown under the name it was saved as.
    QCOMPARE(f->Label4->text(), rich ? script : saved);
    const QString page = globals().pagelines.join(u'\n');
    QVERIFY(page.contains(QLatin1String("Plain")));
    // The bold first line comes back in the script's lines as "<B>" markup.
    if (rich) QVERIFY(globals().scriptlines.join(u' ').contains(QLatin1String("<B>")));
    // myrichedit now holds the edited document, formatting and all.
    QCOMPARE(f->myrichedit->Text(), textInEditor);
    // The prompter's font size follows the editor's.
    QCOMPARE(f->FontDialog1.pointSize(), e->re1->Font().pointSize());
}

// A temporary file that cannot be made (TMPDIR on /proc, where nothing can be created) ends
// the hand-over with the error box and leaves the prompter's script as it was.
void TestEditor::handOverFailure_data() {
    QTest::addColumn<bool>("beforeShowing");
    QTest::newRow("before the editor opens") << true;
    QTest::newRow("after an accepted edit") << false;
}

void TestEditor::handOverFailure() {
    QFETCH(bool, beforeShowing);
    Editor p({}, {}, true);
    TForm1 *f = p.form1.get();
    TForm2 *e = p.e;
    const QString script =
        beforeShowing ? richScript() : write(QStringLiteral("plain.txt"), "Text\r\n");
    f->openScript(script);
    const QStringList before = globals().scriptlines;
    const bool richBefore = globals().richscript;
    // Saved so the final check can show that the editor's Courier 40 never reached the prompter.
    const QFont fontBefore = f->FontDialog1;
    p.a.yes = {true}; // save at closing
    p.s.path = dir_.filePath(QStringLiteral("failing.lvs"));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // In the first row /proc is set before the trigger, so the hand-over fails before the editor
    // is shown.
    if (beforeShowing) qputenv("TMPDIR", "/proc");
    bool shown = false;
    QTimer::singleShot(0, e, [&] {
        shown = true;
        e->re1->SetLines({QStringLiteral("Edited")});
        e->re1->SetFont(QFont(QStringLiteral("Courier"), 40));
        // In the other row the temporary folder fails only after the edit, on the way back.
        qputenv("TMPDIR", "/proc");
        e->close();
    });
    f->EditScript2->trigger();
    // Restored at once so later tests write their temporary files in tmp_ again.
    qputenv("TMPDIR", tmpdir);
    QCOMPARE(shown, !beforeShowing);
    QCOMPARE(p.a.kinds.count(MessageKind::Error), 1);
    QCOMPARE(globals().scriptlines, before);
    QCOMPARE(globals().richscript, richBefore);
    // The prompter's script, flags, font and file name are all as before the hand-over.
    QCOMPARE(f->FontDialog1, fontBefore);
    QCOMPARE(f->Label4->text(), script);
    QVERIFY(leftovers(tmp_.path()).isEmpty());
}

void TestEditor::richFontQuestionOpensEditor() {
    Editor p({}, {}, true);
    TForm1 *f = p.form1.get();
    TForm2 *e = p.e;
    f->openScript(richScript());
    // Yes to the question the font command asks about a rich script, which opens the editor.
    p.a.yes = {true};
    bool shown = false;
    QTimer::singleShot(0, e, [&] {
        shown = e->isVisible();
        e->close();
    });
    f->Font2->trigger();
    QVERIFY(shown);
    QVERIFY(leftovers(tmp_.path()).isEmpty());
}

// QTEST_MAIN creates the application object and runs every slot of TestEditor.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
