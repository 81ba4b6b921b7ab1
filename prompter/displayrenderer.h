#pragma once
// The renderer of display pages: the page's HTML on a QTextDocument that we lay out and
// paint ourselves, so that the scroll offset is ours (synchronous and exact) and the
// mirror and 180-degree turn the page's body tag asks for are a painter transform.

#include <QAbstractScrollArea>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QStringList>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

class QTextDocument;

namespace lorvane {

// True once the application has begun to quit (aboutToQuit seen or closing down).
bool applicationShuttingDown();
// Handles events, checking every millisecond, until done() holds or the application is
// shutting down.
void runEventsUntil(const std::function<bool()> &done);
// Windows virtual-key code of a key: letters as their upper-case code whatever the shift
// state, digits, and the usual named keys; any other key keeps its Qt code.
int virtualKeyCode(int qtKey);

// What the renderer takes from a display page: the content of its body element as Qt's HTML
// subset understands it, the body style and the filters of the body tag.
struct DisplayPage {
    QString body;
    QFont font;
    QColor textColor = Qt::white;
    QColor backgroundColor = Qt::black;
    bool mirror = false;
    bool turn = false;
};

// Reads a page as built for the displays. The text itself is not changed; tags Qt does not
// know are rewritten in the copy that is returned (<STRIKE> becomes <s>, an <LI> with no list
// around it gets one of its own).
DisplayPage parseDisplayPage(const QString &html);

class DisplayRenderer : public QAbstractScrollArea {
    Q_OBJECT
public:
    // A local view shows its vertical scroll bar; a remote view shows none.
    explicit DisplayRenderer(bool localView, QWidget *parent = nullptr);
    ~DisplayRenderer() override;

    // Stores the page (lines joined with CR LF) and lays it out on the next turn of the
    // event loop, then emits documentComplete.
    void LoadPageLines(const QStringList &lines);
    void loadPage(const QString &html);

    // -1 until a page has been laid out.
    int ScrollOffset() const;
    void ScrollHome();
    void ScrollEnd();
    void ScrollToPoint(int x, int y);
    void WaitLoaded();
    // False from a load request until that page is laid out.
    bool IsLoaded() const { return !m_loading; }

    int maxOffset() const;
    bool isMirrored() const { return m_page.mirror; }
    bool isTurned() const { return m_page.turn; }
    QTextDocument *document() const { return m_doc; }
    QString plainText() const;
    // Smooth scrolling: while a presentation is set, the view paints that offset (held within
    // the page) in place of its own, and changes of its own offset paint nothing; the presenter
    // paints every frame. Clearing it shows the view's own offset again at once. A new page
    // clears it.
    void setPresentation(int y);
    void clearPresentation();
    bool hasPresentation() const { return m_presentation.has_value(); }
    // The offset painted: the presentation, else the view's own; -1 without a page.
    int presentedOffset() const;
    // The height of a line of the page's font.
    int lineHeight() const;
    // One frame of the screen the view is on.
    double frameMs() const;
    // Maps a point of the document to the viewport as it is painted at the presented offset.
    QTransform documentToViewport() const;
    // A copy of the page for paper: text in the display's own colour turns black.
    std::unique_ptr<QTextDocument> printDocument() const;
    // The page's <title>, empty when it has none.
    QString pageTitle() const;

signals:
    void documentComplete();
    void keyDown(int key, Qt::KeyboardModifiers shift);
    void clicked(Qt::MouseButton button, QPoint pos);
    void offsetChanged(int offset);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void finishLoad(quint64 generation);
    void relayout();
    void setOffset(int y);
    int documentHeight() const;
    // Books one paint for the next frame of the screen: however often the offset changes,
    // the display paints at most once per refresh.
    void requestFrame();
    // Draws the document rows from top on into the cached band.
    void renderBand(int top);
    void presentFrame();
    int frameInterval() const;

    QTextDocument *m_doc;
    DisplayPage m_page;
    QString m_title;
    QString m_source;
    quint64 m_generation = 0;
    bool m_loading = false;
    bool m_hasPage = false;
    int m_offset = -1;
    std::optional<int> m_presentation;
    QElapsedTimer m_lastFrame;
    QPixmap m_band; // rows m_bandTop.. of the laid-out page, drawn once
    int m_bandTop = 0;
    QTimer *m_frameTimer = nullptr;
};

} // namespace lorvane
