#pragma once
// The prompter window: the local display, the marker panel with the popup menu, the speed
// and coarse sliders and the control bar. Split by concern over several files:
// unit1.cpp (window, layout, create/show/resize/close), scrollengine.cpp (scroll tick,
// page complete, time fields), transport.cpp (speed, pause, reset, keys, mouse, sliders,
// buttons), controlbar.cpp (control bar, icons, popup menu), scriptloading.cpp (open,
// page building, special characters, font), displaymodes.cpp (placement, mirror, rotate,
// dual display), onlineservices.cpp (probe, announcement, version notice, help, print,
// about).

#include <QFont>
#include <QMargins>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "scrolltimer.h"
#include "specialchars.h"

class QLabel;
class QMenu;
class QAction;
class QSlider;
class QTimer;

namespace lorvane {
class FrameLabel;
class HtmlView;
class ImageButton;
class Panel;
class QuickEditor;
class SmoothPresenter;
class RichText;
class TJvRichEditToHtml;
} // namespace lorvane

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // --- controls, by their names ---
    QWidget *statusbar = nullptr;
    QWidget *Panel5 = nullptr;
    QWidget *Panel6 = nullptr;
    QLabel *Label1 = nullptr;      // speed or "Paused..."
    QLabel *coarselabel = nullptr; // "Coarse: " and the step
    QLabel *Label4 = nullptr;      // script path
    QLabel *Label6 = nullptr;      // version text
    lorvane::FrameLabel *timespentlabel = nullptr;
    lorvane::FrameLabel *timeleftlabel = nullptr;
    QLabel *Label5 = nullptr; // key help
    QLabel *Label7 = nullptr; // separator
    lorvane::ImageButton *Image2 = nullptr, *Image3 = nullptr, *Image4 = nullptr, *Image5 = nullptr,
                         *Image6 = nullptr, *Image7 = nullptr, *Image8 = nullptr, *Image9 = nullptr,
                         *Image10 = nullptr, *Image11 = nullptr, *Image12 = nullptr,
                         *Image13 = nullptr, *Image14 = nullptr;
    QWidget *Panel1 = nullptr;
    lorvane::Panel *Panel2 = nullptr; // local marker panel
    QLabel *Image1 = nullptr;         // local marker image
    QLabel *Label2 = nullptr;         // "Right click for menu."
    QWidget *wbpanel = nullptr;
    QWidget *Panel3 = nullptr; // slider panel
    QLabel *Label12 = nullptr; // "Speed "
    QSlider *slidera = nullptr;
    QLabel *Label11 = nullptr; // "Coarse: "
    QSlider *speedmod = nullptr;
    lorvane::RichText *myrichedit = nullptr;
    QWidget *Panel4 = nullptr;
    lorvane::HtmlView *wb1 = nullptr;
    QStringList Header; // the 17 lines that open every page
    QStringList footer; // the 9 lines after the font rules

    lorvane::ScrollTimer *Timer1 = nullptr;
    // Smooth scrolling between the ticks, when the option is on.
    lorvane::SmoothPresenter *smooth = nullptr;
    QTimer *mousedowntimer = nullptr;
    QFont FontDialog1; // the display font
    QMenu *JvPopupMenu1 = nullptr;
    QAction *OpenSimplescript1 = nullptr, *Font2 = nullptr, *Options2 = nullptr,
            *EditScript2 = nullptr, *PrintScript2 = nullptr, *Showstatusbar1 = nullptr,
            *About1 = nullptr, *Exit1 = nullptr;
    std::unique_ptr<lorvane::TJvRichEditToHtml> rtftohtm;
    // The quick editor the current script is handed to (connected by the program).
    lorvane::QuickEditor *quickEditor = nullptr;

    // --- shared steps ---
    void adjustspeed();
    void dopause();
    void doreset();
    void calctime(const QString &field);
    void mouseover(int index, QLabel *image);
    void reloadwb();
    void setform();
    void flipmarker();
    void prevscript();
    void nextscript();
    QStringList &convertchars(lorvane::ConvertDirection direction, QStringList &lines);
    void choploader();
    // The connectivity probe of the settings' address; true for a 2xx answer within the
    // probe's time limit. Blocks the window meanwhile; shows nothing.
    bool testhttp();

    // --- handlers ---
    void FormShow();
    void Timer1Timer();
    void wb1DocumentComplete();
    void wb1KeyDown(int key);
    void wb1Click(Qt::MouseButton button);
    void slideraChange();
    void speedmodChanged();
    void speedmodMouseUp();
    void mousedowntimerTimer();
    void controlButtonPressed(lorvane::ImageButton *button, Qt::MouseButton mouseButton);
    void controlButtonReleased(lorvane::ImageButton *button);
    // Stops the hold repeat of the speed buttons without a step of its own.
    void endHold();
    void OpenSimplescript1Click();
    void Font2Click();
    void Options2Click();
    void EditScript2Click();
    void PrintScript2Click();
    void About1Click();
    void Showstatusbar1Click();
    void Exit1Click();
    void Image2MouseUp();
    void Image14MouseUp();
    void Image3MouseUp();
    void Image13MouseUp();

    // Loads a script file by its kind (".RTF", ".LVS", ".TXT"); false (after the message)
    // for any other extension. Throws lorvane::Error when the file cannot be read.
    bool loadScriptByKind(const QString &path, bool resetFontForText);
    // Dialog-free part of the open command, for the queue and for tests.
    void openScript(const QString &path);
    // Replaces the queue and loads its first entry (when there is one), as Ok in the options
    // dialog does. Throws lorvane::Error when the entry cannot be read.
    void openQueue(const QStringList &entries);
    // Loads queue entry `index` (0-based, within the queue) as the chosen entry of the
    // options dialog does.
    void gotoQueueEntry(int index);
    // What the two time fields show, in milliseconds.
    qint64 timeSpentMs() const { return timeSpentMs_; }
    qint64 timeLeftMs() const { return timeLeftMs_; }
    // The step each tick moves, the coarse slider's position.
    int coarseStep() const;
    // Whether a display is rotated by the current mode and target.
    bool localRotated() const;
    bool remoteShown() const;

    // Settings of the window kept between runs.
    void restoreSettings();
    void saveSettings() const;

    // Text of T milliseconds as hh:mm:ss:hh.
    static QString timeText(qint64 ms);

