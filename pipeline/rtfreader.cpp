/*
 * Reads RTF bytes into a QTextDocument, and also offers two quick scans of raw RTF data that count
 * line breaks and measure the longest paragraph without building a document. The Reader walks the
 * bytes once. Braces push and pop a State that carries the destination and the character and
 * paragraph state. Control words change that state or the shared font, colour and list tables.
 * Text is collected into a run, which one QTextCursor inserts whenever the character state changes
 * or a paragraph ends. Paragraph breaks are deferred, so a final \par adds no empty block. Bytes
 * escaped as \'hh are buffered and decoded per code page together, so a double-byte character
 * written as two escapes decodes as one. Limits on depth, word length and digits bound the work on
 * damaged input.
 */
#include "rtfreader.h"

#include "textdecode.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lorvane {

namespace {

// Limits that keep damaged input from costing unbounded time or memory.
constexpr int kMaxDepth = 512;
// A control word longer than kMaxWordLength is read as unknown. Digits past kMaxDigits are
// consumed but add nothing to the value.
constexpr int kMaxWordLength = 32;
constexpr int kMaxDigits = 10;

// Pseudo code page for the Symbol character set: bytes map to U+F000 + byte, the private-use
// form other RTF readers give symbol fonts.
constexpr int kSymbolCp = 2;

// What \uN, \'hh or a code page can give that is no text, dropped from runs and font names:
// NUL and the other C0 controls but the tab (CR and LF would split a paragraph that the file
// did not split), and noncharacters (Qt's frame markers among them would split it too).
bool notText(char16_t c) {
    // The tab is the one control character kept. Unpaired surrogates are handled separately in
    // flushRun.
    return (c < 0x20 && c != u'\t') || QChar::isNonCharacter(c);
}

bool isDoubleByteCp(int cp) {
    // In these code pages a lead byte is followed by a trail byte that belongs to the same
    // character.
    return cp == 932 || cp == 936 || cp == 949 || cp == 950;
}

bool isLeadByte(int cp, uchar b) {
    // Code page 932 has two lead-byte ranges; the other double-byte pages share one.
    if (cp == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b >= 0x81 && b <= 0xFE;
}

// clang-format off
int charsetToCp(int charset, int ansiCp) {
    // Charsets missing from the switch, and -1 for a font without \fcharset, fall back to the
    // document's ANSI code page.
    switch (charset) {
    case 0: return 1252;
    case 2: return kSymbolCp;
    case 77: return 10000;
    case 78:
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return ansiCp;
    }
}
// clang-format on

QByteArray cpName(int cp) {
    // Names given to QStringDecoder. Code pages not listed become "windows-" followed by the
    // number, so 1251 gives "windows-1251".
    switch (cp) {
    case 932:
        return "windows-932";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    default:
        return "windows-" + QByteArray::number(cp);
    }
}

// Decoders by code page; Windows-1252 and Symbol are done here without a codec.
class CodePages {
public:
    // A code page is supported when it is handled here or when Qt can build a decoder for its
    // name; \ansicpg accepts only these.
    bool supported(int cp) { return cp == 1252 || cp == kSymbolCp || decoder(cp) != nullptr; }

    void decode(int cp, const QByteArray &bytes, QString &out) {
        if (cp == kSymbolCp) {
            for (char b : bytes)
                out.append(QChar(char16_t(0xF000 + uchar(b))));
            return;
        }
        if (cp != 1252) {
            if (QStringDecoder *d = decoder(cp)) {
                // Resetting drops any partial sequence left by an earlier call, so separate byte
                // buffers never combine.
                d->resetState();
                out.append(d->decode(bytes));
                return;
            }
        }
        // Windows-1252 and every code page without a decoder are decoded as Windows-1252.
        out.append(decodeWindows1252(bytes));
    }

private:
    // Each decoder is created once per code page. An invalid one stays in the map as well, so a
    // name Qt lacks is not tried again.
    QStringDecoder *decoder(int cp) {
        auto it = m_decoders.find(cp);
        if (it == m_decoders.end()) {
            QStringDecoder d(cpName(cp).constData());
            it = m_decoders.emplace(cp, std::move(d)).first;
        }
        return it->second.isValid() ? &it->second : nullptr;
    }

    std::map<int, QStringDecoder> m_decoders;
};

// Where the text of the current group goes: into the body, nowhere, into one of the tables, into
// old-style \pn numbering, or into a list label that is only inspected.
enum class Dest { Body, Skip, FontTable, ColorTable, ListTable, ListOverrideTable, Pn, Label };
// Marks the group that opened a \list or \listoverride, so that closing exactly that group stores
// the definition.
enum class GroupKind { None, List, ListOverride };

struct CharState {
    int font = -1;
    // 24 half points is 12 pt, the size before any \fs.
    int half = 24; // size in half points
    // Index into the colour table; 0 is the first entry.
    int color = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    bool operator==(const CharState &) const = default;
};

struct ParaState {
    int align = 0; // 0 left, 1 centre, 2 right, 3 justified
    // pnSeen records that a \pn group ended inside this paragraph state, so its kind takes
    // priority over \ls.
    bool pnSeen = false;
    Numbering pn = Numbering::None;
    int ls = 0;
    int ilvl = 0;
};

struct State {
    Dest dest = Dest::Body;
    GroupKind kind = GroupKind::None;
    CharState chr;
    ParaState para;
    int uc = 1;
};

struct FontEntry {
    QString name;
    // -1 means the entry had no \fcharset.
    int charset = -1;
    int pitch = 0;
};

// clang-format off
enum Word {
    // The meanings a control word can have. Several RTF words share a meaning, for example \page
    // with \sect and \nestcell with \cell.
    W_Unknown, W_Par, W_Line, W_Tab, W_Cell, W_Row, W_Sect, W_Chftn, W_Plain, W_B, W_I,
    W_Strike, W_Ul, W_UlNone, W_UlOn, W_F, W_Fs, W_Cf, W_Deff, W_AnsiCpg, W_Ansi, W_Mac, W_Pc,
    W_Pca, W_Uc, W_U, W_Pard, W_Ql, W_Qc, W_Qr, W_Qj, W_Ls, W_Ilvl, W_FCharset, W_Fprq, W_Red,
    W_Green, W_Blue, W_FontTbl, W_ColorTbl, W_ListTable, W_ListOverrideTable, W_List,
    W_ListLevel, W_LevelNfc, W_ListId, W_ListOverride, W_Pn, W_PnLvlBlt, W_PnLvlCont, W_PnTxt,
    W_Label, W_SkipDest, W_Ud, W_Bin, W_Char
};
// clang-format on

struct WordInfo {
    Word word;
    // Only W_Char entries use ch: the character that the word stands for.
    char16_t ch = 0; // for W_Char
};

// clang-format off
const std::unordered_map<std::string_view, WordInfo> &wordTable() {
    // Built once on first use. The keys are views of string literals, so a lookup with a view into
    // the data needs no copy.
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t = {
            {"par", {W_Par}}, {"line", {W_Line}}, {"tab", {W_Tab}}, {"cell", {W_Cell}},
            {"nestcell", {W_Cell}}, {"row", {W_Row}}, {"nestrow", {W_Row}}, {"sect", {W_Sect}},
            {"page", {W_Sect}}, {"chftn", {W_Chftn}}, {"plain", {W_Plain}}, {"b", {W_B}},
            {"i", {W_I}}, {"strike", {W_Strike}}, {"striked", {W_Strike}}, {"ul", {W_Ul}},
            {"ulnone", {W_UlNone}}, {"f", {W_F}}, {"fs", {W_Fs}}, {"cf", {W_Cf}},
            {"deff", {W_Deff}}, {"ansicpg", {W_AnsiCpg}}, {"ansi", {W_Ansi}}, {"mac", {W_Mac}},
            {"pc", {W_Pc}}, {"pca", {W_Pca}}, {"uc", {W_Uc}}, {"u", {W_U}}, {"pard", {W_Pard}},
            {"ql", {W_Ql}}, {"qc", {W_Qc}}, {"qr", {W_Qr}}, {"qj", {W_Qj}}, {"qd", {W_Qj}},
            {"ls", {W_Ls}}, {"ilvl", {W_Ilvl}}, {"fcharset", {W_FCharset}}, {"fprq", {W_Fprq}},
            {"red", {W_Red}}, {"green", {W_Green}}, {"blue", {W_Blue}},
            {"fonttbl", {W_FontTbl}}, {"colortbl", {W_ColorTbl}}, {"listtable", {W_ListTable}},
            {"listoverridetable", {W_ListOverrideTable}}, {"list", {W_List}},
            {"listlevel", {W_ListLevel}}, {"levelnfc", {W_LevelNfc}},
            {"levelnfcn", {W_LevelNfc}}, {"listid", {W_ListId}},
            {"listoverride", {W_ListOverride}}, {"pn", {W_Pn}}, {"pnlvlblt", {W_PnLvlBlt}},
            {"pnlvlcont", {W_PnLvlCont}}, {"pntxta", {W_PnTxt}}, {"pntxtb", {W_PnTxt}},
            {"pntext", {W_Label}}, {"listtext", {W_Label}}, {"ud", {W_Ud}}, {"bin", {W_Bin}},
            {"emdash", {W_Char, 0x2014}}, {"endash", {W_Char, 0x2013}},
            {"emspace", {W_Char, 0x2003}}, {"enspace", {W_Char, 0x2002}},
            {"qmspace", {W_Char, 0x2005}}, {"bullet", {W_Char, 0x2022}},
            {"lquote", {W_Char, 0x2018}}, {"rquote", {W_Char, 0x2019}},
            {"ldblquote", {W_Char, 0x201C}}, {"rdblquote", {W_Char, 0x201D}},
            {"zwj", {W_Char, 0x200D}}, {"zwnj", {W_Char, 0x200C}},
            {"ltrmark", {W_Char, 0x200E}}, {"rtlmark", {W_Char, 0x200F}},
        };
        // Every underline style is read as plain underline on.
        for (const char *w : {"uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                              "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd",
                              "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(w, WordInfo{W_UlOn});
        // Destinations whose content is not part of the text.
        for (const char *w :
             {"stylesheet", "info", "pict", "objdata", "header", "headerl", "headerr",
              "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation",
              "fldinst", "themedata", "colorschememapping", "latentstyles", "datastore",
              "xmlnstbl", "rsidtbl", "generator", "pgdsctbl", "revtbl", "nonshppict",
              "shpinst", "shptxt", "bkmkstart", "bkmkend", "txe", "xe", "tc", "tcn",
              "userprops", "template", "docvar", "mmathPr", "ftnsep", "ftnsepc", "ftncn",
              "aftnsep", "aftnsepc", "aftncn", "atnid", "atnauthor", "atrfstart", "atrfend",
              "atnref", "atndate", "comment", "author", "operator", "title", "subject",
              "keywords", "doccomm", "company", "category", "fchars", "lchars", "filetbl",
              "private", "listpicture", "falt", "panose", "fname", "pnseclvl", "buptim",
              "creatim", "printim", "revtim", "hlinkbase", "manager", "passwordhash"})
            t.emplace(w, WordInfo{W_SkipDest});
        return t;
    }();
    return table;
}
// clang-format on

// The meaning of a control word, W_Unknown for one the reader does not know.
Word wordOf(std::string_view name) {
    // Same lookup as in word, used by the raw scans below.
    const auto &table = wordTable();
    const auto it = table.find(name);
    return it == table.end() ? W_Unknown : it->second.word;
}

// \par, \sect, \page, \row, \cell and the nested row and cell ends.
bool endsParagraph(Word w) {
    // \line is not included: it breaks a line inside the paragraph.
    return w == W_Par || w == W_Sect || w == W_Row || w == W_Cell;
}

bool isAsciiLetter(char c) {
    // Only ASCII letters; a control word's name never holds other bytes.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct ListDef {
    int id = 0;
    // One entry per \listlevel, in order; the level index of \ilvl selects from it.
    std::vector<int> levels; // \levelnfc per level
};

class Reader {
public:
    // The reader keeps pointers into data, which must outlive it, and writes through a cursor that
    // starts at the document's beginning.
    Reader(const QByteArray &data, QTextDocument *doc)
        : m_p(reinterpret_cast<const uchar *>(data.constData())), m_end(m_p + data.size()),
          m_doc(doc), m_cursor(doc) {}

    void run();

private:
    // Never empty while the reader runs: run pushes the outer state first, and closeGroup never
    // pops it.
    State &top() { return m_states.back(); }

    void openGroup();
    bool closeGroup(); // true at the end of the document
    void controlWord();
    void controlSymbol();
    void word(std::string_view name, bool hasParam, int param);
    void textByte(uchar c);
    void textChar(char16_t c);

    void emitChar(char16_t c);
    void emitByte(uchar b, int cp);
    void beginRun();
    void decodePending();
    void flushRun();
    void ensureBreak();
    void endParagraph();
    void applyParagraph();
    Numbering numbering() const;
    QTextCharFormat format(const CharState &s);
    int currentCp() const;
    // Font names are in the font's code page, except that symbol fonts have ordinary names.
    int fontNameCp() const {
        const int cp = charsetToCp(m_fontCharset, m_ansiCp);
        return cp == kSymbolCp ? 1252 : cp;
    }
    void commitFont();
    void commitColor();

    const uchar *m_p;
    const uchar *m_end;
    QTextDocument *m_doc;
    QTextCursor m_cursor;
    CodePages m_cps;

    std::vector<State> m_states;
    int m_overflow = 0;  // groups opened beyond kMaxDepth
    int m_skipCount = 0; // \uN fallback units still to skip
    // Set by \*; the next control word reads it and clears it.
    bool m_ignorable = false;
    // Stays 1252 until \ansicpg, \ansi, \mac, \pc or \pca changes it.
    int m_ansiCp = 1252;
    // -1 until \deff names the default font.
    int m_deff = -1;

    // Fonts by \f number, and below them the fields of the entry being read from the font table.
    QHash<int, FontEntry> m_fonts;
    int m_fontNum = -1;
    QByteArray m_fontBytes;
    QString m_fontName;
    int m_fontCharset = -1;
    int m_fontPitch = 0;

    // Indexed by \cf number. An entry with no colour components is an invalid QColor, meaning the
    // automatic colour.
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorAny = false;

    QHash<int, std::vector<int>> m_lists; // \listid -> level formats
    QHash<int, int> m_overrides;          // \ls -> \listid
    ListDef m_curList;
    int m_curOverrideList = 0, m_curOverrideLs = 0;
    Numbering m_pnKind = Numbering::Arabic;

    // Whether the current paragraph had a \pntext or \listtext label, and whether that label held
    // a letter or digit; both guide the numbering guess.
    bool m_labelSeen = false;
    bool m_labelAlnum = false;

    // The run being collected: text in one character format.
    CharState m_runState;
    // The character state of the run being collected. Bytes not yet decoded wait in m_pending;
    // m_pendingLead marks a lead byte still waiting for its trail.
    QString m_runText;
    QByteArray m_pending; // \'hh bytes not yet decoded
    int m_pendingCp = 1252;
    bool m_pendingLead = false;
    // Cache of the last format built, so that runs in one state do not rebuild it.
    CharState m_fmtState;
    QTextCharFormat m_fmt;
    bool m_fmtValid = false;

    // A paragraph has ended but its block is not yet inserted. m_breakFormat is the character
    // format the new block will get.
    bool m_pendingBreak = false;
    QTextCharFormat m_breakFormat;
    // The list that consecutive numbered paragraphs of the same kind keep joining.
    QTextList *m_list = nullptr;
    Numbering m_listKind = Numbering::None;
    bool m_prevListed = false;
    int m_footnotes = 0;
};

void Reader::run() {
    m_states.reserve(64);
    // The outer state stands for everything outside the document's own group.
    m_states.push_back(State{}); // outside the document
    // The whole load becomes one edit block on the document.
    m_cursor.beginEditBlock();
    while (m_p < m_end) {
        const uchar c = *m_p;
        if (c == '{') {
            ++m_p;
            openGroup();
        } else if (c == '}') {
            ++m_p;
            if (closeGroup()) break;
        } else if (c == '\\') {
            ++m_p;
            // A backslash followed by a letter starts a control word; anything else is a control
            // symbol.
            if (m_p < m_end && ((*m_p >= 'a' && *m_p <= 'z') || (*m_p >= 'A' && *m_p <= 'Z')))
                controlWord();
            else
                controlSymbol();
        } else if (c == '\r' || c == '\n') {
            // Bare line ends in RTF are formatting of the file and never text.
            ++m_p;
        } else if (top().dest == Dest::Body && m_skipCount == 0 && !m_pendingLead && c >= 0x20 &&
                   c < 0x80 && currentCp() != kSymbolCp) {
            // Plain ASCII text: take the whole stretch at once.
            const uchar *start = m_p;
            // The fast path applies only where every byte would become its own character. A
            // fallback skip is counting bytes, a waiting lead byte needs its trail, and symbol
            // fonts map bytes into the private-use range, so all three go byte by byte. The
            // stretch stops at control bytes, bytes from 0x80 up and the RTF specials.
            while (m_p < m_end && *m_p >= 0x20 && *m_p < 0x80 && *m_p != '\\' && *m_p != '{' &&
                   *m_p != '}')
                ++m_p;
            ensureBreak();
            beginRun();
            // Bytes still waiting are decoded first, so the text stays in order.
            if (!m_pending.isEmpty()) decodePending();
            m_runText.append(QLatin1StringView(reinterpret_cast<const char *>(start), m_p - start));
        } else {
            ++m_p;
            if (m_skipCount > 0)
                --m_skipCount;
            else
                textByte(c);
        }
    }
    // Any text left is flushed. The last paragraph's format is applied unless a paragraph end
    // already applied it and left only a break pending.
    flushRun();
    if (!m_pendingBreak) applyParagraph();
    m_cursor.endEditBlock();
}

void Reader::openGroup() {
    m_skipCount = 0;
    m_ignorable = false;
    // Past the depth limit no state is pushed, only counted. The group's words then act on the
    // deepest state, and the counter keeps the closing braces balanced.
    if (int(m_states.size()) > kMaxDepth) {
        ++m_overflow;
        return;
    }
    // A group inherits everything from its parent except the marker for list definitions.
    State s = top();
    s.kind = GroupKind::None;
    m_states.push_back(s);
}

bool Reader::closeGroup() {
    m_skipCount = 0;
    m_ignorable = false;
    if (m_overflow > 0) {
        --m_overflow;
        return false;
    }
    // A closing brace with no open group ends the read.
    if (m_states.size() <= 1) return true;
    const State closing = m_states.back();
    m_states.pop_back();
    State &parent = top();
    // A font entry written without a closing ';' is committed when its group closes. After a ';'
    // the entry number is already -1, so nothing is added twice.
    if (closing.dest == Dest::FontTable) commitFont();
    if (closing.kind == GroupKind::List) {
        m_lists.insert(m_curList.id, m_curList.levels);
        m_curList = ListDef{};
    } else if (closing.kind == GroupKind::ListOverride) {
        m_overrides.insert(m_curOverrideLs, m_curOverrideList);
    }
    // A \pn group hands its numbering kind to the enclosing paragraph state, unless that state is
    // itself numbering or skipped.
    if (closing.dest == Dest::Pn && parent.dest != Dest::Pn && parent.dest != Dest::Skip) {
        parent.para.pnSeen = true;
        parent.para.pn = m_pnKind;
    }
    // True once only the outer state is left, that is when the document's own group has closed;
    // run stops there and ignores any bytes after it.
    return m_states.size() <= 1;
}

void Reader::controlWord() {
    const uchar *start = m_p;
    while (m_p < m_end && ((*m_p >= 'a' && *m_p <= 'z') || (*m_p >= 'A' && *m_p <= 'Z')))
        ++m_p;
    const auto len = m_p - start;
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    // A minus counts as the sign only when a digit follows it.
    if (m_p < m_end && *m_p == '-' && m_p + 1 < m_end && m_p[1] >= '0' && m_p[1] <= '9') {
        negative = true;
        ++m_p;
    }
    int digits = 0;
    while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
        hasParam = true;
        if (digits++ < kMaxDigits) value = value * 10 + (*m_p - '0');
        ++m_p;
    }
    if (m_p < m_end && *m_p == ' ') ++m_p;
    value = std::clamp(value, 0LL, 2147483647LL);
    const int param = negative ? -int(value) : int(value);
    // Names longer than the limit become the empty name, which no table entry matches.
    const std::string_view name(reinterpret_cast<const char *>(start),
                                len > kMaxWordLength ? 0 : std::size_t(len));

    if (name == "bin") {
        // Binary data is never text; it counts as one fallback unit.
        const qsizetype n = hasParam ? std::max(0, param) : 0;
        // The payload is skipped before the fallback check, because its bytes must never be read
        // as RTF even while fallback is being skipped.
        m_p += std::min<qsizetype>(n, m_end - m_p);
        if (m_skipCount > 0) --m_skipCount;
        return;
    }
    if (m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    word(name, hasParam, param);
}

void Reader::controlSymbol() {
    if (m_p >= m_end) return;
    const uchar c = *m_p++;
    if (c == '\'') {
        // Two hex digits; a broken escape is dropped together with its two characters.
        int v = 0;
        bool ok = true;
        for (int k = 0; k < 2; ++k) {
            if (m_p >= m_end) {
                ok = false;
                break;
            }
            const uchar h = *m_p++;
            int d;
            if (h >= '0' && h <= '9')
                d = h - '0';
            else if (h >= 'a' && h <= 'f')
                d = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
                d = h - 'A' + 10;
            else {
                ok = false;
                d = 0;
            }
            v = v * 16 + d;
        }
        // Even a broken escape uses up one fallback unit.
        if (m_skipCount > 0) {
            --m_skipCount;
            return;
        }
        if (!ok) return;
        const Dest d = top().dest;
        // In the body the byte goes to the code-page buffer. In the font table it is kept raw, to
        // be decoded in the font's own code page. In a label only an ASCII letter or digit counts.
        if (d == Dest::Body)
            emitByte(uchar(v), currentCp());
        else if (d == Dest::FontTable)
            m_fontBytes.append(char(v));
        else if (d == Dest::Label)
            m_labelAlnum |= QChar::isLetterOrNumber(char32_t(v < 0x80 ? v : 0));
        return;
    }
    if (c == '*') {
        // Only the next control word sees the mark; that word decides whether the group is
        // skipped.
        m_ignorable = true;
        return;
    }
    if (m_skipCount > 0) {
        --m_skipCount;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}':
        // Escaped specials become literal characters; ~, - and _ become U+00A0, U+00AD and U+2011.
        textChar(c);
        break;
    case '~':
        textChar(0x00A0);
        break;
    case '-':
        textChar(0x00AD);
        break;
    case '_':
        textChar(0x2011);
        break;
    case '\t':
        textChar('\t');
        break;
    case '\r':
    case '\n':
        // A backslash before a line end ends a paragraph just as \par does.
        if (top().dest == Dest::Body) endParagraph();
        break;
    default:
        break;
    }
}

void Reader::word(std::string_view name, bool hasParam, int param) {
    const auto &table = wordTable();
    const auto it = table.find(name);
    const WordInfo info = it == table.end() ? WordInfo{W_Unknown} : it->second;
    State &s = top();
    if (m_ignorable) {
        m_ignorable = false;
        if (info.word != W_Pn && info.word != W_ListTable && info.word != W_ListOverrideTable &&
            info.word != W_Ud) {
            s.dest = Dest::Skip;
            return;
        }
    }
    // \b and \b1 switch on, and \b0 switches off.
    const bool on = !hasParam || param != 0;
    switch (info.word) {
    case W_Unknown:
        break;
    case W_Par:
        if (s.dest == Dest::Body) endParagraph();
        break;
    case W_Cell:
        if (s.dest == Dest::Body) endParagraph();
        break;
    case W_Row:
    case W_Sect:
        // \row and \sect right after another paragraph end add no paragraph, so "\cell\row" ends a
        // single paragraph.
        if (s.dest == Dest::Body && !m_pendingBreak) endParagraph();
        break;
    case W_Line:
        textChar(QChar::LineSeparator);
        break;
    case W_Tab:
        textChar('\t');
        break;
    case W_Char:
        textChar(info.ch);
        break;
    case W_Chftn:
        // Each \chftn in the body writes the next footnote number: 1, 2, and so on.
        if (s.dest == Dest::Body)
            for (QChar ch : QString::number(++m_footnotes))
                emitChar(ch.unicode());
        break;
    case W_Plain:
        // \plain goes back to the default font at 12 pt, with colour 0 and no styles.
        s.chr = CharState{m_deff, 24, 0, false, false, false, false};
        break;
    case W_B:
        s.chr.bold = on;
        break;
    case W_I:
        s.chr.italic = on;
        break;
    case W_Strike:
        s.chr.strike = on;
        break;
    case W_Ul:
        s.chr.underline = on;
        break;
    case W_UlNone:
        s.chr.underline = false;
        break;
    case W_UlOn:
        s.chr.underline = true;
        break;
    case W_F:
        if (s.dest == Dest::FontTable) {
            commitFont();
            // A new \f number inside the font table first commits the entry read so far.
            m_fontNum = std::max(0, param);
        } else {
            s.chr.font = std::max(0, param);
        }
        break;
    case W_Fs:
        // \fs0 or \fs with no number gives the default of 24. The cap of 3276 half points is 1638
        // pt, the largest size TextAttributes::setSize allows.
        s.chr.half = param > 0 ? std::min(param, 3276) : 24;
        break;
    case W_Cf:
        s.chr.color = std::max(0, param);
        break;
    case W_Deff:
        m_deff = std::max(0, param);
        // Every open state that has no font yet takes the default font, the outer state included.
        for (State &st : m_states)
            if (st.chr.font < 0) st.chr.font = m_deff;
        break;
    case W_AnsiCpg:
        if (param > 0 && m_cps.supported(param)) m_ansiCp = param;
        break;
    case W_Ansi:
        m_ansiCp = 1252;
        break;
    case W_Mac:
        m_ansiCp = 10000;
        break;
    case W_Pc:
        m_ansiCp = 437;
        break;
    case W_Pca:
        m_ansiCp = 850;
        break;
    case W_Uc:
        s.uc = std::clamp(param, 0, 255);
        break;
    case W_U: {
        // Negative values wrap into 16 bits, so -10 gives 65526. Values that still fall outside
        // 0..0xFFFF insert nothing but still start the fallback skip.
        int v = param < 0 ? param + 65536 : param;
        if (v >= 0 && v <= 0xFFFF) textChar(char16_t(v));
        m_skipCount = s.uc;
        break;
    }
    case W_Pard:
        // \pard also clears a numbering kind that a \pn group set.
        s.para = ParaState{};
        break;
    case W_Ql:
        s.para.align = 0;
        break;
    case W_Qc:
        s.para.align = 1;
        break;
    case W_Qr:
        s.para.align = 2;
        break;
    case W_Qj:
        s.para.align = 3;
        break;
    case W_Ls:
        if (s.dest == Dest::ListOverrideTable)
            m_curOverrideLs = param;
        else
            s.para.ls = param;
        break;
    case W_Ilvl:
        // Levels go from 0 to 8; larger values select level 8.
        s.para.ilvl = std::clamp(param, 0, 8);
        break;
    case W_FCharset:
        if (s.dest == Dest::FontTable) m_fontCharset = std::clamp(param, 0, 255);
        break;
    case W_Fprq:
        if (s.dest == Dest::FontTable) m_fontPitch = std::clamp(param, 0, 2);
        break;
    case W_Red:
        m_red = std::clamp(param, 0, 255);
        m_colorAny = true;
        break;
    case W_Green:
        m_green = std::clamp(param, 0, 255);
        m_colorAny = true;
        break;
    case W_Blue:
        m_blue = std::clamp(param, 0, 255);
        m_colorAny = true;
        break;
    case W_FontTbl:
        // A table word inside a skipped group leaves the group skipped.
        if (s.dest != Dest::Skip) s.dest = Dest::FontTable;
        break;
    case W_ColorTbl:
        if (s.dest != Dest::Skip) s.dest = Dest::ColorTable;
        break;
    case W_ListTable:
        if (s.dest != Dest::Skip) s.dest = Dest::ListTable;
        break;
    case W_ListOverrideTable:
        if (s.dest != Dest::Skip) s.dest = Dest::ListOverrideTable;
        break;
    case W_List:
        if (s.dest == Dest::ListTable) {
            // Only the group that said \list stores the definition when it closes.
            s.kind = GroupKind::List;
            m_curList = ListDef{};
        }
        break;
    case W_ListLevel:
        // At most 16 levels are kept per list; further \listlevel words are ignored.
        if (s.dest == Dest::ListTable && m_curList.levels.size() < 16)
            m_curList.levels.push_back(0);
        break;
    case W_LevelNfc:
        // \levelnfc sets the format of the level opened last.
        if (s.dest == Dest::ListTable && !m_curList.levels.empty()) m_curList.levels.back() = param;
        break;
    case W_ListId:
        if (s.dest == Dest::ListTable)
            m_curList.id = param;
        else if (s.dest == Dest::ListOverrideTable)
            m_curOverrideList = param;
        break;
    case W_ListOverride:
        if (s.dest == Dest::ListOverrideTable) {
            s.kind = GroupKind::ListOverride;
            m_curOverrideList = m_curOverrideLs = 0;
        }
        break;
    case W_Pn:
        if (s.dest != Dest::Skip && s.dest != Dest::Pn) {
            // Each \pn group starts out as Arabic; \pnlvlblt and \pnlvlcont inside it change that
            // to bullet or none.
            s.dest = Dest::Pn;
            m_pnKind = Numbering::Arabic;
        }
        break;
    case W_PnLvlBlt:
        if (s.dest == Dest::Pn) m_pnKind = Numbering::Bullet;
        break;
    case W_PnLvlCont:
        if (s.dest == Dest::Pn) m_pnKind = Numbering::None;
        break;
    case W_PnTxt:
        // The text of \pntxta and \pntxtb never reaches the body.
        if (s.dest == Dest::Pn) s.dest = Dest::Skip;
        break;
    case W_Label:
        if (s.dest == Dest::Body) {
            // A label's text is not inserted; it is only checked for letters and digits, which
            // decide the numbering kind.
            s.dest = Dest::Label;
            m_labelSeen = true;
        }
        break;
    case W_SkipDest:
        s.dest = Dest::Skip;
        break;
    case W_Ud:
    case W_Bin:
        break;
    }
}

void Reader::textByte(uchar c) {
    if (c == '\t') {
        textChar('\t');
        return;
    }
    // Other control bytes are dropped.
    if (c < 0x20) return;
    switch (top().dest) {
    case Dest::Body: {
        const int cp = currentCp();
        // A byte goes to the code-page buffer when it is from 0x80 up, when it belongs to a symbol
        // font, or when it completes a double-byte pair. A trail byte in the ASCII range must join
        // its lead byte.
        if (c >= 0x80 || cp == kSymbolCp || (m_pendingLead && isDoubleByteCp(m_pendingCp)))
            emitByte(c, cp);
        else
            emitChar(c);
        break;
    }
    case Dest::FontTable:
        // ';' ends a font entry.
        if (c == ';')
            commitFont();
        else
            m_fontBytes.append(char(c));
        break;
    case Dest::ColorTable:
        // Each ';' adds a colour entry, an empty one included, so table positions match \cf
        // numbers.
        if (c == ';') commitColor();
        break;
    case Dest::Label:
        m_labelAlnum |= c < 0x80 && QChar::isLetterOrNumber(c);
        break;
    default:
        break;
    }
}

void Reader::textChar(char16_t c) {
    // To the word processors that write them, U+2029 ends a paragraph as \par does and
    // U+2028 breaks a line as \line does (which the document keeps as U+2028).
    if (c == QChar::ParagraphSeparator) {
        if (top().dest == Dest::Body) endParagraph();
        return;
    }
    switch (top().dest) {
    case Dest::Body:
        emitChar(c);
        break;
    case Dest::FontTable:
        // Buffered bytes of the name are decoded first, so they stay before this character.
        if (!m_fontBytes.isEmpty()) {
            m_cps.decode(fontNameCp(), m_fontBytes, m_fontName);
            m_fontBytes.clear();
        }
        m_fontName.append(QChar(c));
        break;
    case Dest::Label:
        m_labelAlnum |= QChar::isLetterOrNumber(c);
        break;
    default:
        break;
    }
}

int Reader::currentCp() const {
    const int f = m_states.back().chr.font;
    // A font that was never defined, or one without \fcharset, reads as the ANSI code page.
    if (f >= 0) {
        const auto it = m_fonts.constFind(f);
        if (it != m_fonts.constEnd()) return charsetToCp(it->charset, m_ansiCp);
    }
    return m_ansiCp;
}

void Reader::beginRun() {
    // A change of character state closes the current run, so each inserted run has exactly one
    // format.
    if (!(top().chr == m_runState)) {
        flushRun();
        m_runState = top().chr;
    }
}

void Reader::emitChar(char16_t c) {
    // The deferred paragraph break comes first, so this text lands in the new block.
    ensureBreak();
    beginRun();
    if (!m_pending.isEmpty()) decodePending();
    m_runText.append(QChar(c));
}

void Reader::emitByte(uchar b, int cp) {
    ensureBreak();
    beginRun();
    // Bytes of another code page end the buffered bytes first.
    if (!m_pending.isEmpty() && cp != m_pendingCp) decodePending();
    m_pendingCp = cp;
    m_pending.append(char(b));
    // After a lead byte, the next byte is always taken as its trail. In code page 936 the bytes
    // 0x81 0x81 are therefore one pair, not two lead bytes.
    if (m_pendingLead)
        m_pendingLead = false;
    else
        m_pendingLead = isDoubleByteCp(cp) && isLeadByte(cp, b);
}

void Reader::decodePending() {
    m_cps.decode(m_pendingCp, m_pending, m_runText);
    m_pending.clear();
    m_pendingLead = false;
}

QTextCharFormat Reader::format(const CharState &s) {
    // Consecutive runs in the same state reuse the cached format.
    if (m_fmtValid && s == m_fmtState) return m_fmt;
    QTextCharFormat f;
    const auto it = m_fonts.constFind(s.font);
    if (it != m_fonts.constEnd()) {
        if (!it->name.isEmpty()) f.setFontFamilies(QStringList{it->name});
        // A font without \fcharset is stored with charset 0.
        f.setProperty(kCharsetProperty, std::max(0, it->charset));
        f.setProperty(kPitchProperty, it->pitch);
    }
    // Half points become points, so \fs25 gives 12.5 pt.
    f.setFontPointSize(s.half / 2.0);
    // An index outside the table, or an entry without colour, leaves the foreground unset, which
    // reads as the automatic colour. Index 0 gets a colour only when the table's first entry has
    // one.
    if (s.color > 0 && std::size_t(s.color) < m_colors.size() && m_colors[s.color].isValid())
        f.setForeground(m_colors[s.color]);
    else if (s.color == 0 && !m_colors.empty() && m_colors[0].isValid())
        f.setForeground(m_colors[0]);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    m_fmtState = s;
    m_fmt = f;
    m_fmtValid = true;
    return f;
}

void Reader::flushRun() {
    if (!m_pending.isEmpty()) decodePending();
    if (m_runText.isEmpty()) return;
    // Surrogates that found no partner would make the text invalid; what a code page decodes
    // to must be text too (a broken double-byte pair can give a control).
    QChar *d = m_runText.data();
    const qsizetype n = m_runText.size();
    qsizetype out = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (notText(c)) continue;
        if (!QChar::isSurrogate(c)) {
            d[out++] = d[i];
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && d[i + 1].isLowSurrogate()) {
            d[out++] = d[i];
            d[out++] = d[++i];
        } else {
            d[out++] = QChar::ReplacementCharacter;
        }
    }
    m_runText.truncate(out);
    m_cursor.insertText(m_runText, format(m_runState));
    m_runText.clear();
}

void Reader::ensureBreak() {
    if (!m_pendingBreak) return;
    m_pendingBreak = false;
    // The new block starts with an empty block format; applyParagraph sets the alignment and
    // numbering later.
    m_cursor.insertBlock(QTextBlockFormat(), m_breakFormat);
}

void Reader::endParagraph() {
    // Inserting a pending break first means two \par in a row produce an empty paragraph between
    // them.
    ensureBreak();
    flushRun();
    applyParagraph();
    // The next block takes the character format in force at the break, so an empty paragraph keeps
    // its size.
    m_breakFormat = format(top().chr);
    m_pendingBreak = true;
    m_labelSeen = m_labelAlnum = false;
}

Numbering Reader::numbering() const {
    const ParaState &p = m_states.back().para;
    // Priority: a \pn kind, then the list found through \ls, then a guess from the label.
    if (p.pnSeen) return p.pn;
    if (p.ls > 0) {
        const auto ov = m_overrides.constFind(p.ls);
        if (ov != m_overrides.constEnd()) {
            const auto l = m_lists.constFind(*ov);
            if (l != m_lists.constEnd() && !l->empty()) {
                // Example: \ls1\ilvl2, with override 1 naming a list whose levels are [0, 23]:
                // ilvl is pinned to the last level, 1, whose format is 23, so the paragraph is a
                // bullet.
                const int nfc = (*l)[std::min<std::size_t>(p.ilvl, l->size() - 1)];
                return nfc == 23    ? Numbering::Bullet
                       : nfc == 255 ? Numbering::None
                                    : Numbering::Arabic;
            }
        }
        // An \ls with no definition found reads as a bullet, unless a label is there to decide.
        if (!m_labelSeen) return Numbering::Bullet;
    }
    if (m_labelSeen) return m_labelAlnum ? Numbering::Arabic : Numbering::Bullet;
    return Numbering::None;
}

void Reader::applyParagraph() {
    // The align field only ever holds 0 to 3, so the index stays in range.
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                           Qt::AlignJustify};
    QTextBlockFormat bf;
    bf.setAlignment(aligns[top().para.align]);
    m_cursor.setBlockFormat(bf);
    // A block of length 1 holds only its separator. An empty paragraph gets the character format
    // directly, so its line keeps the size.
    if (m_cursor.block().length() <= 1) m_cursor.setBlockCharFormat(format(top().chr));
    const Numbering kind = numbering();
    if (kind == Numbering::None) {
        m_prevListed = false;
        return;
    }
    // Consecutive paragraphs of the same kind join one list, so the numbering continues. A
    // paragraph without numbering, or a change of kind, starts a new list next time.
    if (m_list && m_prevListed && m_listKind == kind) {
        m_list->add(m_cursor.block());
    } else {
        QTextListFormat lf;
        lf.setStyle(kind == Numbering::Bullet ? QTextListFormat::ListDisc
                                              : QTextListFormat::ListDecimal);
        lf.setIndent(1);
        m_list = m_cursor.createList(lf);
        m_listKind = kind;
    }
    m_prevListed = true;
}

