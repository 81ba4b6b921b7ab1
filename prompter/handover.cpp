// Handing the current script to the quick editor and taking the edited document back.

#include "unit1.h"

#include "fileroutines.h"
#include "globals.h"
#include "htmlview.h"
#include "messagebox.h"
#include "quickeditor.h"
#include "resourceunit.h"
#include "richfile.h"
#include "richtext.h"
#include "rtftohtml.h"

#include <QFile>
#include <QLabel>

using namespace lorvane;

namespace {

// A fresh temporary file that is deleted when the copy through it is done, failed or not.
class TemporaryCopy {
public:
    TemporaryCopy() : path_(tempfilename()) {}
    ~TemporaryCopy() { QFile::remove(path_); }
    TemporaryCopy(const TemporaryCopy &) = delete;
    TemporaryCopy &operator=(const TemporaryCopy &) = delete;

    // Copies the whole document of `from` into `to` as RTF, formatting and all.
    void copy(RichText &from, RichText &to) {
        saverichfile(from, path_);
        loadrichfile(to, path_);
    }

private:
    QString path_;
};

void setBaseFont(RichText &control, const QString &family, int points) {
    QFont f = control.Font();
    f.setFamily(family);
    f.setPointSize(points);
    control.SetFont(f);
}

} // namespace

void TForm1::EditScript2Click() {
    if (!quickEditor) return;
    auto &g = globals();
    RichText &re1 = *quickEditor->editorDocument();
    re1.setWordWrap(true);
    const QFont base = myrichedit->Font();
    setBaseFont(re1, base.family(), base.pointSize());
    if (g.richscript) {
        // The rich script goes over as myrichedit holds it, with its own formatting.
        TemporaryCopy().copy(*myrichedit, re1);
        g.editdirty = false;
        quickEditor->setCurrentFileName(g.scriptfile);
        quickEditor->presetSaveFileName(g.scriptfile);
    } else {
        // scriptlines holds the script's own text, so it needs no reverse conversion. The
        // editor forgets the file of an earlier stay: Save asks where this script goes.
        re1.SetLines(g.scriptlines);
        g.editdirty = true;
        quickEditor->setCurrentFileName(QString());
        showMessage(lorvane::tr(res::EdConverted), this);
    }

    if (quickEditor->editModally()) {
        // The script counts as rich only once myrichedit holds it: after a failed copy the
        // next hand-over must not take a stale myrichedit for the script.
        TemporaryCopy().copy(re1, *myrichedit);
        g.richscript = true;
        const QFont edited = re1.Font();
        FontDialog1.setFamily(edited.family());
        FontDialog1.setPointSize(edited.pointSize());
        QStringList lines;
        rtftohtm->ConvertToLines(re1, lines);
        g.scriptlines = lines;
        choploader();
        reloadwb();
        Label4->setText(quickEditor->currentFileName());
    }
    wb1->SetFocus();
}
