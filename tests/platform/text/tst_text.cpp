/*
 * Checks the text helpers that turn stored bytes, colour numbers and letters into what is shown.
 * The functions are called directly with fixed inputs, and the tests share no state, so their
 * order does not matter. Code pages and colours are checked in both directions, while letter
 * replacement, language detection and label shortening are checked one way.
 */
#include "VdTest.h"
#include "platform/text/CodePage.h"
#include "platform/text/DisplayText.h"
#include "platform/text/PersianLetters.h"
#include "platform/text/StoredColor.h"

class TestText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // decode and encode are called here mostly without a code page, and the expected bytes show
    // that 1256 is then used. In the last encode check one unknown character gives one question
    // mark and the b behind it survives.
    void decodesArabicCodePage()
    {
        // "سلام" in code page 1256, and back.
        const QByteArray bytes("\xd3\xe1\xc7\xe3", 4);
        QCOMPARE(vd::text::decode(bytes), QString::fromUtf8("سلام"));
        QCOMPARE(vd::text::encode(QString::fromUtf8("سلام")), bytes);
        // Persian letters that 1256 has beyond Arabic: پ (0x81), گ (0x90), ی is 0xED.
        QCOMPARE(vd::text::decode(QByteArray("\x81\x90", 2)), QString::fromUtf8("پگ"));
        // Farsi yeh and Persian digits have no byte of their own in 1256.
        QCOMPARE(vd::text::encode(QString::fromUtf8("آبیاری ۱۲")),
                 vd::text::encode(QString::fromUtf8("آبياري 12")));
        // A character the code page lacks becomes a visible question mark.
        QCOMPARE(vd::text::encode(QString::fromUtf8("a€ü中b"), 1256).right(2), QByteArray("?b"));
        QVERIFY(vd::text::isCodePageSupported(1252));
        QCOMPARE(vd::text::codePageOfCharset(178), 1256);
    }

    void storedColors_data()
    {
        // qint64 holds both forms of a stored number: 0x8000000F as a positive value and the same
        // 32 bits read as a signed int, which is negative.
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("black") << qint64(0) << QColor(0, 0, 0);
        QTest::newRow("red in low byte") << qint64(0x000000FF) << QColor(255, 0, 0);
        QTest::newRow("green") << qint64(0x0000FF00) << QColor(0, 255, 0);
        QTest::newRow("blue in high byte") << qint64(0x00FF0000) << QColor(0, 0, 255);
        QTest::newRow("olive") << qint64(0x00008080) << QColor(128, 128, 0);
        // Red is in the lowest byte, so 0x00F0FBFF reads as red FF = 255, green FB = 251 and blue
        // F0 = 240.
        QTest::newRow("cream") << qint64(0x00F0FBFF) << QColor(255, 251, 240);
        QTest::newRow("button face") << qint64(0x8000000F) << vd::text::systemColor(15);
        // -2147483648 + 15 = -2147483633, which has the same 32 bits as 0x8000000F, so it must
        // give system colour 15 too.
        QTest::newRow("button face as signed int")
            << qint64(-2147483633) << vd::text::systemColor(15);
        QTest::newRow("window") << qint64(0x80000005) << QColor(255, 255, 255);
        QTest::newRow("window text") << qint64(0x80000008) << QColor(0, 0, 0);
        QTest::newRow("none is transparent") << qint64(0x1FFFFFFF) << QColor(Qt::transparent);
        // Index 255 has no system colour and gives an invalid QColor. This differs from the row
        // above, where the result is a valid colour that is fully transparent.
        QTest::newRow("unknown system index") << qint64(0x800000FF) << QColor();
        // Later editors wrote system colours with the high byte 0xFF.
        QTest::newRow("button face, new form") << qint64(0xFF00000F) << vd::text::systemColor(15);
        // -16777211 has the bits 0xFF000005, that is system colour 5 in the newer form, the same
        // white as the "window" row.
        QTest::newRow("window, new form as signed int")
            << qint64(-16777211) << QColor(255, 255, 255);
        QTest::newRow("caption text, new form") << qint64(0xFF000009) << vd::text::systemColor(9);
    }
    void storedColors()
    {
        QFETCH(qint64, stored);
        QFETCH(QColor, expected);
        QCOMPARE(vd::text::decodeStoredColor(stored), expected);
    }

    void persianLetters_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Arabic yeh and kaf become their Persian forms, which are separate characters even where
        // they look alike.
        QTest::newRow("yeh and kaf") << QStringLiteral("كريم") << QStringLiteral("کریم");
        QTest::newRow("already Persian") << QStringLiteral("کریم") << QStringLiteral("کریم");
        QTest::newRow("other letters stay")
            << QStringLiteral("سلام 12 abc") << QStringLiteral("سلام 12 abc");
        QTest::newRow("empty") << QString() << QString();
    }
    void persianLetters()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(vd::text::persianLetters(stored), shown);
        // With false as the second argument the letters must come back unchanged, even in rows
        // where persianLetters replaces some.
        QCOMPARE(vd::text::displayLetters(stored, false), stored);
    }

    void recognisesPersian()
    {
        using vd::text::isPersianLanguage;
        // With true as the first argument the text decides. The first two titles contain گ or پ,
        // which Arabic lacks, and the third has no such letter; an Arabic kaf in the second does
        // no harm. With false the answer is no, whatever the text.
        QVERIFY(isPersianLanguage(true, QStringLiteral("گلستان")));
        QVERIFY(isPersianLanguage(true, QStringLiteral("كتاب پنجم")));
        QVERIFY(!isPersianLanguage(true, QStringLiteral("كتاب الأدب العربي")));
        QVERIFY(!isPersianLanguage(false, QStringLiteral("گلستان")));
        for (const char16_t letter : {u'\u067E', u'\u0686', u'\u0698', u'\u06AF'})
            QVERIFY(vd::text::hasPersianOnlyLetters(QString(QChar(letter))));
    }

    void labelTexts()
    {
        using vd::text::labelText;
        QCOMPARE(labelText(QStringLiteral("abc"), 5), QStringLiteral("abc"));
        // The ellipsis counts towards the limit: three letters and the ellipsis make 4.
        QCOMPARE(labelText(QStringLiteral("abcdef"), 4), QStringLiteral("abc\u2026"));
        // Never half a surrogate pair.
        const QString emoji = QStringLiteral("ab\U0001F600cd");
        // With a limit of 4, three places are left for text, and the third would hold the first
        // half of the emoji. The whole emoji is dropped, so the result is one shorter than the
        // limit.
        QCOMPARE(labelText(emoji, 4), QStringLiteral("ab\u2026"));
        // Without a limit argument kMaxLabelChars applies, and a cut text fills it exactly.
        QCOMPARE(labelText(QString(100000, QLatin1Char('x'))).size(), vd::text::kMaxLabelChars);
    }

    void encodesColorsBack()
    {
        QCOMPARE(vd::text::encodeStoredColor(QColor(128, 128, 0)), 0x008080u);
        // Three different parts show the byte order: blue 3 is highest and red 1 lowest. The olive
        // above would not notice red and green changing places, since both are 128.
        QCOMPARE(vd::text::encodeStoredColor(QColor(1, 2, 3)), 0x030201u);
    }
};

VD_TEST_MAIN(TestText)
#include "tst_text.moc"
