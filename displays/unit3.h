#pragma once
// The remote display: a second window showing the script in step with the prompter's own
// display, for a second monitor.

#include <QWidget>

class QLabel;

namespace lorvane {
class HtmlView;
struct ScreenIdentity;
} // namespace lorvane

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    QWidget *Panel2 = nullptr; // remote marker panel
    QLabel *Image1 = nullptr;  // remote marker image
    lorvane::HtmlView *wb1 = nullptr;
    QWidget *Panel3 = nullptr; // black filler

    // Marker panel and view from the left (normal) or from the right (mirrored); the view's
    // width follows the local display's.
    void remotelayout(bool mirrored);
    void remotemarker(int n);
    // Follows the prompter window's size (called on its every resize while shown).
    void followPrompter(const QSize &prompterSize, int localTextWidth);
    // The view's width: the local display's text area, so both break lines alike.
    void setViewWidth(int width);
    bool mirroredLayout() const { return mirrored_; }
    // Shows the window filling that screen; false, leaving the window alone, when it is not
    // connected.
    bool showOnScreen(const lorvane::ScreenIdentity &wanted);
    bool fullScreenMode() const { return fullScreen_; }
    // A framed window again, where it was before it went full screen (or centred on the primary
    // screen when that is on no screen now), to be placed beside the prompter.
    void leaveFullScreen();
    bool firstShown() const { return shownBefore_; }

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void arrange();
    void resizeRule();
    bool mirrored_ = false;
    bool shownBefore_ = false;
    bool fullScreen_ = false;
    QRect besideGeometry_; // before going full screen
    int viewWidth_ = 0;
};
