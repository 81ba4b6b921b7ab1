// Reading and converting a large rich script: a 1 MB and a 10 MB RTF file, written by our
// writer from generated text with varied formatting, are loaded with loadrichfile and
// converted with ConvertToLines; pandoc -f rtf -t html converts the same files in the same
// run. Each of our measurements runs in a child process of its own so that its peak
// resident set size is its own.
//
// Usage: bench_rtf [--keep]   (--keep leaves the generated files in the temporary folder)

#include "richfile.h"
#include "richtext.h"
#include "rtftohtml.h"
#include "rtfwriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <sys/resource.h>

#include <cstdio>

using namespace lorvane;

namespace {

// Mixes plain ASCII words with accented Latin, Cyrillic and Japanese ones, so the generated text
// always holds non-ASCII characters.
const char *const kWords[] = {"the",     "speaker", "reads",   "from",    "glass",
                              "camera",  "script",  "scroll",  "slowly",  "pause",
                              "evening", "news",    "weather", "tonight", "café",
                              "naïve",   "Grüße",   "Привет",  "日本語",  "quotes"};
// One family is drawn per run with rng.bounded(4), so this list must keep exactly four entries.
const char *const kFaces[] = {"Arial", "Tahoma", "Liberation Serif", "DejaVu Sans Mono"};

// Writes an RTF file of at least targetBytes with our writer.
qint64 generate(const QString &path, qint64 targetBytes) {
    QTextDocument doc;
    QTextCursor c(&doc);
    // The fixed seed gives the same content for the same target on every run of the bench, so
    // timings compare like with like.
    QRandomGenerator rng(42);
    // About 1 byte of RTF per 1.6 characters of text with this mix of formatting; write,
    // measure and grow until the file is large enough.
    qint64 chars = targetBytes / 2;
    QByteArray rtf;
    for (;;) {
        // Each round rebuilds the document from scratch with the larger character count; the
        // generator is not reseeded, so each round's text differs.
        doc.clear();
        c = QTextCursor(&doc);
        c.beginEditBlock();
        qint64 written = 0;
        // Holds the current bullet list. A paragraph joins it with a chance of 1 in 5, and any
        // other paragraph ends it, so the next listed paragraph starts a new list.
        QTextList *list = nullptr;
        while (written < chars) {
            // The first paragraph uses the block the empty document already has; later ones need a
            // new block.
            if (written > 0) c.insertBlock(QTextBlockFormat());
            QTextBlockFormat bf;
            static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                   Qt::AlignJustify};
            bf.setAlignment(aligns[rng.bounded(4)]);
            c.setBlockFormat(bf);
            if (rng.bounded(5) == 0) {
                if (!list) {
                    QTextListFormat lf;
                    lf.setStyle(QTextListFormat::ListDisc);
                    list = c.createList(lf);
                } else {
                    list->add(c.block());
                }
            } else {
                list = nullptr;
            }
            // Gives 1 to 6 runs a paragraph, and 3 to 14 words a run.
            const int runs = 1 + int(rng.bounded(6));
            for (int r = 0; r < runs; ++r) {
                QTextCharFormat f;
                f.setFontFamilies(QStringList{QString::fromLatin1(kFaces[rng.bounded(4)])});
                // The point size ranges from 12 to 30 in steps of 2. Bold comes 1 time in 3,
                // italic 1 in 4, underline 1 in 8, strike-out 1 in 16, and a colour half the time.
                f.setFontPointSize(12 + 2 * rng.bounded(10));
                f.setFontWeight(rng.bounded(3) == 0 ? QFont::Bold : QFont::Normal);
                f.setFontItalic(rng.bounded(4) == 0);
                f.setFontUnderline(rng.bounded(8) == 0);
                f.setFontStrikeOut(rng.bounded(16) == 0);
                if (rng.bounded(2))
                    f.setForeground(
                        QColor::fromRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
                QString text;
                const int words = 3 + int(rng.bounded(12));
                for (int w = 0; w < words; ++w) {
                    text += QString::fromUtf8(kWords[rng.bounded(int(std::size(kWords)))]);
                    text += QLatin1Char(' ');
                }
                c.insertText(text, f);
                // Counts UTF-16 units, trailing spaces included. The loop stops after the
                // paragraph that reaches chars, so the text may run a little over.
                written += text.size();
            }
        }
        c.endEditBlock();
        rtf = writeRtf(&doc);
        if (rtf.size() >= targetBytes) break;
        // Scales the text by how short the file fell. For example, a target of 1,048,576 bytes,
        // 524,288 chars and an RTF of 900,000 bytes give 611,863 chars next round. The added 1024
        // keeps the text growing even when the ratio rounds to nearly 1.
        chars = chars * targetBytes / rtf.size() + 1024;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size())
        qFatal("cannot write %s", qPrintable(path));
    return rtf.size();
}

// Child: load and convert one file; prints "ms lines peakKB".
int measure(const QString &path) {
    RichText re;
    re.setWordWrap(false);
    re.DefAttributes().setName(QStringLiteral("Tahoma"));
    re.DefAttributes().setSize(8);
    re.DefAttributes().setColor(Qt::white);
    TJvRichEditToHtml conv;
    // Clears the header and footer, so the line count covers only the converted content.
    conv.Header.clear();
    conv.Footer.clear();
    QStringList lines;
    QElapsedTimer t;
    // The clock covers loading and conversion only, not the setup above.
    t.start();
    loadrichfile(re, path);
    conv.ConvertToLines(re, lines);
    const qint64 ms = t.elapsed();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // ru_maxrss is in KiB on Linux. main expects exactly these three space-separated fields.
    std::printf("%lld %lld %ld\n", ms, qint64(lines.size()), ru.ru_maxrss);
    return 0;
}

struct PandocResult {
    // A value of -1 means there is no timing, and note says why.
    qint64 ms = -1;
    QString note;
};

PandocResult runPandoc(const QString &path) {
    PandocResult r;
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty()) {
        r.note = QStringLiteral("pandoc not installed");
        return r;
    }
    QProcess p;
    // Discards pandoc's HTML so its output neither fills a pipe nor is held in memory. The timing
    // includes the process start.
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(pandoc, {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                     QStringLiteral("html"), path});
    // Waits at most 30 minutes. On a timeout the process is killed and reaped, and ms stays -1.
    if (!p.waitForFinished(30 * 60 * 1000)) {
        p.kill();
        p.waitForFinished();
        r.note = QStringLiteral("timed out");
        return r;
    }
    r.ms = t.elapsed();
    // A nonzero exit keeps the time but adds the exit code to the note.
    if (p.exitCode() != 0) r.note = QStringLiteral("exit %1").arg(p.exitCode());
    return r;
}

} // namespace

