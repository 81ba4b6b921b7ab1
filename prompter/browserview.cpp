/*
 * Holds two backends in one stacked layout: the DisplayRenderer, made at once, and a WebBackend,
 * made on the first GoToAddress. m_webActive picks the current backend, and each public operation
 * forwards to it. Each backend's signals are re-emitted as the view's own only while that backend
 * is current. LoadPageLines switches to the renderer and stops the web page, and GoToAddress
 * switches to the web backend. Keyboard focus moves across when the backend left behind had it.
 */
#include "browserview.h"

#include "displayrenderer.h"
#include "resourceunit.h"
#include "webbackend.h"

#include <QDate>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QTextDocument>

namespace lorvane {

BrowserView::BrowserView(bool localView, QWidget *parent)
    : HtmlView(parent), m_local(localView), m_stack(new QStackedLayout(this)),
      m_renderer(new DisplayRenderer(localView, this)) {
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The renderer is added first, so it stays the stack's current widget until an address is
    // shown.
    m_stack->addWidget(m_renderer);
    setFocusProxy(m_renderer);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Only the backend showing the page speaks for the view: a page left behind in the other
    // one must not report its completion.
    connect(m_renderer, &DisplayRenderer::documentComplete, this, [this] {
        if (!m_webActive) emit OnDocumentComplete();
    });
    connect(m_renderer, &DisplayRenderer::keyDown, this, [this](int key, Qt::KeyboardModifiers s) {
        if (!m_webActive) emit OnKeyDown(key, s);
    });
    connect(m_renderer, &DisplayRenderer::clicked, this, [this](Qt::MouseButton b, QPoint pos) {
        // Click positions come in the renderer viewport's coordinates and are mapped into the
        // view's own, so listeners see one coordinate system whichever backend is current.
        if (!m_webActive) emit OnClick(b, m_renderer->viewport()->mapTo(this, pos));
    });
}

WebBackend *BrowserView::ensureWeb() {
    if (m_web) return m_web;
    // The backend is made once, and its signal connections are made only here, so later calls
    // never connect them twice.
    m_web = new WebBackend(m_local, this);
    m_stack->addWidget(m_web);
    connect(m_web, &WebBackend::documentComplete, this, [this] {
        if (m_webActive) emit OnDocumentComplete();
    });
    connect(m_web, &WebBackend::keyDown, this, [this](int key, Qt::KeyboardModifiers s) {
        if (m_webActive) emit OnKeyDown(key, s);
    });
    connect(m_web, &WebBackend::clicked, this, [this](Qt::MouseButton b, QPoint pos) {
        if (m_webActive) emit OnClick(b, m_web->mapTo(this, pos));
    });
    return m_web;
}

void BrowserView::showRenderer() {
    // The web page is stopped before the switch so that a load in progress does not go on running
    // behind the renderer.
    if (m_webActive && m_web) m_web->stop();
    m_webActive = false;
    // Focus is read before setCurrentWidget hides the web backend, since hiding a widget moves
    // focus away from it.
    const bool hadFocus = m_web && m_web->hasFocus();
    m_stack->setCurrentWidget(m_renderer);
    setFocusProxy(m_renderer);
    if (hadFocus) m_renderer->setFocus();
}

void BrowserView::LoadPageLines(const QStringList &lines) {
    showRenderer();
    m_renderer->LoadPageLines(lines);
}

void BrowserView::GoToAddress(const QString &address) {
    // A blank or whitespace-only address leaves the current page and backend as they are.
    if (address.trimmed().isEmpty()) return;
    WebBackend *web = ensureWeb();
    const bool hadFocus = m_renderer->hasFocus();
    m_webActive = true;
    m_stack->setCurrentWidget(web);
    setFocusProxy(web);
    if (hadFocus) web->setFocus();
    web->GoToAddress(address);
}

QString BrowserView::PageAddress() const {
    // m_web is read only when m_webActive is set, and only GoToAddress sets it, right after
    // ensureWeb has made the backend.
    return m_webActive ? m_web->PageAddress() : QStringLiteral("about:blank");
}

int BrowserView::ScrollOffset() const {
    return m_webActive ? m_web->ScrollOffset() : m_renderer->ScrollOffset();
}

void BrowserView::ScrollHome() {
    if (m_webActive)
        m_web->ScrollHome();
    else
        m_renderer->ScrollHome();
}

void BrowserView::ScrollEnd() {
    if (m_webActive)
        m_web->ScrollEnd();
    else
        m_renderer->ScrollEnd();
}

void BrowserView::ScrollToPoint(int x, int y) {
    if (m_webActive)
        m_web->ScrollToPoint(x, y);
    else
        m_renderer->ScrollToPoint(x, y);
}

void BrowserView::WaitLoaded() {
    if (m_webActive)
        m_web->WaitLoaded();
    else
        m_renderer->WaitLoaded();
}

bool BrowserView::IsLoaded() const {
    return m_webActive ? m_web->IsLoaded() : m_renderer->IsLoaded();
}

void BrowserView::setUpPrinter(QPrinter *printer) {
    printer->setPageOrientation(QPageLayout::Portrait);
    // 19.05 mm is three quarters of an inch on every side.
    printer->setPageMargins(QMarginsF(19.05, 19.05, 19.05, 19.05), QPageLayout::Millimeter);
}

PrintFields BrowserView::printFields() const {
    PrintFields fields;
    fields.title = m_renderer->pageTitle();
    fields.address = PageAddress();
    fields.date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    return fields;
}

void BrowserView::printPage(QPrinter *printer) {
    if (m_webActive) {
        m_web->printPage(printer);
        return;
    }
    // A display page prints from a copy of the renderer's document. It uses the resource header
    // and footer texts and the page's mirror and turn settings.
    const PagePrinter pages(*m_renderer->printDocument(), printer, printFields(),
                            lorvane::tr(res::PrintHeader), lorvane::tr(res::PrintFooter));
    pages.print(m_renderer->isMirrored(), m_renderer->isTurned());
}

void BrowserView::ShowPrintPreview() {
    // WaitLoaded completes a pending display page first. For the renderer, ScrollOffset is -1 only
    // before its first page.
    WaitLoaded();
    // A view that has never had a page has nothing to preview.
    if (ScrollOffset() < 0) return;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(&printer);
    // The dialog emits paintRequested whenever it redraws its preview, so printPage can run
    // several times on the same printer.
    QPrintPreviewDialog preview(&printer, window());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *p) { printPage(p); });
    preview.exec();
}

void BrowserView::SetFocus() {
    QWidget *active = m_webActive ? static_cast<QWidget *>(m_web) : m_renderer;
    // A hidden or disabled widget cannot take focus, so the request is dropped then.
    if (active->isVisible() && active->isEnabled()) active->setFocus(Qt::OtherFocusReason);
}

} // namespace lorvane

namespace lorvane {

int BrowserView::textAreaWidth() const {
    // As the renderer lays itself out, also while it is hidden behind a web page: its scroll
    // bar takes its width from the page unless the style draws it over the page.
    const QScrollBar *bar = m_renderer->verticalScrollBar();
    const bool barTakesRoom =
        m_local && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar);
    // Example: a 600-pixel local view whose 17-pixel bar takes room gives 583. The remote view, or
    // a style with transient bars, gives the full 600. The result never falls below 0.
    return std::max(0, width() - (barTakesRoom ? bar->sizeHint().width() : 0));
}

} // namespace lorvane
