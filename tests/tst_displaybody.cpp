// Plain page bodies put into the display's document without the HTML reader: the document,
// its line breaks and its height come out as the reader makes them.

#include "displayrendererbody.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

using namespace lorvane;

namespace {

// Width every document in these tests is laid out at, so the reader's document and the built one
// wrap their lines at the same place.
constexpr int kWidth = 1140;

// Both documents of each comparison come from here, so font, margin and undo setting match and any
// difference that describe shows comes from the body alone.
std::unique_ptr<QTextDocument> newDocument() {
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(8);
    doc->setUndoRedoEnabled(false);
    return doc;
}

// Each laid-out line as "y: text", with the character format of every fragment.
QStringList describe(QTextDocument &doc) {
    // Setting the width before asking for the size makes the layout run at kWidth; the height goes
    // first in the list, so a height mismatch shows as the first differing entry.
    doc.setTextWidth(kWidth);
    QStringList out{QStringLiteral("height %1").arg(doc.size().height())};
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The block's top plus each line's own y gives the line's place in the whole document, so
        // a shift in one block moves every later entry as well.
        const qreal top = doc.documentLayout()->blockBoundingRect(b).top();
        const QTextLayout *layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QString text = b.text().mid(line.textStart(), line.textLength());
            // Line separators are dropped so each entry shows only visible text; the break itself
            // still shows, because the following text starts a new entry with its own y.
            text.remove(QChar::LineSeparator);
            out << QStringLiteral("%1: %2").arg(top + line.y()).arg(text);
        }
        // Each fragment's format is compared with the document's very first fragment, so a body
        // laid out in a single format adds no entries, and any fragment that differs is reported
        // with its position.
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat() != b.document()->begin().begin().fragment().charFormat())
                out << QStringLiteral("other format at %1").arg(it.fragment().position());
    }
    return out;
}

// The reader's document gets the body wrapped in html and body tags; the built one gets
// plainBodyText's result through setPlainBodyText. A failed QVERIFY or QCOMPARE here only leaves
// this helper, so loops that call it must check QTest::currentTestFailed themselves.
void compareWithReader(const QString &body) {
    auto read = newDocument();
    read->setHtml(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"));
    auto built = newDocument();
    // An empty optional means the body is left to the reader; every body compared here must be
    // accepted.
    const std::optional<QString> text = plainBodyText(body);
    QVERIFY(text);
    setPlainBodyText(built.get(), *text);
    QCOMPARE(built->toPlainText(), read->toPlainText());
    QCOMPARE(built->firstBlock().blockFormat(), read->firstBlock().blockFormat());
    QCOMPARE(built->firstBlock().charFormat(), read->firstBlock().charFormat());
    QCOMPARE(describe(*built), describe(*read));
}

// A page body as the page builder writes it.
QString pageBody(const QStringList &lines) {
    // The body opens with a CRLF, each line ends in "<br>" and a CRLF, and eleven "<BR>" breaks
    // follow; pageBody({"a"}) gives CRLF, "a<br>", CRLF, then eleven "<BR>" plus CRLF.
    QString body = QStringLiteral("\r\n");
    for (const QString &line : lines)
        body += line + QStringLiteral("<br>\r\n");
    for (int i = 0; i < 11; ++i)
        body += QStringLiteral("<BR>\r\n");
    return body;
}

} // namespace

