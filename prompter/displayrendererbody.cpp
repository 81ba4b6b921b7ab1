#include "displayrendererbody.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace lorvane {

namespace {

// "<br>" in any case at i.
bool brAt(QStringView s, qsizetype i) {
    return i + 3 < s.size() && (s[i + 1] == u'b' || s[i + 1] == u'B') &&
           (s[i + 2] == u'r' || s[i + 2] == u'R') && s[i + 3] == u'>';
}

// The characters the HTML reader collapses as white space.
bool collapses(QChar c) {
    return c.isSpace() && c != QChar::Nbsp && c != QChar::ParagraphSeparator;
}

// Characters taken as they are.
bool ordinary(QChar c) {
    return c != u'<' && c != u'&' && c.unicode() >= 0x20 && c != QChar::ParagraphSeparator &&
           !collapses(c);
}

// What the HTML reader makes of a character reference, asked of the reader itself once per
// name.
class References {
public:
    enum Kind { Decoded, Ampersand, Unsupported };
    struct Result {
        Kind kind = Unsupported;
        QString text;
    };

    // The reference that starts with the '&' at i: the reader takes up to nine characters up
    // to a ';' and, when they name nothing, keeps the '&' as text and reads on after it.
    Result at(QStringView s, qsizetype i, qsizetype &length) {
        length = 1;
        const qsizetype end = std::min(s.size(), i + 10);
        qsizetype semi = -1;
        for (qsizetype k = i + 1; k < end; ++k) {
            if (s[k].isSpace()) break;
            if (s[k] == u';') {
                semi = k;
                break;
            }
        }
        if (semi <= i + 1) return {Ampersand, {}};
        const QStringView name = s.mid(i + 1, semi - i - 1);
        for (QChar c : name)
            if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'#') return {Ampersand, {}};
        auto it = m_cache.constFind(name.toString());
        if (it == m_cache.constEnd()) it = m_cache.insert(name.toString(), decode(name));
        if (it->kind == Decoded) length = semi - i + 1;
        return *it;
    }

private:
    static Result decode(QStringView name) {
        QTextDocument probe;
        const QString text = u'x' + (u'&' + name.toString() + u';') + u'y';
        probe.setHtml(QStringLiteral("<html><body>") + text + QStringLiteral("</body></html>"));
        const QString got = probe.firstBlock().text();
        if (probe.blockCount() != 1 || got.size() < 3 || !got.startsWith(u'x') ||
            !got.endsWith(u'y'))
            return {Unsupported, {}};
        if (got == text) return {Ampersand, {}};
        return {Decoded, got.mid(1, got.size() - 2)};
    }

    QHash<QString, Result> m_cache;
};

// Collects the document's text: lines joined by line separators within a block, blocks by
// paragraph separators, white space collapsed as the HTML reader does it.
class BodyText {
public:
    explicit BodyText(qsizetype capacity) { m_text.reserve(capacity); }

    void put(QChar c) {
        if (collapses(c)) {
            if (m_dropSpace) return;
            c = u' ';
            m_dropSpace = true;
        } else {
            m_dropSpace = false;
        }
        m_text += c;
        // A very long line goes on in a block of its own after a blank, or hard.
        if ((lineLength() >= kBodyLineChars && c == u' ') ||
            (lineLength() >= 2 * kBodyLineChars && !c.isHighSurrogate()))
            blockBreak();
    }

    // Characters that are neither white space nor a line break.
    void putRun(QStringView run) {
        m_dropSpace = false;
        while (!run.isEmpty()) {
            qsizetype take = std::min(run.size(), 2 * kBodyLineChars - lineLength());
            if (take < run.size() && take > 1 && run[take - 1].isHighSurrogate()) --take;
            m_text += run.first(take);
            run = run.sliced(take);
            if (lineLength() >= 2 * kBodyLineChars) blockBreak();
        }
    }

    void lineBreak() {
        if (++m_blockBreaks >= kBodyBlockLines || m_text.size() - m_blockStart >= kBodyBlockChars) {
            // The end of the block breaks the line.
            m_text += QChar::ParagraphSeparator;
            m_blockStart = m_text.size();
            m_blockBreaks = 0;
        } else {
            m_text += QChar::LineSeparator;
        }
        m_lineStart = m_text.size();
        m_dropSpace = true;
    }

    QString take() { return std::move(m_text); }

private:
    qsizetype lineLength() const { return m_text.size() - m_lineStart; }

    void blockBreak() {
        m_text += QChar::ParagraphSeparator;
        m_blockStart = m_lineStart = m_text.size();
        m_blockBreaks = 0;
    }

    QString m_text;
    qsizetype m_blockStart = 0;
    qsizetype m_lineStart = 0;
    int m_blockBreaks = 0;
    bool m_dropSpace = true; // at the start of a line
};

} // namespace

std::optional<QString> plainBodyText(QStringView body) {
    References references;
    BodyText text(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'<') {
            if (!brAt(body, i)) return std::nullopt;
            text.lineBreak();
            i += 3;
        } else if (c == u'&') {
            qsizetype length = 1;
            const References::Result r = references.at(body, i, length);
            if (r.kind == References::Unsupported) return std::nullopt;
            if (r.kind == References::Ampersand) {
                text.put(c);
                continue;
            }
            for (QChar d : r.text)
                text.put(d);
            i += length - 1;
        } else if (c == QChar::ParagraphSeparator || (c.unicode() < 0x20 && !collapses(c))) {
            return std::nullopt; // characters the reader treats in ways of its own
        } else if (collapses(c)) {
            text.put(c);
        } else {
            // A run of ordinary characters at once.
            qsizetype end = i + 1;
            while (end < body.size() && ordinary(body[end]))
                ++end;
            text.putRun(body.sliced(i, end - i));
            i = end - 1;
        }
    }
    return text.take();
}

void setPlainBodyText(QTextDocument *doc, const QString &text) {
    if (text.isEmpty()) {
        doc->setHtml(QStringLiteral("<html><body></body></html>"));
        return;
    }
    // A body of one character, read by the reader, gives the formats of the block and the text.
    doc->setHtml(QStringLiteral("<html><body>x</body></html>"));
    QTextCursor cursor(doc);
    cursor.setPosition(1);
    const QTextCharFormat format = cursor.charFormat();
    cursor.setPosition(0, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.insertText(text, format);
}

} // namespace lorvane
