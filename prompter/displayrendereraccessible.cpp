// What assistive technology sees of a display: a read-only multi-line text holding the
// page's plain text, and the scroll position as a value from 0 to the largest offset.

#include "displayrenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace lorvane {

namespace {

// Presents a DisplayRenderer to assistive technology as read-only multi-line text and as a scroll
// value. Text queries read the renderer's plain text and document, while character geometry comes
// from the document layout and is mapped through documentToViewport, so it follows mirroring,
// turning and the presented offset. The value interface reads and sets the vertical scroll
// position through ScrollOffset, maxOffset and ScrollToPoint. Selections are never reported, and
// the caret is held here alone. installDisplayRendererAccessibility registers the factory that
// builds this wrapper, once per process.
class DisplayRendererAccessible : public QAccessibleWidget,
                                  public QAccessibleTextInterface,
                                  public QAccessibleValueInterface {
public:
    explicit DisplayRendererAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::EditableText) {}

    // The static cast holds because displayRendererFactory creates this wrapper only for objects
    // whose class name is lorvane::DisplayRenderer.
    DisplayRenderer *renderer() const { return static_cast<DisplayRenderer *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.focusable = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return renderer()->plainText();
        return QAccessibleWidget::text(t);
    }

    // Text: the page as it reads, without selections; the caret is only a reading position.
    void selection(int, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The stored caret is clamped on read as well, because a page loaded later may be shorter than
    // the one it was set on.
    int cursorPosition() const override { return std::min(m_cursor, characterCount()); }
    void setCursorPosition(int position) override {
        m_cursor = std::clamp(position, 0, characterCount());
    }
    QString text(int startOffset, int endOffset) const override {
        const QString all = renderer()->plainText();
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        // The end is clamped to at least the start, so a reversed range such as (5, 2) yields an
        // empty string rather than a negative length.
        endOffset = std::clamp(endOffset, startOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override {
        // The document counts a closing paragraph separator the plain text does not have.
        return std::max(0, renderer()->document()->characterCount() - 1);
    }

    // A position with no laid-out line gives an empty QRect; mapToGlobal only shifts the viewport
    // rectangle, so its size is kept.
    QRect characterRect(int offset) const override {
        const QRectF docRect = documentCharacterRect(offset);
        if (docRect.isNull()) return QRect();
        const QRect onViewport = renderer()->documentToViewport().mapRect(docRect).toAlignedRect();
        QWidget *vp = renderer()->viewport();
        return QRect(vp->mapToGlobal(onViewport.topLeft()), onViewport.size());
    }

    // The global point is taken back through viewport coordinates and the inverted transform to
    // document coordinates; ExactHit returns -1 when the point is on no character.
    int offsetAtPoint(const QPoint &point) const override {
        QWidget *vp = renderer()->viewport();
        const QPointF onDoc =
            renderer()->documentToViewport().inverted().map(QPointF(vp->mapFromGlobal(point)));
        return renderer()->document()->documentLayout()->hitTest(onDoc, Qt::ExactHit);
    }

    void scrollToSubstring(int startIndex, int) override {
        const QRectF r = documentCharacterRect(startIndex);
        if (r.isNull()) return;
        DisplayRenderer *d = renderer();
        if (!d->isTurned()) {
            d->ScrollToPoint(0, int(r.top()));
            return;
        }
        // On a turned page a document row y stands at the viewport's bottom at
        // offset extent - view height - y.
        const int viewH = d->viewport()->height();
        // Taking the larger of the document height and the view height makes a page shorter than
        // the view count as filling it. For example, extent 1000, view 400 and a character bottom
        // of 300 give offset 300.
        const int extent = std::max(int(std::ceil(d->document()->size().height())), viewH);
        d->ScrollToPoint(0, extent - viewH - int(r.bottom()));
    }

    // No formatting attributes are exposed, so every offset reports an empty range at itself.
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return QString();
    }

    // Value: the vertical scroll position.
    QVariant currentValue() const override { return std::max(0, renderer()->ScrollOffset()); }
    // The value is passed to ScrollToPoint as it comes, with no clamping here.
    void setCurrentValue(const QVariant &value) override {
        renderer()->ScrollToPoint(0, value.toInt());
    }
    QVariant maximumValue() const override { return renderer()->maxOffset(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The rectangle is in document coordinates, offset from the block's bounding rectangle. Taking
    // the smaller of the two cursor positions and the absolute width covers right-to-left text,
    // where x2 is less than x1. The width is at least 1, so a zero-width character still gives a
    // non-null rectangle.
    QRectF documentCharacterRect(int offset) const {
        QTextDocument *doc = renderer()->document();
        const QTextBlock block = doc->findBlock(offset);
        if (!block.isValid() || !block.layout()) return QRectF();
        const int rel = offset - block.position();
        const QTextLine line = block.layout()->lineForTextPosition(rel);
        if (!line.isValid()) return QRectF();
        const QRectF blockRect = doc->documentLayout()->blockBoundingRect(block);
        const qreal x1 = line.cursorToX(rel);
        const qreal x2 = line.cursorToX(rel + 1);
        return QRectF(blockRect.left() + std::min(x1, x2), blockRect.top() + line.y(),
                      std::max<qreal>(1, std::abs(x2 - x1)), line.height());
    }

    // A reading position only; nothing in the renderer reads or moves it.
    int m_cursor = 0;
};

// Returning nullptr for any other class lets Qt fall back to its other factories.
QAccessibleInterface *displayRendererFactory(const QString &className, QObject *object) {
    if (className == QLatin1String("lorvane::DisplayRenderer") && object && object->isWidgetType())
        return new DisplayRendererAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

// The static flag keeps repeated calls from installing the factory more than once.
void installDisplayRendererAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(displayRendererFactory);
}

} // namespace lorvane
