// The control bar (status line, button row with hover icons) and the popup menu.

#include "unit1.h"

#include "applicationevents.h"
#include "framelabel.h"
#include "globals.h"
#include "htmlview.h"
#include "imagebutton.h"
#include "imagelists.h"
#include "resourceunit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

using namespace lorvane;

namespace {
// One control-bar button. It records the TForm1 field that receives the button, its tooltip
// resource, the index of its picture in imageList1, and the picture's width.
struct ButtonSpec {
    ImageButton *TForm1::*member;
    const char *hint;
    int normalIcon; // the hover icon is the next one
    int width;
};

// Left group in order, then the right group in order.
const ButtonSpec kLeftButtons[] = {
    {&TForm1::Image4, res::HintIncrease, 0, 20},
    {&TForm1::Image12, res::HintDecrease, 2, 21},
    {&TForm1::Image10, res::HintCoarseFaster, 6, 21},
    {&TForm1::Image11, res::HintCoarseSlower, 4, 21},
    {&TForm1::Image9, res::HintPause, 8, 21},
    {&TForm1::Image8, res::HintReverse, 10, 21},
    {&TForm1::Image7, res::HintReset, 12, 20},
    {&TForm1::Image6, res::HintPrev, 14, 20},
    {&TForm1::Image5, res::HintNext, 16, 21},
};
// The help button stands alone: after the separator label and before the stretching label that
// splits the left group from the right.
const ButtonSpec kHelpButton = {&TForm1::Image13, res::HintHelp, 20, 21};
// The icon indices are not in placement order. Each button owns two consecutive indices, its
// normal picture and the hover picture after it, such as 30 and 31 for Image14.
const ButtonSpec kRightButtons[] = {
    {&TForm1::Image14, res::HintRotate, 30, 21},
    {&TForm1::Image2, res::HintMirror, 28, 21},
    {&TForm1::Image3, res::HintDual, 18, 21},
};

// Status-line labels show white text and get an object name from the given C string.
QLabel *statusLabel(QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: white;"));
    return l;
}
} // namespace

void TForm1::buildControlBar() {
    statusbar = new QWidget(this);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    // Showstatusbar1Click adds or removes these same 52 pixels when the bar is shown or hidden, so
    // the two numbers must stay equal.
    statusbar->setFixedHeight(52);
    // The form must already have a layout; the bar is appended after whatever it holds.
    layout()->addWidget(statusbar);
    auto *sl = new QVBoxLayout(statusbar);
    sl->setContentsMargins(0, 0, 0, 0);
    Panel5 = new QWidget(statusbar);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    sl->addWidget(Panel5);
    auto *p5 = new QVBoxLayout(Panel5);
    p5->setContentsMargins(3, 2, 3, 2);
    p5->setSpacing(2);

    // Status line
    Panel6 = new QWidget(Panel5);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedHeight(25);
    auto *p6 = new QHBoxLayout(Panel6);
    p6->setContentsMargins(0, 0, 0, 0);
    p6->setSpacing(12);
    Label1 = statusLabel(Panel6, "Label1");
    coarselabel = statusLabel(Panel6, "coarselabel");
    Label4 = statusLabel(Panel6, "Label4");
    Label6 = statusLabel(Panel6, "Label6");
    timespentlabel = new FrameLabel(Panel6);
    timespentlabel->setObjectName(QStringLiteral("timespentlabel"));
    timeleftlabel = new FrameLabel(Panel6);
    timeleftlabel->setObjectName(QStringLiteral("timeleftlabel"));
    for (FrameLabel *t : {timespentlabel, timeleftlabel}) {
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setStyleSheet(
            QStringLiteral("color: white; background: black; border: 1px solid #808080;"));
    }
    for (QLabel *l : {Label1, coarselabel, Label4, Label6})
        p6->addWidget(l);
    // The stretch pushes the two time labels to the right end of the status line.
    p6->addStretch(1);
    p6->addWidget(timespentlabel);
    p6->addWidget(timeleftlabel);
    p5->addWidget(Panel6);

    // Button row
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto makeButton = [this, row](const ButtonSpec &spec) {
        auto *b = new ImageButton(Panel5);
        // The pointer to member stores the new button in the TForm1 field the spec names, such as
        // Image4 for the first left spec.
        this->*spec.member = b;
        // Example: a 20-pixel picture gives a 26 by 21 button.
        b->setFixedSize(spec.width + 6, 15 + 6); // a 3-pixel margin around the picture
        b->setAlignment(Qt::AlignCenter);
        b->setToolTip(lorvane::tr(spec.hint));
        // The picture index is kept as a property so the hover handlers can read it back through
        // normalIcon.
        b->setProperty("normalIcon", spec.normalIcon);
        connect(b, &ImageButton::mouseEntered, this,
                [this, b] { mouseover(normalIcon(b) + 1, b); });
        connect(b, &ImageButton::mouseLeft, this, [this, b] { mouseover(normalIcon(b), b); });
        connect(b, &ImageButton::mousePressed, this,
                [this, b](Qt::MouseButton button) { controlButtonPressed(b, button); });
        // A release away from the button ends the hold only when it is the mouse button the hold
        // started with.
        connect(b, &ImageButton::releasedElsewhere, this, [this](Qt::MouseButton button) {
            if (button == holdButton_) endHold();
        });
        // The release handler runs through guarded, so whatever it throws is reported rather than
        // escaping the signal.
        connect(b, &ImageButton::mouseReleased, this,
                [this, b] { guarded([this, b] { controlButtonReleased(b); }); });
        row->addWidget(b);
    };
    for (const auto &spec : kLeftButtons)
        makeButton(spec);
    Label7 = statusLabel(Panel5, "Label7");
    Label7->setText(QString::fromLatin1(res::Separator));
    row->addWidget(Label7);
    makeButton(kHelpButton);
    Label5 = new QLabel(Panel5);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAlignment(Qt::AlignCenter);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    Label5->setFont(arial);
    Label5->setStyleSheet(QStringLiteral("color: silver;"));
    Label5->setMinimumWidth(0);
    // An ignored width and stretch 1 let this label take all the free room in the row. That pushes
    // the right group to the end and lets the label shrink to nothing rather than widen the
    // window.
    Label5->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(Label5, 1);
    for (const auto &spec : kRightButtons)
        makeButton(spec);
    p5->addLayout(row);
}

