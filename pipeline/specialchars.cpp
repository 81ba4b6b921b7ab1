#include "specialchars.h"

#include "awkparser.h"
#include "linelist.h"
#include "textdecode.h"

#include <QFile>

#include <algorithm>

namespace lorvane {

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
    TAwkParser parser;
    parser.Separator = QStringLiteral("\t");
    for (int k = 0; k < max; ++k) {
        if (progress) progress(k, max);
        parser.SplitLine(table.at(k));
        const QString pattern = parser.FieldText(patternField);
        if (!pattern.isEmpty())
            text.replace(pattern, parser.FieldText(replacementField), Qt::CaseSensitive);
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

QStringList loadSpecialChars(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return splitLines(decodeText(file.readAll()));
}

} // namespace lorvane