int main(int argc, char **argv) {
    // Picks the offscreen platform unless one was set, so the bench runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode, where the same executable is started by main below.
    if (args.size() == 3 && args[1] == QLatin1String("--measure")) return measure(args[2]);

    QTemporaryDir dir;
    dir.setAutoRemove(!args.contains(QStringLiteral("--keep")));
    std::printf("| RTF file | bytes | ours: load + convert (ms) | HTML lines | our peak RSS (MB) "
                "| pandoc -f rtf -t html (ms) | pandoc / ours |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    // The targets are 1 MiB and 10 MiB; shifting right by 20 gives 1 and 10 for the file name and
    // the table.
    for (const qint64 target : {qint64(1) << 20, qint64(10) << 20}) {
        const QString path = dir.filePath(QStringLiteral("script-%1.rtf").arg(target >> 20));
        const qint64 bytes = generate(path, target);

        QProcess child;
        // A separate process keeps the generation in this process, and earlier measurements, out
        // of the child's peak RSS.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), path});
        child.waitForFinished(-1);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        // Any output other than three fields ends the whole bench and shows the child's stderr.
        if (f.size() != 3) {
            std::fprintf(stderr, "measurement failed: %s\n",
                         child.readAllStandardError().constData());
            return 1;
        }
        const qint64 ours = f[0].toLongLong();
        const PandocResult pd = runPandoc(path);
        // The cell holds the time, with any note after it, or only the note when there is no time.
        const QString pandocCell =
            pd.ms >= 0 ? QString::number(pd.ms) + (pd.note.isEmpty() ? QString() : " " + pd.note)
                       : pd.note;
        // A ratio above 1 means pandoc took longer than ours.
        const QString ratio = pd.ms >= 0 && ours > 0
                                  ? QString::number(double(pd.ms) / double(ours), 'f', 1)
                                  : QStringLiteral("-");
        std::printf("| %lld MB | %lld | %lld | %s | %.1f | %s | %s |\n", target >> 20, bytes, ours,
                    f[1].constData(), f[2].toDouble() / 1024.0, qPrintable(pandocCell),
                    qPrintable(ratio));
        // Flushes so each row appears as soon as it is measured.
        std::fflush(stdout);
    }
    return 0;
}
