// Building the display page of large text scripts with the shipped special-character table:
// the real builder (text joined and split once per conversion) against a reference that joins
// and splits the whole script around every table rule. Usage: bench_pagebuild [table-file]
#include "../tests/referenceconvert.h"
#include "pagebuilder.h"
#include "specialchars.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// Takes the first argument if one is given. Otherwise it tries specialchars.dat next to the
// executable, then in ../bin beside it. It returns an empty string when neither exists, and main
// then reports that no table was found.
QString findTable(const QStringList &args) {
    if (args.size() > 1) return args.at(1);
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {dir + QStringLiteral("/specialchars.dat"),
                                     dir + QStringLiteral("/../bin/specialchars.dat")}) {
        if (QFileInfo::exists(candidate)) return candidate;
    }
    return {};
}

// Prose-like lines of about 60 characters with a typographic character every few words.
QStringList makeScript(qsizetype bytes) {
    // Words are chosen by a fixed-seed linear congruential step using the bits from 16 up, so
    // every run builds the same script. A line is closed once it reaches 60 characters or more.
    // Its size counts UTF-8 bytes plus 2 for a line break, and a part line still pending when the
    // size is reached is dropped.
    const QStringList words{
        "the",         "speaker",      "reads",      "\u201cnews\u201d", "at",
        "six",         "caf\u00e9",    "\u2013",     "weather",          "and",
        "sport\u2026", "today\u2019s", "na\u00efve", "r\u00e9sum\u00e9", "camera"};
    QStringList lines;
    qsizetype size = 0;
    quint32 seed = 12345;
    QString line;
    while (size < bytes) {
        seed = seed * 1103515245u + 12345u;
        line += words.at((seed >> 16) % words.size());
        if (line.size() >= 60) {
            size += line.toUtf8().size() + 2;
            lines << line;
            line.clear();
        } else {
            line += QLatin1Char(' ');
        }
    }
    return lines;
}

// Returns the fastest of the runs, in milliseconds. If runs is 0 it returns the largest double.
template <typename F> double bestMs(int runs, F &&f) {
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString tablePath = findTable(app.arguments());
    // The table is empty both when the file is missing and when loading fails.
    const QStringList table = lorvane::loadSpecialChars(tablePath).value_or(QStringList());
    if (table.isEmpty()) {
        std::fprintf(stderr, "No special-character table found; pass its path.\n");
        return 1;
    }
    const lorvane::PageOptions options{QStringLiteral("Arial"), 24, false,
                                       QStringLiteral("/bench/script.txt")};

    QTextStream out(stdout);
    out << "table: " << tablePath << " (" << table.size() << " rules)\n";
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg("script", -8)
               .arg("lines", 8)
               .arg("builder ms", 12)
               .arg("reference ms", 14)
               .arg("speed-up", 9);

    for (const qsizetype megabytes : {1, 10}) {
        const QStringList script = makeScript(megabytes * 1024 * 1024);
        // Fewer runs at 10 MB keep the total time short: 5 runs at 1 MB, 2 at 10 MB.
        const int runs = megabytes == 1 ? 5 : 2;

        QStringList page;
        const double builder =
            bestMs(runs, [&] { page = lorvane::buildPage(script, table, false, false, options); });
        QStringList reference;
        const double ref = bestMs(runs, [&] {
            const QStringList converted = lorvanetest::referenceConvert(true, script, table);
            // The reference applies the table itself and then builds with an empty table, so both
            // paths should produce the same page.
            reference = lorvane::buildPage(converted, {}, false, false, options);
        });
        // A mismatch ends the program with status 1 before that size's timings are printed.
        if (page != reference) {
            std::fprintf(stderr, "The pages differ for %lld MB.\n",
                         static_cast<long long>(megabytes));
            return 1;
        }
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(QStringLiteral("%1 MB").arg(megabytes), -8)
                   .arg(script.size(), 8)
                   .arg(builder, 12, 'f', 1)
                   .arg(ref, 14, 'f', 1)
                   .arg(ref / builder, 8, 'f', 1)
            << Qt::flush;
    }
    return 0;
}
