/*
 * Implements the rich text control on QTextEdit: it loads and saves whole files or byte buffers as
 * RTF (through readRtf and writeRtf) or as plain text, reads the text back as lines, and offers
 * selection, search and attribute access in which text and positions follow SelText's conventions.
 * The control keeps a default character format, m_def. TextAttributes in default mode edits it,
 * and applyDefaults pushes it into the document's default font, the palette's text colour and, for
 * an empty document, the current format. TextAttributes and ParaAttributes only hold a pointer to
 * the control: getters read formats fresh, and setters build a partial format and merge it, so one
 * attribute changes at a time. Changes reach callers through OnChange and OnSelectionChange; the
 * second is filtered so it fires only when the selection bounds move.
 */
#include "richtext.h"

#include "error.h"
#include "linelist.h"
#include "rtfwriter.h"
#include "textdecode.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>

namespace lorvane {

namespace {

// Builds messages such as `Cannot open file "dir/a.rtf". No such file`, with the path in the
// platform's own separators.
QString fileError(const QString &what, const QString &path, const QString &why) {
    return QStringLiteral("%1 \"%2\". %3").arg(what, QDir::toNativeSeparators(path), why);
}

// Only families and a positive size are copied over QFont's defaults, so a format without them
// leaves those parts of the font untouched. Any weight above Medium counts as bold: DemiBold (600)
// is bold, Medium (500) is not.
QFont fontOf(const QTextCharFormat &f) {
    QFont font;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) font.setFamilies(families);
    if (f.fontPointSize() > 0) font.setPointSizeF(f.fontPointSize());
    font.setBold(f.fontWeight() > QFont::Medium);
    font.setItalic(f.fontItalic());
    font.setUnderline(f.fontUnderline());
    font.setStrikeOut(f.fontStrikeOut());
    return font;
}

// The inverse of fontOf. A font sized in pixels is converted at 96 pixels per inch, so 16 px
// becomes 16 * 72 / 96 = 12 pt. A font with neither size leaves the format's size unset.
QTextCharFormat formatOf(const QFont &font) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{font.family()});
    if (font.pointSizeF() > 0)
        f.setFontPointSize(font.pointSizeF());
    else if (font.pixelSize() > 0)
        f.setFontPointSize(font.pixelSize() * 72.0 / 96.0);
    f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.italic());
    f.setFontUnderline(font.underline());
    f.setFontStrikeOut(font.strikeOut());
    return f;
}

// The text as SelText reads it: paragraphs joined by CR, \line breaks as vertical tab.
QString controlText(QString s) {
    // Each separator is replaced by exactly one character, so lengths and positions stay the same
    // as in the document's selectedText.
    for (QChar &c : s) {
        if (c == QChar::ParagraphSeparator)
            c = QLatin1Char('\r');
        else if (c == QChar::LineSeparator)
            c = QLatin1Char('\v');
    }
    return s;
}

} // namespace

// --- TextAttributes --------------------------------------------------------------------

CharAttributes TextAttributes::get() const {
    // In default mode the answer comes from m_def, not from any text. Without a selection it is
    // the format that typing would use.
    if (m_defaults) return m_re->attributesOf(m_re->m_def);
    const QTextCursor c = m_re->textCursor();
    if (!c.hasSelection()) return m_re->attributesOf(m_re->currentCharFormat());
    QTextCursor first(m_re->document());
    // charFormat reports the character before the cursor position, so start + 1 reads the first
    // selected character. A selection over 5..9 reads the character at 5.
    first.setPosition(c.selectionStart() + 1);
    return m_re->attributesOf(first.charFormat());
}

// The merged format carries only the properties the caller set, so the other attributes stay as
// they were. In selection mode, mergeCurrentCharFormat applies it to the selected text, or to the
// insertion format when nothing is selected.
void TextAttributes::merge(const QTextCharFormat &f) {
    if (m_defaults) {
        m_re->m_def.merge(f);
        m_re->applyDefaults();
    } else {
        m_re->mergeCurrentCharFormat(f);
    }
}

