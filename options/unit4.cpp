#include "unit4.h"

#include "applicationevents.h"
#include "globals.h"
#include "imagelists.h"
#include "messagebox.h"
#include "queuefile.h"
#include "radiogroup.h"
#include "remotescreenchoice.h"
#include "resourceunit.h"
#include "settingskeys.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace lorvane;

namespace {
// The four command rows, top to bottom: icon, caption, text, normal icon (the highlighted
// one follows it), handler.
struct Command {
    QLabel *TForm4::*icon;
    QLabel *TForm4::*caption;
    const char *text;
    int normalIcon;
    void (TForm4::*handler)();
};
const Command kCommands[] = {
    {&TForm4::Image3, &TForm4::Label3, res::AddScript, 0, &TForm4::Image3MouseUp},
    {&TForm4::Image2, &TForm4::Label2, res::RemoveScript, 2, &TForm4::Image2MouseUp},
    {&TForm4::Image5, &TForm4::Label5, res::LoadQueue, 4, &TForm4::Image5MouseUp},
    {&TForm4::Image4, &TForm4::Label4, res::SaveQueue, 6, &TForm4::Image4MouseUp},
};

QString queueFilter() {
    return lorvane::tr(res::QueueFilesName) + QStringLiteral(" (*.lvq)");
}
} // namespace

TForm4::TForm4(QWidget *parent, std::span<const MoreOption> more) : QDialog(parent) {
    globals().Form4 = this;
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(lorvane::tr(res::Form4Caption));
    setAttribute(Qt::WA_QuitOnClose, false);
    setModal(true);
    resize(501, 422);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral(
        "TForm4 { background: black; } QLabel, QGroupBox, QRadioButton, QCheckBox { color: white; }"
        "QListWidget { background: black; color: white; border: 1px solid #808080; }"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 41, 8, 8);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    // The queue column is as wide as the list and the command captions need, so captions
    // longer than the English ones still fit.
    auto *left = new QWidget(this);
    buildQueueColumn(left);
    columns->addWidget(left);

    // Right: the four choices and the two buttons.
    auto *right = new QVBoxLayout;
    mainformlocation =
        new RadioGroup(lorvane::tr(res::Placement),
                       {lorvane::tr(res::AlignTop), lorvane::tr(res::AlignBottom)}, this);
    allcaps = new RadioGroup(lorvane::tr(res::CapitalizeScript),
                             {lorvane::tr(res::No), lorvane::tr(res::Yes)}, this);
    const QStringList targets{lorvane::tr(res::Local), lorvane::tr(res::Remote),
                              lorvane::tr(res::Both)};
    mtype = new RadioGroup(lorvane::tr(res::DisplayToMirror), targets, this);
    rtype = new RadioGroup(lorvane::tr(res::DisplayToRotate), targets, this);
    mainformlocation->setObjectName(QStringLiteral("mainformlocation"));
    allcaps->setObjectName(QStringLiteral("allcaps"));
    mtype->setObjectName(QStringLiteral("mtype"));
    rtype->setObjectName(QStringLiteral("rtype"));
    for (auto *g : {mainformlocation, allcaps, mtype, rtype}) {
        g->setItemIndex(0);
        right->addWidget(g);
    }
    right->addStretch();
    auto *buttons = new QHBoxLayout;
    okButton = new QPushButton(lorvane::tr(res::Ok), this);
    cancelButton = new QPushButton(lorvane::tr(res::Cancel), this);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    right->addLayout(buttons);
    columns->addLayout(right);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Below the designed layout: the options of our own, folded away until asked for.
    moreButton = new QPushButton(lorvane::tr(res::MoreOptions), this);
    moreButton->setCheckable(true);
    moreArea = new MoreOptionsArea(more, this);
    remoteScreen = new RemoteScreenChoice(moreArea);
    moreArea->addSection(remoteScreen);
    moreArea->hide();
    moreButton->setVisible(!moreArea->isEmpty());
    outer->addWidget(moreButton, 0, Qt::AlignLeft);
    outer->addWidget(moreArea);
    connect(moreButton, &QPushButton::toggled, this, &TForm4::toggleMore);

    restoreSettings();
}

void TForm4::addOwnSection(QWidget *section) {
    moreArea->addSection(section);
    moreButton->setVisible(true);
}

