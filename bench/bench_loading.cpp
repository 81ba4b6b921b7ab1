// Loading each kind of script end to end through the prompter window: file read, kind
// loader, page build with the shipped table, and the display page laid out and complete.
// Run under xvfb-run: build/bench/bench_loading

#include "benchprogram.h"
#include "richtext.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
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
} // namespace

int main(int argc, char **argv) {
    QTemporaryDir config;
    prepareProcess(config);
    lorvane::Application app(argc, argv);
    nameApplication();
    QTemporaryDir dir;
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
    return 0;
}
