/*
 * Feeds small RTF sources to the reader and checks the QTextDocument it fills: text, character and
 * paragraph formats, fonts, pictures, tables, lists and links. Most cases are table rows that go
 * through load(), which returns the document with the read result; text is then compared through
 * plainText() and formats through formatAt(). Expected sizes in pixels rest on a fixed resolution
 * of 96 per inch. Damaged input is covered too: the reader has to keep what text it can and report
 * truncation separately from its status.
 */
#include "VdTest.h"
#include "metafile/MetafileWriter.h"
#include "platform/richtext/FontFallback.h"
#include "platform/richtext/PlainText.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/SymbolFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <memory>

using vd::richtext::RtfReader;

namespace {

// Pins the resolution so that pixel expectations are exact. An inch is 1440 twips, so 1440 / 96
// gives 15 twips per pixel and \li720 becomes 48.
RtfReader::Options fixedOptions()
{
    RtfReader::Options options;
    options.pixelsPerInch = 96; // 15 twips per pixel
    return options;
}

// Keeps a document together with the result of reading it. QTextDocument cannot be copied, so it
// is held by pointer; this lets the struct be returned by value while blocks and formats taken
// from the document stay valid as long as the struct lives.
struct Loaded
{
    std::unique_ptr<QTextDocument> doc = std::make_unique<QTextDocument>();
    RtfReader::Result result;
    QString text() const { return vd::richtext::plainText(*doc); }
};

// Does not check the result, because some callers expect a failure; a test that needs success has
// to ask result.ok() itself. The view only borrows the bytes, which outlive the call to the
// reader.
Loaded load(const QByteArray &rtf, const RtfReader::Options &options = fixedOptions())
{
    Loaded loaded;
    loaded.result = RtfReader::read(QByteArrayView(rtf), loaded.doc.get(), options);
    return loaded;
}

// Returns the format of the character that starts at the position, by walking the fragments of its
// block. QTextCursor::charFormat() would give the character before the position instead. A
// paragraph end lies in no fragment, so asking there yields an empty format.
QTextCharFormat formatAt(const QTextDocument &doc, int position)
{
    const QTextBlock block = doc.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat();
    }
    return {};
}

// Two hex digits per byte, the form in which \pict carries its data; half the length of the result
// is therefore the raw byte count.
QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex();
}

// Encodes a picture of one flat colour. The red value of 200 is what pictures() looks for after
// decoding, so the two have to change together.
QByteArray imageBytes(const char *format, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// The description pane's text as the page display composes it: title and description faces
// in character set 178, Wingdings, five colours, sizes in half points, line spacing.
QByteArray composedDescription(const QByteArray &title, const QByteArray &body,
                               const QByteArray &children)
{
    // The colour table starts with an empty entry, which makes \cf0 automatic and \cf3 the purple
    // one. A space right after a control word only ends that word, while the space in front of
    // each \par follows text and is kept, so titles and bodies end in a space.
    return "{\\rtf1\\fbidis\\ansi\\ansicpg1256\\deff0\\deflang1065{\\fonttbl{"
           "\\f0\\fnil\\fcharset178 "
           "Titr;}{\\f1\\fnil\\fcharset178 B Nazanin;}{\\f2\\fnil\\fprq2\\fcharset2 Wingdings;}}"
           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
           "\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
           "\\qc\\lang1033\\f0\\fs36\\sl360\\slmult1\\b\\cf3 " +
           title + " \\par \\qr\\lang1033\\f1\\fs28\\sl360\\slmult1\\b\\cf4 " + body +
           " \\par \\b\\cf2 " + children + " \\cf4\\par }";
}

} // namespace

