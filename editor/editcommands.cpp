// The editor's Edit and Format commands and the toolbar's hover pictures.

#include "unit2.h"

#include "globals.h"
#include "imagelists.h"
#include "messagebox.h"
#include "richtext.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace lorvane;

namespace {

// Only family, point size and the four style flags are compared, so differences in colour or other
// formatting never stop text from counting as base-font text.
bool sameFont(const CharAttributes &a, const QFont &f) {
    return a.name == f.family() && a.size == f.pointSize() && a.bold == f.bold() &&
           a.italic == f.italic() && a.underline == f.underline() && a.strikeOut == f.strikeOut();
}

// Makes `font` the document's base font. Text written in the old base font (lines typed or
// handed over) follows it; text with a font of its own keeps it.
void setBaseFont(RichText &re, const QFont &font) {
    // The old base font is saved before SetFont replaces it, because it is what marks the
    // fragments to convert.
    const QFont old = re.Font();
    re.SetFont(font);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{font.family()});
    f.setFontPointSize(font.pointSize());
    f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.italic());
    f.setFontUnderline(font.underline());
    f.setFontStrikeOut(font.strikeOut());
    QTextCursor c(re.document());
    // One edit block lets a single undo reverse the whole conversion.
    c.beginEditBlock();
    for (QTextBlock b = re.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A fragment is one run of equal formatting inside a block. Only runs matching the old
            // font get the new properties merged; their colours and other properties stay as they
            // were.
            if (!sameFont(re.attributesOf(fragment.charFormat()), old)) continue;
            c.setPosition(fragment.position());
            c.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            c.mergeCharFormat(f);
        }
    }
    c.endEditBlock();
}

} // namespace

void TForm2::Undo1Click() {
    re1->Undo();
}

void TForm2::Redo1Click() {
    re1->Redo();
}

void TForm2::Cut1Click() {
    re1->Cut();
}

void TForm2::Copy1Click() {
    re1->Copy();
}

void TForm2::Paste1Click() {
    re1->Paste();
}

void TForm2::Delete1Click() {
    if (re1->SelLength() > 0) re1->ClearSelection();
}

void TForm2::SelectAll1Click() {
    re1->SelectAll();
}

QString TForm2::dateTimeText(const QDateTime &when) {
    const QLocale locale;
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime t = when.time();
    // A time of exactly midnight is left out. 0:00:00 gives the short date alone, while 9:05:00
    // adds the long-format time after a space.
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        text += u' ' + locale.toString(t, QLocale::LongFormat);
    return text;
}

void TForm2::DateTime1Click() {
    re1->SetSelText(dateTimeText(QDateTime::currentDateTime()));
}

void TForm2::Font1Click() {
    const bool selection = re1->SelLength() > 0;
    QFont font = re1->Font();
    if (selection) {
        const CharAttributes a = re1->SelAttributes().get();
        font = QFont(a.name);
        // Raised to at least 1, since QFont ignores a point size of zero or less.
        font.setPointSize(std::max(a.size, 1));
        font.setBold(a.bold);
        font.setItalic(a.italic);
        font.setUnderline(a.underline);
        font.setStrikeOut(a.strikeOut);
    }
    // A cancelled dialog changes nothing and leaves editdirty alone.
    if (!chooseFont(font, this)) return;
    if (selection) {
        // Attribute by attribute, so the colours of a mixed selection stay its own.
        TextAttributes attributes = re1->SelAttributes();
        attributes.setSize(font.pointSize());
        attributes.setBold(font.bold());
        attributes.setItalic(font.italic());
        attributes.setUnderline(font.underline());
        attributes.setStrikeOut(font.strikeOut());
        attributes.setName(font.family());
    } else {
        setBaseFont(*re1, font);
    }
    // The document is marked changed even when the chosen font equals the old one.
    globals().editdirty = true;
}

// Swaps the toolbar picture for its hover version. domouseout puts back the normal picture at the
// same index.
void TForm2::domouseover(QLabel *image, int index) {
    // The picture is taken at the label's device pixel ratio, so it stays sharp on scaled screens.
    image->setPixmap(editorImageList2(index, image->devicePixelRatioF()));
}

void TForm2::domouseout(QLabel *image, int index) {
    image->setPixmap(editorImageList1(index, image->devicePixelRatioF()));
}