void TForm4::buildQueueColumn(QWidget *left) {
    auto *leftLayout = new QGridLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    queueTitle = new QLabel(lorvane::tr(res::Queue), left);
    queueTitle->setFixedHeight(16);
    leftLayout->addWidget(queueTitle, 0, 0, 1, 2);
    ListBox1 = new QListWidget(left);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(275);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true); // long queues load and scroll quickly
    leftLayout->addWidget(ListBox1, 1, 0);
    auto *commands = new QVBoxLayout;
    for (const Command &c : kCommands) {
        auto *row = new QWidget(left);
        row->setFixedHeight(27);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        QLabel *icon = this->*c.icon = new QLabel(row);
        icon->setFixedSize(kOptionsIconWidth, kOptionsIconHeight);
        mouseover(c.normalIcon, icon);
        QLabel *caption = this->*c.caption = new QLabel(lorvane::tr(c.text), row);
        for (QLabel *l : {icon, caption}) {
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
            rowLayout->addWidget(l);
        }
        rowLayout->addStretch();
        commands->addWidget(row);
    }
    commands->addStretch();
    leftLayout->addLayout(commands, 1, 1);
}

TForm4::~TForm4() {
    // A dialog never closed in this run writes back what it restored.
    if (!closedOnce_) saveSettings();
    if (globals().Form4 == this) globals().Form4 = nullptr;
}

void TForm4::mouseover(int index, QLabel *image) {
    image->setPixmap(optionsImageList(index, image->devicePixelRatioF()));
}

bool TForm4::eventFilter(QObject *watched, QEvent *e) {
    for (const Command &c : kCommands) {
        QLabel *icon = this->*c.icon;
        if (watched != icon && watched != this->*c.caption) continue;
        const auto type = e->type();
        if (watched == icon && type == QEvent::Enter) mouseover(c.normalIcon + 1, icon);
        if (watched == icon && type == QEvent::Leave) mouseover(c.normalIcon, icon);
        // Any button, released over the icon or the caption it was pressed on.
        if (type == QEvent::MouseButtonRelease &&
            static_cast<QWidget *>(watched)->rect().contains(
                static_cast<QMouseEvent *>(e)->position().toPoint()))
            guarded([this, &c] { (this->*c.handler)(); });
        break;
    }
    return QDialog::eventFilter(watched, e);
}

void TForm4::Image3MouseUp() {
    const QString filter = lorvane::tr(res::ReadableName) + QStringLiteral(" (*.txt *.rtf *.lvs)");
    const QString path = chooseOpenFile(filter, this);
    if (!path.isEmpty()) ListBox1->addItem(path);
}

void TForm4::Image2MouseUp() {
    const int row = selectedEntry();
    if (row >= 0) {
        // A taken item no longer belongs to the list: it goes with this scope.
        const std::unique_ptr<QListWidgetItem> taken(ListBox1->takeItem(row));
    }
    ListBox1->clearSelection();
    ListBox1->setCurrentItem(nullptr);
}

void TForm4::Image5MouseUp() {
    const QString path = chooseOpenFile(queueFilter(), this);
    if (path.isEmpty()) return;
    // Read first: a file that fails leaves the queue as it was.
    setEntries(readQueueFile(path));
}

void TForm4::Image4MouseUp() {
    if (ListBox1->count() == 0) {
        showMessage(lorvane::tr(res::NothingToSave), this);
        return;
    }
    const QString path = chooseSaveFile(queueFilter(), QStringLiteral("lvq"), this);
    if (path.isEmpty()) return;
    writeQueueFile(withQueueExtension(path), entries());
}

QStringList TForm4::entries() const {
    QStringList list;
    list.reserve(ListBox1->count());
    for (int i = 0; i < ListBox1->count(); ++i)
        list.append(ListBox1->item(i)->text());
    return list;
}

void TForm4::setEntries(const QStringList &entries) {
    ListBox1->clear();
    ListBox1->addItems(entries);
    ListBox1->setCurrentItem(nullptr);
    ListBox1->clearSelection();
}

