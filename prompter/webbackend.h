#pragma once
// The view for addresses (announcement and help pages, and the links in them): a web engine
// view. The engine reports scroll positions late, so the offset is our own record of what we
// told it, and scroll requests are coalesced so that at most one is in flight. Where the
// operator scrolls the page (wheel, keys, scroll bar), the record takes the page's position.

#include <QElapsedTimer>
#include <QTimer>
#include <QWebEngineView>

#include <memory>

class QPrinter;

namespace lorvane {

class WebBackend : public QWebEngineView {
    Q_OBJECT
public:
    // A local view shows scroll bars; a remote view shows none.
    explicit WebBackend(bool localView, QWidget *parent = nullptr);
    ~WebBackend() override;

    // Blank does nothing; a folder becomes a file address.
    void GoToAddress(const QString &address);
    QString PageAddress() const;
    // The offset last asked for, limited by the last known page height; -1 before a page.
    int ScrollOffset() const;
    void ScrollHome();
    void ScrollEnd();
    void ScrollToPoint(int x, int y);
    void WaitLoaded();
    bool IsLoaded() const { return !m_loading; }
    // Largest offset as last measured in the page, -1 while unknown.
    int maxOffset() const { return m_maxOffset; }
    // How long a page may take before its load is stopped (and reported complete).
    void setLoadLimit(int ms) { m_loadLimit.setInterval(ms); }
    // Prints the page, waiting (handling events) until the engine has finished.
    void printPage(QPrinter *printer);

signals:
    void documentComplete();
    void keyDown(int key, Qt::KeyboardModifiers shift);
    void clicked(Qt::MouseButton button, QPoint pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onLoadStarted();
    void onLoadFinished();
    void measure();
    void takeExtent(const QVariant &value);
    void sendScroll();
    void watch(QObject *child);
    // Wraps an answer of the page so that it runs only while this object is whole.
    template <typename Answer> auto whileAlive(Answer answer);
    void followPage(const QPointF &position);

    bool m_loading = false;
    QTimer m_loadLimit;
    bool m_hasPage = false;
    int m_offset = 0;
    int m_maxOffset = -1;
    // Scroll requests: one in flight at a time; a newer target replaces a waiting one.
    bool m_inFlight = false;
    bool m_targetWaiting = false;
    QPoint m_target;
    // Since the operator's last key, wheel or mouse action on the page.
    QElapsedTimer m_sinceInput;
    // Tells answers of the current page from those of a page left meanwhile.
    quint64 m_pageGeneration = 0;
    // The page runs the answers still pending while it is torn down, after this class's part
    // of the object is gone (a QPointer clears only later, in ~QObject). Cleared first thing
    // in the destructor; answers hold a weak reference.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lorvane