// Every attribute is set in one merge. The colour is applied separately through setColor, because
// an invalid colour has to remove the foreground property, which a merge cannot do.
void TextAttributes::assign(const CharAttributes &a) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{a.name});
    f.setFontPointSize(a.size);
    f.setFontWeight(a.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(a.italic);
    f.setFontUnderline(a.underline);
    f.setFontStrikeOut(a.strikeOut);
    f.setProperty(kPitchProperty, a.pitch);
    f.setProperty(kCharsetProperty, a.charset);
    merge(f);
    setColor(a.color);
}

void TextAttributes::setName(const QString &name) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{name});
    merge(f);
}

void TextAttributes::setSize(int points) {
    QTextCharFormat f;
    // Out-of-range sizes are pinned, not rejected: 0 becomes 1, and 2000 becomes 1638.
    f.setFontPointSize(std::clamp(points, 1, 1638));
    merge(f);
}

void TextAttributes::setColor(const QColor &color) {
    if (color.isValid()) {
        QTextCharFormat f;
        f.setForeground(color);
        merge(f);
        return;
    }
    // Back to the automatic colour: the foreground property has to go, which a merge
    // cannot do.
    if (m_defaults) {
        // The default format loses its colour, and applyDefaults then gives the palette text the
        // window-text colour again.
        m_re->m_def.clearForeground();
        m_re->applyDefaults();
        return;
    }
    QTextCursor c = m_re->textCursor();
    if (!c.hasSelection()) {
        // Without a selection, only the insertion format loses its colour.
        QTextCharFormat f = m_re->currentCharFormat();
        f.clearForeground();
        m_re->setCurrentCharFormat(f);
        return;
    }
    // The loop walks the selection one fragment at a time and writes each fragment's own format
    // back without the foreground. setCharFormat replaces whole formats, so a single write would
    // give every character the first fragment's font and style.
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    QTextCursor w(m_re->document());
    // The edit block makes the whole recolouring a single undo step.
    w.beginEditBlock();
    for (int pos = start; pos < end;) {
        // As in get, position pos + 1 reads the character at pos.
        w.setPosition(pos + 1);
        QTextCharFormat f = w.charFormat();
        // Extend over the characters of the same format.
        int next = pos + 1;
        QTextBlock b = m_re->document()->findBlock(pos);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.contains(pos)) {
                next = std::min(end, fr.position() + fr.length());
                break;
            }
        }
        f.clearForeground();
        w.setPosition(pos);
        w.setPosition(next, QTextCursor::KeepAnchor);
        w.setCharFormat(f);
        pos = next;
    }
    w.endEditBlock();
}

void TextAttributes::setBold(bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    merge(f);
}

void TextAttributes::setItalic(bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    merge(f);
}

void TextAttributes::setUnderline(bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    merge(f);
}

void TextAttributes::setStrikeOut(bool on) {
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    merge(f);
}

void TextAttributes::setPitch(int pitch) {
    QTextCharFormat f;
    // The pitch is stored as a custom format property and pinned to 0..2; the charset below is
    // pinned to 0..255.
    f.setProperty(kPitchProperty, std::clamp(pitch, 0, 2));
    merge(f);
}

void TextAttributes::setCharset(int charset) {
    QTextCharFormat f;
    f.setProperty(kCharsetProperty, std::clamp(charset, 0, 255));
    merge(f);
}

// --- ParaAttributes --------------------------------------------------------------------

Alignment ParaAttributes::alignment() const {
    // Only the paragraph holding the caret (the cursor position) is read, even when the selection
    // covers several paragraphs.
    return RichText::alignmentOf(m_re->textCursor().block());
}

// QTextEdit::setAlignment sets the alignment of every paragraph the selection touches.
void ParaAttributes::setAlignment(Alignment a) {
    switch (a) {
    case Alignment::Left:
        m_re->setAlignment(Qt::AlignLeft);
        break;
    case Alignment::Right:
        m_re->setAlignment(Qt::AlignRight);
        break;
    case Alignment::Center:
        m_re->setAlignment(Qt::AlignHCenter);
        break;
    case Alignment::Justify:
        m_re->setAlignment(Qt::AlignJustify);
        break;
    }
}

Numbering ParaAttributes::numbering() const {
    return RichText::numberingOf(m_re->textCursor().block());
}

