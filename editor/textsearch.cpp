#include "textsearch.h"

#include "richtext.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace lorvane {

QString asciiUpper(QString text) {
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return text;
}

void SearchState::reset() {
    searchline = 0;
    searchtext.clear();
    searchpos = 0;
}

SearchResult findNext(const QStringList &lines, const QString &findText, bool matchCase,
                      SearchState &state, SearchHit *hit) {
    const int count = int(lines.size());
    // Past the end: start again at the top. The line count can also shrink under a search
    // without a change of the text (word wrap switched off), so anything beyond wraps too.
    if (state.searchline >= count) state.searchline = 0;
    if (state.searchtext.isEmpty()) state.searchtext = matchCase ? findText : asciiUpper(findText);
    if (state.searchline >= count || state.searchtext.isEmpty()) return SearchResult::Nothing;

    for (;;) {
        const int from = std::max(state.searchpos, 1); // 1-based start in the line
        const QString line = lines.at(state.searchline);
        QString segment = line.mid(from - 1);
        // Match case is read anew at each step; the stored text keeps its first form.
        if (!matchCase) segment = asciiUpper(segment);
        const qsizetype p = segment.indexOf(state.searchtext);
        if (p >= 0) {
            const int k = from + int(p); // 1-based position of the hit in the line
            if (hit) *hit = {state.searchline, k - 1, int(state.searchtext.size())};
            // The next step starts one character into this hit, so overlapping hits count.
            state.searchpos = k + 1;
            return SearchResult::Found;
        }
        if (state.searchline >= count - 1) {
            state.searchline = count;
            state.searchpos = 0;
            state.searchtext.clear();
            return SearchResult::NotFound;
        }
        ++state.searchline;
        state.searchpos = 0;
    }
}

DocumentLines documentLines(const RichText &control) {
    DocumentLines out;
    QTextDocument *doc = control.document();
    if (doc->isEmpty()) return out;
    const auto add = [&out](const QString &text, int start) {
        out.text.append(text);
        out.start.append(start);
    };
    // Each paragraph's pieces: its displayed lines with word wrap, else its hard line breaks.
    const bool wrap = control.wordWrap();
    if (wrap) doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        const QTextLayout *layout = b.layout();
        if (wrap && layout && layout->lineCount() > 0) {
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                QString s = text.mid(line.textStart(), line.textLength());
                if (s.endsWith(QChar::LineSeparator)) s.chop(1);
                add(s, b.position() + line.textStart());
            }
            continue;
        }
        int offset = 0;
        for (const QString &piece : text.split(QChar::LineSeparator)) {
            add(piece, b.position() + offset);
            offset += int(piece.size()) + 1;
        }
    }
    return out;
}

} // namespace lorvane
