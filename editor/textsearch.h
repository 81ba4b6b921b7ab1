#pragma once
// The editor's line-by-line search: one hit per Find Next, the position kept between steps
// in the shared search state. No widget involved, so it runs and tests without a window.

#include <QString>
#include <QStringList>

namespace lorvane {

class RichText;

// Upper-cases a to z only; every other character, accented letters included, stays.
QString asciiUpper(QString text);

// Where the search continues: the line, the text searched for (empty while no search is
// under way) and the 1-based character in the line to continue from (0 = line start).
struct SearchState {
    int &searchline;
    QString &searchtext;
    int &searchpos;
    void reset();
};

struct SearchHit {
    int line = 0;   // index into the lines
    int column = 0; // 0-based character of the hit in that line
    int length = 0;
};

enum class SearchResult { Found, NotFound, Nothing };

// One Find Next over `lines`. A new search stores findText (upper-cased unless matchCase);
// a search under way keeps its stored text. NotFound means the search ran past the last line
// (the next step starts again at the top); Nothing means there was nothing to search.
SearchResult findNext(const QStringList &lines, const QString &findText, bool matchCase,
                      SearchState &state, SearchHit *hit);

// The document's lines as the control reports them, with the character position of each
// line's first character. An empty document has no lines.
struct DocumentLines {
    QStringList text;
    QList<int> start;
};
DocumentLines documentLines(const RichText &control);

} // namespace lorvane