void ParaAttributes::setNumbering(Numbering n) {
    // Every paragraph from the selection's first block to its last is first taken out of whatever
    // list holds it. Only then is a single new list built from the cursor, so switching from
    // bullets to numbers replaces the old list instead of nesting inside it.
    QTextCursor c = m_re->textCursor();
    QTextDocument *doc = m_re->document();
    c.beginEditBlock();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        if (QTextList *l = b.textList()) {
            l->remove(b);
            QTextBlockFormat bf = b.blockFormat();
            // The indent goes back to 0, so the paragraph returns to the margin before any new
            // list is built.
            bf.setIndent(0);
            QTextCursor(b).setBlockFormat(bf);
        }
        // The last block is found before the loop starts. Taking blocks out of lists removes no
        // blocks, so the comparison still holds.
        if (b == last) break;
    }
    if (n != Numbering::None) {
        QTextListFormat lf;
        lf.setStyle(n == Numbering::Bullet ? QTextListFormat::ListDisc
                                           : QTextListFormat::ListDecimal);
        lf.setIndent(1);
        c.createList(lf);
    }
    c.endEditBlock();
}

// --- RichText --------------------------------------------------------------------------

RichText::RichText(QWidget *parent) : QTextEdit(parent) {
    // The default format starts from the widget's own font, and the constructor then applies it to
    // the document and the palette.
    m_def = formatOf(font());
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (OnChange) OnChange();
    });
    // Both signals go to the same filter, which compares the selection bounds, so a caret move
    // that also changes the selection reaches OnSelectionChange only once.
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichText::selectionMaybeChanged);
    connect(this, &QTextEdit::selectionChanged, this, &RichText::selectionMaybeChanged);
    applyDefaults();
}

// The colour comes from the application palette and not from the widget's, because applyDefaults
// overwrites the widget palette's Text colour.
QColor RichText::windowTextColor() {
    return QGuiApplication::palette().color(QPalette::WindowText);
}

void RichText::applyDefaults() {
    document()->setDefaultFont(fontOf(m_def));
    QPalette p = palette();
    // A default format without a foreground brush means the automatic colour, shown here as the
    // window-text colour.
    p.setColor(QPalette::Text, m_def.foreground().style() != Qt::NoBrush
                                   ? m_def.foreground().color()
                                   : windowTextColor());
    setPalette(p);
    // Only an empty document takes the defaults as its current format; existing text keeps its own
    // formats.
    if (document()->isEmpty()) setCurrentCharFormat(m_def);
}

// Both bounds start at -1, so the first call always reports a change.
void RichText::selectionMaybeChanged() {
    const QTextCursor c = textCursor();
    if (c.selectionStart() == m_lastSelStart && c.selectionEnd() == m_lastSelEnd) return;
    m_lastSelStart = c.selectionStart();
    m_lastSelEnd = c.selectionEnd();
    if (OnSelectionChange) OnSelectionChange();
}

void RichText::LoadFromFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(fileError(QStringLiteral("Cannot open file"), path, f.errorString()));
    const QByteArray data = f.readAll();
    // readAll returns what it could read, so a read error shows only in the file's error state.
    if (f.error() != QFileDevice::NoError)
        throw Error(fileError(QStringLiteral("Cannot read file"), path, f.errorString()));
    f.close();
    try {
        LoadFromData(data);
    } catch (const Error &e) {
        // The loader's message is wrapped with the path, and the inner error is passed along.
        throw Error(fileError(QStringLiteral("Cannot load file"), path, e.message()), e.inner());
    }
}

void RichText::LoadFromData(const QByteArray &data) {
    QTextDocument *doc = document();
    // The caller's undo setting is restored after the load, and loading itself never becomes an
    // undoable step.
    const bool undo = doc->isUndoRedoEnabled();
    // Plain-text mode takes the text path even for data that starts like RTF.
    if (!m_plainText && looksLikeRtf(data)) {
        // Read into a fresh document and hand that to the editor: a document replaced as a
        // whole is laid out lazily, while one rebuilt in place is laid out at once.
        auto *fresh = new QTextDocument(this);
        // The new document takes over the current default font, so text without an explicit font
        // looks the same as before the load.
        fresh->setDefaultFont(doc->defaultFont());
        fresh->setUndoRedoEnabled(false);
        readRtf(data, fresh);
        fresh->setUndoRedoEnabled(undo);
        setDocument(fresh); // deletes the old document when this control owned it
        // The new document has to get the default font, the colour and, if it is empty, the
        // current format again.
        applyDefaults();
        moveCursor(QTextCursor::Start);
        // OnChange is raised by hand because the text was built in a document that was not yet
        // attached to the control.
        if (OnChange) OnChange();
        return;
    }
    const QString text = decodeText(data);
    // Text never holds NUL characters; data that does is neither RTF nor text.
    if (text.contains(QChar(0)))
        throw Error(QStringLiteral("The data is neither rich text (RTF) nor plain text."));
    doc->setUndoRedoEnabled(false);
    SetLines(splitLines(text));
    doc->setUndoRedoEnabled(undo);
}

