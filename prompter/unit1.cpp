/*
 * Builds and runs the prompter window's frame. The constructor creates the scroll and hold timers
 * and the rich-text converter, lays out the marker panel, local display and slider panel, then
 * hands over to FormCreate, which sets the texts, restores settings, loads the start page and
 * reads the special-character table. The sliders and the view's key, click and page-complete
 * events are wired to the transport and scroll handlers. The first show runs FormShow once, resize
 * and move keep the frame and remote display in step, and closing saves the settings.
 */
#include "unit1.h"

#include "applicationevents.h"
#include "globals.h"
#include "htmlview.h"
#include "imagebutton.h"
#include "imagelists.h"
#include "messagebox.h"
#include "pagebuilder.h"
#include "resourceunit.h"
#include "richtext.h"
#include "rtftohtml.h"
#include "screenchoice.h"
#include "settingskeys.h"
#include "smoothpresenter.h"
#include "unit3.h"
#include "unit4.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace lorvane;

namespace {
// Tahoma at 8 points, used both for the window and for the hidden rich editor's default character
// format.
QFont tahoma8() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    return f;
}
} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
    // Registers the window in the shared globals; the destructor removes the entry again.
    globals().Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("TForm1 { background: black; }"));
    setFont(tahoma8());
    // Starting size only; restoreSettings replaces it when a valid rectangle is stored.
    resize(981, 356);

    Timer1 = new ScrollTimer(this);
    Timer1->setInterval(settings::DefaultTimerInterval);
    // Each scroll tick runs Timer1Timer through guarded, the same way the view's events are
    // delivered.
    connect(Timer1, &ScrollTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    // After the tick's own connection: the presenter looks at what the tick left.
    smooth = new SmoothPresenter(this);
    mousedowntimer = new QTimer(this);
    // First delay of a hold. mousedowntimerTimer shortens it to 50 ms after the first step, and
    // controlButtonPressed sets it back to 500 for the next hold.
    mousedowntimer->setInterval(500);
    connect(mousedowntimer, &QTimer::timeout, this, &TForm1::mousedowntimerTimer);
    FontDialog1 = settings::defaultDisplayFont();
    rtftohtm = std::make_unique<TJvRichEditToHtml>();
    // The converter writes the body alone: the page builder supplies the page's own head.
    rtftohtm->Header.clear();
    rtftohtm->Footer.clear();
    rtftohtm->Title.clear();

    // FormCreate comes last because it sets texts on controls the build steps create, such as
    // Label2, Label12, Label11 and Panel3 from buildLayout.
    buildLayout();
    buildControlBar();
    buildMenu();
    FormCreate();
}

TForm1::~TForm1() {
    auto &g = globals();
    // Clears the shared pointers only while they still name this window; localDisplay goes too,
    // because wb1 is a child destroyed along with the window.
    if (g.Form1 == this) {
        g.Form1 = nullptr;
        g.localDisplay = nullptr;
    }
}

