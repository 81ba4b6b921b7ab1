#pragma once
// The rich text control: a QTextEdit with the operations the loaders, the converter and the
// quick editor use. Positions count UTF-16 units with one for each paragraph break, as in
// SelText (paragraphs joined by a single CR, \line breaks read as a vertical tab).

#include "rtfreader.h"

#include <QColor>
#include <QTextEdit>

#include <functional>

namespace lorvane {

class RichText;

enum class Alignment { Left, Right, Center, Justify };

// One set of character attributes as the control reports them: the face name, the size in
// whole points and the colour resolved (automatic colour = the window-text colour).
struct CharAttributes {
    QString name;
    int size = 0;
    QColor color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int pitch = 0;   // 0 default, 1 fixed, 2 variable
    int charset = 0; // RTF/Windows character set number
    bool operator==(const CharAttributes &) const = default;
};

// Character attributes of the selection (or insertion point) or of the default format.
// Each setter changes that one attribute only.
class TextAttributes {
public:
    CharAttributes get() const;
    void assign(const CharAttributes &a);

    QString name() const { return get().name; }
    int size() const { return get().size; }
    QColor color() const { return get().color; }
    bool bold() const { return get().bold; }
    bool italic() const { return get().italic; }
    bool underline() const { return get().underline; }
    bool strikeOut() const { return get().strikeOut; }
    int pitch() const { return get().pitch; }
    int charset() const { return get().charset; }

    void setName(const QString &name);
    void setSize(int points);
    // An invalid colour makes the text take the automatic colour.
    void setColor(const QColor &color);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setStrikeOut(bool on);
    void setPitch(int pitch);
    void setCharset(int charset);

private:
    friend class RichText;
    TextAttributes(RichText *re, bool defaults) : m_re(re), m_defaults(defaults) {}
    void merge(const QTextCharFormat &f);

    RichText *m_re;
    bool m_defaults;
};

// Paragraph attributes at the caret (writes apply to every paragraph of the selection).
class ParaAttributes {
public:
    Alignment alignment() const;
    void setAlignment(Alignment a);
    Numbering numbering() const;
    void setNumbering(Numbering n);

private:
    friend class RichText;
    explicit ParaAttributes(RichText *re) : m_re(re) {}
    RichText *m_re;
};

class RichText : public QTextEdit {
    Q_OBJECT
public:
    explicit RichText(QWidget *parent = nullptr);

    // Notifications, also for changes made by code. Copy and clear them to detach.
    std::function<void()> OnChange;
    std::function<void()> OnSelectionChange;

    bool plainTextMode() const { return m_plainText; }
    void setPlainTextMode(bool plain) { m_plainText = plain; }

    // Loads replace the whole content; failures throw lorvane::Error.
    void LoadFromFile(const QString &path);
    void LoadFromData(const QByteArray &data);
    void SaveToFile(const QString &path);
    QByteArray SaveToData() const;

    // One entry per paragraph (and \line break) without word wrap, per displayed line with it;
    // none for a control without text.
    QStringList Lines() const;
    // Replaces the content; the new text takes the default format.
    void SetLines(const QStringList &lines);
    void Clear();

    bool wordWrap() const;
    void setWordWrap(bool on);

    // The control's whole (default) font.
    QFont Font() const;
    void SetFont(const QFont &font);
    QColor FontColor() const { return DefAttributes().color(); }
    void SetFontColor(const QColor &color) { DefAttributes().setColor(color); }

    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int length);
    void SelectAll();
    QString SelText() const;
    void SetSelText(const QString &text);

    TextAttributes SelAttributes() { return TextAttributes(this, false); }
    TextAttributes DefAttributes() const {
        return TextAttributes(const_cast<RichText *>(this), true);
    }
    ParaAttributes Paragraph() { return ParaAttributes(this); }

    void BeginUpdate();
    void EndUpdate();

    // Position of the first match in [start, end) searching downwards, or -1; end < 0 means
    // the end of the text.
    int FindText(const QString &text, int start, int end, bool matchCase,
                 bool wholeWord = false) const;

    void Undo() { undo(); }
    void Redo() { redo(); }
    void Cut() { cut(); }
    void Copy() { copy(); }
    void Paste() { paste(); }
    void ClearSelection();

    // Reading the document by runs (the converter): the whole text as SelText reads it, the
    // attributes a format stands for, and a paragraph's alignment and numbering.
    QString Text() const;
    CharAttributes attributesOf(const QTextCharFormat &f) const;
    static Alignment alignmentOf(const QTextBlock &block);
    static Numbering numberingOf(const QTextBlock &block);
    // The window-text colour that the automatic colour reads as.
    static QColor windowTextColor();

private:
    friend class TextAttributes;
    friend class ParaAttributes;

    void loadPlain(const QString &text);
    void applyDefaults();
    void selectionMaybeChanged();

    bool m_plainText = false;
    QTextCharFormat m_def;
    int m_updateDepth = 0;
    int m_lastSelStart = -1;
    int m_lastSelEnd = -1;
};

} // namespace lorvane
