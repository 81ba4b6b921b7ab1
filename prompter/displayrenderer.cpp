#include "displayrenderer.h"

#include "displayrendererbody.h"
#include "htmlviewkeys.h"
#include "linelist.h"
#include "smoothscroll.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace lorvane {

void installDisplayRendererAccessibility();

namespace {

// The page's title as written in its head (the page source is dropped once it is shown).
QString titleOf(const QString &html) {
    static const QRegularExpression titleRe(QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    const auto m = titleRe.match(html);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

bool g_quitSeen = false;

void watchForQuit() {
    static bool connected = false;
    if (connected || !QCoreApplication::instance()) return;
    connected = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [] { g_quitSeen = true; });
}

// Reads the declarations of every style rule whose selector list names body.
void applyBodyStyle(const QString &css, DisplayPage &page) {
    const QStringList rules = css.split(QLatin1Char('}'));
    for (const QString &rule : rules) {
        const qsizetype brace = rule.indexOf(QLatin1Char('{'));
        if (brace < 0) continue;
        bool forBody = false;
        for (const QString &sel : rule.left(brace).split(QLatin1Char(',')))
            forBody =
                forBody || sel.trimmed().compare(QLatin1String("body"), Qt::CaseInsensitive) == 0;
        if (!forBody) continue;
        for (const QString &decl : rule.mid(brace + 1).split(QLatin1Char(';'))) {
            const qsizetype colon = decl.indexOf(QLatin1Char(':'));
            if (colon < 0) continue;
            const QString name = decl.left(colon).trimmed().toLower();
            const QString value = decl.mid(colon + 1).trimmed();
            if (name == QLatin1String("font-family")) {
                QStringList families;
                for (QString f : value.split(QLatin1Char(','))) {
                    f = f.trimmed();
                    f.remove(QLatin1Char('"'));
                    f.remove(QLatin1Char('\''));
                    if (!f.isEmpty()) families << f;
                }
                if (!families.isEmpty()) {
                    page.font.setFamily(families.first());
                    page.font.setFamilies(families);
                }
            } else if (name == QLatin1String("font-size")) {
                static const QRegularExpression sizeRe(
                    QStringLiteral("^([0-9]*\\.?[0-9]+)\\s*(px|pt)?$"),
                    QRegularExpression::CaseInsensitiveOption);
                const auto m = sizeRe.match(value);
                const double size = m.hasMatch() ? m.captured(1).toDouble() : 0;
                if (size <= 0) continue;
                if (m.captured(2).compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0)
                    page.font.setPointSizeF(size);
                else
                    page.font.setPixelSize(std::max(1, int(std::lround(size))));
            } else if (name == QLatin1String("color")) {
                const QColor c(value);
                if (c.isValid()) page.textColor = c;
            } else if (name == QLatin1String("background-color") ||
                       name == QLatin1String("background")) {
                const QColor c(value);
                if (c.isValid()) page.backgroundColor = c;
            }
        }
    }
}

// Whether Qt's HTML reader knows the named character reference "&name;".
bool knownEntity(const QString &name) {
    static QHash<QString, bool> known;
    auto it = known.constFind(name);
    if (it != known.constEnd()) return *it;
    const QString ref = u'&' + name + u';';
    const bool ok = QTextDocumentFragment::fromHtml(ref).toPlainText() != ref;
    known.insert(name, ok);
    return ok;
}

// Capitalising a script also capitalises the entities the special-character table wrote
// ("&ldquo;" becomes "&LDQUO;"), which no reader knows. Such a reference is read as its
// capital-letter form where one exists ("&AGRAVE;" as "&Agrave;"), else as lower case.
QString fixCapitalisedEntities(const QString &body) {
    static const QRegularExpression entityRe(QStringLiteral("&([A-Z][A-Z0-9]+);"));
    if (!body.contains(u'&')) return body;
    QString out;
    out.reserve(body.size());
    qsizetype pos = 0;
    auto it = entityRe.globalMatch(body);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(body).mid(pos, m.capturedStart() - pos);
        pos = m.capturedEnd();
        const QString name = m.captured(1);
        const QString capital = name.left(1) + name.mid(1).toLower();
        QString use = name;
        if (!knownEntity(name)) use = knownEntity(capital) ? capital : name.toLower();
        out += u'&' + use + u';';
    }
    out += QStringView(body).mid(pos);
    return out;
}

// Rewrites the tags of the body that Qt's HTML subset reads differently from a browser.
QString adaptBody(const QString &raw) {
    const QString body = fixCapitalisedEntities(raw);
    static const QRegularExpression tagRe(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)([^>]*)>"));
    QString out;
    out.reserve(body.size() + 64);
    int listDepth = 0;
    bool bareItem = false; // inside an <li> we gave a list of its own
    qsizetype pos = 0;
    auto it = tagRe.globalMatch(body);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(body).mid(pos, m.capturedStart() - pos);
        pos = m.capturedEnd();
        const bool closing = !m.capturedView(1).isEmpty();
        const QString name = m.captured(2).toLower();
        if (name == QLatin1String("strike")) {
            out += closing ? QStringLiteral("</s>") : QStringLiteral("<s") + m.captured(3) + u'>';
        } else if (name == QLatin1String("li") && listDepth == 0) {
            if (bareItem) out += QStringLiteral("</li></ul>");
            bareItem = !closing;
            if (!closing) out += QStringLiteral("<ul><li") + m.captured(3) + u'>';
        } else {
            if (name == QLatin1String("ul") || name == QLatin1String("ol"))
                listDepth = std::max(0, listDepth + (closing ? -1 : 1));
            out += m.capturedView(0);
        }
    }
    out += QStringView(body).mid(pos);
    if (bareItem) out += QStringLiteral("</li></ul>");
    return out;
}

