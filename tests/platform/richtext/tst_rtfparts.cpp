// The pieces of the RTF reader on their own: what the tokenizer hands on (fallback skipping
// after \uN, \bin data, words cut off by the end of the input), and the tables, pictures
// and links that the whole reader's results would only show indirectly.

#include "platform/richtext/RtfDestinations.h"
#include "platform/richtext/RtfPictures.h"
#include "platform/richtext/RtfTables.h"
#include "platform/richtext/RtfTokenizer.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace vd::richtext;

namespace {

// Writes what it receives as one line of tokens; \u asks for `uc` fallback characters to be
// skipped and \bin takes its data, as the reader does.
class Recorder final : public RtfTokenSink
{
public:
    Recorder(RtfTokenizer &tokenizer, int uc) : m_tokenizer(tokenizer), m_uc(uc) {}

    // Notation: a word is written with its parameter and one trailing space, text in square
    // brackets, binary data in angle brackets. The brackets show where one run ends and the next
    // begins, so "[ab][cd]" and "[abcd]" are different results.
    QString tokens;

    void groupOpened() override { tokens += u'{'; }
    // The return value tells the tokenizer whether to go on; false stops the run at this brace.
    // Only closing braces are counted here, and opening ones leave m_depth alone, so it is the
    // number of closes to allow and not the current nesting.
    bool groupClosed() override
    {
        tokens += u'}';
        return --m_depth > 0;
    }
    // Calls back into the tokenizer while it is still running. The word is recorded first, so
    // whatever the calls below skip or take comes after it in the output.
    void controlWord(std::string_view word, bool hasParam, int param) override
    {
        tokens += u'\\' + QString::fromLatin1(word.data(), qsizetype(word.size()));
        // A missing parameter must stay visible as missing, otherwise a bare word and one with a
        // zero parameter would record the same.
        if (hasParam)
            tokens += QString::number(param);
        tokens += u' ';
        if (word == "u")
            m_tokenizer.skipFallback(m_uc);
        // The data follows directly after the word, so it has to be taken before this call
        // returns; otherwise its bytes would be read as RTF.
        if (word == "bin")
            tokens +=
                u'<' + QString::fromLatin1(m_tokenizer.takeBinary(param).toByteArray()) + u'>';
    }
    void controlSymbol(uchar symbol) override
    {
        tokens += QStringLiteral("\\sym(") + QChar(symbol) + u')';
    }
    // Always two lower case digits, whatever case the input used. A question mark marks an escape
    // that did not have both digits.
    void hexByte(uchar value, bool complete) override
    {
        tokens += QStringLiteral("\\'%1%2").arg(value, 2, 16, QChar(u'0')).arg(complete ? "" : "?");
    }
    void text(QByteArrayView bytes) override
    {
        tokens += u'[' + QString::fromUtf8(bytes.toByteArray()) + u']';
    }

    int m_depth = 1 << 20; // groups never close the input unless set
private:
    // Must be the tokenizer whose run() drives this sink, since skipping and taking data act on
    // its read position.
    RtfTokenizer &m_tokenizer;
    int m_uc;
};

} // namespace