int TForm4::selectedEntry() const {
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

OptionChoices TForm4::choices() const {
    return {mainformlocation->itemIndex(),
            allcaps->itemIndex(),
            mtype->itemIndex(),
            rtype->itemIndex(),
            moreArea->values(),
            remoteScreen->choice(),
            entries()};
}

void TForm4::setChoices(const OptionChoices &c) {
    mainformlocation->setItemIndex(c.placement);
    allcaps->setItemIndex(c.caps);
    mtype->setItemIndex(c.mirror);
    rtype->setItemIndex(c.rotate);
    moreArea->setValues(c.more);
    remoteScreen->setChoice(c.remoteScreen);
    setEntries(c.entries);
}

int TForm4::showModal(const OptionChoices &before) {
    if (!shownOnce_) {
        shownOnce_ = true;
        // The layout may still grow the dialog to its minimum size: centre the final size.
        layout()->activate();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect desktop = screen->virtualGeometry();
            move(desktop.center() - QPoint(frameGeometry().width(), frameGeometry().height()) / 2);
        }
    }
    // Screens may have come or gone since the last showing.
    remoteScreen->refresh();
    remembered_ = before;
    const int result = exec();
    remembered_.reset();
    return result;
}

void TForm4::toggleMore(bool open) {
    // The area as tall as it is at the dialog's width (its wrapped texts wrap there), added to
    // or taken from the height the dialog had: showing the area may already have grown a shown
    // dialog to its new minimum, and counting from there added the area twice, stretching the
    // dialog past a 800-pixel-high screen.
    const QMargins margins = layout()->contentsMargins();
    const int areaWidth = width() - margins.left() - margins.right();
    const int areaHeight = moreArea->hasHeightForWidth() ? moreArea->heightForWidth(areaWidth)
                                                         : moreArea->sizeHint().height();
    const int change = areaHeight + layout()->spacing();
    const int before = height();
    moreArea->setVisible(open);
    resize(width(), before + (open ? change : -change));
    // Grown past the bottom of its screen, the dialog moves up as far as it needs to.
    const QScreen *s = screen();
    if (!open || !s) return;
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    const int overflow = frame.bottom() - area.bottom();
    if (overflow > 0) move(frame.left(), std::max(area.top(), frame.top() - overflow));
}

void TForm4::restoreSettings() {
    auto s = settings::open();
    s->beginGroup(settings::key(settings::Form4Group));
    allcaps->setItemIndex(
        settings::readInt(*s, settings::AllCapsKey, settings::DefaultAllCaps, 0, 1));
    mainformlocation->setItemIndex(
        settings::readInt(*s, settings::PlacementKey, settings::DefaultPlacement, 0, 1));
    moreArea->restore(*s);
    remoteScreen->restore(*s);
    const QRect r = settings::readRect(*s, settings::GeometryKey);
    if (r.isValid()) setGeometry(r);
    // Only a maximised dialog comes back as it was: a minimised modal dialog would block
    // the program out of sight.
    const int state = settings::readInt(*s, settings::WindowStateKey, 0, 0, 0xffff);
    if (state & Qt::WindowMaximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm4::saveSettings() const {
    auto s = settings::open();
    s->beginGroup(settings::key(settings::Form4Group));
    s->setValue(settings::key(settings::AllCapsKey), allcaps->itemIndex());
    s->setValue(settings::key(settings::PlacementKey),
                storedPlacement_.value_or(mainformlocation->itemIndex()));
    moreArea->save(*s);
    if (storedRemoteScreen_)
        s->setValue(settings::key(settings::RemoteScreenKey), *storedRemoteScreen_);
    else
        remoteScreen->save(*s);
    s->setValue(settings::key(settings::WindowStateKey), int(windowState()));
    settings::writeRect(*s, settings::GeometryKey, isMaximized() ? normalGeometry() : geometry());
}

void TForm4::setBottomForThisRun() {
    if (!storedPlacement_) storedPlacement_ = mainformlocation->itemIndex();
    mainformlocation->setItemIndex(1);
}

void TForm4::setRemoteScreenForThisRun(const QString &choice) {
    if (!storedRemoteScreen_) storedRemoteScreen_ = remoteScreen->choice();
    remoteScreen->setChoice(choice);
}

std::optional<ScreenIdentity> TForm4::chosenRemoteScreen() const {
    return screenFromChoice(remoteScreen->choice());
}

void TForm4::done(int result) {
    // A placement or remote screen the operator chooses is kept.
    if (result == QDialog::Accepted && remembered_) {
        if (mainformlocation->itemIndex() != remembered_->placement) storedPlacement_.reset();
        if (remoteScreen->choice() != remembered_->remoteScreen) storedRemoteScreen_.reset();
    }
    // Cancel and the close box put the remembered choices back before they are written.
    if (result != QDialog::Accepted && remembered_) setChoices(*remembered_);
    QDialog::done(result);
    closedOnce_ = true;
    saveSettings();
}