void Reader::commitFont() {
    // Only an entry that had a \f number is stored.
    if (m_fontNum >= 0) {
        FontEntry e;
        m_cps.decode(fontNameCp(), m_fontBytes, m_fontName);
        m_fontName.removeIf([](QChar c) { return notText(c.unicode()); });
        e.name = m_fontName.trimmed();
        e.charset = m_fontCharset;
        e.pitch = m_fontPitch;
        // A nameless entry does not replace an existing one; a later entry with a name for the
        // same number does.
        if (!m_fonts.contains(m_fontNum) || !e.name.isEmpty()) m_fonts.insert(m_fontNum, e);
    }
    // Reset for the next entry.
    m_fontNum = -1;
    m_fontBytes.clear();
    m_fontName.clear();
    m_fontCharset = -1;
    m_fontPitch = 0;
}

void Reader::commitColor() {
    // The components are cleared for the next entry.
    m_colors.push_back(m_colorAny ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colorAny = false;
}

} // namespace

bool looksLikeRtf(const QByteArray &data) {
    // Only the prefix is checked, so data with a leading byte-order mark or whitespace is not read
    // as RTF.
    return data.startsWith("{\\rtf");
}

qsizetype rtfLineBreakCount(const QByteArray &data) {
    // Scans only for backslashes, with no group tracking, so breaks inside skipped groups count
    // too. For "a\par b\line c" the count is 2.
    qsizetype count = 0;
    const char *p = data.constData();
    const char *const end = p + data.size();
    while ((p = static_cast<const char *>(std::memchr(p, '\\', end - p)))) {
        ++p;
        const char *word = p;
        while (p < end && isAsciiLetter(*p))
            ++p;
        const std::string_view name(word, std::size_t(p - word));
        if (name.empty()) {
            // A control symbol: a backslash before a line end breaks the paragraph too.
            if (p < end && (*p == '\r' || *p == '\n')) ++count;
            // Stepping past the symbol means an escaped backslash cannot start a second control
            // word.
            if (p < end) ++p;
        } else if (const Word w = wordOf(name); endsParagraph(w) || w == W_Line) {
            ++count;
        }
    }
    return count;
}

