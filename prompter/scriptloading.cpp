// Opening a script by its kind, building the display pages, the special-character
// conversion with its progress window, and the display font.

#include "unit1.h"

#include "error.h"
#include "fileroutines.h"
#include "globals.h"
#include "htmlview.h"
#include "linelist.h"
#include "messagebox.h"
#include "pagebuilder.h"
#include "radiogroup.h"
#include "resourceunit.h"
#include "richfile.h"
#include "richtext.h"
#include "rtftohtml.h"
#include "settingskeys.h"
#include "textdecode.h"
#include "unit3.h"
#include "unit4.h"
#include "unit7.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>

#include <algorithm>

using namespace lorvane;

namespace {
// What a script of each kind may hold. Beyond these, building and laying out its page would
// take more than about two seconds and 300 MB and hold up the show: a text page costs about
// 5 µs a line and 0.15 µs a character to lay out; an .rtf script adds its reading; a rich
// script's page is read by the HTML reader at a few kilobytes and tens of microseconds a
// line. Lines are counted before the script is read.
struct ScriptLimits {
    qint64 bytes;
    qsizetype lines;
};
constexpr ScriptLimits TextLimits{6 * 1024 * 1024, 200000};
constexpr ScriptLimits RtfLimits{4 * 1024 * 1024, 60000};
constexpr ScriptLimits LvsLimits{2 * 1024 * 1024, 20000};

// The whole file, or an error naming it: missing files, folders and files over the limit are
// refused before anything is changed. An empty file is a script without lines.
QByteArray readScriptFile(const QString &path, const ScriptLimits &limits) {
    return readLimitedFile(path, limits.bytes, FileKind::Script);
}

// The text of a text file. Text holds no NUL character; UTF-16 holds NUL bytes, so the
// decoded text is what is checked.
QString scriptText(const QString &path, const QByteArray &data) {
    QString text = decodeText(data);
    if (text.contains(QChar(0)))
        throw Error(QStringLiteral("Cannot open file \"%1\". It is not a text file.").arg(path));
    return text;
}

void checkLineCount(const QString &path, qsizetype lines, qsizetype limit) {
    if (lines > limit)
        throw Error(lorvane::tr(res::ScriptTooLong).arg(path, QLocale().toString(limit)));
}

// The rich text control lays a paragraph out at a cost that grows faster than its length: a
// 4 MB paragraph took seven seconds.
constexpr qsizetype MaxRichParagraphChars = 8192;

// The longest line of text, in characters.
qsizetype longestLine(QStringView text) {
    qsizetype longest = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
        longest = std::max(longest, i - start);
        start = i + 1;
    }
    return longest;
}

// A rich text file is counted by its breaks and measured by its longest paragraph, in
// characters; one that is not RTF reads as text, a paragraph a line.
void checkRichScript(const QString &path, const QByteArray &data, qsizetype lineLimit) {
    qsizetype paragraph = 0;
    if (looksLikeRtf(data)) {
        checkLineCount(path, rtfLineBreakCount(data) + 1, lineLimit);
        paragraph = rtfLongestParagraph(data);
    } else {
        const QString text = decodeText(data);
        checkLineCount(path, lineCount(text), lineLimit);
        paragraph = longestLine(text);
    }
    if (paragraph > MaxRichParagraphChars)
        throw Error(lorvane::tr(res::ParagraphTooLong)
                        .arg(path, QLocale().toString(MaxRichParagraphChars)));
}

QString upperExtension(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}
} // namespace