QTextDocument *newDocument(QObject *parent) {
    auto *doc = new QTextDocument(parent);
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(8); // a browser's body margin
    return doc;
}

} // namespace

bool applicationShuttingDown() {
    watchForQuit();
    return g_quitSeen || QCoreApplication::closingDown() || !QCoreApplication::instance();
}

void runEventsUntil(const std::function<bool()> &done) {
    if (done() || applicationShuttingDown()) return;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || applicationShuttingDown()) loop.quit();
    });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop,
                     &QEventLoop::quit);
    tick.start();
    loop.exec();
}

int virtualKeyCode(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Print:
        return 0x2C;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Meta:
        return 0x5B;
    case Qt::Key_Menu:
        return 0x5D;
    case Qt::Key_NumLock:
        return 0x90;
    case Qt::Key_ScrollLock:
        return 0x91;
    default:
        return qtKey;
    }
}

DisplayPage parseDisplayPage(const QString &html) {
    DisplayPage page;
    page.font.setPixelSize(16);

    static const QRegularExpression styleRe(QStringLiteral("<style\\b[^>]*>(.*?)</style\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    auto styles = styleRe.globalMatch(html);
    while (styles.hasNext()) {
        QString css = styles.next().captured(1);
        css.remove(QLatin1String("<!--"));
        css.remove(QLatin1String("-->"));
        applyBodyStyle(css, page);
    }

    static const QRegularExpression bodyRe(QStringLiteral("<body\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mirrorRe(QStringLiteral("mirror\\s*=\\s*1\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression turnRe(QStringLiteral("rotation\\s*=\\s*2\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    qsizetype start = 0;
    const auto body = bodyRe.match(html);
    if (body.hasMatch()) {
        page.mirror = mirrorRe.match(body.capturedView(0)).hasMatch();
        page.turn = turnRe.match(body.capturedView(0)).hasMatch();
        start = body.capturedEnd();
    } else {
        const qsizetype headEnd = html.indexOf(QLatin1String("</head>"), 0, Qt::CaseInsensitive);
        if (headEnd >= 0) start = headEnd + 7;
    }
    qsizetype end = html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    if (end < start) end = html.lastIndexOf(QLatin1String("</html>"), -1, Qt::CaseInsensitive);
    if (end < start) end = html.size();

    QString content = html.mid(start, end - start);
    if (!body.hasMatch()) {
        // A page without head or body: drop what Qt would show as text.
        static const QRegularExpression preambleRe(
            QStringLiteral("<!DOCTYPE[^>]*>|</?html\\b[^>]*>"),
            QRegularExpression::CaseInsensitiveOption);
        content.remove(preambleRe);
    }
    page.body = adaptBody(content);
    return page;
}

DisplayRenderer::DisplayRenderer(bool localView, QWidget *parent)
    : QAbstractScrollArea(parent), m_doc(newDocument(this)) {
    watchForQuit();
    installDisplayRendererAccessibility();
    m_page.font.setPixelSize(16);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(localView ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    // We fill every pixel ourselves.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setRange(0, 0);
    m_frameTimer = new QTimer(this);
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    connect(m_frameTimer, &QTimer::timeout, this, &DisplayRenderer::presentFrame);
}

double DisplayRenderer::frameMs() const {
    const QScreen *s = screen();
    return frameIntervalMs(s ? s->refreshRate() : 0.0);
}

int DisplayRenderer::frameInterval() const {
    return std::clamp(int(std::lround(frameMs())), 5, 40);
}

void DisplayRenderer::requestFrame() {
    if (m_frameTimer->isActive()) return; // this offset will be shown by the frame already booked
    const qint64 since = m_lastFrame.isValid() ? m_lastFrame.elapsed() : frameInterval();
    if (since >= frameInterval())
        presentFrame();
    else
        m_frameTimer->start(int(frameInterval() - since));
}

void DisplayRenderer::presentFrame() {
    m_lastFrame.restart();
    viewport()->update();
}

DisplayRenderer::~DisplayRenderer() = default;

void DisplayRenderer::LoadPageLines(const QStringList &lines) {
    loadPage(joinLines(lines));
}

void DisplayRenderer::loadPage(const QString &html) {
    m_source = html;
    m_loading = true;
    const quint64 generation = ++m_generation;
    // Like a browser, the page completes on a later turn of the event loop; a newer load
    // before then replaces this one.
    QMetaObject::invokeMethod(
        this, [this, generation] { finishLoad(generation); }, Qt::QueuedConnection);
}

void DisplayRenderer::finishLoad(quint64 generation) {
    // A newer load replaces this one; a page completed early by WaitLoaded is done.
    if (generation != m_generation || !m_loading) return;
    const QString oldText = QAccessible::isActive() && m_hasPage ? plainText() : QString();
    m_page = parseDisplayPage(m_source);
    m_title = titleOf(m_source);
    m_source = QString();
    // A fresh document has no layout yet, so filling it costs no layout work; the layout is
    // made once, for the whole page, when the width is set. (Text inserted into a document
    // already laid out is laid out again as it arrives, at a cost that grows far faster than
    // the text.)
    QTextDocument *doc = newDocument(this);
    doc->setDefaultFont(m_page.font);
    if (const std::optional<QString> text = plainBodyText(m_page.body)) {
        m_page.body = QString(); // the document takes its text now
        setPlainBodyText(doc, *text);
    } else {
        doc->setHtml(QStringLiteral("<html><body>") + m_page.body +
                     QStringLiteral("</body></html>"));
        m_page.body = QString();
    }
    // The previous page's document goes now rather than with the renderer.
    const std::unique_ptr<QTextDocument> previous(std::exchange(m_doc, doc));
    m_loading = false;
    m_hasPage = true;
    m_band = QPixmap();
    m_offset = 0;
    m_presentation.reset();
    relayout();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent ev(this, 0, oldText, plainText());
        QAccessible::updateAccessibility(&ev);
    }
    emit documentComplete();
}

int DisplayRenderer::documentHeight() const {
    return int(std::ceil(m_doc->size().height()));
}

int DisplayRenderer::maxOffset() const {
    if (!m_hasPage) return 0;
    return std::max(0, documentHeight() - viewport()->height());
}

void DisplayRenderer::relayout() {
    m_band = QPixmap();
    m_doc->setTextWidth(viewport()->width());
    if (!m_hasPage) return;
    const int maxOff = maxOffset();
    m_offset = std::clamp(m_offset, 0, maxOff);
    if (m_presentation) m_presentation = std::clamp(*m_presentation, 0, maxOff);
    QScrollBar *bar = verticalScrollBar();
    const QSignalBlocker block(bar);
    bar->setRange(0, maxOff);
    bar->setPageStep(std::max(1, viewport()->height()));
    bar->setSingleStep(std::max(1, QFontMetrics(m_page.font).lineSpacing()));
    bar->setValue(m_offset);
}

int DisplayRenderer::ScrollOffset() const {
    return m_hasPage ? m_offset : -1;
}

void DisplayRenderer::setOffset(int y) {
    if (!m_hasPage) return;
    y = std::clamp(y, 0, maxOffset());
    if (y == m_offset) return;
    m_offset = y;
    {
        const QSignalBlocker block(verticalScrollBar());
        verticalScrollBar()->setValue(y);
    }
    if (!m_presentation) requestFrame();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent ev(this, m_offset);
        QAccessible::updateAccessibility(&ev);
    }
    emit offsetChanged(m_offset);
}

void DisplayRenderer::setPresentation(int y) {
    if (!m_hasPage) return;
    y = std::clamp(y, 0, maxOffset());
    const bool moves = y != presentedOffset();
    m_presentation = y;
    if (moves) presentFrame();
}

void DisplayRenderer::clearPresentation() {
    if (!m_presentation) return;
    const bool moves = *m_presentation != m_offset;
    m_presentation.reset();
    if (moves) requestFrame();
}

int DisplayRenderer::presentedOffset() const {
    return m_hasPage ? m_presentation.value_or(m_offset) : -1;
}

int DisplayRenderer::lineHeight() const {
    return QFontMetrics(m_page.font).lineSpacing();
}

void DisplayRenderer::ScrollHome() {
    WaitLoaded();
    setOffset(0);
}

void DisplayRenderer::ScrollEnd() {
    WaitLoaded();
    setOffset(documentHeight());
}

void DisplayRenderer::ScrollToPoint(int, int y) {
    WaitLoaded();
    setOffset(y);
}

void DisplayRenderer::WaitLoaded() {
    // A page wanted now is completed now. Waiting in a nested loop for its queued call is
    // not enough: a loop nested in the delivery of an earlier queued call (the other
    // display's completion, say) need not deliver the later ones, and would wait for ever.
    if (m_loading) finishLoad(m_generation);
}

QString DisplayRenderer::plainText() const {
    return m_doc->toPlainText();
}

QTransform DisplayRenderer::documentToViewport() const {
    const qreal w = viewport()->width();
    const qreal y = std::max(0, presentedOffset());
    // A turned page is the whole page point-reflected: at the largest offset its first line
    // stands upside down at the bottom of the viewport.
    const qreal extent = std::max(documentHeight(), viewport()->height());
    const bool flipX = m_page.mirror != m_page.turn;
    return QTransform(flipX ? -1 : 1, 0, 0, m_page.turn ? -1 : 1, flipX ? w : 0,
                      m_page.turn ? extent - y : -y);
}

void DisplayRenderer::renderBand(int top) {
    // The band is three viewports high, so most frames of a scroll only copy it.
    const qreal dpr = viewport()->devicePixelRatioF();
    const QSize size(std::max(1, viewport()->width()), std::max(1, 3 * viewport()->height()));
    m_band = QPixmap(size * dpr);
    m_band.setDevicePixelRatio(dpr);
    m_band.fill(m_page.backgroundColor);
    m_bandTop = top;
    QPainter p(&m_band);
    p.translate(0, -top);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = palette();
    ctx.palette.setColor(QPalette::Text, m_page.textColor);
    ctx.clip = QRectF(0, top, size.width(), size.height());
    m_doc->documentLayout()->draw(&p, ctx);
}

void DisplayRenderer::paintEvent(QPaintEvent *event) {
    QPainter p(viewport());
    p.fillRect(event->rect(), m_page.backgroundColor);
    if (!m_hasPage) return;
    const QTransform t = documentToViewport();
    // The part of the document the viewport shows, in document coordinates.
    const QRect shown = t.inverted().mapRect(QRectF(viewport()->rect())).toAlignedRect();
    const int bandHeight = 3 * viewport()->height();
    if (m_band.isNull() || shown.top() < m_bandTop || shown.bottom() >= m_bandTop + bandHeight)
        renderBand(std::max(0, shown.top() - viewport()->height()));
    p.setClipRect(event->rect());
    p.setTransform(t);
    p.drawPixmap(QPointF(0, m_bandTop), m_band);
}

void DisplayRenderer::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    viewport()->update();
}

void DisplayRenderer::scrollContentsBy(int, int) {
    // The scroll bar moved (dragged, wheel, keys): it holds the new offset.
    if (!m_hasPage) return;
    setOffset(verticalScrollBar()->value());
}

void DisplayRenderer::keyPressEvent(QKeyEvent *event) {
    emit keyDown(virtualKeyCode(*event), event->modifiers());
    switch (event->key()) {
    case Qt::Key_Home:
        ScrollHome();
        break;
    case Qt::Key_End:
        ScrollEnd();
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        break;
    }
    // The view had the key; it does not travel on to the window around it.
    event->accept();
}

void DisplayRenderer::mousePressEvent(QMouseEvent *event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        emit clicked(event->button(), event->position().toPoint());
    event->accept();
}

void DisplayRenderer::mouseDoubleClickEvent(QMouseEvent *event) {
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

std::unique_ptr<QTextDocument> DisplayRenderer::printDocument() const {
    std::unique_ptr<QTextDocument> copy(m_doc->clone());
    copy->setDefaultFont(m_page.font);
    // Paper is white: text in the display's own colour would vanish, so it prints black.
    QList<QPair<int, int>> light;
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QBrush fg = f.charFormat().foreground();
            if (fg.style() != Qt::NoBrush && fg.color() == m_page.textColor)
                light.append({f.position(), f.length()});
        }
    }
    QTextCharFormat black;
    black.setForeground(Qt::black);
    for (const auto &[pos, len] : light) {
        QTextCursor c(copy.get());
        c.setPosition(pos);
        c.setPosition(pos + len, QTextCursor::KeepAnchor);
        c.mergeCharFormat(black);
    }
    return copy;
}

QString DisplayRenderer::pageTitle() const {
    return m_title;
}

} // namespace lorvane
