/*
 * Checks formatDateTime by running a table of patterns and times and comparing each result with an
 * exact string. Qt Test pairs tokens_data() with tokens() by name and calls the second once for
 * each row of the first. The date passed in is dayZero() throughout, so the date tokens have one
 * fixed answer, Saturday 30 December 1899, and rows differ just in pattern and time. A separate
 * test covers a settings format that refers to itself.
 */
#include "VdTest.h"

#include "controls/clock/DateTimeFormat.h"

using vd::controls::dayZero;
using vd::controls::formatDateTime;

class TestClockFormat : public QObject
{
    Q_OBJECT
private slots:
    void tokens_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        // One-digit fields make padding visible, 13 tells the 24-hour clock from the 12-hour one
        // (13 becomes 1 PM), and midnight covers hour 0, which the 12-hour clock shows as 12.
        const QTime t1(1, 2, 3);
        const QTime t13(13, 5, 9);
        const QTime midnight(0, 0, 0);
        QTest::newRow("default pattern") << "hh:nn:ss" << t1 << "01:02:03";
        QTest::newRow("unpadded") << "h:n:s" << t1 << "1:2:3";
        QTest::newRow("upper case") << "HH:NN:SS" << t13 << "13:05:09";
        QTest::newRow("three letters pad to two") << "hhh nnn sss" << t1 << "01 02 03";
        // The same letters mean minutes or month depending on the token before them: after hh they
        // give 02, but alone or after ss they give 12, for December.
        QTest::newRow("m after an hour is minutes") << "hh:mm:ss" << t1 << "01:02:03";
        QTest::newRow("m alone is the month") << "mm" << t1 << "12";
        QTest::newRow("m after a letter other than h") << "ss mm" << t1 << "03 12";
        QTest::newRow("milliseconds") << "ss.zzz|z" << t1 << "03.000|0";
        QTest::newRow("am/pm in the pattern's case") << "hh:nn am/pm" << t13 << "01:05 pm";
        QTest::newRow("AM/PM morning") << "h AM/PM" << t1 << "1 AM";
        QTest::newRow("midnight on the 12-hour clock") << "h a/p" << midnight << "12 a";
        QTest::newRow("A/P afternoon") << "h A/P" << t13 << "1 P";
        QTest::newRow("ampm strings") << "hh ampm" << t13 << "01 PM";
        // The marker turns the first hh into 01, while the second hh, which no marker follows,
        // stays at 13.
        QTest::newRow("am/pm only counts before the next hour")
            << "hh am/pm hh" << t13 << "01 pm 13";
        QTest::newRow("short time") << "t" << t1 << "01:02";
        QTest::newRow("long time") << "tt" << t13 << "13:05:09";
        QTest::newRow("c at midnight leaves out the time") << "c" << midnight << "1899/12/30";
        QTest::newRow("c with a time") << "c" << t1 << "1899/12/30 01:02:03";
        QTest::newRow("date of day zero") << "yyyy-mm-dd" << t1 << "1899-12-30";
        QTest::newRow("two-digit year") << "yy" << t1 << "99";
        QTest::newRow("day names") << "ddd dddd" << t1 << "Sat Saturday";
        QTest::newRow("month names") << "mmm mmmm" << t1 << "Dec December";
        QTest::newRow("short and long date")
            << "ddddd|dddddd" << t1 << "1899/12/30|Saturday, 30 December 1899";
        QTest::newRow("separators") << "hh/nn" << t1 << "01/02";
        QTest::newRow("single-quoted literal") << "hh 'h and m' nn" << t1 << "01 h and m 02";
        QTest::newRow("double-quoted literal") << "\"hh\"hh" << t1 << "hh01";
        QTest::newRow("unclosed quote runs to the end") << "ss'abc" << t1 << "03abc";
        QTest::newRow("Persian literal")
            << QString::fromUtf8("'ساعت' hh") << t1 << QString::fromUtf8("ساعت 01");
        QTest::newRow("other characters stand for themselves") << "[hh]-#" << t1 << "[01]-#";
        QTest::newRow("empty pattern") << "" << t1 << "";
    }
    void tokens()
    {
        QFETCH(QString, pattern);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QCOMPARE(formatDateTime(pattern, dayZero(), time), expected);
    }

    void settingsThatNameThemselvesStop()
    {
        vd::controls::DateTimeFormatSettings settings;
        // The tt token expands to this format, which contains tt again, so each level of nesting
        // adds one exclamation mark.
        settings.longTimeFormat = QStringLiteral("tt!");
        // Nested names end after a bounded depth instead of recursing forever.
        const QString out = formatDateTime(QStringLiteral("tt"), dayZero(), QTime(1, 0), settings);
        // Fewer than ten characters means that the expansion stopped after a few levels; the exact
        // depth is left open.
        QVERIFY(out.size() < 10);
    }
};

VD_TEST_MAIN(TestClockFormat)
#include "tst_clock_format.moc"