// In plain mode each \line break inside a paragraph becomes a line of its own: a paragraph "a"
// LINE "b" saves as the two lines "a" and "b", which joinLines then joins and which are encoded as
// UTF-8.
QByteArray RichText::SaveToData() const {
    if (!m_plainText) return writeRtf(document());
    QStringList paragraphs;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        paragraphs += b.text().split(QChar::LineSeparator);
    return joinLines(paragraphs).toUtf8();
}

void RichText::SaveToFile(const QString &path) {
    // The data is built before the file is opened, so an exception while serializing touches no
    // file. QSaveFile writes to a temporary file and discards it unless commit succeeds.
    const QByteArray data = SaveToData();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Error(fileError(QStringLiteral("Cannot create file"), path, f.errorString()));
    // A short write counts as failure just as a failed commit does.
    if (f.write(data) != data.size() || !f.commit())
        throw Error(fileError(QStringLiteral("Cannot write file"), path, f.errorString()));
}

QStringList RichText::Lines() const {
    QStringList out;
    QTextDocument *doc = document();
    // The document keeps one empty paragraph even without text; that is no line.
    if (doc->isEmpty()) return out;
    // Without wrapping, a paragraph "a" LINE "b" gives the two entries "a" and "b".
    if (!wordWrap()) {
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            out += b.text().split(QChar::LineSeparator);
        return out;
    }
    // Lay the whole document out, then read its displayed lines.
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        const QString text = b.text();
        // A block with no layout lines falls back to splitting at \line breaks, as in the
        // unwrapped case.
        if (!layout || layout->lineCount() == 0) {
            out += text.split(QChar::LineSeparator);
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // A displayed line that ends at a \line break includes the separator character, which
            // is chopped off.
            QString s = text.mid(line.textStart(), line.textLength());
            if (s.endsWith(QChar::LineSeparator)) s.chop(1);
            out.append(s);
        }
    }
    return out;
}

void RichText::SetLines(const QStringList &lines) {
    // Replacing the whole content is not an edit that can be undone.
    QTextDocument *doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    QTextCursor c(doc);
    c.beginEditBlock();
    // The block format also carries the defaults, so empty paragraphs use the default size and
    // font.
    c.setBlockCharFormat(m_def);
    // insertText turns each '\n' into a paragraph break. A vertical tab inside a line becomes a
    // \line break, the reverse of controlText: ["a", "b\vc"] gives two paragraphs, the second with
    // a line break. An empty list gives one empty paragraph.
    QString text = lines.join(QLatin1Char('\n'));
    text.replace(QLatin1Char('\v'), QChar::LineSeparator);
    c.insertText(text, m_def);
    c.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    // Typing after a replace continues in the default format.
    setCurrentCharFormat(m_def);
    moveCursor(QTextCursor::Start);
}

void RichText::Clear() {
    document()->clear();
    // After clearing, typing continues in the default format rather than in whatever format the
    // cleared text had.
    setCurrentCharFormat(m_def);
}

bool RichText::wordWrap() const {
    // Wrapping is either off or at the widget width; setWordWrap chooses between those two modes
    // only.
    return lineWrapMode() != QTextEdit::NoWrap;
}

