#pragma once
// The special-character conversion between script text and display-page text, and the
// adaptation of converted rich-script lines to the page's line convention.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lorvane {

enum class ConvertDirection {
    Forward, // script form (field 3) becomes display form (field 2)
    Reverse  // display form (field 2) becomes script form (field 3)
};

// Called with the index of the table line about to be applied and the table's length.
using ConvertProgress = std::function<void(int pos, int max)>;

// Applies the table's rules to lines, in place, and returns lines. Rules run in table order,
// each over the text the earlier ones left; each replaces every exact, case-sensitive
// occurrence of its pattern from left to right without overlap, and never searches its own
// replacement again; an empty pattern changes nothing. With a non-empty table the lines come
// back split at every CR LF, CR or LF they hold; with an empty table they are left alone.
QStringList &convertChars(ConvertDirection direction, QStringList &lines, const QStringList &table,
                          const ConvertProgress &progress = {});

// Takes the "<BR>" that the rich-text converter puts at the start of every line after the
// first off again; a line that is nothing but "<BR>" becomes a line holding CR LF.
void choploader(QStringList &lines);

// The table file's lines: decoded by byte-order mark, else UTF-8, else Windows-1252; split
// at CR LF, CR or LF. Nothing for a file that cannot be read or is not text.
std::optional<QStringList> loadSpecialChars(const QString &path);

} // namespace lorvane