signals:
    // Before any script dialog opens, so tests can answer it.
    void aboutToOpenDialog();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void FormCreate();
    void buildLayout();
    void buildControlBar();
    void buildMenu();
    void buildpage(bool mirror, bool rotate);
    void connectView();
    // Online services (onlineservices.cpp).
    void announcementRequest();
    void versionNoticeCheck();
    void applyStatusTexts();
    void resetDisplaysToStart(bool pageComplete);
    void placeMarkerAtBottom(QLabel *image, QWidget *panel);
    int normalIcon(lorvane::ImageButton *button) const;
    void setSpeedmodFromCode(int value);
    // The window frame's width on each side, as far as the window system has told us.
    QMargins frameMargins() const;
    // Places the window again when its frame changed since the last placement: a window
    // manager tells the frame only after the window is first shown.
    void followFrame();
    // Shows the remote display where the options put it: on its own screen, or beside the
    // prompter, as wide as the prompter.
    void placeRemoteDisplay();
    // Screens came, went or changed: the strip is placed again on the primary screen.
    void followScreens();
    // Loads the queue entry at queuepos like any script, without resetting the font.
    void loadQueueEntry();
    // After a load: the path in the status line, the pages rebuilt, paused at the start.
    void showLoadedScript(const QString &path);

    bool shownOnce_ = false;
    bool speedmodFromCode_ = false;
    bool sliderUserAction_ = false;
    bool speedmodUserAction_ = false;
    QMargins placedFrame_;                      // the frame the last placement allowed for
    Qt::MouseButton holdButton_ = Qt::NoButton; // the mouse button holding a speed button
    qint64 timeSpentMs_ = 0;
    qint64 timeLeftMs_ = 0;
};
