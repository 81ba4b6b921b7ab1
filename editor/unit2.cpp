/*
 * Builds the quick editor window: a menu bar, a strip of toolbar pictures, a black rich text area
 * and a status bar whose label holds the current file name. Every menu action, toolbar picture and
 * search dialog signal runs its handler through guarded. Any document change sets globals'
 * editdirty and resets the shared search, so the next Find Next starts afresh. Exit, Escape and
 * the window frame all end in closeEvent, which asks FormCloseQuery and may refuse. When the close
 * goes ahead, done ends an exec started by editModally with Accepted or Rejected.
 */
#include "unit2.h"

#include "applicationevents.h"
#include "globals.h"
#include "imagebutton.h"
#include "imagelists.h"
#include "messagebox.h"
#include "resourceunit.h"
#include "richtext.h"
#include "searchdialog.h"
#include "textsearch.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace lorvane;

namespace {

// The highlighted item of both menus: the classic light blue-grey with a dark blue frame.
const char *kMenuStyle =
    "QMenu::item:selected, QMenuBar::item:selected { background: rgb(182,189,210); "
    "border: 1px solid rgb(10,36,106); color: black; }";

// The 8-point font used both for the window and for the document text.
QFont tahoma() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    return f;
}

} // namespace

TForm2::TForm2(QWidget *parent) : QDialog(parent, Qt::Tool) {
    // Registers this window in globals(); the destructor clears the entry only while it still
    // points here.
    globals().Form2 = this;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(lorvane::tr(res::Form2Caption));
    // Closing this window does not count toward quitting the application when the last window
    // closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Needed so the style sheet's black background is painted for this dialog subclass.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TForm2 { background: black; }"));
    setSizeGripEnabled(true);
    setFont(tahoma());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setStyleSheet(QLatin1String(kMenuStyle));
    // As the layout's menu bar it sits above every other item, outside the margins.
    layout->setMenuBar(MainMenu1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The pictures are 27 by 21 pixels (21 by 15 plus 6), so they fit this 22-pixel strip.
    Panel1->setFixedHeight(22);
    auto *panelBox = new QVBoxLayout;
    panelBox->setContentsMargins(3, 3, 3, 3);
    panelBox->addWidget(Panel1);
    layout->addLayout(panelBox);

    re1 = new RichText(this);
    re1->setObjectName(QStringLiteral("re1"));
    re1->setFrameShape(QFrame::NoFrame);
    re1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    re1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = re1->palette();
    p.setColor(QPalette::Base, Qt::black);
    re1->setPalette(p);
    re1->SetFont(tahoma());
    re1->SetFontColor(Qt::white);
    // The destructor clears this callback before the members go, so a late change cannot call into
    // a half-destroyed form.
    re1->OnChange = [this] { re1Change(); };
    auto *docBox = new QVBoxLayout;
    docBox->setContentsMargins(3, 3, 3, 3);
    docBox->addWidget(re1);
    layout->addLayout(docBox, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(false);
    statusLabel_ = new QLabel(StatusBar1);
    StatusBar1->addWidget(statusLabel_, 1);
    layout->addWidget(StatusBar1);

    FindDialog1 = new SearchDialog(SearchDialog::Kind::Find, this);
    ReplaceDialog1 = new SearchDialog(SearchDialog::Kind::Replace, this);
    connect(FindDialog1, &SearchDialog::find, this,
            [this] { guarded([this] { FindDialog1Find(); }); });
    connect(ReplaceDialog1, &SearchDialog::find, this,
            [this] { guarded([this] { ReplaceDialog1Find(); }); });
    connect(ReplaceDialog1, &SearchDialog::replace, this,
            [this](bool all) { guarded([this, all] { ReplaceDialog1Replace(all); }); });

    buildMenus();
    buildToolbar();
    // Adding the menu bar's own height keeps 481 pixels for everything below the menu, whatever
    // height the menu font gives it.
    resize(783, 481 + MainMenu1->sizeHint().height());
    // An empty status text means no current file name.
    setStatusText(QString());
}

TForm2::~TForm2() {
    re1->OnChange = nullptr;
    if (globals().Form2 == this) globals().Form2 = nullptr;
}

void TForm2::buildMenus() {
    // A picture of -1 leaves the action without an icon, and a null handler leaves it unconnected;
    // none of the calls below passes null.
    auto add = [this](QMenu *menu, const char *text, int picture, void (TForm2::*handler)()) {
        QAction *a = menu->addAction(lorvane::tr(text));
        if (picture >= 0) a->setIcon(editorImageList1Icon(picture));
        if (handler)
            connect(a, &QAction::triggered, this,
                    [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        return a;
    };

    File1 = MainMenu1->addMenu(lorvane::tr(res::EdFile));
    New1 = add(File1, res::EdNew, 0, &TForm2::New1Click);
    Open1 = add(File1, res::EdOpen, 1, &TForm2::Open1Click);
    File1->addSeparator();
    Import1 = add(File1, res::EdImport, 2, &TForm2::Import1Click);
    Export1 = add(File1, res::EdExport, 3, &TForm2::Export1Click);
    File1->addSeparator();
    Save1 = add(File1, res::EdSave, 4, &TForm2::Save1Click);
    SaveAs1 = add(File1, res::EdSaveAs, 4, &TForm2::SaveAs1Click);
    File1->addSeparator();
    Exit1 = add(File1, res::EdExit, 5, &TForm2::Exit1Click);

    Edit1 = MainMenu1->addMenu(lorvane::tr(res::EdEdit));
    Undo1 = add(Edit1, res::EdUndo, 6, &TForm2::Undo1Click);
    Redo1 = add(Edit1, res::EdRedo, 7, &TForm2::Redo1Click);
    Edit1->addSeparator();
    Cut1 = add(Edit1, res::EdCut, 8, &TForm2::Cut1Click);
    Copy1 = add(Edit1, res::EdCopy, 9, &TForm2::Copy1Click);
    Paste1 = add(Edit1, res::EdPaste, 10, &TForm2::Paste1Click);
    Edit1->addSeparator();
    Find1 = add(Edit1, res::EdFind, 11, &TForm2::Find1Click);
    Replace1 = add(Edit1, res::EdReplace, 11, &TForm2::Replace1Click);
    Edit1->addSeparator();
    DateTime1 = add(Edit1, res::EdDateTime, 12, &TForm2::DateTime1Click);

    Format1 = MainMenu1->addMenu(lorvane::tr(res::EdFormat));
    Font1 = add(Format1, res::EdFont, 13, &TForm2::Font1Click);

    // The context menu reuses the Edit menu's handlers, so both menus behave alike.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Undo2 = add(PopupMenu1, res::EdPopUndo, 6, &TForm2::Undo1Click);
    PopupMenu1->addSeparator();
    Cut2 = add(PopupMenu1, res::EdPopCut, 8, &TForm2::Cut1Click);
    Copy2 = add(PopupMenu1, res::EdPopCopy, 9, &TForm2::Copy1Click);
    Paste2 = add(PopupMenu1, res::EdPopPaste, 10, &TForm2::Paste1Click);
    Delete1 = add(PopupMenu1, res::EdPopDelete, -1, &TForm2::Delete1Click);
    PopupMenu1->addSeparator();
    SelectAll1 = add(PopupMenu1, res::EdPopSelectAll, -1, &TForm2::SelectAll1Click);
    PopupMenu1->addSeparator();
    Find2 = add(PopupMenu1, res::EdFind, 11, &TForm2::Find1Click);
    Replace2 = add(PopupMenu1, res::EdReplace, -1, &TForm2::Replace1Click);
    PopupMenu1->addSeparator();
    Font2 = add(PopupMenu1, res::EdPopFont, 13, &TForm2::Font1Click);

    re1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in viewport coordinates, hence the mapping through the viewport.
    connect(re1, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { PopupMenu1->popup(re1->viewport()->mapToGlobal(pos)); });
}

void TForm2::buildToolbar() {
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Each picture: its hint, its menu picture (normal look), its hover picture, its command.
    auto picture = [this, row](const char *hint, int normal, int hover, void (TForm2::*handler)()) {
        auto *image = new ImageButton(Panel1);
        // Each picture gets 3 pixels of room on every side.
        image->setFixedSize(21 + 6, 15 + 6);
        image->setAlignment(Qt::AlignCenter);
        image->setPixmap(editorImageList1(normal, image->devicePixelRatioF()));
        image->setToolTip(lorvane::tr(hint));
        connect(image, &ImageButton::mouseEntered, this,
                [this, image, hover] { domouseover(image, hover); });
        connect(image, &ImageButton::mouseLeft, this,
                [this, image, normal] { domouseout(image, normal); });
        // The command fires on mouse release, through guarded like the menu actions.
        connect(image, &ImageButton::mouseReleased, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        row->addWidget(image);
        return image;
    };
    auto separator = [this, row](const char *name) {
        auto *panel = new QFrame(Panel1);
        panel->setObjectName(QLatin1String(name));
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setFixedSize(2, 16);
        // A 2-pixel raised bar with 3 pixels of space on each side.
        row->addSpacing(3);
        row->addWidget(panel);
        row->addSpacing(3);
    };
    Image2 = picture(res::EdHintNew, 0, 0, &TForm2::New1Click);
    Image3 = picture(res::EdHintOpen, 1, 1, &TForm2::Open1Click);
    Image4 = picture(res::EdHintSave, 4, 2, &TForm2::Save1Click);
    separator("Panel8");
    Image5 = picture(res::EdHintCut, 8, 3, &TForm2::Cut1Click);
    Image6 = picture(res::EdHintCopy, 9, 4, &TForm2::Copy1Click);
    Image7 = picture(res::EdHintPaste, 10, 5, &TForm2::Paste1Click);
    separator("Panel4");
    Image8 = picture(res::EdHintFind, 11, 6, &TForm2::Find1Click);
    separator("Panel2");
    Image9 = picture(res::EdHintFont, 13, 7, &TForm2::Font1Click);
    row->addStretch();
    // The names are set after creation in the same order as the array below; the loop count of 8
    // matches both arrays.
    const char *names[] = {"Image2", "Image3", "Image4", "Image5",
                           "Image6", "Image7", "Image8", "Image9"};
    ImageButton *images[] = {Image2, Image3, Image4, Image5, Image6, Image7, Image8, Image9};
    for (int i = 0; i < 8; ++i)
        images[i]->setObjectName(QLatin1String(names[i]));
}

QString TForm2::statusText() const {
    return statusLabel_->text();
}

void TForm2::setStatusText(const QString &text) {
    statusLabel_->setText(text);
}

void TForm2::re1Change() {
    auto &g = globals();
    g.editdirty = true;
    // Wrapping globals' three search fields in a SearchState and resetting it sets the line and
    // position to 0 and empties the stored text. The next Find Next therefore starts a new search
    // from the first line.
    SearchState{g.searchline, g.searchtext, g.searchpos}.reset();
}

void TForm2::Exit1Click() {
    close();
}

bool TForm2::editModally() {
    // exec blocks until closeEvent calls done, which gives Accepted only when FormCloseQuery
    // reported the close as accepted.
    return exec() == QDialog::Accepted;
}

void TForm2::showEvent(QShowEvent *e) {
    // Word wrap is on while the window is shown; closeEvent turns it off.
    re1->setWordWrap(true);
    QDialog::showEvent(e);
}

void TForm2::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    // Repaints the text area after a size change.
    re1->viewport()->update();
}

void TForm2::reject() {
    // Escape and the window's own close requests go through the close question too.
    close();
}

bool TForm2::FormCloseQuery(bool *accepted) {
    auto &g = globals();
    // With no unsaved changes, the window closes with accepted true.
    bool canClose = true;
    *accepted = true;
    if (g.editdirty) {
        *accepted = false;
        // Yes runs Save: the close is accepted only if the save took place, and it is refused only
        // if the save dialog was cancelled.
        if (askYesNo(lorvane::tr(res::EdSaveItFirst), MessageKind::Warning, this)) {
            // Cleared first so a cancel from an earlier Save cannot block this close; Save1Click
            // sets it again if its dialog is cancelled.
            saveCancelled_ = false;
            Save1Click();
            *accepted = g.editsaved;
            // The operator cancelled the save dialog: the changes stay, and so does the window.
            canClose = !saveCancelled_;
        } else if (statusText() == lorvane::tr(res::NoScript)) {
            // No with unsaved changes closes as rejected. Only when the status text equals the
            // no-script text is there a second question, whose answer decides the close.
            canClose = askYesNo(lorvane::tr(res::EdLoseChanges), MessageKind::Warning, this);
        }
    }
    return canClose;
}

void TForm2::closeEvent(QCloseEvent *e) {
    // Both start false, so an exception thrown from the close question leaves canClose false and
    // the window open.
    bool accepted = false;
    bool canClose = false;
    try {
        canClose = FormCloseQuery(&accepted);
    } catch (...) {
        ApplicationEvents1Exception(); // a failed save keeps the window open
    }
    re1->setWordWrap(false);
    if (!canClose) {
        e->ignore();
        return;
    }
    e->accept();
    // Ends the event loop of an exec started by editModally, with the result the close question
    // reported.
    QDialog::done(accepted ? QDialog::Accepted : QDialog::Rejected);
}
