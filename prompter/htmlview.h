#pragma once
// The HTML view both displays use. Display pages (LoadPageLines) are drawn by our own
// renderer; addresses (GoToAddress) by a web engine created the first time one is shown.

#include <QStringList>
#include <QWidget>

namespace lorvane {

class HtmlView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Lines joined with CR LF become the page. Returns before the page is complete.
    virtual void LoadPageLines(const QStringList &lines) = 0;
    // Starts loading the address and returns at once; a folder becomes a file address,
    // a blank address does nothing.
    virtual void GoToAddress(const QString &address) = 0;
    virtual QString PageAddress() const = 0;
    // Vertical offset in pixels, -1 when there is no page. Never waits.
    virtual int ScrollOffset() const = 0;
    virtual void ScrollHome() = 0;
    virtual void ScrollEnd() = 0;
    virtual void ScrollToPoint(int x, int y) = 0;
    // Returns once the page is complete or the program is shutting down (the display renderer
    // completes its page at once; the web view handles events meanwhile).
    virtual void WaitLoaded() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void ShowPrintPreview() = 0;
    virtual void SetFocus() = 0;
    // Width of the area the page's text is laid out in: the view less its scroll bar.
    virtual int textAreaWidth() const = 0;

signals:
    void OnDocumentComplete();
    // Virtual-key code (letters as their upper-case code, Windows numbering) and modifiers.
    void OnKeyDown(int key, Qt::KeyboardModifiers shift);
    void OnClick(Qt::MouseButton button, QPoint pos);
};

// The view the windows use: the local display (scroll bar shown) or the remote one (none).
HtmlView *createHtmlView(bool local, QWidget *parent);

} // namespace lorvane
