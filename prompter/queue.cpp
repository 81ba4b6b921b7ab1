// The options dialog command and stepping through the script queue.

#include "unit1.h"

#include "globals.h"
#include "htmlview.h"
#include "unit4.h"

#include <QListWidget>

#include <algorithm>
#include <exception>

using namespace lorvane;

namespace {
QListWidget *queueList() {
    TForm4 *options = globals().Form4;
    return options ? options->ListBox1 : nullptr;
}
} // namespace

void TForm1::loadQueueEntry() {
    const QListWidgetItem *entry = queueList()->item(globals().queuepos);
    if (!entry) return;
    const QString path = entry->text();
    if (loadScriptByKind(path, false)) showLoadedScript(path);
}

void TForm1::gotoQueueEntry(int index) {
    globals().queuepos = index;
    loadQueueEntry();
}

void TForm1::nextscript() {
    auto &g = globals();
    const QListWidget *queue = queueList();
    // The queue does not wrap.
    if (!queue || queue->count() == 0 || g.queuepos + 1 >= queue->count()) return;
    ++g.queuepos;
    loadQueueEntry();
}

void TForm1::prevscript() {
    auto &g = globals();
    const QListWidget *queue = queueList();
    if (!queue || queue->count() == 0 || g.queuepos <= 0) return;
    --g.queuepos;
    loadQueueEntry();
}

void TForm1::openQueue(const QStringList &entries) {
    auto &g = globals();
    TForm4 *options = g.Form4;
    if (!options) return;
    options->setEntries(entries);
    // As after Ok in the options dialog: the display is paused and has the keyboard
    // before a failed load is reported.
    std::exception_ptr loadError;
    try {
        gotoQueueEntry(0);
    } catch (...) {
        loadError = std::current_exception();
    }
    dopause();
    wb1->SetFocus();
    if (loadError) std::rethrow_exception(loadError);
}

void TForm1::Options2Click() {
    auto &g = globals();
    TForm4 *options = g.Form4;
    if (!options) return;
    const OptionChoices before = options->choices();
    // Any other close has put the choices and entries back; nothing else changes.
    if (options->showModal(before) != QDialog::Accepted) return;

    // A chosen entry that fails to load is reported after the changed choices are
    // applied, so the displays never disagree with the dialog.
    std::exception_ptr loadError;
    if (options->ListBox1->count() > 0) {
        try {
            gotoQueueEntry(std::max(0, options->selectedEntry()));
        } catch (...) {
            loadError = std::current_exception();
        }
    }
    dopause();
    const OptionChoices now = options->choices();
    if (now.placement != before.placement) setform();
    if (now.remoteScreen != before.remoteScreen && remoteShown()) placeRemoteDisplay();
    // One rebuild serves any number of changed choices.
    if (now.mirror != before.mirror || now.caps != before.caps || now.rotate != before.rotate)
        reloadwb();
    flipmarker();
    wb1->SetFocus();
    if (loadError) std::rethrow_exception(loadError);
}