void TForm1::buildLayout() {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->setSpacing(0);
    outer->addWidget(Panel1, 1);

    // Marker panel: the marker image is placed by hand (its height marks the reading line).
    Panel2 = new lorvane::Panel(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(100);
    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setGeometry(0, 0, 100, 70);
    Label2 = new QLabel(Panel2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: white;"));
    Label2->setWordWrap(true);
    // Keeps the wrapped menu hint at the bottom of the marker panel: with a panel 300 high and a
    // text needing 30 at its width, the label spans y 270 to 300.
    connect(Panel2, &lorvane::Panel::resized, this, [this] {
        const int h = Label2->heightForWidth(Panel2->width());
        Label2->setGeometry(0, Panel2->height() - h, Panel2->width(), h);
    });
    p1->addWidget(Panel2);

    wbpanel = new QWidget(Panel1);
    wbpanel->setObjectName(QStringLiteral("wbpanel"));
    auto *wl = new QHBoxLayout(wbpanel);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->setSpacing(0);
    p1->addWidget(wbpanel, 1);

    Panel4 = new QWidget(wbpanel);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *p4 = new QVBoxLayout(Panel4);
    p4->setContentsMargins(0, 0, 0, 0);
    wb1 = createHtmlView(true, Panel4);
    wb1->setObjectName(QStringLiteral("wb1"));
    p4->addWidget(wb1);
    // The local display is published before connectView wires its events.
    globals().localDisplay = wb1;
    connectView();
    wl->addWidget(Panel4, 1);

    Panel3 = new QWidget(wbpanel);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // 40 is only the starting width; FormCreate widens the panel to its widest caption.
    Panel3->setFixedWidth(40);
    Panel3->setAttribute(Qt::WA_StyledBackground);
    Panel3->setStyleSheet(QStringLiteral("#Panel3 { background: #808080; }"));
    auto *p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    p3->setSpacing(0);
    Label12 = new QLabel(Panel3);
    Label12->setStyleSheet(QStringLiteral("color: black;"));
    slidera = new QSlider(Qt::Vertical, Panel3);
    slidera->setObjectName(QStringLiteral("slidera"));
    // Same bounds as MaxSpeed in transport.cpp, in steps of 10. The start value is set before the
    // valueChanged connection further down, so it fires no handler and leaves scrollspeed
    // untouched.
    slidera->setRange(-300, 300);
    slidera->setValue(10);
    slidera->setSingleStep(10);
    slidera->setPageStep(10);
    slidera->setFixedHeight(61);
    Label11 = new QLabel(Panel3);
    Label11->setStyleSheet(QStringLiteral("color: black;"));
    speedmod = new QSlider(Qt::Vertical, Panel3);
    speedmod->setObjectName(QStringLiteral("speedmod"));
    // Coarse step from 1 to 10; keys and page clicks move it by 3, so from 1 they reach 4, 7 and
    // 10.
    speedmod->setRange(1, 10);
    speedmod->setValue(1);
    speedmod->setSingleStep(3);
    speedmod->setPageStep(3);
    speedmod->setFixedHeight(48);
    for (QWidget *w : {static_cast<QWidget *>(Label12), static_cast<QWidget *>(slidera),
                       static_cast<QWidget *>(Label11), static_cast<QWidget *>(speedmod)})
        p3->addWidget(w, 0, Qt::AlignHCenter);
    p3->addStretch();
    myrichedit = new RichText(Panel3);
    myrichedit->setObjectName(QStringLiteral("myrichedit"));
    myrichedit->hide();
    myrichedit->setStyleSheet(QStringLiteral("background: black; color: white;"));
    // The control's default character format, not just the widget font: the converter
    // writes it as the first span of every rich script.
    myrichedit->SetFont(tahoma8());
    myrichedit->SetFontColor(Qt::white);
    myrichedit->setWordWrap(false);
    wl->addWidget(Panel3);

    connect(slidera, &QSlider::valueChanged, this, &TForm1::slideraChange);
    connect(speedmod, &QSlider::valueChanged, this, [this] {
        // Only the operator's own moves count; a drag counts once, when it ends.
        if (!speedmodFromCode_ && !speedmod->isSliderDown()) speedmodChanged();
    });
    // The end of a drag is the change the valueChanged filter above holds back; it arrives here
    // instead.
    connect(speedmod, &QSlider::sliderReleased, this, &TForm1::speedmodChanged);
    // Mouse releases on both sliders go to eventFilter, which hands the focus back to the display.
    slidera->installEventFilter(this);
    speedmod->installEventFilter(this);

    Header = headerLines();
    footer = footerLines();
}

// Runs once from the constructor, after the controls exist. Restoring the settings comes before
// the start page is built, because it may replace FontDialog1, whose family and size that page
// uses.
void TForm1::FormCreate() {
    auto &g = globals();
    // 1-2: texts are translated as they are set; caption and the three mode buttons.
    setWindowTitle(lorvane::tr(res::Form1Caption));
    Image2->setVisible(true);
    Image3->setVisible(true);
    Image14->setVisible(true);
    // 3-4
    g.versiontext = QString::fromUtf8(res::VersionText);
    Label5->setText(lorvane::tr(res::KeyHelp));
    Label2->setText(lorvane::tr(res::RightClickForMenu));
    Label12->setText(lorvane::tr(res::SpeedLabel));
    Label11->setText(lorvane::tr(res::CoarseLabel));
    // The slider panel is 40 pixels wide, or as wide as its captions are in the font at hand
    // (a wider face than the one it was laid out for, a longer translation).
    int captions = 0;
    // Width of each caption as one trimmed line. For example, captions 34 and 52 pixels wide make
    // the panel 52, while two captions narrower than 40 leave it at 40.
    for (const QLabel *l : {Label12, Label11})
        captions =
            std::max(captions, l->fontMetrics()
                                   .boundingRect(QRect(), Qt::TextSingleLine, l->text().trimmed())
                                   .width());
    Panel3->setFixedWidth(std::max(40, captions));
    OpenSimplescript1->setText(lorvane::tr(res::MenuOpen));
    Font2->setText(lorvane::tr(res::MenuFont));
    Options2->setText(lorvane::tr(res::MenuOptions));
    EditScript2->setText(lorvane::tr(res::MenuEdit));
    PrintScript2->setText(lorvane::tr(res::MenuPrint));
    Showstatusbar1->setText(lorvane::tr(res::MenuStatusBar));
    // The timer has not been started yet, so this shows the pause text.
    applyStatusTexts();
    // 5
    for (auto *b : {Image2, Image3, Image4, Image5, Image6, Image7, Image8, Image9, Image10,
                    Image11, Image12, Image13, Image14})
        mouseover(normalIcon(b), b);
    About1->setText(lorvane::tr(res::MenuAbout));
    // 6
    restoreSettings();
    // 7-9
    wbpanel->setVisible(true);
    // Start state: no help shown, no mirror or rotation, not started, and no page or script lines.
    g.helpshown = false;
    g.mirroron = false;
    g.rotateon = false;
    g.notstarted = true;
    g.pagelines.clear();
    g.scriptlines.clear();
    // 10-11
    g.pagelines = startPage(FontDialog1.family(), FontDialog1.pointSize());
    wb1->LoadPageLines(g.pagelines);
    // 12-14
    Label4->setText(lorvane::tr(res::NoScript));
    Label1->setText(lorvane::tr(res::Paused));
    // Built in two steps around Label6; the result is "?&v=" followed by the version number and
    // "&t=P".
    g.announcequery = QStringLiteral("?");
    Label6->setText(g.versiontext + QLatin1Char(' '));
    g.announcequery +=
        QStringLiteral("&v=") + QString::fromLatin1(res::VersionNumber) + QStringLiteral("&t=P");
    // Reads the slider, which restoreSettings has already set, so the label shows the restored
    // step.
    coarselabel->setText(lorvane::tr(res::CoarseLabel) + QString::number(speedmod->value()));
    // 15
    setform();
    // Screens that come, go or change move the strip back onto the primary screen.
    lorvane::followScreenChanges(this, [this] { followScreens(); });
    // 16
    g.specialchars.clear();
    // The table comes from the configured folder, or from the program's own folder when none is
    // set.
    const QString folder =
        g.tableFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g.tableFolder;
    const QString table = folder + QStringLiteral("/specialchars.dat");
    // A table that is there but unreadable or not text is as good as missing.
    const auto rules = QFileInfo(table).isFile() ? loadSpecialChars(table) : std::nullopt;
    // Without a usable table, specialchars stays empty and the operator is told once.
    if (rules)
        g.specialchars = *rules;
    else
        showMessage(lorvane::tr(res::NoSpecialChars), this);
}

// FormShow runs only on the first show; hiding and showing the window again does not repeat the
// announcement request.
void TForm1::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TForm1::FormShow() {
    announcementRequest();
    setform();
    Image1->setPixmap(imageList2(0, Image1->devicePixelRatioF()));
}

// A hidden or absent remote display is left alone; a visible one takes the prompter's size and
// text area width.
void TForm1::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    followFrame();
    TForm3 *remote = globals().Form3;
    if (!remote || !remote->isVisible()) return;
    remote->followPrompter(size(), wb1->textAreaWidth());
}

void TForm1::moveEvent(QMoveEvent *e) {
    QWidget::moveEvent(e);
    followFrame();
}

bool TForm1::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab are keys like any other for the local display, which keeps the focus
    // so that the single-key commands keep working.
    if (QWidget *focus = focusWidget(); focus && (focus == wb1 || wb1->isAncestorOf(focus)))
        return false;
    return QWidget::focusNextPrevChild(next);
}