bool TForm1::loadScriptByKind(const QString &path, bool resetFontForText) {
    auto &g = globals();
    const QString ext = upperExtension(path);
    if (ext == QLatin1String(".RTF")) {
        const QByteArray data = readScriptFile(path, RtfLimits);
        checkRichScript(path, data, RtfLimits.lines);
        myrichedit->setPlainTextMode(false);
        myrichedit->LoadFromData(data);
        g.scriptlines = myrichedit->Lines();
        g.richscript = false;
    } else if (ext == QLatin1String(".LVS")) {
        checkRichScript(path, readScriptFile(path, LvsLimits), LvsLimits.lines);
        loadrichfile(*myrichedit, path);
        QStringList lines;
        rtftohtm->ConvertToLines(*myrichedit, lines);
        lorvane::choploader(lines);
        g.scriptlines = lines;
        g.richscript = true;
    } else if (ext == QLatin1String(".TXT")) {
        if (resetFontForText) FontDialog1 = settings::defaultDisplayFont();
        const QString text = scriptText(path, readScriptFile(path, TextLimits));
        checkLineCount(path, lineCount(text), TextLimits.lines);
        g.scriptlines = splitLines(text);
        g.richscript = false;
    } else {
        showMessage(lorvane::tr(res::UnrecognizedFormat), this);
        return false;
    }
    return true;
}

void TForm1::showLoadedScript(const QString &path) {
    globals().scriptfile = path;
    Label4->setText(path);
    reloadwb();
    dopause();
    wb1->SetFocus();
}

void TForm1::openScript(const QString &path) {
    if (loadScriptByKind(path, true)) showLoadedScript(path);
}

void TForm1::OpenSimplescript1Click() {
    const QString filter = lorvane::tr(res::ReadableName) + QStringLiteral(" (*.txt *.rtf *.lvs)");
    const QString path = chooseOpenFile(filter, this);
    if (!path.isEmpty()) openScript(path);
}

QStringList &TForm1::convertchars(ConvertDirection direction, QStringList &lines) {
    TForm7 *progress = globals().Form7;
    if (!progress) return convertChars(direction, lines, globals().specialchars);
    progress->centreOn(this);
    progress->start(int(globals().specialchars.size()));
    convertChars(direction, lines, globals().specialchars, progress->progressCallback());
    progress->finish();
    return lines;
}

void TForm1::choploader() {
    lorvane::choploader(globals().scriptlines);
}

void TForm1::buildpage(bool mirror, bool rotate) {
    auto &g = globals();
    PageOptions options;
    options.fontFace = FontDialog1.family();
    options.fontPoints = FontDialog1.pointSize();
    options.allcaps = g.Form4 && g.Form4->allcaps->itemIndex() == 1;
    options.scriptfile = g.scriptfile;
    TForm7 *progress = g.Form7;
    if (progress) {
        progress->centreOn(this);
        progress->start(int(g.specialchars.size()));
    }
    g.pagelines = buildPage(g.scriptlines, g.specialchars, mirror, rotate, options,
                            progress ? progress->progressCallback() : ConvertProgress{});
    if (progress) progress->finish();
    QFont f = myrichedit->Font();
    f.setFamily(FontDialog1.family());
    f.setPointSize(FontDialog1.pointSize());
    myrichedit->SetFont(f);
}

void TForm1::reloadwb() {
    auto &g = globals();
    const int mtype = g.Form4 ? g.Form4->mtype->itemIndex() : 0;
    const int rtype = g.Form4 ? g.Form4->rtype->itemIndex() : 0;
    const PageVariants v = pageVariants(g.mirroron, g.rotateon, mtype, rtype, remoteShown());
    // Both variants pass through pagelines: the main one first, then the remote one.
    buildpage(v.mainMirror, v.mainRotate);
    wb1->LoadPageLines(g.pagelines);
    if (v.buildRemote && g.Form3) {
        buildpage(v.remoteMirror, v.remoteRotate);
        g.Form3->wb1->LoadPageLines(g.pagelines);
    }
}

void TForm1::Font2Click() {
    if (globals().richscript) {
        if (askYesNo(lorvane::tr(res::RichFontQuestion), MessageKind::Information, this))
            EditScript2Click();
        return;
    }
    QFont chosen = FontDialog1;
    if (chooseFont(chosen, this)) {
        FontDialog1 = chosen;
        reloadwb();
    }
    doreset();
    wb1->SetFocus();
}
