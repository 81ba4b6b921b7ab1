// Find and replace in the editor: the two modeless dialogs, Find Next line by line, Replace
// of the selection and SearchAndReplace over the whole document.

#include "unit2.h"

#include "globals.h"
#include "messagebox.h"
#include "resourceunit.h"
#include "richtext.h"
#include "searchdialog.h"
#include "textsearch.h"

#include <QApplication>
#include <QTextCursor>

using namespace lorvane;

namespace {

// The hourglass while a long replacement runs, back to the previous cursor however it ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

void TForm2::Find1Click() {
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void TForm2::Replace1Click() {
    ReplaceDialog1->show();
    ReplaceDialog1->raise();
    ReplaceDialog1->activateWindow();
}

void TForm2::FindDialog1Find() {
    findNext(*FindDialog1);
}

void TForm2::ReplaceDialog1Find() {
    findNext(*ReplaceDialog1);
}

void TForm2::findNext(const SearchDialog &dialog) {
    auto &g = globals();
    SearchState state{g.searchline, g.searchtext, g.searchpos};
    const DocumentLines lines = documentLines(*re1);
    SearchHit hit;
    switch (lorvane::findNext(lines.text, dialog.findText(), dialog.matchCase(), state, &hit)) {
    case SearchResult::Nothing:
        return;
    case SearchResult::NotFound:
        showMessage(lorvane::tr(res::EdNotFound), this);
        return;
    case SearchResult::Found:
        break;
    }
    // From the end back to the hit, so the hit's line comes into view near the top.
    re1->moveCursor(QTextCursor::End);
    re1->ensureCursorVisible();
    re1->SetSelStart(lines.start.at(hit.line) + hit.column);
    re1->SetSelLength(hit.length);
    re1->ensureCursorVisible();
    re1->setFocus();
}

void TForm2::ReplaceDialog1Replace(bool all) {
    if (all) {
        SearchAndReplace(ReplaceDialog1->findText(), ReplaceDialog1->replaceText());
        return;
    }
    if (re1->SelLength() == 0) {
        showMessage(lorvane::tr(res::EdNothingSelected), this);
        return;
    }
    re1->SetSelText(ReplaceDialog1->replaceText());
}

void TForm2::SearchAndReplace(const QString &find, const QString &replacement) {
    // An empty find text would match at the same place for ever.
    if (find.isEmpty()) return;
    BusyCursor busy;
    const int length = int(re1->Text().size());
    int at = re1->FindText(find, 0, length, false);
    while (at >= 0) {
        re1->setFocus();
        re1->SetSelStart(at);
        re1->SetSelLength(int(find.size()));
        re1->SetSelText(replacement);
        // Search on after the inserted text, never inside it.
        const int from = at + int(replacement.size());
        at = re1->FindText(find, from, from + length, false);
    }
}