void TForm1::closeEvent(QCloseEvent *e) {
    // Empties the options dialog's list before the settings are written.
    if (TForm4 *options = globals().Form4) options->ListBox1->clear();
    saveSettings();
    // The other windows do not keep the program alive, so this close ends it.
    e->accept();
}

// Stored numbers are read within bounds: a coarse step of 1 to 10, and a timer interval of 1 to
// 301, which is the range that 301 minus a speed of 0 to 300 gives. The coarse step is set from
// code, so no speedmodChanged runs during creation.
void TForm1::restoreSettings() {
    auto s = settings::open();
    s->beginGroup(settings::key(settings::Form1Group));
    const QRect r = settings::readRect(*s, settings::GeometryKey);
    if (r.isValid()) setGeometry(r);
    FontDialog1 = settings::readFont(*s, settings::DisplayFontKey, settings::defaultDisplayFont());
    setSpeedmodFromCode(
        settings::readInt(*s, settings::CoarseStepKey, settings::DefaultCoarseStep, 1, 10));
    Timer1->setInterval(
        settings::readInt(*s, settings::TimerIntervalKey, settings::DefaultTimerInterval, 1, 301));
}

void TForm1::saveSettings() const {
    auto s = settings::open();
    s->beginGroup(settings::key(settings::Form1Group));
    settings::writeRect(*s, settings::GeometryKey, geometry());
    s->setValue(settings::key(settings::DisplayFontKey), FontDialog1.toString());
    s->setValue(settings::key(settings::CoarseStepKey), speedmod->value());
    s->setValue(settings::key(settings::TimerIntervalKey), Timer1->interval());
    // Writes the values out at once, before the program ends.
    s->sync();
}

// The flag is raised around setValue because valueChanged reaches the lambda in buildLayout
// immediately, and that lambda then ignores this change.
void TForm1::setSpeedmodFromCode(int value) {
    speedmodFromCode_ = true;
    speedmod->setValue(value);
    speedmodFromCode_ = false;
}

int TForm1::coarseStep() const {
    return speedmod->value();
}

void TForm1::connectView() {
    // The view's events reach the handlers through the error report, so a failing command
    // shows its message and the window keeps running.
    connect(wb1, &HtmlView::OnDocumentComplete, this,
            [this] { guarded([this] { wb1DocumentComplete(); }); });
    // The key's modifiers and the click's position are dropped; the handlers take only the key
    // code and the button.
    connect(wb1, &HtmlView::OnKeyDown, this,
            [this](int key, Qt::KeyboardModifiers) { guarded([this, key] { wb1KeyDown(key); }); });
    connect(wb1, &HtmlView::OnClick, this, [this](Qt::MouseButton button, QPoint) {
        guarded([this, button] { wb1Click(button); });
    });
}