void RichText::setWordWrap(bool on) {
    setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

QFont RichText::Font() const {
    // The font comes from the default format, not from the widget, so it follows SetFont and
    // DefAttributes changes.
    return fontOf(m_def);
}

void RichText::SetFont(const QFont &font) {
    // A merge keeps the parts of m_def that formatOf does not set, such as the colour and the
    // pitch and charset properties.
    m_def.merge(formatOf(font));
    applyDefaults();
}

int RichText::SelStart() const {
    return textCursor().selectionStart();
}

void RichText::SetSelStart(int pos) {
    QTextCursor c = textCursor();
    // characterCount includes the final paragraph separator, so the last valid position is
    // characterCount - 1. For the text "abc" the count is 4, so positions are pinned to 0..3.
    // Setting the start drops any selection.
    c.setPosition(std::clamp(pos, 0, document()->characterCount() - 1));
    setTextCursor(c);
}

int RichText::SelLength() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichText::SetSelLength(int length) {
    QTextCursor c = textCursor();
    // The selection is anchored at its start, so a negative length selects backwards from it. The
    // far end is pinned like SetSelStart's position.
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(std::clamp(start + length, 0, document()->characterCount() - 1),
                  QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichText::SelectAll() {
    selectAll();
}

QString RichText::SelText() const {
    return controlText(textCursor().selectedText());
}

void RichText::SetSelText(const QString &text) {
    QString t = text;
    // CRLF pairs are collapsed first, so "a\r\nb" gives one break and not two. Each remaining lone
    // CR is then also a paragraph break.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\v'), QChar::LineSeparator);
    QTextCursor c = textCursor();
    // insertText replaces the selected text, and the text inserted takes the cursor's current
    // character format.
    c.insertText(t);
    setTextCursor(c);
}

void RichText::ClearSelection() {
    QTextCursor c = textCursor();
    // Deletes the selected text; with nothing selected the text stays as it is.
    c.removeSelectedText();
    setTextCursor(c);
}

void RichText::BeginUpdate() {
    // Calls nest: only the outermost pair turns viewport painting off and on again.
    if (m_updateDepth++ == 0) viewport()->setUpdatesEnabled(false);
}

void RichText::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the counter never goes below
    // zero.
    if (m_updateDepth == 0) return;
    if (--m_updateDepth == 0) {
        viewport()->setUpdatesEnabled(true);
        // Turning updates back on does not repaint the text changed in between, so a single
        // explicit repaint follows.
        viewport()->update();
    }
}

int RichText::FindText(const QString &text, int start, int end, bool matchCase,
                       bool wholeWord) const {
    // An empty search text never matches.
    if (text.isEmpty()) return -1;
    QTextDocument::FindFlags flags;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord) flags |= QTextDocument::FindWholeWords;
    // A negative start is treated as the beginning of the text.
    const QTextCursor found = document()->find(text, std::max(0, start), flags);
    // A match that ends past end counts as no match at all, even when it starts before end.
    if (found.isNull() || (end >= 0 && found.selectionEnd() > end)) return -1;
    return found.selectionStart();
}

QString RichText::Text() const {
    QString out;
    out.reserve(document()->characterCount());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        // Paragraphs are joined by a single CR; controlText then turns the \line breaks inside
        // them into vertical tabs.
        if (b != document()->begin()) out += QLatin1Char('\r');
        out += b.text();
    }
    return controlText(std::move(out));
}

CharAttributes RichText::attributesOf(const QTextCharFormat &f) const {
    CharAttributes a;
    const QStringList families = f.fontFamilies().toStringList();
    // Properties the format does not set are taken from the control's defaults: the first family
    // and the point size.
    a.name = !families.isEmpty() ? families.first() : m_def.fontFamilies().toStringList().value(0);
    const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : m_def.fontPointSize();
    // Sizes are rounded to whole points, so 10.5 pt reports as 11.
    a.size = qRound(pt);
    a.color = f.foreground().style() != Qt::NoBrush ? f.foreground().color() : windowTextColor();
    a.bold = f.fontWeight() > QFont::Medium;
    a.italic = f.fontItalic();
    a.underline = f.fontUnderline();
    a.strikeOut = f.fontStrikeOut();
    // intProperty gives 0 when the property is missing, which for the pitch is the default pitch.
    a.pitch = f.intProperty(kPitchProperty);
    a.charset = f.intProperty(kCharsetProperty);
    return a;
}

Alignment RichText::alignmentOf(const QTextBlock &block) {
    // Only the horizontal bits count, and centre is tested first. Any alignment outside the three
    // tested reports as Left.
    const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) return Alignment::Center;
    if (a & Qt::AlignRight) return Alignment::Right;
    if (a & Qt::AlignJustify) return Alignment::Justify;
    return Alignment::Left;
}

Numbering RichText::numberingOf(const QTextBlock &block) {
    return blockNumbering(block);
}

} // namespace lorvane