qsizetype rtfLongestParagraph(const QByteArray &data) {
    // Groups that hold no text of the body: tables of the header, pictures, objects, headers
    // and footers, and every group marked \* (a word processor's header alone can be tens of
    // kilobytes before the first paragraph end).
    static constexpr std::string_view skipped[] = {
        "fonttbl", "colortbl", "stylesheet", "info",    "listtable", "listoverridetable",
        "pict",    "object",   "header",     "headerl", "headerr",   "headerf",
        "footer",  "footerl",  "footerr",    "footerf", "rsidtbl",   "latentstyles"};
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char *p = data.constData();
    const char *const end = p + data.size();
    int depth = 0;
    int skipFrom = -1; // the depth of the skipped group around p, or -1
    qsizetype current = 0;
    qsizetype longest = 0;
    const auto count = [&] {
        if (skipFrom < 0) ++current;
    };
    const auto endParagraph = [&] {
        if (skipFrom < 0) {
            longest = std::max(longest, current);
            current = 0;
        }
    };
    while (p < end) {
        const char c = *p++;
        if (c == '{') {
            ++depth;
            // A group whose first word is in the list, or which starts with \*, is left out of the
            // count until that same depth closes.
            if (skipFrom < 0 && p + 1 < end && *p == '\\') {
                const char *w = p + 1;
                const char *q = w;
                while (q < end && isAsciiLetter(*q))
                    ++q;
                const std::string_view name(w, std::size_t(q - w));
                // For "{\*\x" the name is empty and w points at the '*'.
                if (*w == '*' ||
                    std::find(std::begin(skipped), std::end(skipped), name) != std::end(skipped))
                    skipFrom = depth;
            }
        } else if (c == '}') {
            if (depth == skipFrom) skipFrom = -1;
            --depth;
        } else if (c == '\\') {
            // A backslash as the last byte ends the scan.
            if (p == end) break;
            if (!isAsciiLetter(*p)) {
                const char symbol = *p++;
                if (symbol == '\r' || symbol == '\n') {
                    endParagraph();
                } else if (symbol == '\'') {
                    // An escape counts as one unit, and its two hex digits are stepped over.
                    p += std::min<qsizetype>(2, end - p);
                    count();
                } else if (symbol != '*') {
                    count();
                }
                continue;
            }
            const char *w = p;
            while (p < end && isAsciiLetter(*p))
                ++p;
            const std::string_view name(w, std::size_t(p - w));
            const bool negative = p < end && *p == '-';
            if (negative) ++p;
            qint64 n = 0;
            while (p < end && isDigit(*p)) {
                // Digits keep being consumed, but the value stops growing once it reaches 2^40, so
                // it cannot overflow.
                if (n < (qint64(1) << 40)) n = n * 10 + (*p - '0');
                ++p;
            }
            if (p < end && *p == ' ') ++p;
            const Word word = wordOf(name);
            if (word == W_Bin && !negative) {
                // The \bin payload is skipped whole, whether or not its group is skipped.
                p += std::min<qint64>(n, end - p);
            } else if (endsParagraph(word)) {
                endParagraph();
            } else if (word == W_U || word == W_Line || word == W_Tab) {
                count();
            }
        } else if (c != '\r' && c != '\n') {
            count();
        }
    }
    // The last paragraph counts even when no break ends it.
    return std::max(longest, current);
}

bool readRtf(const QByteArray &data, QTextDocument *doc) {
    // Data that is not RTF leaves the document untouched; otherwise its content is cleared and
    // rebuilt.
    if (!looksLikeRtf(data)) return false;
    doc->clear();
    Reader reader(data, doc);
    reader.run();
    return true;
}

Numbering blockNumbering(const QTextBlock &block) {
    const QTextList *l = block.textList();
    if (!l) return Numbering::None;
    // Disc, circle and square lists are bullets; every other list style reads as Arabic numbering.
    switch (l->format().style()) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return Numbering::Bullet;
    default:
        return Numbering::Arabic;
    }
}

} // namespace lorvane
