#include "specialchars.h"

#include "awkparser.h"
#include "linelist.h"
#include "textdecode.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lorvane {

namespace {

// The UTF-16 code units that may occur in the text: every unit that does is in the set, and
// some that no longer do may still be. A pattern with a unit outside the set cannot match, so
// its rule is skipped without reading the whole text again; a table mostly holds rules for
// characters a given script never uses.
class UnitSet {
public:
    explicit UnitSet(QStringView text) : bits_(65536 / 64) { add(text); }
    void add(QStringView text) {
        for (QChar c : text)
            bits_[c.unicode() >> 6] |= std::uint64_t(1) << (c.unicode() & 63);
    }
    bool mayContain(QStringView pattern) const {
        return std::all_of(pattern.begin(), pattern.end(), [this](QChar c) {
            return bits_[c.unicode() >> 6] & (std::uint64_t(1) << (c.unicode() & 63));
        });
    }

private:
    std::vector<std::uint64_t> bits_;
};

// Every occurrence of pattern (not empty) replaced, scanning left to right without overlap and
// without searching the replacement again. The new text is written in one pass into scratch,
// which then swaps with text: the two buffers are reused from rule to rule, because fresh
// memory for a whole script on every rule costs more than the copying itself. (QString::replace
// measured about ten times slower than this on whole scripts.)
bool replaceAll(QString &text, QString &scratch, const QString &pattern,
                const QString &replacement) {
    const QStringView source(text);
    qsizetype at = source.indexOf(pattern);
    if (at < 0) return false;
    qsizetype matches = 0;
    for (qsizetype i = at; i >= 0; i = source.indexOf(pattern, i + pattern.size()))
        ++matches;

    const qsizetype needed = text.size() + matches * (replacement.size() - pattern.size());
    scratch.resize(0); // keeps the buffer
    if (scratch.capacity() < needed)
        scratch.reserve(needed + needed / 2); // room for the growth of later rules
    qsizetype from = 0;
    while (at >= 0) {
        scratch += source.mid(from, at - from);
        scratch += replacement;
        from = at + pattern.size();
        at = source.indexOf(pattern, from);
    }
    scratch += source.mid(from);
    text.swap(scratch);
    return true;
}

} // namespace

QStringList &convertChars(ConvertDirection direction, QStringList &lines, const QStringList &table,
                          const ConvertProgress &progress) {
    if (table.isEmpty()) return lines;

    const int patternField = direction == ConvertDirection::Forward ? 3 : 2;
    const int replacementField = direction == ConvertDirection::Forward ? 2 : 3;
    const int max = int(table.size());

    // No field holds a line break, so once every break in the text is a CR LF no rule can
    // make, move or remove one, and joining and splitting around each rule changes nothing.
    // The text is therefore joined once and split once. The first rule still runs on the text
    // as joined: a lone CR or LF inside an entry is only turned into CR LF by the split after
    // it, and a rule that deletes the text between a lone CR and a lone LF makes one break of
    // the two there.
    QString text = joinLines(lines);
    bool breaksNormal = std::none_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'));
    });
    UnitSet units(text);
    QString scratch;
    TAwkParser parser;
    parser.Separator = QStringLiteral("\t");
    for (int k = 0; k < max; ++k) {
        if (progress) progress(k, max);
        parser.SplitLine(table.at(k));
        const QString pattern = parser.FieldText(patternField);
        if (!pattern.isEmpty() && units.mayContain(pattern)) {
            const QString replacement = parser.FieldText(replacementField);
            if (replaceAll(text, scratch, pattern, replacement)) units.add(replacement);
        }
        if (!breaksNormal) {
            text = joinLines(splitLines(text));
            breaksNormal = true;
        }
    }
    lines = splitLines(text);
    return lines;
}

void choploader(QStringList &lines) {
    const QString br = QStringLiteral("<BR>");
    for (QString &line : lines) {
        if (line == br)
            line = QStringLiteral("\r\n");
        else if (line.startsWith(br))
            line.remove(0, br.size());
    }
}

std::optional<QStringList> loadSpecialChars(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    const QString text = decodeText(data);
    // A table is text: a NUL means a damaged or foreign file, whose "rules" would only
    // garble the script.
    if (text.contains(QChar(0))) return std::nullopt;
    return splitLines(text);
}

} // namespace lorvane
