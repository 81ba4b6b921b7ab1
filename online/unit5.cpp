/*
 * Builds the about box as a fixed-size, black tool dialog with absolutely placed labels, a link
 * and an Ok button, and registers itself in globals() for as long as it exists. The constructor
 * reads the link address from the online settings once, into m_address. Clicking the link hands
 * that address to the desktop. showModalOver centres the box on its owner only the first time,
 * then runs it modally. The destructor clears the global pointer only while it still points at
 * this box, so a box registered after it is left in place.
 */
#include "unit5.h"

#include "globals.h"
#include "imagelists.h"
#include "onlineaddresses.h"
#include "resourceunit.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace lorvane;

namespace {

// Drawn for the screen the box is shown on, so it stays sharp on a high-density one.
QPixmap logo(qreal dpr) {
    // The size matches the 100 by 70 geometry the constructor gives Image1.
    return QPixmap::fromImage(
        renderSvg(QStringLiteral(":/app/aboutlogo.svg"), QSize(100, 70), dpr));
}

// The label is parented, so the dialog deletes it; an empty style leaves no stylesheet.
QLabel *label(QWidget *parent, const char *name, const QString &style) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(style);
    return l;
}

} // namespace

Taboutform::Taboutform(QWidget *parent) : QDialog(parent, Qt::Tool) {
    globals().aboutform = this;
    setObjectName(QStringLiteral("aboutform"));
    setWindowTitle(lorvane::tr(res::AboutCaption));
    // Closing the box never counts as closing the last window, so it cannot make the application
    // quit.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Without this attribute a QDialog subclass does not paint the stylesheet's background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("Taboutform { background: black; }"));
    // Label1's geometry below is taken from width() and height(), so the size must be fixed first.
    setFixedSize(325, 151);

    const QString silver = QStringLiteral("color: silver;");
    Image1 = label(this, "Image1", QString());
    Image1->setGeometry(8, 8, 100, 70);
    Image1->setPixmap(logo(Image1->devicePixelRatioF()));

    Label2 = label(this, "Label2", silver);
    Label2->setGeometry(119, 32, 180, 26);
    Label2->setWordWrap(true);
    Label2->setText(lorvane::tr(res::AboutLatest));
    // As tall as its lines are in the font at hand; the link below moves down only where they
    // would reach it.
    Label2->resize(Label2->width(), std::max(Label2->height(), Label2->heightForWidth(180)));

    // Read once: a settings change made while the box exists does not reach the link.
    m_address = OnlineSettings::read().aboutAddress;
    LMDSimpleLabel1 = label(this, "LMDSimpleLabel1", QString());
    // Label2 ends at 58 (32 + 26), so the link stays at 63; if its text needs 40 pixels, it ends
    // at 72 and the link moves to 72.
    LMDSimpleLabel1->move(119, std::max(63, Label2->y() + Label2->height()));
    LMDSimpleLabel1->setTextFormat(Qt::RichText);
    // The escaped address is both the href and the visible text, so quotes or angle brackets in it
    // cannot break the markup.
    LMDSimpleLabel1->setText(QStringLiteral("<a href=\"%1\" style=\"color: lime; "
                                            "text-decoration: underline;\">%2</a>")
                                 .arg(m_address.toHtmlEscaped(), m_address.toHtmlEscaped()));
    LMDSimpleLabel1->setCursor(Qt::PointingHandCursor);
    LMDSimpleLabel1->adjustSize();
    // The href argument is dropped; the slot opens m_address itself.
    connect(LMDSimpleLabel1, &QLabel::linkActivated, this, &Taboutform::LMDSimpleLabel1Click);

    Label3 = label(this, "Label3", silver);
    Label3->move(48, 100);
    Label3->setText(lorvane::tr(res::AboutVersion));
    Label3->adjustSize();

    Button1 = new QPushButton(lorvane::tr(res::Ok), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(232, 96, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    Label1 = label(this, "Label1", QStringLiteral("color: grey;"));
    QFont small = Label1->font();
    small.setPixelSize(8);
    Label1->setFont(small);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, height() - 20, width(), 20);
    Label1->setText(lorvane::tr(res::AboutNotice));
}

Taboutform::~Taboutform() {
    if (globals().aboutform == this) globals().aboutform = nullptr;
}

void Taboutform::showModalOver(const QWidget *owner) {
    if (!m_placed && owner) {
        m_placed = true;
        const QRect frame = owner->frameGeometry();
        // With an owner centred at (500, 400), the 325 by 151 box moves to (338, 325).
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    exec();
}

void Taboutform::LMDSimpleLabel1Click() {
    QDesktopServices::openUrl(QUrl(m_address));
}
