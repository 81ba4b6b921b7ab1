// Loading each kind of script end to end through the prompter window: file read, kind
// loader, page build with the shipped table, and the display page laid out and complete.
// Then scripts at the size limit that are shaped to be hard (many empty lines, one huge
// paragraph, rich text of bare paragraph breaks) and a realistic long script, each opened
// in a child process of its own so that its peak memory is its own.
// Run under xvfb-run: build/bench/bench_loading [--hard-only] [--keep]
// (--keep leaves the scripts in the temporary folder it names)

#include "benchprogram.h"
#include "richtext.h"

#include "error.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace lorvanebench;

namespace {
// About `bytes` of varied script text, one sentence a line.
QStringList scriptText(qsizetype bytes) {
    static const char *words[] = {"the",     "speaker", "reads", "on",      "steady", "camera",
                                  "glass",   "“quote”", "café",  "–",       "news",   "tonight",
                                  "weather", "and",     "more",  "sentence"};
    QRandomGenerator rng(42);
    QStringList lines;
    qsizetype size = 0;
    while (size < bytes) {
        QString line;
        const int n = 6 + int(rng.bounded(10));
        for (int i = 0; i < n; ++i)
            line += QString::fromUtf8(words[rng.bounded(int(std::size(words)))]) + u' ';
        size += line.size() + 2;
        lines << line;
    }
    return lines;
}

double middle(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

constexpr qint64 kLimit = 16 * 1024 * 1024;
constexpr int kChildTimeoutMs = 120000;

void writeFile(const QString &path, const QByteArray &data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The same piece repeated up to `bytes`.
QByteArray repeated(const QByteArray &piece, qint64 bytes) {
    QByteArray out;
    out.reserve(bytes);
    while (out.size() + piece.size() <= bytes)
        out += piece;
    return out;
}

struct HardScript {
    const char *name;
    QString path;
};

// The hard scripts, written to dir.
std::vector<HardScript> writeHardScripts(const QTemporaryDir &dir) {
    std::vector<HardScript> out;
    auto add = [&](const char *name, const char *file, const QByteArray &data) {
        const QString path = dir.filePath(QString::fromLatin1(file));
        writeFile(path, data);
        out.push_back({name, path});
    };
    // Beyond the limits: refused before anything is read into the page.
    add("400,000 empty lines", "empty.txt", repeated("\r\n", 800000));
    {
        const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}";
        add("8 MB .lvs of bare \\par", "pars.lvs",
            head + repeated("\\par", 8 * 1024 * 1024 - head.size() - 1) + '}');
    }
    {
        QByteArray words = repeated("speaker reads on steady camera glass ", kLimit);
        words += QByteArray(kLimit - words.size(), 'x');
        add("16 MB, one paragraph", "paragraph.txt", words);
    }
    add("16 MB of one-character lines", "chars.txt", repeated("a\n", kLimit));
    // At the limits of each kind: the most a page can be asked to take.
    {
        const qint64 textLimit = 6 * 1024 * 1024;
        add("6 MB .txt, one paragraph", "paragraph6.txt",
            repeated("speaker reads on steady camera glass ", textLimit));
        add("6 MB .txt, 199,999 lines of 30 characters", "lines6.txt",
            repeated("reads on steady camera glass\r\n", 30 * 199999));
        lorvane::RichText re;
        const QString line = QStringLiteral("The speaker reads on the steady camera glass. ");
        re.SetLines(QStringList(59999, line.repeated(2).left(62)));
        re.setPlainTextMode(false);
        add(".rtf near 4 MB, 59,999 lines", "lines4.rtf", re.SaveToData());
        re.SetLines(QStringList(19999, line.repeated(3).left(98)));
        add(".lvs near 2 MB, 19,999 lines", "lines2.lvs", re.SaveToData());
        // Rich paragraphs as long as they may be, and one far longer.
        const QByteArray head = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
        const QByteArray words = "speaker reads on steady camera glass ";
        const auto paragraphs = [&](qint64 bytes) {
            const QByteArray paragraph = repeated(words, 8 * 1024 - 64) + "\\par\n";
            QByteArray body = head;
            while (body.size() + paragraph.size() + 1 <= bytes)
                body += paragraph;
            return body + '}';
        };
        add(".rtf near 4 MB, paragraphs of 8,128 characters", "paragraphs4.rtf",
            paragraphs(4 * 1024 * 1024));
        add(".lvs near 2 MB, paragraphs of 8,128 characters", "paragraphs2.lvs",
            paragraphs(2 * 1024 * 1024));
        add(".rtf, one 4 MB paragraph", "paragraph4.rtf",
            head + repeated(words, 4 * 1024 * 1024 - head.size() - 1) + '}');
    }
    {
        // Sentences of one to seven words, about 20 bytes a line.
        static const char *words[] = {"the",   "speaker", "reads",   "on",      "camera",
                                      "glass", "news",    "tonight", "weather", "and"};
        QRandomGenerator rng(7);
        QByteArray text;
        for (int i = 0; i < 200000; ++i) {
            const int n = 1 + int(rng.bounded(5));
            for (int w = 0; w < n; ++w) {
                if (w) text += ' ';
                text += words[rng.bounded(int(std::size(words)))];
            }
            text += "\r\n";
        }
        add("realistic, 200,000 lines", "long.txt", text);
        // The same kind of lines as a rich script near its line limit, every fifth line bold,
        // and as .rtf.
        lorvane::RichText re;
        re.SetLines(QString::fromLatin1(text).split(QStringLiteral("\r\n")).mid(0, 19999));
        QTextCursor c(re.document());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        for (QTextBlock b = re.document()->begin(); b.isValid(); b = b.next()) {
            if (b.blockNumber() % 5) continue;
            c.setPosition(b.position());
            c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
            c.mergeCharFormat(bold);
        }
        re.setPlainTextMode(false);
        add("rich .lvs, 19,999 lines", "rich.lvs", re.SaveToData());
        re.SetLines(QString::fromLatin1(text).split(QStringLiteral("\r\n")).mid(0, 59999));
        add(".rtf, 59,999 lines", "long.rtf", re.SaveToData());
    }
    return out;
}

double cpuMs(const rusage &u) {
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Child: opens one script through the prompter window and prints
// "ok ms cpuMs peakMiB baseMiB" or "refused ms cpuMs peakMiB baseMiB message".
int openInChild(const QString &path) {
    BenchProgram program;
    runFor(200);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer t;
    t.start();
    QString refused;
    try {
        program.form1->openScript(path);
        if (!BenchProgram::waitLoaded(program.form1->wb1)) return 2;
    } catch (const lorvane::Error &e) {
        refused = e.message();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::printf("%s %.1f %.1f %.1f %.1f %s\n", refused.isEmpty() ? "ok" : "refused", ms,
                cpuMs(after) - cpuMs(before), after.ru_maxrss / 1024.0, before.ru_maxrss / 1024.0,
                qPrintable(refused));
    return 0;
}

void runHardScripts(const QTemporaryDir &dir) {
    std::printf("\nHard scripts, each opened in a child process (timeout %d s), load %s\n",
                kChildTimeoutMs / 1000, loadAverage().constData());
    std::printf("%-42s %10s %10s %10s %10s %12s  %s\n", "script", "bytes", "ms", "CPU ms",
                "peak MiB", "before MiB", "result");
    for (const HardScript &h : writeHardScripts(dir)) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), h.path});
        const bool done = child.waitForFinished(kChildTimeoutMs);
        if (!done) {
            child.kill();
            child.waitForFinished();
            std::printf("%-42s %10lld %10s\n", h.name,
                        static_cast<long long>(QFileInfo(h.path).size()), "timeout");
            continue;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() < 5) {
            std::printf("%-42s failed (exit %d)\n", h.name, child.exitCode());
            continue;
        }
        std::printf("%-42s %10lld %10s %10s %10s %12s  %s\n", h.name,
                    static_cast<long long>(QFileInfo(h.path).size()), f[1].constData(),
                    f[2].constData(), f[3].constData(), f[4].constData(), f[0].constData());
        if (f[0] == "refused") std::printf("    %s\n", f.mid(5).join(' ').constData());
    }
}
} // namespace

