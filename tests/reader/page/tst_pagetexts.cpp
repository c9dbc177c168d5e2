// The page documents as composed text, the page fonts and the rules of the page display
// that need no window.

#include "VdTestCore.h"
#include "platform/richtext/FontFallback.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/RtfReader.h"
#include "reader/core/page/PageComposer.h"
#include "reader/core/page/PageFonts.h"
#include "reader/core/page/PageRecords.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace vd::reader;

namespace {

// Row order matters here, because the first number of each font setting in settings() is a
// zero-based index into these rows: 1 gives B Nazanin, 2 gives Noto Naskh Arabic. Reordering or
// inserting faces changes what nearly every test below expects.
FontTable fontTable()
{
    FontTable t;
    for (const char *face : {"Tahoma", "B Nazanin", "Noto Naskh Arabic"}) {
        // Only column 1, the face name, is filled. The other seven strings stay null.
        std::array<QString, 8> row;
        row[1] = QLatin1String(face);
        t.rows.push_back(row);
    }
    return t;
}

// Each font setting is written as font row, size in points, style and colour. Style 1 comes out as
// bold and 10 as italic. Colours hold red in the lowest byte, so 0x00800000 becomes QColor(0, 0,
// 128) and 0x00F0FFFF becomes QColor(255, 255, 240).
AppRecord settings()
{
    AppRecord a;
    a.loaded = true;
    a.DscTitle = {1, 18, 1, 0x00800000};
    a.Dsc = {0, 14, 0, 0x00000000};
    a.DscNumer = {0, 12, 0, 0x00008000};
    a.DscPage = {0, 10, 10, 0x00808080};
    a.SubDsc = {2, 11, 0, 0x00404040};
    a.DscBackColor = 0x00F0FFFF;
    a.SubDscBackColor = 0x80000005; // the window colour of the system scheme
    // The spaces are deliberate input: composedDocuments() passes this string on as it is and
    // still expects \sl300, so the composer has to strip them.
    a.LineSpace = QStringLiteral(" 300 ");
    return a;
}

// The start of the expected page and book documents, tied to the values of settings(). Font 0 is
// the title face and font 1 the body face. The lone semicolon is colour 0, so counting starts
// after it: \cf1 is the green of DscNumer, \cf2 the grey of DscPage, \cf3 the navy of DscTitle and
// \cf4 the black of Dsc. The comparison is exact text, so even a changed space makes it fail.
const QString kHeader = QStringLiteral(
    R"({\rtf1\fbidis\ansi\ansicpg1256\deff0\deflang1065{\fonttbl{\f0\fnil\fcharset178 B Nazanin;})"
    R"({\f1\fnil\fcharset178 Tahoma;}{\f2\fnil\fprq2\fcharset2 Wingdings;}})"
    R"({\colortbl ;\red0\green128\blue0;\red128\green128\blue128;\red0\green0\blue128;)"
    R"(\red0\green0\blue0;\red0\green0\blue255;})");

} // namespace

