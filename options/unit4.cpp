#include "unit4.h"

#include "globals.h"
#include "radiogroup.h"
#include "resourceunit.h"
#include "settingskeys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace lorvane;

TForm4::TForm4(QWidget *parent) : QDialog(parent) {
    globals().Form4 = this;
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(lorvane::tr(res::Form4Caption));
    setAttribute(Qt::WA_QuitOnClose, false);
    setModal(true);
    resize(501, 422);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral(
        "TForm4 { background: black; } QLabel, QGroupBox, QRadioButton { color: white; }"
        "QListWidget { background: black; color: white; }"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 41, 8, 8);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns);

    // Left: the queue and its four commands.
    auto *left = new QWidget(this);
    left->setFixedWidth(321);
    auto *leftLayout = new QGridLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    queueTitle = new QLabel(lorvane::tr(res::Queue), left);
    queueTitle->setFixedHeight(16);
    leftLayout->addWidget(queueTitle, 0, 0, 1, 2);
    ListBox1 = new QListWidget(left);
    ListBox1->setFixedWidth(275);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    leftLayout->addWidget(ListBox1, 1, 0);
    auto *commands = new QVBoxLayout;
    const char *texts[4] = {res::AddScript, res::RemoveScript, res::LoadQueue, res::SaveQueue};
    QLabel **icons[4] = {&Image3, &Image2, &Image5, &Image4};
    QLabel **captions[4] = {&Label3, &Label2, &Label5, &Label4};
    for (int i = 0; i < 4; ++i) {
        auto *row = new QHBoxLayout;
        *icons[i] = new QLabel(left);
        (*icons[i])->setFixedSize(28, 21);
        *captions[i] = new QLabel(lorvane::tr(texts[i]), left);
        row->addWidget(*icons[i]);
        row->addWidget(*captions[i]);
        auto *w = new QWidget(left);
        w->setFixedHeight(27);
        w->setLayout(row);
        row->setContentsMargins(0, 0, 0, 0);
        commands->addWidget(w);
    }
    commands->addStretch();
    leftLayout->addLayout(commands, 1, 1);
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

    restoreSettings();
}

TForm4::~TForm4() {
    // A dialog never closed in this run writes back what it restored.
    if (!closedOnce_) saveSettings();
    if (globals().Form4 == this) globals().Form4 = nullptr;
}

void TForm4::restoreSettings() {
    auto s = settings::open();
    s->beginGroup(QString::fromLatin1(settings::Form4Group));
    allcaps->setItemIndex(
        settings::readInt(*s, settings::AllCapsKey, settings::DefaultAllCaps, 0, 1));
    mainformlocation->setItemIndex(
        settings::readInt(*s, settings::PlacementKey, settings::DefaultPlacement, 0, 1));
    const QRect r = settings::readRect(*s, settings::GeometryKey);
    if (r.isValid()) setGeometry(r);
}

void TForm4::saveSettings() const {
    auto s = settings::open();
    s->beginGroup(QString::fromLatin1(settings::Form4Group));
    s->setValue(QString::fromLatin1(settings::AllCapsKey), allcaps->itemIndex());
    s->setValue(QString::fromLatin1(settings::PlacementKey), mainformlocation->itemIndex());
    s->setValue(QString::fromLatin1(settings::WindowStateKey), int(windowState()));
    settings::writeRect(*s, settings::GeometryKey, geometry());
}

void TForm4::done(int result) {
    QDialog::done(result);
    closedOnce_ = true;
    saveSettings();
}
