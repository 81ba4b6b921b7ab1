#include "webbackend.h"

#include "displayrenderer.h"
#include "htmlviewkeys.h"

#include <QChildEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <algorithm>
#include <climits>
#include <cmath>

namespace lorvane {

namespace {

// The largest vertical offset of the page, in CSS pixels.
const QString kExtentScript = QStringLiteral(
    "Math.max(0, Math.max(document.documentElement ? document.documentElement.scrollHeight : 0,"
    " document.body ? document.body.scrollHeight : 0) - window.innerHeight)");

// Our scripts run apart from the page's own, so they work whatever the page does.
constexpr quint32 kWorld = QWebEngineScript::ApplicationWorld;

// Input with which the operator may scroll the page: keys, the wheel, the scroll bar.
bool scrollsPage(const QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent *>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}
// A page whose server never finishes is given up after this long, so that whatever waits for
// the page (the scroll operations) does not wait for ever.
constexpr int kLoadLimitMs = 30000;

} // namespace

WebBackend::WebBackend(bool localView, QWidget *parent) : QWebEngineView(parent) {
    setContextMenuPolicy(Qt::PreventContextMenu);
    page()->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, localView);
    connect(this, &QWebEngineView::loadStarted, this, &WebBackend::onLoadStarted);
    connect(this, &QWebEngineView::loadFinished, this, &WebBackend::onLoadFinished);
    m_loadLimit.setSingleShot(true);
    m_loadLimit.setInterval(kLoadLimitMs);
    connect(&m_loadLimit, &QTimer::timeout, this, [this] {
        if (m_loading) stop();
    });
    connect(page(), &QWebEnginePage::contentsSizeChanged, this, [this] {
        if (m_hasPage) measure();
    });
    connect(page(), &QWebEnginePage::scrollPositionChanged, this, &WebBackend::followPage);
    for (QObject *child : children())
        watch(child);
}

WebBackend::~WebBackend() {
    m_alive.reset();
    // The page's and the view's own signals may still come while the base classes go; the
    // load limit timer is gone by then, so nothing of ours may answer them.
    page()->disconnect(this);
    disconnect(this, nullptr, this, nullptr);
}

template <typename Answer> auto WebBackend::whileAlive(Answer answer) {
    return [alive = std::weak_ptr<bool>(m_alive), answer = std::move(answer)](const QVariant &v) {
        if (!alive.expired()) answer(v);
    };
}

void WebBackend::GoToAddress(const QString &address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return;
    const QFileInfo info(trimmed);
    const QUrl url = info.isDir() ? QUrl::fromLocalFile(info.absoluteFilePath())
                                  : QUrl::fromUserInput(trimmed, QDir::currentPath());
    // An address the engine cannot even start on would leave the view loading for ever.
    if (!url.isValid()) return;
    m_loading = true;
    m_loadLimit.start();
    load(url);
}

QString WebBackend::PageAddress() const {
    return url().toString();
}

int WebBackend::ScrollOffset() const {
    if (!m_hasPage) return -1;
    return m_maxOffset >= 0 ? std::clamp(m_offset, 0, m_maxOffset) : std::max(0, m_offset);
}

void WebBackend::ScrollHome() {
    ScrollToPoint(0, 0);
}

void WebBackend::ScrollEnd() {
    ScrollToPoint(0, INT_MAX / 2);
}

void WebBackend::ScrollToPoint(int x, int y) {
    WaitLoaded();
    if (!m_hasPage) return;
    m_offset = std::max(0, y);
    if (m_maxOffset >= 0) m_offset = std::min(m_offset, m_maxOffset);
    m_target = QPoint(std::max(0, x), m_offset);
    m_targetWaiting = true;
    sendScroll();
}

void WebBackend::sendScroll() {
    if (m_inFlight || !m_targetWaiting) return;
    m_inFlight = true;
    m_targetWaiting = false;
    const QString script = QStringLiteral("window.scrollTo(%1, %2); %3")
                               .arg(m_target.x())
                               .arg(m_target.y())
                               .arg(kExtentScript);
    const quint64 generation = m_pageGeneration;
    page()->runJavaScript(script, kWorld, whileAlive([this, generation](const QVariant &v) {
                              if (generation != m_pageGeneration) return;
                              m_inFlight = false;
                              takeExtent(v);
                              sendScroll();
                          }));
}

void WebBackend::followPage(const QPointF &position) {
    // Only the operator's own scrolling moves the record: while our requests are under way
    // the engine still reports positions of earlier ones, and without input the page stands
    // where we last put it. A second covers the reports of a smooth scroll after the input.
    constexpr qint64 InputReach = 1000;
    if (!m_hasPage || m_inFlight || m_targetWaiting) return;
    if (!m_sinceInput.isValid() || m_sinceInput.elapsed() > InputReach) return;
    m_offset = std::max(0, int(std::lround(position.y())));
}

void WebBackend::WaitLoaded() {
    runEventsUntil([this] { return !m_loading; });
}

void WebBackend::onLoadStarted() {
    ++m_pageGeneration;
    m_loading = true;
    m_loadLimit.start();
    m_inFlight = false;
    m_targetWaiting = false;
    m_offset = 0;
}

void WebBackend::onLoadFinished() {
    m_loadLimit.stop();
    // The page counts as complete once its height is known, so that whoever handles the
    // completion can scroll to its end at once.
    const quint64 generation = m_pageGeneration;
    page()->runJavaScript(kExtentScript, kWorld, whileAlive([this, generation](const QVariant &v) {
                              if (generation != m_pageGeneration) return;
                              takeExtent(v);
                              m_hasPage = true;
                              m_loading = false;
                              emit documentComplete();
                          }));
}

void WebBackend::measure() {
    const quint64 generation = m_pageGeneration;
    page()->runJavaScript(kExtentScript, kWorld, whileAlive([this, generation](const QVariant &v) {
                              if (generation == m_pageGeneration) takeExtent(v);
                          }));
}

void WebBackend::takeExtent(const QVariant &value) {
    bool ok = false;
    const double extent = value.toDouble(&ok);
    if (ok)
        m_maxOffset = std::max(0, int(std::lround(extent)));
    else if (m_maxOffset < 0)
        m_maxOffset = 0;
}

void WebBackend::printPage(QPrinter *printer) {
    bool done = false;
    const auto connection =
        connect(this, &QWebEngineView::printFinished, this, [&done](bool) { done = true; });
    print(printer);
    runEventsUntil([&done] { return done; });
    disconnect(connection);
}

void WebBackend::watch(QObject *child) {
    if (child->isWidgetType()) child->installEventFilter(this);
}

bool WebBackend::event(QEvent *event) {
    // The engine's render widget, which gets the keys and the mouse, comes and goes as
    // pages load.
    if (event->type() == QEvent::ChildAdded) watch(static_cast<QChildEvent *>(event)->child());
    return QWebEngineView::event(event);
}

bool WebBackend::eventFilter(QObject *watched, QEvent *event) {
    if (scrollsPage(event)) m_sinceInput.start();
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        emit keyDown(virtualKeyCode(*key), key->modifiers());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            emit clicked(mouse->button(), mapFromGlobal(mouse->globalPosition().toPoint()));
        break;
    }
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void WebBackend::resizeEvent(QResizeEvent *event) {
    QWebEngineView::resizeEvent(event);
    if (m_hasPage) measure();
}

} // namespace lorvane