// Qt Test runs the private slots, and a slot whose name ends in _data supplies the rows for the
// slot of the same name without that ending. The tests share no mutable state: each one builds its
// fonts anew from settings() and fontTable(). Only persianLineLaidOut() depends on which fonts the
// machine has.
class TestPageTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageFontsFromSettings()
    {
        const PageFonts fonts = makePageFonts(settings(), fontTable());
        QCOMPARE(fonts.DscTitle.face, QStringLiteral("B Nazanin"));
        QCOMPARE(fonts.DscTitle.size, 18);
        QVERIFY(fonts.DscTitle.bold);
        QVERIFY(!fonts.DscTitle.italic);
        QCOMPARE(fonts.DscTitle.color, QColor(0, 0, 128));
        QVERIFY(fonts.DscPage.italic);
        QVERIFY(!fonts.DscPage.bold);
        QCOMPARE(fonts.DscNumer.color, QColor(0, 128, 0));
        QCOMPARE(fonts.SubDsc.face, QStringLiteral("Noto Naskh Arabic"));
        QCOMPARE(fonts.DscBackColor, QColor(255, 255, 240));
        QCOMPARE(fonts.SubDscBackColor, QColor(255, 255, 255)); // system colour 5
    }

    void pageFontForAMissingRow()
    {
        // Row 57 is past the end of the three-row table. The lookup must give an empty face and
        // still keep the size.
        const PageFont f = pageFontOf({57, 12, 0, 0}, fontTable());
        QVERIFY(f.face.isEmpty());
        QCOMPARE(f.size, 12);
    }

    void composedDocuments_data()
    {
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<QString>("dsc");
        QTest::addColumn<QString>("subDsc");
        QTest::addColumn<QString>("book");

        const QString title = QStringLiteral("خاک خوب");
        // In the SubDsc document \cf4 is the grey of SubDsc, 64 in each channel, because that
        // document has its own colour table and a single font. The size is left out here, since
        // each row puts its own \fs in front of this tail.
        const QString subTail =
            QStringLiteral(R"(\sl300\slmult1\b\cf4 {\cf1 (۱)} زیرنویس\cf4\par })");
        const QString subHeader = QStringLiteral(
            R"({\rtf1\fbidis\ansi\ansicpg1256\deff0\deflang1065{\fonttbl{\f0\fnil\fcharset178 Noto Naskh Arabic;}})"
            R"({\colortbl ;\red0\green128\blue0;\red0\green128\blue0;\red0\green0\blue255;\red64\green64\blue64;})");
        // Sizes are in half points, as \fs takes them, so the 18 pt title is \fs36 at full scale.
        // Child titles come after the body, each as its own paragraph with a leading ">" in \cf2.
        // The expected text carries \b for the body as well, although the style of Dsc is 0.
        auto dsc = [&](int titleSize, int bodySize) {
            return kHeader +
                   QStringLiteral(R"(\qc\lang1033\f0\fs%1\sl300\slmult1\b\cf3 )").arg(titleSize) +
                   title +
                   QStringLiteral(R"( \par \qr\lang1033\f1\fs%1\sl300\slmult1\b\cf4 )")
                       .arg(bodySize) +
                   QStringLiteral(
                       R"(متن {\cf1 ۱} Latin \par \b\cf2 >اول\par>دوم\par>سوم\par \cf4\par })");
        };
        // Differs from the page document in that the body is centred with \qc and there are no
        // child titles. The author and publisher lines are what bookDetailsText() returns for the
        // two fields set in composedDocuments().
        auto book = [&](int titleSize, int bodySize) {
            return kHeader +
                   QStringLiteral(R"(\qc\lang1033\f0\fs%1\sl300\slmult1\b\cf3 )").arg(titleSize) +
                   QStringLiteral("کتاب") +
                   QStringLiteral(R"( \par \qc\lang1033\f1\fs%1\sl300\slmult1\b\cf4 )")
                       .arg(bodySize) +
                   QStringLiteral(R"(نویسنده \par ناشر \par \qr \b\cf1  \cf4\par })");
        };
        // Sizes are points * 2 * numerator / denominator. For the body at 14 pt that is 28 at 1/1,
        // 56 at 2/1 and 28 / 3 = 9 at 1/3; dividing the points first would give 4 * 2 = 8 instead.
        QTest::newRow("1/1") << 1 << 1 << dsc(36, 28)
                             << subHeader + QStringLiteral(R"(\qr\lang1033\f0\fs22)") + subTail
                             << book(36, 28);
        QTest::newRow("2/1") << 2 << 1 << dsc(72, 56)
                             << subHeader + QStringLiteral(R"(\qr\lang1033\f0\fs44)") + subTail
                             << book(72, 56);
        // Integer division after the multiplication: 11 pt at 1/3 is 22/3 = 7 half points.
        QTest::newRow("1/3") << 1 << 3 << dsc(12, 9)
                             << subHeader + QStringLiteral(R"(\qr\lang1033\f0\fs7)") + subTail
                             << book(12, 9);
    }

    void composedDocuments()
    {
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        const PageFonts fonts = makePageFonts(settings(), fontTable());
        const PageComposer composer{fonts, numerator, denominator, settings().LineSpace};
        QFETCH(QString, dsc);
        QFETCH(QString, subDsc);
        QFETCH(QString, book);
        // The title and child titles are plain text, while the body is already RTF: its {\cf1 ...}
        // group has to arrive unescaped to keep its colour.
        QCOMPARE(composer.dscDocument(
                     QStringLiteral("خاک خوب"), QStringLiteral(R"(متن {\cf1 ۱} Latin)"),
                     {QStringLiteral("اول"), QStringLiteral("دوم"), QStringLiteral("سوم")}),
                 dsc);
        QCOMPARE(composer.subDscDocument(QStringLiteral(R"({\cf1 (۱)} زیرنویس)")), subDsc);
        BookDetails details;
        details.Moalef = QStringLiteral("نویسنده");
        details.Nasher = QStringLiteral("ناشر");
        QCOMPARE(composer.bookDocument(QStringLiteral("کتاب"), bookDetailsText(details)), book);
    }

    // Puts RTF control characters into the plain-text arguments and reads the result back, so it
    // checks what a reader sees and not how the escaping is spelled. An unescaped "}" in the title
    // would close the document group early, and the body and child title after it would be lost.
    void titlesCannotBreakTheDocument()
    {
        const PageFonts fonts = makePageFonts(settings(), fontTable());
        const PageComposer composer{fonts, 1, 1, QStringLiteral("300")};
        const QString rtf = composer.dscDocument(
            QStringLiteral(R"(a}b\par{c)"), QStringLiteral("body"), {QStringLiteral("}child")});
        QTextDocument doc;
        QVERIFY(vd::richtext::RtfReader::read(rtf, &doc));
        const QString text = vd::richtext::plainText(doc);
        QVERIFY2(text.startsWith(QStringLiteral(R"(a}b\par{c)")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral(">}child")));
        QVERIFY(text.contains(QStringLiteral("body")));
    }

    void bookDetails_data()
    {
        QTest::addColumn<QString>("moalef");
        QTest::addColumn<QString>("numJeld");
        QTest::addColumn<QString>("chapCity");
        QTest::addColumn<QString>("nasher");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all") << "A"
                             << "2"
                             << "C"
                             << "N"
                             << R"(A \par 2 \par C \par N)";
        // A field holding only a space counts as empty, so no blank paragraph is made for it.
        QTest::newRow("only Nasher") << ""
                                     << " "
                                     << ""
                                     << "N"
                                     << "N";
        // Every field but Nasher brings its own " \par " with it, which is why the separator stays
        // at the end when Nasher is empty.
        QTest::newRow("no Nasher") << "A"
                                   << ""
                                   << "C"
                                   << ""
                                   << R"(A \par C \par )";
        QTest::newRow("none") << ""
                              << ""
                              << ""
                              << ""
                              << "";
    }

    void bookDetails()
    {
        QFETCH(QString, moalef);
        QFETCH(QString, numJeld);
        QFETCH(QString, chapCity);
        QFETCH(QString, nasher);
        QFETCH(QString, expected);
        BookDetails b;
        b.Moalef = moalef;
        b.NumJeld = numJeld;
        b.ChapCity = chapCity;
        b.Nasher = nasher;
        QCOMPARE(bookDetailsText(b), expected);
    }

    // A link replaces the page's own code only if it is a number other than zero. It is then used
    // trimmed but otherwise as written: leading zeros are kept, and " 45 " becomes "45" without
    // padding to ten digits.
    void contentCode_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alias") << "0000000045"
                               << "0000000045";
        QTest::newRow("alias with spaces") << " 45 "
                                           << "45";
        QTest::newRow("zero") << "0"
                              << "0000000050";
        QTest::newRow("ten zeros") << "0000000000"
                                   << "0000000050";
        QTest::newRow("empty") << ""
                               << "0000000050";
        QTest::newRow("not a code") << "abc"
                                    << "0000000050";
    }

    void contentCode()
    {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        QCOMPARE(contentCodOf(QStringLiteral("0000000050"), link), expected);
    }

    // A hide value of 1 wins over everything else. Otherwise show = 1 asks for text that is more
    // than blanks, and show = 0 keeps the pane visible even when empty.
    void subDscPane_data()
    {
        QTest::addColumn<int>("hide");
        QTest::addColumn<int>("show");
        QTest::addColumn<QString>("subDsc");
        QTest::addColumn<bool>("visible");
        QTest::newRow("hidden by the settings") << 1 << 1 << "text" << false;
        QTest::newRow("shown when there is text") << 0 << 1 << "text" << true;
        QTest::newRow("SubDscShow without text") << 0 << 1 << "  " << false;
        QTest::newRow("always shown") << 0 << 0 << "" << true;
    }

    void subDscPane()
    {
        QFETCH(int, hide);
        QFETCH(int, show);
        QFETCH(QString, subDsc);
        QFETCH(bool, visible);
        QCOMPARE(subDscPaneVisible(hide, show, subDsc), visible);
    }

    void nodeKinds()
    {
        // Types 2 and 4 are both text pages, and the values without a kind of their own tested
        // here, 3 and 0, fall back to Heading.
        QCOMPARE(nodeKindOf(1), NodeKind::Book);
        QCOMPARE(nodeKindOf(2), NodeKind::TextPage);
        QCOMPARE(nodeKindOf(4), NodeKind::TextPage);
        QCOMPARE(nodeKindOf(5), NodeKind::File);
        QCOMPARE(nodeKindOf(3), NodeKind::Heading);
        QCOMPARE(nodeKindOf(0), NodeKind::Heading);
        // Only the lower 32 bits are the type.
        QCOMPARE(nodeKindOf((qint64(7) << 32) | 2), NodeKind::TextPage);
    }

    // A Persian line in a face that is not installed: drawn by an installed family that has
    // Arabic script, right-aligned, its letters joined.
    void persianLineLaidOut()
    {
        // On a machine that has this face the test fails here and is not skipped.
        QVERIFY2(vd::richtext::installedFamily(QStringLiteral("B Nazanin")).isEmpty(),
                 "this test needs a face that is not installed");
        const PageFonts fonts = makePageFonts(settings(), fontTable());
        const PageComposer composer{fonts, 1, 1, QStringLiteral("300")};
        const QString word = QStringLiteral("سلام");
        QTextDocument doc;
        vd::richtext::RtfReader::Options options;
        // The composed RTF aligns with \qr but names no paragraph direction, so the reader is told
        // one.
        options.baseDirection = Qt::RightToLeft;
        QVERIFY(vd::richtext::RtfReader::read(
            composer.dscDocument(QStringLiteral("عنوان"), word + QStringLiteral(" Latin ۱۲"), {}),
            &doc, options));
        // Alignment needs a fixed width to work against. With a document margin of 4 the lines get
        // 600 - 8 = 592.
        doc.setTextWidth(600);
        doc.documentLayout(); // lays it out

        // Block 0 is the title, block 1 the body.
        const QTextBlock body = doc.findBlockByNumber(1);
        QVERIFY(body.text().startsWith(word));
        // AlignAbsolute matters: in a right-to-left paragraph Qt mirrors a plain AlignRight to the
        // left edge.
        QCOMPARE(body.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight | Qt::AlignAbsolute);
        QCOMPARE(body.textDirection(), Qt::RightToLeft);

        // The face falls back to an installed Persian-capable family.
        const QTextCharFormat format = body.begin().fragment().charFormat();
        // QFontInfo reports the font actually matched, whereas the format's font only repeats what
        // was asked for.
        const QFontInfo info(format.font());
        QVERIFY2(info.family() != QStringLiteral("B Nazanin"), qPrintable(info.family()));
        QVERIFY2(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Arabic),
                 qPrintable(info.family()));

        // Right-aligned: the line's text ends at the right margin, far from the left one.
        QTextLayout *layout = body.layout();
        QVERIFY(layout->lineCount() >= 1);
        const QTextLine line = layout->lineAt(0);
        const qreal available = doc.textWidth() - 2 * doc.documentMargin();
        const QRectF text = line.naturalTextRect();
        // Line coordinates start inside the left margin, so the right edge is compared with the
        // width less both margins. The tolerance of 2 allows for fractional glyph widths.
        QVERIFY2(qAbs(text.right() - available) < 2.0,
                 qPrintable(QStringLiteral("%1 of %2").arg(text.right()).arg(available)));
        // Rules out a line that reaches the right margin only because it fills the whole width.
        QVERIFY(text.left() > available / 2);

        // Joined: shaping the word gives other glyphs than its letters alone.
        const QList<QGlyphRun> runs = layout->glyphRuns(0, int(word.size()));
        QVERIFY(!runs.isEmpty());
        QList<quint32> joined;
        for (const QGlyphRun &run : runs)
            joined += run.glyphIndexes();
        // Glyph indexes mean something only within one font, so the single letters are looked up
        // in the font that drew the word.
        const QRawFont raw = runs.first().rawFont();
        QList<quint32> isolated;
        // This looks up one character at a time without shaping, which yields the unjoined form of
        // each letter.
        for (const QChar c : word)
            isolated += raw.glyphIndexesForString(QString(c));
        QCOMPARE(joined.size(), isolated.size());
        // Glyph runs need not follow the logical order of the letters. Without sorting, a mere
        // difference in order would pass as proof of joining.
        std::sort(joined.begin(), joined.end());
        std::sort(isolated.begin(), isolated.end());
        QVERIFY2(joined != isolated, "the word was drawn with its isolated letter forms");
    }
};

// The font database and text layout used above need a QGuiApplication.
VD_TEST_GUI_MAIN(TestPageTexts)
#include "tst_pagetexts.moc"
