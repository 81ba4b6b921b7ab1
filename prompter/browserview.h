#pragma once
// The HTML view the displays use: display pages go to our own renderer, addresses to a web
// engine view made the first time an address is shown (the engine is costly to start).
// Every operation goes to the backend that shows the current page.

#include "htmlview.h"
#include "pageprint.h"

class QPrinter;
class QStackedLayout;

namespace lorvane {

class DisplayRenderer;
class WebBackend;

class BrowserView : public HtmlView {
    Q_OBJECT
public:
    // The local view shows scroll bars; the remote view shows none. Neither has a context
    // menu or text selection.
    explicit BrowserView(bool localView, QWidget *parent = nullptr);

    void LoadPageLines(const QStringList &lines) override;
    void GoToAddress(const QString &address) override;
    // "about:blank" for a display page, the address for a web page.
    QString PageAddress() const override;
    int ScrollOffset() const override;
    void ScrollHome() override;
    void ScrollEnd() override;
    void ScrollToPoint(int x, int y) override;
    void WaitLoaded() override;
    bool IsLoaded() const override;
    void ShowPrintPreview() override;
    void SetFocus() override;
    int textAreaWidth() const override;

    bool isLocalView() const { return m_local; }
    DisplayRenderer *renderer() const { return m_renderer; }
    // Null until the first address is shown.
    WebBackend *webBackend() const { return m_web; }
    bool showsAddress() const { return m_webActive; }
    // Print settings of the view: portrait, margins of 19.05 mm.
    static void setUpPrinter(QPrinter *printer);
    // What the header and footer codes of a printed display page stand for: the page's title,
    // its address and today's date.
    PrintFields printFields() const;
    // Prints the page shown: a web page as the engine prints it, a display page with the
    // view's header and footer.
    void printPage(QPrinter *printer);

private:
    WebBackend *ensureWeb();
    void showRenderer();

    bool m_local;
    QStackedLayout *m_stack;
    DisplayRenderer *m_renderer;
    WebBackend *m_web = nullptr;
    bool m_webActive = false;
};

} // namespace lorvane