int main(int argc, char **argv) {
    QTemporaryDir config;
    prepareProcess(config);
    lorvane::Application app(argc, argv);
    nameApplication();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--child")) return openInChild(args[2]);
    QTemporaryDir dir;
    if (args.contains(QLatin1String("--keep"))) {
        dir.setAutoRemove(false);
        std::printf("Scripts written to %s\n", qPrintable(dir.path()));
    }
    if (args.contains(QLatin1String("--hard-only"))) {
        runHardScripts(dir);
        return 0;
    }
    BenchProgram program;

    const QStringList text = scriptText(1024 * 1024);
    // .txt
    const QString txt = dir.filePath(QStringLiteral("script.txt"));
    {
        QFile f(txt);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(text.join(QStringLiteral("\r\n")).toUtf8());
    }
    // .rtf and .lvs: the same text with every fifth line bold and every seventh red.
    lorvane::RichText re;
    re.SetLines(text);
    QTextCursor c(re.document());
    for (int i = 0; i < text.size(); i += 5) {
        QTextBlock b = re.document()->findBlockByNumber(i);
        c.setPosition(b.position());
        c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        if (i % 7 == 0) f.setForeground(Qt::red);
        c.mergeCharFormat(f);
    }
    const QString rtf = dir.filePath(QStringLiteral("script.rtf"));
    const QString lvs = dir.filePath(QStringLiteral("script.lvs"));
    re.setPlainTextMode(false);
    re.SaveToFile(rtf);
    re.SaveToFile(lvs);

    std::printf("Loading a script end to end (about 1 MB of text, %lld lines), load %s\n",
                static_cast<long long>(text.size()), loadAverage().constData());
    std::printf("%-6s %12s %14s %12s\n", "kind", "file bytes", "median ms", "runs");
    for (const QString &path : {txt, rtf, lvs}) {
        std::vector<double> times;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            program.form1->openScript(path);
            if (!BenchProgram::waitLoaded(program.form1->wb1)) return 2;
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("%-6s %12lld %14.1f %12zu\n", qPrintable(QFileInfo(path).suffix()),
                    static_cast<long long>(QFileInfo(path).size()), middle(times), times.size());
    }
    runHardScripts(dir);
    return 0;
}
