/*
 * Builds the command table that drives the prompter window TForm1, together with its state and
 * busy hooks. Each command pairs a name and value kind with a handler that captures the form by
 * reference. A handler returns an empty string when it acted and otherwise the reason it refused.
 * Key commands replay a keystroke through wb1KeyDown, and button commands release one of the
 * form's image buttons. The queue commands check the options form's list first. The state is read
 * from globals, the form and that list.
 */
#include "promptercommands.h"

#include "globals.h"
#include "htmlview.h"
#include "imagebutton.h"
#include "resourceunit.h"
#include "scrolltimer.h"
#include "unit1.h"
#include "unit4.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QListWidget>
#include <QSlider>

namespace lorvane::control {

namespace {
// Null while the options form does not exist; callers treat that as an empty queue.
QListWidget *queueList() {
    TForm4 *options = globals().Form4;
    return options ? options->ListBox1 : nullptr;
}

// The value is ignored: the command does exactly what pressing the key does.
Command key(const char *name, char key, TForm1 &f) {
    return {QString::fromLatin1(name), ValueKind::None, 0, 0, false, [&f, key](const QJsonValue &) {
                f.wb1KeyDown(key);
                return QString();
            }};
}

// Previous and next as the keys A and D, refused where the queue has no entry to go to (the
// key would only resume the scroll).
Command queueStep(const char *name, char key, int step, TForm1 &f) {
    return {QString::fromLatin1(name),
            ValueKind::None,
            0,
            0,
            false,
            [&f, key, step](const QJsonValue &) {
                const QListWidget *list = queueList();
                // Example: three entries at position 2, and next gives target 3, which is refused
                // as "there is no queue entry 3 (0 to 2)".
                const int target = globals().queuepos + step;
                if (!list || list->count() == 0) return QStringLiteral("the queue is empty");
                if (target < 0 || target >= list->count())
                    return QStringLiteral("there is no queue entry %1 (0 to %2)")
                        .arg(target)
                        .arg(list->count() - 1);
                f.wb1KeyDown(key);
                return QString();
            }};
}

// member names which of the form's image buttons is released, read from the form each time the
// command runs.
Command button(const char *name, lorvane::ImageButton *TForm1::*member, TForm1 &f) {
    return {
        QString::fromLatin1(name), ValueKind::None, 0, 0, false, [&f, member](const QJsonValue &) {
            f.controlButtonReleased(f.*member);
            return QString();
        }};
}

// The queue and script are reported by file name only, and the times both as text and in
// milliseconds.
QJsonObject stateOf(const TForm1 &f) {
    const auto &g = globals();
    QJsonArray queue;
    if (const QListWidget *list = queueList())
        for (int i = 0; i < list->count(); ++i)
            queue.append(QFileInfo(list->item(i)->text()).fileName());
    return {
        {QStringLiteral("version"), QString::fromLatin1(res::VersionNumber)},
        {QStringLiteral("speed"), g.scrollspeed},
        {QStringLiteral("paused"), !f.Timer1->isActive()},
        {QStringLiteral("direction"),
         g.scrollforward ? QStringLiteral("forward") : QStringLiteral("backward")},
        {QStringLiteral("coarse"), f.coarseStep()},
        {QStringLiteral("timeSpent"), TForm1::timeText(f.timeSpentMs())},
        {QStringLiteral("timeSpentMs"), f.timeSpentMs()},
        {QStringLiteral("timeLeft"), TForm1::timeText(f.timeLeftMs())},
        {QStringLiteral("timeLeftMs"), f.timeLeftMs()},
        {QStringLiteral("offset"), f.wb1->ScrollOffset()},
        {QStringLiteral("docextent"), g.docextent},
        {QStringLiteral("script"), QFileInfo(g.scriptfile).fileName()},
        {QStringLiteral("queue"), queue},
        {QStringLiteral("queuePosition"), g.queuepos},
        {QStringLiteral("mirror"), g.mirroron},
        {QStringLiteral("rotate"), g.rotateon},
        {QStringLiteral("dual"), f.remoteShown()},
        {QStringLiteral("statusBar"), f.Showstatusbar1->isChecked()},
    };
}
} // namespace

CommandTable prompterCommands(TForm1 &f) {
    CommandTable t;
    t.commands = {
        key("faster", 'W', f),
        key("slower", 'S', f),
        key("pause", 'Q', f),
        key("reverse", 'E', f),
        key("reset", 'F', f),
        queueStep("previous", 'A', -1, f),
        queueStep("next", 'D', 1, f),
        {QStringLiteral("speed"), ValueKind::Int, -300, 300, false,
         [&f](const QJsonValue &v) {
             f.slidera->setValue(v.toInt());
             return QString();
         }},
        {QStringLiteral("coarse"), ValueKind::Int, 1, 10, false,
         [&f](const QJsonValue &v) {
             f.speedmod->setValue(v.toInt());
             return QString();
         }},
        button("mirror", &TForm1::Image2, f),
        button("rotate", &TForm1::Image14, f),
        button("dual", &TForm1::Image3, f),
        {QStringLiteral("queue"), ValueKind::Int, 0, 1000000, false,
         [&f](const QJsonValue &v) {
             const QListWidget *list = queueList();
             if (!list || list->count() == 0) return QStringLiteral("the queue is empty");
             // Example: four entries and a value of 4 give "the queue has 4 entries (0 to 3)".
             if (v.toInt() >= list->count())
                 return QStringLiteral("the queue has %1 entries (0 to %2)")
                     .arg(list->count())
                     .arg(list->count() - 1);
             f.gotoQueueEntry(v.toInt());
             return QString();
         }},
        {QStringLiteral("open"), ValueKind::Text, 0, 0, true,
         [&f](const QJsonValue &v) {
             const QString path = v.toString();
             // The extension is compared in lower case, so Notes.TXT is accepted.
             const QString ext = QFileInfo(path).suffix().toLower();
             if (ext != QLatin1String("txt") && ext != QLatin1String("rtf") &&
                 ext != QLatin1String("lvs"))
                 return QStringLiteral("only .txt, .rtf and .lvs scripts can be opened");
             f.openScript(path);
             return QString();
         }},
        {QStringLiteral("statusbar"), ValueKind::Bool, 0, 0, false,
         [&f](const QJsonValue &v) {
             // A null value toggles the status bar; true or false trigger the menu item only when
             // it differs, so repeating a value changes nothing.
             if (v.isNull() || v.toBool() != f.Showstatusbar1->isChecked())
                 f.Showstatusbar1->trigger();
             return QString();
         }},
    };
    t.state = [&f] { return stateOf(f); };
    t.busy = [] {
        // A modal dialog makes the table report this text; with none, the empty string means not
        // busy.
        return QApplication::activeModalWidget() ? QStringLiteral("a dialog is open in the program")
                                                 : QString();
    };
    return t;
}

} // namespace lorvane::control