// Drives each part directly, without the whole reader. Slots ending in _data fill the rows for the
// slot of the same name, which runs once for each row.
class TestRtfParts : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("uc");
        QTest::addColumn<QString>("expected");

        // Fallback characters after \uN: each of these counts as one.
        QTest::newRow("fallback text") << QByteArray("\\u1587 ab") << 1 << "\\u1587 [b]";
        QTest::newRow("fallback hex escape") << QByteArray("\\u1587\\'e4x") << 1 << "\\u1587 [x]";
        QTest::newRow("two fallback hex escapes")
            << QByteArray("\\u1587\\'e4\\'edx") << 2 << "\\u1587 [x]";
        // With a count of 1 only \'e4 is skipped, as a unit, and \'ed is still handed on as a
        // complete byte.
        QTest::newRow("fallback is one hex escape, not its digits")
            << QByteArray("\\u1587\\'e4\\'ed") << 1 << "\\u1587 \\'ed";
        // The letter is two bytes in UTF-8 but counts once. Counting bytes would leave half a
        // character in front of the exclamation mark.
        QTest::newRow("fallback UTF-8 character") << QByteArray("\\u1587س!") << 1 << "\\u1587 [!]";
        // The space that ends \par belongs to the word, so it is neither counted nor left over as
        // text.
        QTest::newRow("fallback control word")
            << QByteArray("\\u1587\\par x") << 1 << "\\u1587 [x]";
        QTest::newRow("fallback control symbol") << QByteArray("\\u1587\\~x") << 1 << "\\u1587 [x]";
        // The three data bytes are {, } and \. They go with the word as one fallback character; if
        // only the word were skipped, the braces would be reported as a group.
        QTest::newRow("fallback binary goes with its word")
            << QByteArray("\\u1587\\bin3 {}\\x") << 1 << "\\u1587 [x]";
        QTest::newRow("no fallback") << QByteArray("\\u1587 ab") << 0 << "\\u1587 [ab]";
        // Line ends neither use up the count nor appear as text: the count of 1 falls on the a,
        // and b remains.
        QTest::newRow("line ends are no fallback")
            << QByteArray("\\u1587\r\nab") << 1 << "\\u1587 [b]";
        // The brace cancels what is left of the count instead of being swallowed, so both letters
        // survive and the groups stay balanced.
        QTest::newRow("group ends the fallback")
            << QByteArray("\\u1587{ab}") << 2 << "\\u1587 {[ab]}";
        QTest::newRow("fallback cut by the end") << QByteArray("\\u1587 a") << 3 << "\\u1587 ";

        // Control words.
        QTest::newRow("word at the end") << QByteArray("x\\b") << 1 << "[x]\\b ";
        QTest::newRow("parameter at the end") << QByteArray("\\fs24") << 1 << "\\fs24 ";
        // A minus belongs to the parameter only when a digit follows; otherwise it is given back
        // as text.
        QTest::newRow("minus at the end") << QByteArray("\\fs-") << 1 << "\\fs [-]";
        QTest::newRow("negative") << QByteArray("\\li-720 x") << 1 << "\\li-720 [x]";
        QTest::newRow("minus without digits is text") << QByteArray("\\f-x") << 1 << "\\f [-x]";
        // Too many digits for an int stop at its largest value instead of wrapping round.
        QTest::newRow("clamped parameter")
            << QByteArray("\\fs99999999999999999999 x") << 1 << "\\fs2147483647 [x]";
        QTest::newRow("one space ends a word, the next is text")
            << QByteArray("\\b  x") << 1 << "\\b [ x]";
        // The letters beyond the limit are dropped. They do not come out as text or as a second
        // word.
        QTest::newRow("long word cut")
            << QByteArray("\\" + QByteArray(40, 'a') + " x") << 1
            << "\\" + QString(RtfTokenizer::kMaxWordLength, u'a') + " [x]";
        QTest::newRow("backslash at the end") << QByteArray("x\\") << 1 << "[x]";
        QTest::newRow("control symbols")
            << QByteArray("\\*\\{\\\\\\~") << 1 << "\\sym(*)\\sym({)\\sym(\\)\\sym(~)";

        // \'hh.
        QTest::newRow("hex escape") << QByteArray("\\'E4x") << 1 << "\\'e4[x]";
        QTest::newRow("hex escape of one digit") << QByteArray("\\'e") << 1 << "\\'0e?";
        // The escape is still reported, as an incomplete zero, and the two letters stay in the
        // input as text.
        QTest::newRow("hex escape without digits") << QByteArray("\\'zz") << 1 << "\\'00?[zz]";

        // \bin data is taken whole, whatever bytes it holds.
        QTest::newRow("binary") << QByteArray("\\bin4 a}\\{b") << 1 << "\\bin4 <a}\\{>[b]";
        // Ten bytes are asked for and three are left, so the result is shorter than the parameter
        // says.
        QTest::newRow("binary cut by the end") << QByteArray("\\bin10 abc") << 1 << "\\bin10 <abc>";
        QTest::newRow("negative binary length") << QByteArray("\\bin-5 x") << 1 << "\\bin-5 <>[x]";

        // Text runs end at structure and line ends.
        QTest::newRow("text runs") << QByteArray("ab\r\ncd{e}") << 1 << "[ab][cd]{[e]}";
    }

    void tokens()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, uc);
        QFETCH(QString, expected);
        RtfTokenizer tokenizer(input);
        Recorder recorder(tokenizer, uc);
        // run() returns false when the input ends without groupClosed() having stopped it, which
        // the recorder's large starting depth ensures here.
        QVERIFY(!tokenizer.run(recorder));
        QCOMPARE(recorder.tokens, expected);
    }

    void outermostGroupEndsTheInput()
    {
        const QByteArray input("{a{b}c}tail");
        RtfTokenizer tokenizer(input);
        Recorder recorder(tokenizer, 1);
        // Two closes: the inner brace brings the count to 1 and the run goes on, the outer one
        // brings it to 0 and ends it. "tail" is therefore never recorded.
        recorder.m_depth = 2;
        QVERIFY(tokenizer.run(recorder));
        QCOMPARE(recorder.tokens, QStringLiteral("{[a]{[b]}[c]}"));
    }

    void pictureHex()
    {
        RtfPicture picture;
        picture.appendHex("8"); // a digit waits for its pair across runs
        // The 9 completes the waiting 8 to 0x89. White space and the letters zz are passed over,
        // even between two digits of a pair, which gives 50, 4e and 47.
        picture.appendHex("9 5\n0 4E\tzz47");
        QCOMPARE(picture.data, QByteArray("\x89\x50\x4e\x47"));
        // -1 means no digit is waiting, so binary data can follow on a whole byte.
        QCOMPARE(picture.pendingNibble, -1);
        // The length is given because the data starts with a zero byte, which would end a plain C
        // string.
        picture.appendBinary(QByteArrayView("\x00\x01", 2));
        QCOMPARE(picture.data.size(), 6);
    }

    void pictureSize_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("sizes"); // picw, pich, goalW, goalH, scaleX, scaleY
        QTest::addColumn<QSizeF>("expected");
        // 1440 twips are one inch, so at 96 dots per inch the goal of 1440 by 720 becomes 96 by
        // 48. The goal wins over the 10 by 10 of picw and pich.
        QTest::newRow("goal size in twips")
            << int(RtfPicture::Png) << QList<int>{10, 10, 1440, 720, 100, 100} << QSizeF(96, 48);
        // Scales are percentages applied to each axis on its own: 96 at 50 percent is 48, and 48
        // at 200 percent is 96.
        QTest::newRow("scaled") << int(RtfPicture::Png) << QList<int>{10, 10, 1440, 720, 50, 200}
                                << QSizeF(48, 96);
        QTest::newRow("own size of a bitmap in pixels")
            << int(RtfPicture::Dib) << QList<int>{30, 20, 0, 0, 100, 100} << QSizeF(30, 20);
        // 2540 hundredths of a millimetre are 25.4 mm, one inch, hence 96 pixels.
        QTest::newRow("own size of a metafile in hundredths of a millimetre")
            << int(RtfPicture::Wmf) << QList<int>{2540, 1270, 0, 0, 100, 100} << QSizeF(96, 48);
        QTest::newRow("bounded") << int(RtfPicture::Png) << QList<int>{0, 0, 0, 0, 100, 10000}
                                 << QSizeF(1, 1); // no size at all is one pixel, not zero
    }

    void pictureSize()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, sizes);
        QFETCH(QSizeF, expected);
        RtfPicture picture;
        picture.kind = RtfPicture::Kind(kind);
        picture.picw = sizes[0];
        picture.pich = sizes[1];
        picture.goalW = sizes[2];
        picture.goalH = sizes[3];
        picture.scaleX = sizes[4];
        picture.scaleY = sizes[5];
        // No data was added, so there is no image, and the size below must come from the fields
        // alone.
        QVERIFY(picture.image().isNull());
        QCOMPARE(picture.displaySize(QImage(), 96), expected);
    }

    void hyperlink_data()
    {
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("target");
        QTest::newRow("quoted") << R"( HYPERLINK "http://example.org/a b" )"
                                << "http://example.org/a b";
        QTest::newRow("bare") << "HYPERLINK http://example.org"
                              << "http://example.org";
        // The argument of \l is a place inside the target and is joined to it with a number sign.
        QTest::newRow("place") << R"(HYPERLINK "page.htm" \l "part2")"
                               << "page.htm#part2";
        // \o takes an argument of its own, which has to be consumed with it, or the tip would be
        // taken for the address. \h in the next row takes none, so the string after it is the
        // target.
        QTest::newRow("tip is no target") << R"(HYPERLINK \o "a tip" "http://example.org")"
                                          << "http://example.org";
        QTest::newRow("switch without argument") << R"(HYPERLINK \h "http://example.org")"
                                                 << "http://example.org";
        // Both are raw strings, so backslashes count as written: each pair in the instruction
        // becomes one, and four become two.
        QTest::newRow("doubled backslash") << R"(HYPERLINK "c:\\\\dir\\\\f.htm")"
                                           << R"(c:\\dir\\f.htm)";
        QTest::newRow("lower case") << "hyperlink x"
                                    << "x";
        QTest::newRow("other field") << R"(PAGE \* MERGEFORMAT)"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void hyperlink()
    {
        QFETCH(QString, instruction);
        QFETCH(QString, target);
        QCOMPARE(hyperlinkTarget(instruction), target);
    }

    void fieldLinks()
    {
        RtfFields fields;
        const int link = fields.open();
        for (const char c : QByteArray("HYPERLINK \"a.htm\""))
            fields.appendToInstruction(link, char32_t(c));
        // A second field is opened before the first is looked up, so the two instructions must be
        // kept apart by their numbers.
        const int page = fields.open();
        for (const char c : QByteArray("PAGE"))
            fields.appendToInstruction(page, char32_t(c));
        // -1 stands for a field that is not a link, and hasLink() below accepts it as a plain no.
        QCOMPARE(fields.link(page), -1);
        const int index = fields.link(link);
        QCOMPARE(fields.link(link), index); // parsed once
        QVERIFY(fields.hasLink(index));
        QCOMPARE(fields.href(index), QStringLiteral("a.htm"));
        QVERIFY(!fields.hasLink(-1));
        QVERIFY(!fields.hasLink(index + 1));
    }

    void colorTable()
    {
        RtfColorTable colors;
        colors.begin();
        // Ending an entry without any component still takes up index 0, so the colours after it
        // keep their numbers.
        colors.endEntry(); // the "automatic" entry
        // Components are held to 0 to 255: 300 becomes 255 and -4 becomes 0.
        colors.setRed(300);
        colors.setBlue(-4);
        colors.endEntry();
        // Only green is set. The red of the entry before must not carry over, so the result is (0,
        // 128, 0).
        colors.setGreen(128);
        colors.endEntry();
        QVERIFY(!colors.color(0).isValid());
        QCOMPARE(colors.color(1), QColor(255, 0, 0));
        QCOMPARE(colors.color(2), QColor(0, 128, 0));
        QVERIFY(!colors.color(3).isValid());
        QVERIFY(!colors.color(-1).isValid());
    }

    void fontTable()
    {
        RtfFontTable fonts(QString(), 1256);
        // Without begin() there is no entry to commit.
        QVERIFY(!fonts.commit());
        fonts.begin(3);
        fonts.setCharset(204); // Cyrillic
        QCOMPARE(fonts.faceCodePage(), 1251);
        // The spaces around the name are removed, as the stored face shows further down.
        for (const char c : QByteArray(" Face "))
            fonts.appendToFace(char32_t(c));
        QVERIFY(fonts.commit());
        QVERIFY(!fonts.hasPending());
        fonts.appendToFace(u'x'); // outside an entry: dropped
        QCOMPARE(fonts.font(3).face, QStringLiteral("Face"));
        // The font's own character set decides here, not the 1256 the table was created with.
        QCOMPARE(fonts.font(3).effectiveCodePage, 1251);
        // A font the table does not name takes the document's code page.
        fonts.setDocumentCodePage(1252);
        QCOMPARE(fonts.font(7).effectiveCodePage, 1252);
        fonts.setDefaultFont(3);
        // A number of -1 selects the default font set just before.
        QCOMPARE(fonts.font(-1).face, QStringLiteral("Face"));
        fonts.begin(4);
        fonts.setCodePage(932); // not one byte a character: the face is read in the document's
        QCOMPARE(fonts.faceCodePage(), 1252);
    }

    void bytes()
    {
        // One decoder is used with changing code pages, so a table kept from an earlier call must
        // not answer for another page.
        RtfByteDecoder arabic(false);
        QCOMPARE(arabic.decode(0xED, 1256), u'\u064A');
        QCOMPARE(arabic.decode(0xC7, 1256), u'\u0627');
        QCOMPARE(arabic.decode('a', 1256), u'a');
        QCOMPARE(arabic.decode(0xE4, 1252), u'\u00E4');
        QCOMPARE(arabic.decode(0xED, 1256), u'\u064A'); // back to the first table
        RtfByteDecoder persian(true);
        // With the Persian flag, two bytes of page 1256 give the Persian forms of yeh and kaf; the
        // same 0xED gave U+064A above.
        QCOMPARE(persian.decode(0xED, 1256), u'\u06CC');
        QCOMPARE(persian.decode(0xDF, 1256), u'\u06A9');
        QCOMPARE(persian.decode(0xED, 1252), u'\u00ED'); // only the Arabic code page
    }

    void tableJoinsCellsBeyondTheLast()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        RtfTableBuilder tables(Qt::LeftToRight, 96);
        // ready() only asks whether the cursor is already where the text belongs; place() does the
        // moving and creates the table when needed.
        QVERIFY(!tables.ready(true));
        QVERIFY(tables.place(cursor, true));
        int joined = 0;
        for (int k = 0; k < RtfTableBuilder::kMaxColumns + 5; ++k) {
            QVERIFY(tables.ready(true));
            cursor.insertText(QString::number(k));
            tables.endCell();
            QVERIFY(!tables.ready(true));
            // False means there was no column left and the text goes on in the last cell. The
            // cursor is still usable, so ready() holds at the top of the next round.
            if (!tables.place(cursor, true))
                ++joined;
        }
        // After cell k the next place() is for index k + 1, which runs up to kMaxColumns + 5.
        // Indexes from kMaxColumns on have no column of their own, and there are six of them.
        QCOMPARE(joined, 6);
        QTextTable *table = cursor.currentTable();
        QVERIFY(table);
        QCOMPARE(table->columns(), RtfTableBuilder::kMaxColumns);
        QCOMPARE(table->rows(), 1);
        QVERIFY(tables.ready(true));
        QVERIFY(tables.place(cursor, false)); // leaves the table
        QVERIFY(tables.ready(false));
        QVERIFY(!cursor.currentTable());
    }

    void longTableContinues()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        RtfTableBuilder tables(Qt::RightToLeft, 96);
        // The row is defined once, before the loop, and keeps its two cells for all the rows that
        // follow.
        tables.rowDef().addCell(1440);
        tables.rowDef().addCell(2880);
        const int rows = RtfTableBuilder::kMaxRowsPerTable + 10;
        for (int r = 0; r < rows; ++r) {
            QVERIFY(tables.place(cursor, true));
            cursor.insertText(QString::number(r));
            tables.endCell();
            QVERIFY(!tables.endRow()); // the cell closed it
        }
        QList<QTextTable *> found;
        // Tables are frames in a QTextDocument, so those outside any other table are direct
        // children of the root frame.
        for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                found << table;
        }
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0]->rows(), RtfTableBuilder::kMaxRowsPerTable);
        QCOMPARE(found[1]->rows(), 10);
        // Two columns come from the row definition, although only the first cell of each row was
        // filled.
        QCOMPARE(found[0]->columns(), 2);
        QCOMPARE(found[0]->format().layoutDirection(), Qt::RightToLeft);
        // Row 9 of the second table holds the last number written, so no row was lost or repeated
        // where the first table ended.
        QCOMPARE(found[1]->cellAt(9, 0).firstCursorPosition().block().text(),
                 QString::number(rows - 1));
    }
};

// Supplies main(). The .moc include below is needed because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(TestRtfParts)
#include "tst_rtfparts.moc"