// Has no data members, so a slot depends on nothing another one did and can be run alone.
class TestRichText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void characterFormatting_data()
    {
        // The column "at" is the text position whose format is checked. An invalid colour means
        // that no brush may be set, and 12 points is the size RTF assumes when no \fs is given.
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("underline");
        QTest::addColumn<bool>("strike");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");

        const QByteArray colors = "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
        const int none = QTextCharFormat::NoUnderline;
        const int single = QTextCharFormat::SingleUnderline;
        QTest::newRow("bold on") << QByteArray("{\\rtf1 a\\b b\\b0 c}") << "abc" << 1 << true
                                 << false << none << false << 12.0 << QColor() << QColor();
        // Same source as the row above, but looking at c, where \b0 has ended the bold.
        QTest::newRow("bold off with 0")
            << QByteArray("{\\rtf1 a\\b b\\b0 c}") << "abc" << 2 << false << false << none << false
            << 12.0 << QColor() << QColor();
        // The closing brace brings back the state from before the group, so b is plain although
        // nothing switched bold off.
        QTest::newRow("group restores") << QByteArray("{\\rtf1 {\\b\\i a}b}") << "ab" << 1 << false
                                        << false << none << false << 12.0 << QColor() << QColor();
        QTest::newRow("italic and strike")
            << QByteArray("{\\rtf1 \\i\\strike x}") << "x" << 0 << false << true << none << true
            << 12.0 << QColor() << QColor();
        QTest::newRow("underline") << QByteArray("{\\rtf1 \\ul x\\ul0 y}") << "xy" << 0 << false
                                   << false << single << false << 12.0 << QColor() << QColor();
        QTest::newRow("ulnone ends underline")
            << QByteArray("{\\rtf1 \\ul x\\ulnone y}") << "xy" << 1 << false << false << none
            << false << 12.0 << QColor() << QColor();
        QTest::newRow("dotted underline")
            << QByteArray("{\\rtf1 \\uld x}") << "x" << 0 << false << false
            << int(QTextCharFormat::DotLine) << false << 12.0 << QColor() << QColor();
        QTest::newRow("size in half points")
            << QByteArray("{\\rtf1 \\fs28 x}") << "x" << 0 << false << false << none << false
            << 14.0 << QColor() << QColor();
        // Half points must survive as a fraction: 21 / 2 is 10.5, where integer division would
        // give 10.
        QTest::newRow("odd half points") << QByteArray("{\\rtf1 \\fs21 x}") << "x" << 0 << false
                                         << false << none << false << 10.5 << QColor() << QColor();
        QTest::newRow("foreground")
            << "{\\rtf1" + colors + "\\cf1 x}"
            << "x" << 0 << false << false << none << false << 12.0 << QColor(255, 0, 0) << QColor();
        QTest::newRow("cf0 is automatic")
            << "{\\rtf1" + colors + "\\cf1 x\\cf0 y}"
            << "xy" << 1 << false << false << none << false << 12.0 << QColor() << QColor();
        QTest::newRow("highlight")
            << "{\\rtf1" + colors + "\\highlight2 x}"
            << "x" << 0 << false << false << none << false << 12.0 << QColor() << QColor(0, 0, 255);
        QTest::newRow("cb background")
            << "{\\rtf1" + colors + "\\cb1 x}"
            << "x" << 0 << false << false << none << false << 12.0 << QColor() << QColor(255, 0, 0);
        // The table has entries 0 to 2, so index 9 has no colour and falls back to automatic.
        QTest::newRow("colour beyond the table")
            << "{\\rtf1" + colors + "\\cf9 x}"
            << "x" << 0 << false << false << none << false << 12.0 << QColor() << QColor();
        // \plain has to reset everything at once, including the size, which goes from 20 points
        // back to 12.
        QTest::newRow("plain resets")
            << "{\\rtf1" + colors + "\\b\\i\\fs40\\cf1 a\\plain b}"
            << "ab" << 1 << false << false << none << false << 12.0 << QColor() << QColor();
    }
    void characterFormatting()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QFETCH(int, at);
        const Loaded loaded = load(rtf);
        QVERIFY(loaded.result.ok());
        QCOMPARE(loaded.text(), text);
        const QTextCharFormat f = formatAt(*loaded.doc, at);
        QTEST(f.fontWeight() >= QFont::Bold, "bold");
        QTEST(f.fontItalic(), "italic");
        QTEST(int(f.underlineStyle()), "underline");
        QTEST(f.fontStrikeOut(), "strike");
        QTEST(f.fontPointSize(), "points");
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        // The absence of a colour is tested through the brush style, because a brush that was
        // never set still reports black as its colour.
        if (foreground.isValid())
            QCOMPARE(f.foreground().color(), foreground);
        else
            QCOMPARE(f.foreground().style(), Qt::NoBrush);
        if (background.isValid())
            QCOMPARE(f.background().color(), background);
        else
            QCOMPARE(f.background().style(), Qt::NoBrush);
    }

    void paragraphFormatting_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("direction");
        QTest::addColumn<qreal>("left");
        QTest::addColumn<qreal>("right");
        QTest::addColumn<qreal>("indent");
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("bottom");
        QTest::addColumn<int>("lineHeightType");
        QTest::addColumn<qreal>("lineHeight");

        // AlignAbsolute makes left and right mean the physical sides. Without it Qt mirrors them
        // in a right-to-left paragraph, so \ql would end up on the right.
        const int right = int(Qt::AlignRight | Qt::AlignAbsolute);
        const int left = int(Qt::AlignLeft | Qt::AlignAbsolute);
        // Plain AlignLeft is the leading edge in either direction, and also what Qt reports when
        // no alignment has been set.
        const int start = int(Qt::AlignLeft);
        const int rtl = Qt::RightToLeft;
        const int ltr = Qt::LeftToRight;
        const int single = QTextBlockFormat::SingleHeight;
        QTest::newRow("qr in the base direction")
            << QByteArray("{\\rtf1 \\qr a\\par}") << 0 << right << rtl << 0.0 << 0.0 << 0.0 << 0.0
            << 0.0 << single << 0.0;
        QTest::newRow("ql stays on the left of a right-to-left paragraph")
            << QByteArray("{\\rtf1 \\rtlpar\\ql a\\par}") << 0 << left << rtl << 0.0 << 0.0 << 0.0
            << 0.0 << 0.0 << single << 0.0;
        QTest::newRow("centred") << QByteArray("{\\rtf1 \\qc a\\par}") << 0 << int(Qt::AlignHCenter)
                                 << rtl << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << single << 0.0;
        QTest::newRow("justified")
            << QByteArray("{\\rtf1 \\qj a\\par}") << 0 << int(Qt::AlignJustify) << rtl << 0.0 << 0.0
            << 0.0 << 0.0 << 0.0 << single << 0.0;
        QTest::newRow("ltrpar") << QByteArray("{\\rtf1 \\ltrpar a\\par}") << 0 << start << ltr
                                << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << single << 0.0;
        // Looks at the second paragraph: \pard drops the centring and the indent, and the
        // direction returns to the base one, which is right-to-left here.
        QTest::newRow("pard resets")
            << QByteArray("{\\rtf1 \\qc\\ltrpar\\li720 a\\par\\pard b}") << 1 << start << rtl << 0.0
            << 0.0 << 0.0 << 0.0 << 0.0 << single << 0.0;
        // Divided by 15, the twips give 96, 48, -24, 20 and 10 pixels. The negative first-line
        // indent has to keep its sign.
        QTest::newRow("indents in twips")
            << QByteArray("{\\rtf1 \\ltrpar\\li1440\\ri720\\fi-360\\sb300\\sa150 a\\par}") << 0
            << start << ltr << 96.0 << 48.0 << -24.0 << 20.0 << 10.0 << single << 0.0;
        // \lin is the indent on the leading side, which is the right in a right-to-left paragraph,
        // so its 96 pixels land in the right margin and not the left.
        QTest::newRow("logical indents follow the direction")
            << QByteArray("{\\rtf1 \\rtlpar\\lin1440\\rin0 a\\par}") << 0 << start << rtl << 0.0
            << 96.0 << 0.0 << 0.0 << 0.0 << single << 0.0;
        // With \slmult1 the value counts in 240ths of a line: 360 / 240 is 1.5, or 150 percent.
        QTest::newRow("line spacing as a multiple")
            << QByteArray("{\\rtf1 \\sl360\\slmult1 a\\par}") << 0 << start << rtl << 0.0 << 0.0
            << 0.0 << 0.0 << 0.0 << int(QTextBlockFormat::ProportionalHeight) << 150.0;
        // Without the multiple the value is in twips and sets a minimum: 480 / 15 is 32 pixels.
        QTest::newRow("at least") << QByteArray("{\\rtf1 \\sl480\\slmult0 a\\par}") << 0 << start
                                  << rtl << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                  << int(QTextBlockFormat::MinimumHeight) << 32.0;
        // A negative \sl means an exact height, so the sign picks the type and only its size is
        // used: 300 / 15 is 20.
        QTest::newRow("exactly") << QByteArray("{\\rtf1 \\sl-300 a\\par}") << 0 << start << rtl
                                 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                 << int(QTextBlockFormat::FixedHeight) << 20.0;
        QTest::newRow("sl without a value is single")
            << QByteArray("{\\rtf1 \\sl\\slmult1 a\\par}") << 0 << start << rtl << 0.0 << 0.0 << 0.0
            << 0.0 << 0.0 << single << 0.0;
        // Paragraph properties are taken when the paragraph ends, so \qc counts even though it
        // comes after the text.
        QTest::newRow("properties at the paragraph mark count")
            << QByteArray("{\\rtf1 a\\qc\\par b}") << 0 << int(Qt::AlignHCenter) << rtl << 0.0
            << 0.0 << 0.0 << 0.0 << 0.0 << single << 0.0;
    }
    void paragraphFormatting()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(int, block);
        RtfReader::Options options = fixedOptions();
        // Rows that name no direction expect this one. Only \ltrpar or \rtlpar may override it.
        options.baseDirection = Qt::RightToLeft;
        const Loaded loaded = load(rtf, options);
        QVERIFY(loaded.result.ok());
        const QTextBlockFormat f = loaded.doc->findBlockByNumber(block).blockFormat();
        QTEST(int(f.alignment()), "alignment");
        QTEST(int(f.layoutDirection()), "direction");
        QTEST(f.leftMargin(), "left");
        QTEST(f.rightMargin(), "right");
        QTEST(f.textIndent(), "indent");
        QTEST(f.topMargin(), "top");
        QTEST(f.bottomMargin(), "bottom");
        QTEST(f.lineHeightType(), "lineHeightType");
        // Single spacing has no height worth comparing; the 0.0 in those rows only fills the
        // column.
        if (f.lineHeightType() != QTextBlockFormat::SingleHeight)
            QTEST(f.lineHeight(), "lineHeight");
    }

    void text_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");

        // No code page is named, so the bytes D3 E1 C7 E3 must be read as 1256.
        QTest::newRow("code page 1256 by default")
            << QByteArray("{\\rtf1 \\'d3\\'e1\\'c7\\'e3}") << QString::fromUtf8("سلام");
        QTest::newRow("persian letters of 1256")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1256 \\'81\\'90\\'ed}")
            << QString::fromUtf8("پگي");
        QTest::newRow("ansicpg names another")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}") << QString::fromUtf8("café");
        // The first byte comes before any \f and uses the document's 1252. After \f1, charset 204
        // switches to code page 1251, where C0 is the Cyrillic capital A.
        QTest::newRow("font charset wins")
            << QByteArray(
                   "{\\rtf1\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                   "\\'e9\\f1\\'c0}")
            << QString::fromUtf8("éА");
        QTest::newRow("charset 178 is 1256")
            << QByteArray("{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\fcharset178 Tahoma;}}\\f0\\'c8}")
            << QString::fromUtf8("ب");
        QTest::newRow("literal characters stand for themselves")
            << QByteArray("{\\rtf1 سلام دنیا}") << QString::fromUtf8("سلام دنیا");
        QTest::newRow("literal characters in a 1252 document")
            << QByteArray("{\\rtf1\\ansicpg1252 کتاب é}") << QString::fromUtf8("کتاب é");
        // D3 would start a two-byte UTF-8 sequence, but E1 cannot continue it, so the run is read
        // as code page bytes.
        QTest::newRow("bytes that are not UTF-8 are code page bytes")
            << QByteArray("{\\rtf1 \xd3\xe1\xc7\xe3}") << QString::fromUtf8("سلام");
        // The two escapes form one character: 82 is a lead byte and has to wait for A0 before
        // anything is decoded.
        QTest::newRow("double-byte code page")
            << QByteArray("{\\rtf1\\ansicpg932 \\'82\\'a0}") << QString::fromUtf8("あ");
        QTest::newRow("u with its fallback skipped")
            << QByteArray("{\\rtf1 \\u1587?\\u1604?}") << QString::fromUtf8("سل");
        QTest::newRow("uc0 skips nothing")
            << QByteArray("{\\rtf1\\uc0 \\u1587 x}") << QString::fromUtf8("سx");
        // An escape such as \'3f counts as one skipped character, not as four.
        QTest::newRow("uc2 skips two escapes")
            << QByteArray("{\\rtf1\\uc2 \\u1587\\'3f\\'3fz}") << QString::fromUtf8("سz");
        QTest::newRow("uc is scoped to its group")
            << QByteArray("{\\rtf1 {\\uc2 \\u1587??}\\u1604?x}") << QString::fromUtf8("سلx");
        // The skip may not run through a brace, even though three characters were asked for;
        // otherwise the group nesting would be lost.
        QTest::newRow("skipping stops at a group")
            << QByteArray("{\\rtf1\\uc3 \\u1587{x}}") << QString::fromUtf8("سx");
        QTest::newRow("negative u") << QByteArray("{\\rtf1 \\u-1?}") << QString();
        // Adding 65536 gives D83D and DE00, two halves that have to be joined into U+1F600 across
        // the skipped question marks.
        QTest::newRow("surrogate pair")
            << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUcs4(U"\U0001F600", 1);
        // A high half with no low half after it becomes U+FFFD, and the x that follows is not
        // swallowed.
        QTest::newRow("lone surrogate")
            << QByteArray("{\\rtf1 \\u-10179?x}") << QString::fromUtf8("\xEF\xBF\xBDx");
        QTest::newRow("special characters")
            << QByteArray("{\\rtf1 \\bullet\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote}")
            << QString::fromUtf8("•—–‘’“”");
        QTest::newRow("escaped symbols")
            << QByteArray("{\\rtf1 \\{\\}\\\\\\~}") << QString::fromUtf8("{}\\\u00A0");
        QTest::newRow("direction marks and joiners")
            << QByteArray("{\\rtf1 a\\rtlmark\\ltrmark\\zwnj\\zwj}")
            << QString::fromUtf8("a\u200F\u200E\u200C\u200D");
        QTest::newRow("par line tab")
            << QByteArray("{\\rtf1 ab\\par cd\\line e\\tab f}") << QString("ab\ncd\ne\tf");
        // Line breaks in the source only wrap it; a break in the text needs \par, \line or a
        // backslash before the newline.
        QTest::newRow("newlines in the source are nothing")
            << QByteArray("{\\rtf1 a\r\nb\nc}") << QString("abc");
        QTest::newRow("escaped newline is a paragraph")
            << QByteArray("{\\rtf1 a\\\nb}") << QString("a\nb");
        // The star marks a destination that may be skipped when unknown, and the skip has to cover
        // nested groups up to the matching brace.
        QTest::newRow("unknown starred destination skipped")
            << QByteArray("{\\rtf1 a{\\*\\unknownthing {x}y}b}") << QString("ab");
        QTest::newRow("unknown word without star keeps its text")
            << QByteArray("{\\rtf1 a{\\unknownthing x}b}") << QString("axb");
        QTest::newRow("tables of the header are not text")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
                          "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}x}")
            << QString("x");
        QTest::newRow("footnotes and headers skipped")
            << QByteArray("{\\rtf1 a{\\footnote note}{\\header head}b}") << QString("ab");
        // \bin gives a byte count, and those bytes may be braces. The first run skips "{}}" and
        // leaves the next brace to close the group; the second skips "}{". Counting them as
        // structure would end the document early.
        QTest::newRow("bin data skipped with its braces")
            << QByteArray("{\\rtf1 a{\\*\\blob\\bin3 {}}}b\\bin2 }{c}") << QString("abc");
        QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v hidden}b}") << QString("ab");
        // U+FFFC and U+FDD0 are characters QTextDocument uses itself, for objects and for frame
        // starts, so they may not arrive from text. Between them the two leave a single U+FFFD.
        // The expected literal is split because b is a hex digit and would extend the escape.
        QTest::newRow("structural characters cannot be forged")
            << QByteArray("{\\rtf1 a\\u65532?\\u64976?b}")
            << QString::fromUtf8("a\xEF\xBF\xBD"
                                 "b");
        QTest::newRow("u2029 is a paragraph end")
            << QByteArray("{\\rtf1 a\\u8233?b}") << QString("a\nb");
        // The instruction part of a field stays out of the text; only its stored result is shown.
        QTest::newRow("field result shown")
            << QByteArray("{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}}") << QString("7");
        QTest::newRow("text after the document is ignored")
            << QByteArray("{\\rtf1 a}b}") << QString("a");
    }
    void text()
    {
        QFETCH(QByteArray, rtf);
        const Loaded loaded = load(rtf);
        QVERIFY(loaded.result.ok());
        QTEST(loaded.text(), "text");
    }

    void persianLettersForArabicBytes()
    {
        // In code page 1256 the bytes DF and ED are the Arabic kaf U+0643 and yeh U+064A. With the
        // option they become U+06A9 and U+06CC, while the same two letters written literally are
        // left alone.
        const QByteArray rtf("{\\rtf1\\ansicpg1256 \\'df\\'ed \u0643\u064a}");
        QCOMPARE(load(rtf).text(), QString::fromUtf8("كي كي"));
        RtfReader::Options options = fixedOptions();
        options.persianLetters = true;
        // Bytes become the Persian letters; literal characters stay as written.
        QCOMPARE(load(rtf, options).text(), QString::fromUtf8("کی كي"));
    }

    void readsQStringAndBytes()
    {
        // One document serves all three reads, which also shows that each read replaces the text
        // of the one before.
        QTextDocument doc;
        QVERIFY(RtfReader::read(QByteArray("{\\rtf1 \xd8\xb3}"), &doc).ok());
        QCOMPARE(vd::richtext::plainText(doc), QString::fromUtf8("س"));
        QVERIFY(RtfReader::read("{\\rtf1 b}", &doc).ok());
        QCOMPARE(vd::richtext::plainText(doc), QString("b"));
        // Source that is already a QString may still hold byte escapes, and these go through the
        // code page: E1 is the letter lam.
        QVERIFY(RtfReader::read(QString::fromUtf8("{\\rtf1 سلام \\'e1}"), &doc).ok());
        QCOMPARE(vd::richtext::plainText(doc), QString::fromUtf8("سلام ل"));
    }

    void symbolFonts_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        const QByteArray fonts =
            "{\\fonttbl{\\f0\\fcharset178 Tahoma;}{\\f2\\fnil\\fprq2\\fcharset2 "
            "Wingdings;}{\\f3\\fcharset2 Symbol;}{\\f4\\fcharset2 Marlett;}"
            "{\\f5 Wingdings;}}";
        QTest::newRow("wingdings letter")
            << "{\\rtf1" + fonts + "\\f2 l}" << QString::fromUtf8("●");
        QTest::newRow("wingdings byte")
            << "{\\rtf1" + fonts + "\\f2\\'fc\\'d8}" << QString::fromUtf8("✓➢");
        // -3988 + 65536 is F06C, the private-use form of byte 6C, which gives the same bullet as a
        // typed l. The escape after it is the substitute and is skipped, so one bullet appears and
        // not two.
        QTest::newRow("wingdings private-use u")
            << "{\\rtf1" + fonts + "\\f2\\u-3988\\'6c}" << QString::fromUtf8("●");
        // This font has no \fcharset, so it has to be recognised as a symbol font by its name.
        QTest::newRow("wingdings by name alone")
            << "{\\rtf1" + fonts + "\\f5 n}" << QString::fromUtf8("■");
        QTest::newRow("symbol greek")
            << "{\\rtf1" + fonts + "\\f3 abp}" << QString::fromUtf8("αβπ");
        QTest::newRow("symbol bullet")
            << "{\\rtf1" + fonts + "\\f3\\'b7}" << QString::fromUtf8("•");
        // A symbol font without a table of its own keeps its codes by moving them to F000 and up:
        // 61 becomes F061.
        QTest::newRow("other symbol font to private use")
            << "{\\rtf1" + fonts + "\\f4 a}" << QString(QChar(0xF061));
        // The symbol mapping must end with its group, and byte C8 is read as 1256 text again.
        QTest::newRow("back to text")
            << "{\\rtf1" + fonts + "{\\f2 l}\\f0\\'c8}" << QString::fromUtf8("●ب");
    }
    void symbolFonts()
    {
        QFETCH(QByteArray, rtf);
        const Loaded loaded = load(rtf);
        QVERIFY(loaded.result.ok());
        QTEST(loaded.text(), "text");
    }

    void symbolTablesCoverTheirRange()
    {
        using vd::richtext::SymbolFont;
        // A result above 7E shows that the code was really mapped and not passed through as ASCII;
        // 6A and 6B are exempt from that. For Symbol only a nonzero result is asked, since its
        // digits and much of its punctuation stand for themselves.
        for (char32_t b = 0x21; b <= 0x7E; ++b) {
            QVERIFY2(vd::richtext::symbolToUnicode(SymbolFont::Wingdings, b) > 0x7E || b == 0x6A ||
                         b == 0x6B,
                     qPrintable(QString::number(b, 16)));
            QVERIFY(vd::richtext::symbolToUnicode(SymbolFont::Symbol, b) != 0);
        }
        QCOMPARE(vd::richtext::symbolToUnicode(SymbolFont::Symbol, 0x41), char32_t(0x0391));
        QCOMPARE(vd::richtext::symbolToUnicode(SymbolFont::None, 0x41), char32_t(0x41));
    }

    void missingFaceFallsBackToPersianFont()
    {
        const QString persian = vd::richtext::defaultPersianFamily();
        QVERIFY(!persian.isEmpty());
        // The fallback has to be an installed family that covers Arabic script; otherwise Qt would
        // substitute yet another font and the family in the format would not be the one drawn.
        QVERIFY(QFontDatabase::families().contains(persian));
        QVERIFY(QFontDatabase::writingSystems(persian).contains(QFontDatabase::Arabic));

        const Loaded loaded = load("{\\rtf1{\\fonttbl{\\f0\\fcharset178 No Such Nastaliq;}}"
                                   "\\f0 \\'d3\\'e1\\'c7\\'e3}");
        const QStringList families = formatAt(*loaded.doc, 0).fontFamilies().toStringList();
        // The missing face must not stay in the list in front of the fallback, so the whole list
        // is compared.
        QCOMPARE(families, QStringList{persian});
    }

    void installedFaceIsKeptWithFallbackBehind()
    {
        const QString installed = QFontDatabase::families().constFirst();
        // The name is written in lower case while the expected one is the database's own spelling,
        // so the match must ignore case and the format must carry the installed name.
        const Loaded loaded =
            load("{\\rtf1{\\fonttbl{\\f0 " + installed.toLower().toUtf8() + ";}}\\f0 x}");
        const QStringList families = formatAt(*loaded.doc, 0).fontFamilies().toStringList();
        QVERIFY(!families.isEmpty());
        QCOMPARE(families.first(), installed);
    }

    void optionsChooseTheFallback()
    {
        const QStringList all = QFontDatabase::families();
        QString other;
        // Needs a family other than the default one, because with the default the test could not
        // tell whether the option had any effect.
        for (const QString &family : all) {
            if (family != vd::richtext::defaultPersianFamily()) {
                other = family;
                break;
            }
        }
        if (other.isEmpty())
            QSKIP("only one font family is installed");
        RtfReader::Options options = fixedOptions();
        options.fallbackFamily = other;
        const Loaded loaded = load("{\\rtf1{\\fonttbl{\\f0 Missing Face;}}\\f0 x}", options);
        QCOMPARE(formatAt(*loaded.doc, 0).fontFamilies().toStringList(), QStringList{other});
    }

    void persianLineIsRightAlignedAndJoined()
    {
        RtfReader::Options options = fixedOptions();
        options.baseDirection = Qt::RightToLeft;
        const Loaded loaded = load("{\\rtf1\\ansicpg1256{\\fonttbl{\\f0\\fcharset178 Missing;}}"
                                   "\\qr\\f0\\fs32 \\'d3\\'e1\\'c7\\'e3\\par}",
                                   options);
        QTextDocument &doc = *loaded.doc;
        doc.setTextWidth(600);
        // Asking for the size forces the layout to run. Without it the block might not have any
        // lines yet.
        doc.documentLayout()->documentSize();
        const QTextBlock block = doc.firstBlock();
        QTextLayout *layout = block.layout();
        QVERIFY(layout && layout->lineCount() == 1);
        const QTextLine line = layout->lineAt(0);
        // Line coordinates start at the content's left edge, inside the margin, so the right edge
        // is the text width less both margins.
        const qreal contentRight = 600 - doc.documentMargin() * 2;
        QVERIFY2(qAbs(line.naturalTextRect().right() - contentRight) < 2,
                 qPrintable(QString::number(line.naturalTextRect().right())));
        // The word is short, so a line that starts in the right half is really aligned and not
        // merely as wide as the page.
        QVERIFY(line.naturalTextRect().left() > 300);

        // Joined letters use other glyphs than the same letters standing alone.
        const QFont font(formatAt(doc, 0).fontFamilies().toStringList().first(), 16);
        // Shapes a string by itself and returns its glyph numbers, so the word can be compared
        // with its letters laid out one at a time.
        auto glyphs = [&](const QString &s) {
            QTextLayout l(s, font);
            l.beginLayout();
            l.createLine();
            l.endLayout();
            QList<quint32> ids;
            for (const QGlyphRun &run : l.glyphRuns())
                ids += run.glyphIndexes();
            return ids;
        };
        const QList<quint32> word = glyphs(QString::fromUtf8("سلام"));
        QList<quint32> alone;
        for (const QChar c : QString::fromUtf8("سلام"))
            alone += glyphs(QString(c));
        QVERIFY(!word.isEmpty());
        QVERIFY(word != alone);
    }

    void positionsCountOnePerParagraphEnd()
    {
        const QByteArray png = hex(imageBytes("PNG", QSize(2, 2)));
        const Loaded loaded =
            load("{\\rtf1 ab\\par cd\\line e{\\pict\\pngblip " + png + "}f\\par\\par g}");
        const QString text = loaded.text();
        // The picture takes position 7, the two paragraph ends after f take 9 and 10, and g is at
        // 11, so the text is 12 long. The document counts one more for its final paragraph end.
        QCOMPARE(text, QString("ab\ncd\ne") + QChar(0xFFFC) + "f\n\ng");
        // Every position of the text is the same position in the document.
        QCOMPARE(text.size(), loaded.doc->characterCount() - 1);
        QTextCursor cursor(loaded.doc.get());
        cursor.setPosition(3);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        QCOMPARE(cursor.selectedText(), QString("cd"));
        // The arguments are a start and a length, and both are clipped: 50 characters from 10 stop
        // at the end, and a start of -1 uses up one of its two characters before the text begins.
        QCOMPARE(vd::richtext::plainText(*loaded.doc, 3, 2), QString("cd"));
        QCOMPARE(vd::richtext::plainText(*loaded.doc, 10, 50), QString("\ng"));
        QCOMPARE(vd::richtext::plainText(*loaded.doc, -1, 2), QString("a"));
    }

    void composedPageText()
    {
        RtfReader::Options options = fixedOptions();
        options.baseDirection = Qt::RightToLeft;
        // The space after the bullet's group is text, so the body reads three letters, a space,
        // the bullet and a space before "12". This puts the red 1 at offset 6, which is checked
        // below.
        const Loaded loaded =
            load(composedDescription("\\'da\\'e4\\'e6\\'c7\\'e4",
                                     "\\'e3\\'ca\\'e4 {\\f2 l} "
                                     "\\cf1 12",
                                     ">\\'c7\\'e6\\'e1\\par>\\'cf\\'e6\\'e3\\par"),
                 options);
        QVERIFY(loaded.result.ok());
        QCOMPARE(loaded.text(), QString::fromUtf8("عنوان \nمتن ● 12 \n>اول\n>دوم\n\n"));
        const QTextDocument &doc = *loaded.doc;
        const QTextBlock title = doc.firstBlock();
        QCOMPARE(title.blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(title.blockFormat().layoutDirection(), Qt::RightToLeft);
        QCOMPARE(title.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        QCOMPARE(title.blockFormat().lineHeight(), 150.0);
        const QTextCharFormat titleFormat = formatAt(doc, 0);
        QCOMPARE(titleFormat.fontPointSize(), 18.0);
        QVERIFY(titleFormat.fontWeight() >= QFont::Bold);
        QCOMPARE(titleFormat.foreground().color(), QColor(128, 0, 128));
        const QTextBlock body = title.next();
        // \qr keeps its physical side although the paragraph runs from right to left.
        QCOMPARE(body.blockFormat().alignment(), Qt::AlignRight | Qt::AlignAbsolute);
        QCOMPARE(formatAt(doc, body.position()).fontPointSize(), 14.0);
        QCOMPARE(formatAt(doc, body.position()).foreground().color(), QColor(0, 0, 0));
        QCOMPARE(formatAt(doc, body.position() + 6).foreground().color(), QColor(255, 0, 0));
        const QTextBlock child = body.next();
        QCOMPARE(formatAt(doc, child.position()).foreground().color(), QColor(0, 128, 0));
    }

    void pictures_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");

        const QByteArray png = hex(imageBytes("PNG", QSize(4, 3)));
        const QByteArray jpeg = hex(imageBytes("JPEG", QSize(8, 6)));
        // The goal size decides, not the pixel size: 1440 / 15 and 720 / 15 give 96 by 48 for an
        // image of 4 by 3.
        QTest::newRow("png at its goal size")
            << "{\\rtf1 {\\pict\\pngblip\\picw4\\pich3\\picwgoal1440\\pichgoal720 " + png + "}}"
            << true << QSize(4, 3) << 96.0 << 48.0;
        QTest::newRow("png at its own size")
            << "{\\rtf1 {\\pict\\pngblip " + png + "}}" << true << QSize(4, 3) << 4.0 << 3.0;
        // Without a goal the scales apply to the pixel size: 4 at 200 percent is 8, and 3 at 50
        // percent is 1.5.
        QTest::newRow("scaled") << "{\\rtf1 {\\pict\\pngblip\\picscalex200\\picscaley50 " + png +
                                       "}}"
                                << true << QSize(4, 3) << 8.0 << 1.5;
        QTest::newRow("jpeg") << "{\\rtf1 {\\pict\\jpegblip\\picwgoal150\\pichgoal150\n" + jpeg +
                                     "}}"
                              << true << QSize(8, 6) << 10.0 << 10.0;
        // Raw bytes follow \bin, so the count is half the hex length. Image data may contain
        // braces and backslashes, which must not be parsed.
        QTest::newRow("picture data in binary")
            << "{\\rtf1 {\\pict\\pngblip\\bin" + QByteArray::number(png.size() / 2) + " " +
                   QByteArray::fromHex(png) + "}}"
            << true << QSize(4, 3) << 4.0 << 3.0;
        QTest::newRow("metafile as a box of its size")
            << QByteArray(
                   "{\\rtf1 {\\pict\\wmetafile8\\picw100\\pich50\\picwgoal2880\\pichgoal1440 "
                   "010009000003}}")
            << false << QSize() << 192.0 << 96.0;
        // Without a goal, a metafile's own size counts in hundredths of a millimetre: 2540 is one
        // inch, or 96 pixels, and 1270 is 48.
        QTest::newRow("metafile without goal") << QByteArray("{\\rtf1 {\\pict\\emfblip\\picw2540"
                                                             "\\pich1270 0100}}")
                                               << false << QSize() << 96.0 << 48.0;
        QTest::newRow("broken png as a box")
            << QByteArray("{\\rtf1 {\\pict\\pngblip\\picwgoal300\\pichgoal150 89504e470d0a}}")
            << false << QSize() << 20.0 << 10.0;
        // Both groups hold the same picture for different readers. Only the first may be used,
        // although it is starred; pictures() requires a text of one character and would fail on a
        // second.
        QTest::newRow("shape picture once, its fallback skipped")
            << "{\\rtf1 {\\*\\shppict{\\pict\\pngblip " + png +
                   "}}{\\nonshppict{\\pict\\wmetafile8\\picwgoal15\\pichgoal15 0100}}}"
            << true << QSize(4, 3) << 4.0 << 3.0;
        // Pictures older editors stored: bitmaps with and without their colour format,
        // and metafiles that carry a bitmap.
        QImage red(4, 3, QImage::Format_RGB32);
        red.fill(QColor(200, 30, 30));
        QTest::newRow("device-independent bitmap") << "{\\rtf1 {\\pict\\dibitmap0\\picw4\\pich3 " +
                                                          hex(vd::metafile::packedDib(red)) + "}}"
                                                   << true << QSize(4, 3) << 4.0 << 3.0;
        int widthBytes = 0;
        // Fills widthBytes as well, so it has to run before the row below puts that number into
        // the source.
        const QByteArray ddb = hex(vd::metafile::ddbBits(red, &widthBytes));
        QTest::newRow("device-dependent bitmap")
            << "{\\rtf1 {\\pict\\wbitmap0\\wbmbitspixel24\\wbmplanes1\\wbmwidthbytes" +
                   QByteArray::number(widthBytes) + "\\picw4\\pich3\\picwgoal120\\pichgoal90 " +
                   ddb + "}}"
            << true << QSize(4, 3) << 8.0 << 6.0;
        QTest::newRow("WMF carrying a bitmap")
            << "{\\rtf1 {\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 " +
                   hex(vd::metafile::wmfWithStretchDib(red, QSize(400, 300))) + "}}"
            << true << QSize(4, 3) << 96.0 << 48.0;
        QTest::newRow("EMF carrying a bitmap")
            << "{\\rtf1 {\\pict\\emfblip\\picw2540\\pich1270 " +
                   hex(vd::metafile::emfWithStretchDiBits(red)) + "}}"
            << true << QSize(4, 3) << 96.0 << 48.0;
        QTest::newRow("WMF of shapes only stays a box")
            << "{\\rtf1 {\\pict\\wmetafile8\\picwgoal1440\\pichgoal720 " +
                   hex(vd::metafile::wmfShapesOnly(QSize(400, 300))) + "}}"
            << false << QSize() << 96.0 << 48.0;
        QTest::newRow("broken bitmap stays a box")
            << QByteArray("{\\rtf1 {\\pict\\dibitmap0\\picwgoal300\\pichgoal150 28000000ffff}}")
            << false << QSize() << 20.0 << 10.0;
        // Three rows of 12 bytes would need 36, and only 3 are given. The box then takes its size
        // from \picw and \pich.
        QTest::newRow("device-dependent bits too short stay a box")
            << QByteArray("{\\rtf1 {\\pict\\wbitmap0\\wbmbitspixel24\\wbmwidthbytes12\\picw4"
                          "\\pich3 00ff00}}")
            << false << QSize() << 4.0 << 3.0;
        // 99999999 twips would be over six million pixels and is cut to 10000; the negative height
        // is raised to 1.
        QTest::newRow("huge sizes are bounded")
            << QByteArray("{\\rtf1 {\\pict\\wmetafile8\\picwgoal99999999\\pichgoal-5 00}}") << false
            << QSize() << 10000.0 << 1.0;
    }
    void pictures()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(bool, decoded);
        const Loaded loaded = load(rtf);
        QVERIFY(loaded.result.ok());
        // Each picture, decoded or not, must take exactly one position, or text offsets behind it
        // would shift.
        QCOMPARE(loaded.text(), QString(QChar(0xFFFC)));
        const QTextCharFormat f = formatAt(*loaded.doc, 0);
        QVERIFY(f.isImageFormat());
        const QTextImageFormat image = f.toImageFormat();
        QTEST(image.width(), "width");
        QTEST(image.height(), "height");
        // The pixels are stored as a document resource under the name in the format; a picture
        // that could not be decoded has one too.
        const QVariant resource =
            loaded.doc->resource(QTextDocument::ImageResource, QUrl(image.name()));
        QVERIFY(resource.isValid());
        const QImage picture = resource.value<QImage>();
        if (decoded) {
            QTEST(picture.size(), "imageSize");
            // The tolerance allows for JPEG, which does not keep the colour exactly.
            QVERIFY(qAbs(qRed(picture.pixel(1, 1)) - 200) < 12);
        } else {
            // The box is a transparent image, so it holds its place in the line without showing
            // anything.
            QCOMPARE(picture.pixel(0, 0), qRgba(0, 0, 0, 0));
        }
    }

    void readingAgainReplacesContentAndPictures()
    {
        QTextDocument doc;
        const QByteArray png = hex(imageBytes("PNG", QSize(4, 3)));
        QVERIFY(
            RtfReader::read(QByteArrayView("{\\rtf1 {\\pict\\pngblip " + png + "}}"), &doc).ok());
        // The name has to be taken now, since the next read removes the format that holds it.
        // Afterwards the old image must no longer be found under it.
        const QString name = formatAt(doc, 0).toImageFormat().name();
        QVERIFY(RtfReader::read(QByteArrayView("{\\rtf1 new}"), &doc).ok());
        QCOMPARE(vd::richtext::plainText(doc), QString("new"));
        QVERIFY(!doc.resource(QTextDocument::ImageResource, QUrl(name)).isValid());
    }

    void tables()
    {
        const Loaded loaded = load("{\\rtf1 before\\par\\trowd\\trgaph75\\cellx1440\\cellx4320"
                                   "\\pard\\intbl a\\cell b\\par b2\\cell\\row"
                                   "\\trowd\\cellx1440\\cellx4320\\pard\\intbl c\\cell d\\cell\\row"
                                   "\\pard after\\par}");
        QVERIFY(loaded.result.ok());
        // Cells are separated by a tab and rows end in a newline, as does a paragraph inside a
        // cell. The blank line before the table is the position its start takes, so offsets still
        // match the document, as the next check shows.
        QCOMPARE(loaded.text(), QString("before\n\na\tb\nb2\nc\td\nafter\n"));
        QCOMPARE(loaded.text().size(), loaded.doc->characterCount() - 1);
        const QList<QTextFrame *> frames = loaded.doc->rootFrame()->childFrames();
        QCOMPARE(frames.size(), 1);
        auto *table = qobject_cast<QTextTable *>(frames.first());
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 2);
        // Selects from the first to the last position of a cell, so the text of its neighbours
        // cannot slip in.
        auto cellText = [&](int r, int c) {
            QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
            cursor.setPosition(table->cellAt(r, c).lastPosition(), QTextCursor::KeepAnchor);
            return cursor.selectedText();
        };
        QCOMPARE(cellText(0, 0), QString("a"));
        // selectedText() marks a paragraph end with U+2029 and not with a newline.
        QCOMPARE(cellText(0, 1), QString("b") + QChar(QChar::ParagraphSeparator) + "b2");
        QCOMPARE(cellText(1, 1), QString("d"));
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 2);
        // \cellx gives the right edge of a cell, not its width: 1440 / 15 is 96, and (4320 - 1440)
        // / 15 is 192.
        QCOMPARE(widths[0].rawValue(), 96.0);
        QCOMPARE(widths[1].rawValue(), 192.0);
        // The \par after "after" opens one more, empty paragraph, so the text is in the last block
        // but one.
        QCOMPARE(loaded.doc->lastBlock().previous().text(), QString("after"));
    }

    void tableCellsBeyondTheDefinitionAddColumns()
    {
        const Loaded loaded =
            load("{\\rtf1\\trowd\\cellx1000\\intbl a\\cell b\\cell c\\cell\\row}");
        // The definition names a single cell, but the row holds three, so the table has to grow
        // instead of dropping b and c.
        auto *table = qobject_cast<QTextTable *>(loaded.doc->rootFrame()->childFrames().value(0));
        QVERIFY(table);
        QCOMPARE(table->columns(), 3);
        QCOMPARE(loaded.text(), QString("\na\tb\tc\n"));
    }

    void longTablesAreSplit()
    {
        QByteArray rtf = "{\\rtf1\\trowd\\cellx1000\\cellx2000";
        // \trowd is given once, before the loop, so later rows have to reuse the definition in
        // force.
        for (int i = 0; i < 600; ++i)
            rtf += "\\intbl " + QByteArray::number(i) + "\\cell x\\cell\\row";
        rtf += "\\pard end}";
        const Loaded loaded = load(rtf);
        // The number of tables is left open. What counts is that the frames are tables, that their
        // rows add up to 600 and that the last row and the text after it are intact.
        int rows = 0;
        for (QTextFrame *frame : loaded.doc->rootFrame()->childFrames()) {
            auto *table = qobject_cast<QTextTable *>(frame);
            QVERIFY(table);
            rows += table->rows();
        }
        QCOMPARE(rows, 600);
        QVERIFY(loaded.text().endsWith("\nend"));
        QVERIFY(loaded.text().contains("\n599\tx\n"));
    }

    void bulletsAndNumbering()
    {
        // As the rich-edit control writes them: the marker text is for other readers only.
        const Loaded loaded =
            load("{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}"
                 "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0"
                 "{\\pntxtb\\'b7}}\\fi-360\\li720 one\\par{\\pntext\\f1\\'b7\\tab}two"
                 "\\par\\pard plain\\par{\\*\\pn\\pnlvlbody\\pndec}x\\par y\\par}");
        // The \pntext groups hold a ready-made marker and a tab; neither may reach the text,
        // because the list draws its own marker.
        QCOMPARE(loaded.text(), QString("one\ntwo\nplain\nx\ny\n"));
        const QTextBlock one = loaded.doc->firstBlock();
        QVERIFY(one.textList());
        QCOMPARE(one.textList()->format().style(), QTextListFormat::ListDisc);
        // The second item has only the marker group and still belongs to the same list as the
        // first, until \pard ends it.
        QCOMPARE(one.next().textList(), one.textList());
        const QTextBlock plain = one.next().next();
        QVERIFY(!plain.textList());
        QVERIFY(plain.next().textList());
        QCOMPARE(plain.next().textList()->format().style(), QTextListFormat::ListDecimal);
        QCOMPARE(plain.next().textList()->count(), 2);
        // \fi-360 made room for the written marker. The list provides that room itself, so the
        // indent is dropped.
        QCOMPARE(one.blockFormat().textIndent(), 0.0);
    }

    void hyperlinks_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("href");
        QTest::newRow("address") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK "
                                               "\"https://example.org/a?b=1\"}{\\fldrslt link}} x}")
                                 << "https://example.org/a?b=1";
        QTest::newRow("bare address")
            << QByteArray("{\\rtf1 {\\field{\\*\\fldinst {HYPERLINK http://example.org/}}"
                          "{\\fldrslt {\\ul\\cf1 link}}} x}")
            << "http://example.org/";
        // The doubled backslash is an RTF escape, so the instruction contains \l. That switch
        // names a place in the document, and the target gets a leading "#".
        QTest::newRow("place in the document")
            << QByteArray(
                   "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \\\\l \"part2\"}{\\fldrslt link}} "
                   "x}")
            << "#part2";
        // The text after \o is the tooltip and must not be taken for part of the address.
        QTest::newRow("with tooltip")
            << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"file.htm\" \\\\o \"tip\"}"
                          "{\\fldrslt link}} x}")
            << "file.htm";
    }
    void hyperlinks()
    {
        QFETCH(QByteArray, rtf);
        const Loaded loaded = load(rtf);
        QCOMPARE(loaded.text(), QString("link x"));
        // Position 1 is inside "link" and position 5 is the x behind it, so the anchor has to end
        // with the field.
        const QTextCharFormat link = formatAt(*loaded.doc, 1);
        QVERIFY(link.isAnchor());
        QTEST(link.anchorHref(), "href");
        // Not all rows ask for an underline in their source, so the reader has to add it to links
        // itself.
        QVERIFY(link.fontUnderline());
        QVERIFY(!formatAt(*loaded.doc, 5).isAnchor());
    }

    void brokenInput_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<QString>("text");

        // Truncated input still counts as Ok; the separate flag says that the end was missing.
        const int ok = int(RtfReader::Status::Ok);
        QTest::newRow("empty") << QByteArray() << int(RtfReader::Status::Empty) << false
                               << QString();
        QTest::newRow("white space")
            << QByteArray(" \r\n") << int(RtfReader::Status::Empty) << false << QString();
        QTest::newRow("not rtf") << QByteArray("hello") << int(RtfReader::Status::NotRtf) << false
                                 << QString();
        QTest::newRow("truncated keeps its text")
            << QByteArray("{\\rtf1 hello {\\b world") << ok << true << "hello world";
        QTest::newRow("truncated in a control word")
            << QByteArray("{\\rtf1 a\\") << ok << true << "a";
        QTest::newRow("truncated escape") << QByteArray("{\\rtf1 a\\'4") << ok << true << "a";
        QTest::newRow("truncated u") << QByteArray("{\\rtf1 a\\u") << ok << true << "a";
        // D8 starts a two-byte UTF-8 character whose second byte never comes, so it is read as the
        // 1256 letter instead of being lost.
        QTest::newRow("truncated utf-8")
            << QByteArray("{\\rtf1 a\xd8") << ok << true << QString::fromUtf8("aط");
        // The unfinished picture still takes its place as a box.
        QTest::newRow("truncated picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip 8950") << ok
                                           << true << QString("a") + QChar(0xFFFC);
        QTest::newRow("truncated table")
            << QByteArray("{\\rtf1\\trowd\\cellx100\\intbl a\\cell") << ok << true << "\na\n";
        QTest::newRow("bom and white space before")
            << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1 a}") << ok << false << "a";
        // The first unmatched brace ends the document; what follows is ignored and does not count
        // as truncation.
        QTest::newRow("unbalanced closing") << QByteArray("{\\rtf1 a}}}}b") << ok << false << "a";
        QTest::newRow("huge numbers")
            << QByteArray("{\\rtf1\\fs99999999999999999999 a\\li-99999999999999\\sl99999999999 b"
                          "\\uc999999999 \\u99999999999 c\\cf-5 d\\par}")
            << ok << false << "ab";
        QTest::newRow("long control word")
            << "{\\rtf1 \\" + QByteArray(5000, 'a') + "1 x}" << ok << false << "x";
        QTest::newRow("long number")
            << "{\\rtf1 \\fs" + QByteArray(5000, '9') + " x}" << ok << false << "x";
        // 200000 levels would exhaust the stack if each brace were a nested call. The y shows that
        // the closing braces are counted too; losing track of the depth would end the document
        // before it.
        QTest::newRow("deep nesting")
            << "{\\rtf1 " + QByteArray(200000, '{') + "x" + QByteArray(200000, '}') + "y}" << ok
            << false << "xy";
        QTest::newRow("deep nesting left open")
            << "{\\rtf1 " + QByteArray(200000, '{') + "x" << ok << true << "x";
        // The count reaches past the end, so the rest of the input is consumed, including the
        // closing brace, and the result is truncated.
        QTest::newRow("bin beyond the end")
            << QByteArray("{\\rtf1 a\\bin999999999 xyz}") << ok << true << "a";
        QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << ok << false << "ab";
        // The length is passed explicitly, since the constructor would otherwise stop at the zero
        // byte.
        QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 11) << ok << false << "ab";
        // A \row with no cells adds nothing, \cell without \trowd starts a table, and the b that
        // no \cell closes becomes the last cell.
        QTest::newRow("stray cell and row")
            << QByteArray("{\\rtf1 \\row a\\cell b}") << ok << false << "\na\tb\n";
        // 200 edges are defined but only 100 cells are filled. The expected text is simply 100
        // times x with tabs between, 63 + 37, so no cell's text may be lost.
        QTest::newRow("many columns")
            << "{\\rtf1\\trowd" + QByteArray("\\cellx10").repeated(200) + "\\intbl " +
                   QByteArray("x\\cell ").repeated(100) + "\\row}"
            << ok << false
            << "\n" + (QStringList(63, "x").join('\t')) + "\t" + QStringList(37, "x").join('\t') +
                   "\n";
    }
    void brokenInput()
    {
        QFETCH(QByteArray, rtf);
        const Loaded loaded = load(rtf);
        QTEST(int(loaded.result.status), "status");
        QTEST(loaded.result.truncated, "truncated");
        QTEST(loaded.text(), "text");
        // A message is present exactly when the status is a failure; truncation alone gives none.
        QCOMPARE(loaded.result.ok(), loaded.result.message.isEmpty());
    }

    void plainTextFallbackForFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("first\r\n\xd3\xe1\xc7\xe3");
        // Closing writes out the buffered bytes, which have to be on disk before the reader opens
        // the file.
        file.close();

        QTextDocument doc;
        RtfReader::Options options;
        // The first call uses the default options, where a file that is not RTF is refused. The
        // fallback then reads the same bytes as text, turning CR LF into one newline and decoding
        // the second line as 1256.
        QCOMPARE(RtfReader::readFile(path, &doc, options).status, RtfReader::Status::NotRtf);
        options.plainTextFallback = true;
        QVERIFY(RtfReader::readFile(path, &doc, options).ok());
        QCOMPARE(vd::richtext::plainText(doc), QString::fromUtf8("first\nسلام"));

        // The fallback is still on, but it does not cover a file that cannot be opened. The
        // document held the earlier text and has to be emptied, so stale content is not shown.
        const RtfReader::Result missing =
            RtfReader::readFile(dir.filePath("missing.rtf"), &doc, options);
        QCOMPARE(missing.status, RtfReader::Status::Unreadable);
        QVERIFY(doc.isEmpty());
    }
};

VD_TEST_MAIN(TestRichText)
#include "tst_richtext.moc"
