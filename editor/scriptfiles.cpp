// The editor's file commands: New, Open, Import, Export, Save and Save As, and the flags
// editdirty and editsaved they keep.

#include "unit2.h"

#include "error.h"
#include "fileroutines.h"
#include "globals.h"
#include "messagebox.h"
#include "resourceunit.h"
#include "richfile.h"
#include "richtext.h"

#include <QFileInfo>

using namespace lorvane;

namespace {

// Larger files are refused: no script is this long, and laying one out would hang the editor.
constexpr qint64 MaxDocumentBytes = 16 * 1024 * 1024;

QString filter(const char *name, const char *pattern) {
    return lorvane::tr(name) + QStringLiteral(" (") + QLatin1String(pattern) + u')';
}

// The extension from the last dot of the file name on, dot included; empty without a dot.
QString extensionOf(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// Switches the control to plain or rich mode for one save and back afterwards, failed or not.
class ModeForSave {
public:
    ModeForSave(RichText &control, bool plain) : control_(control), was_(control.plainTextMode()) {
        control.setPlainTextMode(plain);
    }
    ~ModeForSave() { control_.setPlainTextMode(was_); }
    ModeForSave(const ModeForSave &) = delete;
    ModeForSave &operator=(const ModeForSave &) = delete;

private:
    RichText &control_;
    bool was_;
};

} // namespace

void TForm2::offerSave() {
    if (globals().editdirty &&
        askYesNo(lorvane::tr(res::EdSaveThemFirst), MessageKind::Warning, this))
        Save1Click();
}

void TForm2::loadDocument(const QString &path, bool asScript) {
    if (QFileInfo(path).isFile()) checkFileSize(path, MaxDocumentBytes, FileKind::Script);
    if (asScript) {
        loadrichfile(*re1, path);
    } else {
        re1->setPlainTextMode(false);
        re1->LoadFromFile(path);
    }
}

void TForm2::New1Click() {
    auto &g = globals();
    if (!g.editdirty) {
        re1->Clear();
        g.editdirty = false;
        setStatusText(lorvane::tr(res::NoScript));
        return;
    }
    if (askYesNo(lorvane::tr(res::EdSaveThemFirst), MessageKind::Warning, this))
        Save1Click();
    else
        re1->Clear(); // the changes are gone, but the document still counts as changed
}

void TForm2::Open1Click() {
    offerSave();
    const QString path = chooseOpenFile({lorvane::tr(res::EdOpenTitle),
                                         {filter(res::EdFilterScripts, "*.lvs")},
                                         QStringLiteral("lvs"),
                                         {}},
                                        this);
    if (path.isEmpty()) return;
    loadDocument(path, true);
    setStatusText(path);
    globals().editdirty = false;
}

void TForm2::Import1Click() {
    offerSave();
    const QStringList filters = {filter(res::EdFilterText, "*.txt"),
                                 filter(res::EdFilterRich, "*.rtf"), filter(res::EdFilterAll, "*")};
    const QString path =
        chooseOpenFile({lorvane::tr(res::EdOpenTitle), filters, QStringLiteral("txt"), {}}, this);
    if (path.isEmpty()) return;
    loadDocument(path, false);
    setStatusText(path);
    // White on the black page, whatever colour the file gave its text.
    re1->SelectAll();
    re1->SelAttributes().setColor(Qt::white);
    re1->SetSelStart(0);
    globals().editdirty = false;
}

void TForm2::Export1Click() {
    const QStringList filters = {filter(res::EdFilterText, "*.txt"),
                                 filter(res::EdFilterRich, "*.rtf")};
    int chosenFilter = 0;
    const QString path = chooseSaveFile(
        {lorvane::tr(res::EdSaveTitle), filters, QStringLiteral("txt"), saveFileName_},
        &chosenFilter, this);
    if (path.isEmpty()) return;
    saveFileName_ = path;
    // The filter decides the format, not the extension typed.
    ModeForSave mode(*re1, chosenFilter != 1);
    re1->SaveToFile(path);
}

QString TForm2::askScriptPath() {
    const QString status = statusText();
    saveFileName_ = status.isEmpty() ? QString() : QFileInfo(status).fileName();
    const QString path = chooseSaveFile({lorvane::tr(res::EdSaveTitle),
                                         {filter(res::EdFilterFiles, "*.lvs")},
                                         QStringLiteral("lvs"),
                                         saveFileName_},
                                        nullptr, this);
    if (!path.isEmpty()) saveFileName_ = path;
    return path;
}

// A cancelled save dialog leaves editdirty and the current file name as they were: the
// document is no more saved than before, and a bare proposed name would later be written to
// whatever the current folder is.
void TForm2::Save1Click() {
    auto &g = globals();
    g.editsaved = false;
    saveCancelled_ = false;
    if (re1->Text().isEmpty()) {
        showMessage(lorvane::tr(res::EdNothingToSave), this);
        return;
    }
    const QString status = statusText();
    if (!status.isEmpty() && extensionOf(status) == QLatin1String(".lvs")) {
        saverichfile(*re1, status);
        g.editdirty = false;
        showMessage(lorvane::tr(res::EdScriptSaved), this);
        g.editsaved = true;
        return;
    }
    const QString path = askScriptPath();
    if (path.isEmpty()) {
        saveCancelled_ = true;
        return;
    }
    saverichfile(*re1, path);
    g.editsaved = true;
    g.editdirty = false;
    setStatusText(path);
}

void TForm2::SaveAs1Click() {
    if (re1->Text().isEmpty()) {
        showMessage(lorvane::tr(res::EdNothingToSave), this);
        return;
    }
    const QString path = askScriptPath();
    if (path.isEmpty()) return;
    saverichfile(*re1, path);
    globals().editdirty = false;
    setStatusText(path);
}