class TstDisplayBody : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheReader_data() {
        QTest::addColumn<QString>("body");
        const QString sentence = QStringLiteral("The speaker reads on, one steady sentence "
                                                "after another, from the glass of the rig. ");
        // The empty middle line gives two breaks in a row, which leaves an empty line between the
        // two sentences.
        QTest::newRow("script") << pageBody({QStringLiteral("Good evening."), QString(),
                                             QStringLiteral("Tonight: the news, the weather.")});
        QTest::newRow("empty") << QString();
        QTest::newRow("empty script") << pageBody({});
        QTest::newRow("blanks and tabs")
            << pageBody({QStringLiteral("  lead"), QStringLiteral("two   inner\t\ttabs  "),
                         QStringLiteral(" \t "), QStringLiteral("a\vb\fc")});
        QTest::newRow("references")
            << pageBody({QStringLiteral("&ldquo;quoted&rdquo; &amp; &lt;b&gt; &AGRAVE; &Agrave;"),
                         QStringLiteral("&nbsp;&nbsp;x &#32; y &#10;z &#x41;&#8212;&#8232;w"),
                         QStringLiteral("&LDQUO; &foo; &amp b & c &; &#; &toolongname;")});
        QTest::newRow("wrapping lines")
            << pageBody({sentence.repeated(12), sentence.repeated(3), sentence.repeated(40)});
        // No CRLF and no break after the last word, unlike the page builder's bodies.
        QTest::newRow("no final break") << QStringLiteral("one<br>two");
        QTest::newRow("breaks in any case") << QStringLiteral("a<Br>b<bR>c<BR>");
        QTest::newRow("several blocks") << pageBody(QStringList(300, QStringLiteral("Line")));
        QTest::newRow("several blocks, empty lines") << pageBody(QStringList(300, QString()));
        QTest::newRow("blocks full of text")
            << pageBody(QStringList(40, sentence.repeated(3)) + QStringList(5, QString()));
        QTest::newRow("non-Latin text")
            << pageBody({QStringLiteral("Привет, мир — 日本語のテキスト ¡olé! 😀")});
    }
    void sameAsTheReader() {
        QFETCH(QString, body);
        compareWithReader(body);
    }

    // Random bodies from the pieces where the reader's rules meet.
    void sameAsTheReaderOnRandomBodies() {
        static const char *const pieces[] = {
            "a",     "word",   " ",      "  ",      "\t",     "\r\n",   "<br>",      "<BR>",
            "&amp;", "&nbsp;", "&",      "&foo;",   "&#32;",  "&ldquo", "&LDQUO;",   "é",
            ";",     "&#10;",  "&#160;", "&eacute", "&lt;br", "x&gt;",  "longerword"};
        // A fixed seed gives the same 150 bodies on every run, so a failing body can be reproduced
        // from the printed text.
        QRandomGenerator rng(13);
        for (int n = 0; n < 150; ++n) {
            QString body;
            // Between 0 and 59 pieces, so empty bodies can come up too.
            const int count = int(rng.bounded(60));
            for (int i = 0; i < count; ++i)
                body += QString::fromUtf8(pieces[rng.bounded(int(std::size(pieces)))]);
            compareWithReader(body);
            // compareWithReader's checks only return from that helper, so the loop stops here and
            // prints the body that failed instead of running on.
            if (QTest::currentTestFailed()) {
                qInfo() << "body" << body;
                return;
            }
        }
    }

    // Each row holds something plainBodyText refuses: a tag other than a break, a lone "<", a
    // self-closing break, a paragraph separator, a control character, or a reference to a
    // paragraph separator.
    void markupIsLeftToTheReader_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("bold") << QStringLiteral("<b>bold</b><br>");
        QTest::newRow("a lone <") << QStringLiteral("a < b<br>");
        QTest::newRow("self-closing break") << QStringLiteral("a<br/>b");
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b<br>");
        QTest::newRow("control character") << QStringLiteral("a\u0001b<br>");
        QTest::newRow("reference to a paragraph separator") << QStringLiteral("a&#8233;b<br>");
    }
    void markupIsLeftToTheReader() {
        QFETCH(QString, body);
        QVERIFY(!plainBodyText(body));
    }

    // Many lines, or one very long line, never make one big block: its layout would cost
    // time growing with the square of its lines.
    void largeBodiesMakeBoundedBlocks_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("lines");
        // 20000 lines each ending in "<br>", plus eleven "<BR>", make 20011 breaks; the text after
        // the last break is one more empty line, giving 20012 laid-out lines.
        QTest::newRow("empty lines") << pageBody(QStringList(20000, QString())) << 20012;
        // -1 skips the line count; only the block bounds and the kept text are checked.
        QTest::newRow("one long line") << pageBody({QStringLiteral("word ").repeated(20000)}) << -1;
        QTest::newRow("one long word") << QStringLiteral("x").repeated(100000) << -1;
    }
    void largeBodiesMakeBoundedBlocks() {
        QFETCH(QString, body);
        QFETCH(int, lines);
        auto doc = newDocument();
        const std::optional<QString> plain = plainBodyText(body);
        QVERIFY(plain);
        setPlainBodyText(doc.get(), *plain);
        int laidOut = 0;
        doc->setTextWidth(kWidth);
        // The size is asked for only to force the layout, so each block's lineCount is filled in
        // before the loop reads it.
        doc->size();
        QString text;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            // The limit comes from the header's constants; the block's length is printed when it
            // is exceeded.
            QVERIFY2(b.length() <= 2 * kBodyLineChars + kBodyBlockChars,
                     qPrintable(QString::number(b.length())));
            QVERIFY(b.text().count(QChar::LineSeparator) < kBodyBlockLines);
            laidOut += b.layout()->lineCount();
            text += b.text();
        }
        // The body is stripped of CRLFs and of the two spellings of break used in these rows, and
        // the built text of its separators; the two sizes must then match.
        if (lines >= 0) QCOMPARE(laidOut, lines);
        // Nothing of the text is lost where a long line was split.
        QCOMPARE(text.remove(QChar::LineSeparator).size(), body.remove(QStringLiteral("\r\n"))
                                                               .remove(QStringLiteral("<br>"))
                                                               .remove(QStringLiteral("<BR>"))
                                                               .size());
    }
};

int main(int argc, char **argv) {
    // The documents lay out text with fonts, so a QApplication has to exist before the tests run.
    QApplication app(argc, argv);
    TstDisplayBody test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_displaybody.moc"