int TForm1::normalIcon(ImageButton *button) const {
    return button->property("normalIcon").toInt();
}

void TForm1::mouseover(int index, QLabel *image) {
    // The pixmap is asked for at the label's device pixel ratio, so it matches scaled screens.
    image->setPixmap(imageList1(index, image->devicePixelRatioF()));
}

void TForm1::buildMenu() {
    JvPopupMenu1 = new QMenu(this);
    JvPopupMenu1->setObjectName(QStringLiteral("JvPopupMenu1"));
    // Icons on black, selection framed in the light blue-grey of the classic menu look.
    JvPopupMenu1->setStyleSheet(QStringLiteral(
        "QMenu::icon { background: black; }"
        "QMenu::item:selected { background: rgb(182,189,210); border: 1px solid rgb(10,36,106); "
        "color: black; }"));
    // Adds an item with no text. An icon index below zero leaves it without an icon, and each
    // handler runs through guarded.
    auto add = [this](int icon, void (TForm1::*handler)()) {
        QAction *a = JvPopupMenu1->addAction(QString());
        if (icon >= 0) a->setIcon(imageList1Icon(icon));
        connect(a, &QAction::triggered, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        return a;
    };
    OpenSimplescript1 = add(22, &TForm1::OpenSimplescript1Click);
    Font2 = add(23, &TForm1::Font2Click);
    JvPopupMenu1->addSeparator(); // N1
    Options2 = add(26, &TForm1::Options2Click);
    JvPopupMenu1->addSeparator(); // N3
    EditScript2 = add(25, &TForm1::EditScript2Click);
    PrintScript2 = add(24, &TForm1::PrintScript2Click);
    JvPopupMenu1->addSeparator(); // N4
    Showstatusbar1 = add(-1, &TForm1::Showstatusbar1Click);
    Showstatusbar1->setCheckable(true);
    // The item starts checked to match the bar, which is built visible.
    Showstatusbar1->setChecked(true);
    JvPopupMenu1->addSeparator(); // N2
    About1 = add(27, &TForm1::About1Click);
    JvPopupMenu1->addSeparator(); // N5
    Exit1 = add(-1, &TForm1::Exit1Click);
    Exit1->setText(lorvane::tr(res::MenuExit));
    OpenSimplescript1->setObjectName(QStringLiteral("OpenSimplescript1"));
    Font2->setObjectName(QStringLiteral("Font2"));
    Options2->setObjectName(QStringLiteral("Options2"));
    EditScript2->setObjectName(QStringLiteral("EditScript2"));
    PrintScript2->setObjectName(QStringLiteral("PrintScript2"));
    Showstatusbar1->setObjectName(QStringLiteral("Showstatusbar1"));
    About1->setObjectName(QStringLiteral("About1"));
    Exit1->setObjectName(QStringLiteral("Exit1"));

    // The menu takes the mouse: a speed button held until now is let go.
    connect(JvPopupMenu1, &QMenu::aboutToShow, this, &TForm1::endHold);
    // The marker panel, its image and its label open the menu on a right click.
    connect(Panel2, &lorvane::Panel::rightClicked, this,
            [this](QPoint pos) { JvPopupMenu1->popup(pos); });
}

void TForm1::Showstatusbar1Click() {
    // Showstatusbar1 is checkable, so the click has already toggled the check mark.
    if (!Showstatusbar1->isChecked()) {
        // The window shrinks or grows by the bar's fixed height so the rest of the window keeps
        // its size.
        statusbar->hide();
        resize(width(), height() - 52);
    } else {
        statusbar->show();
        resize(width(), height() + 52);
    }
    // Focus goes back to wb1 once the menu item is handled.
    wb1->SetFocus();
}

void TForm1::Exit1Click() {
    close();
}
