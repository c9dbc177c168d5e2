/*
 * Turns a pattern, a date and a time into display text. formatDateTime() puts day zero or midnight
 * in place of invalid input, then a Formatter walks the pattern from left to right and adds the
 * text of each token to one output string. Tokens that stand for a whole format, such as "c" or
 * "t", send a settings string through the same walk one level deeper. Some tokens depend on their
 * surroundings: "m" looks back at the last letter token to choose month or minute, and an hour
 * looks ahead for an am/pm marker.
 */
#include "controls/clock/DateTimeFormat.h"

namespace vd::controls {

namespace {

// Good for a single run(), because the output and the last token build up in members that are not
// reset. It holds the settings by reference, so they must outlive it.
class Formatter
{
public:
    Formatter(QDate date, QTime time, const DateTimeFormatSettings &settings)
        : m_date(date), m_time(time), m_settings(settings)
    {}

    QString run(const QString &pattern)
    {
        append(pattern, 0);
        return m_out;
    }

private:
    // Nested patterns ("c", "t", "ddddd"...) may name each other; two levels are enough
    // for any sane settings and stop a pattern that names itself.
    static constexpr int kMaxDepth = 2;

    static bool startsWithCi(const QString &s, qsizetype at, QLatin1StringView what)
    {
        return QStringView(s).mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
    }

    static qsizetype runLength(const QString &s, qsizetype at)
    {
        qsizetype n = 1;
        while (at + n < s.size() && s[at + n] == s[at])
            ++n;
        return n;
    }

    // The digit count is a minimum, filled with zeros, and cuts nothing off: 7 with two digits
    // gives "07", while 250 with one digit stays "250".
    void number(int value, qsizetype digits)
    {
        m_out += QStringLiteral("%1").arg(value, int(digits), 10, QLatin1Char('0'));
    }

    // Whether an hour token at 'from' is shown on the 12-hour clock: an am/pm marker
    // before the next hour token (outside quotes) says so.
    static bool twelveHourAhead(const QString &s, qsizetype from)
    {
        // Holds the open quote character, or null outside quotes, so that letters in a literal
        // such as 'at' are not taken for tokens.
        QChar quote;
        for (qsizetype p = from; p < s.size(); ++p) {
            const QChar ch = s[p];
            if (!quote.isNull()) {
                if (ch == quote)
                    quote = QChar();
                continue;
            }
            if (ch == u'\'' || ch == u'"') {
                quote = ch;
            } else if (ch == u'h' || ch == u'H') {
                // The next hour token makes its own search: at 15:00 "h - h am/pm" gives "15 - 3
                // pm".
                return false;
            } else if (ch == u'a' || ch == u'A') {
                if (startsWithCi(s, p, QLatin1StringView("am/pm")) ||
                    startsWithCi(s, p, QLatin1StringView("a/p")) ||
                    startsWithCi(s, p, QLatin1StringView("ampm")))
                    return true;
                return false;
            }
        }
        return false;
    }

    void append(const QString &s, int depth)
    {
        // Levels 0 to 2 produce text and anything deeper adds nothing, so a short date format of
        // "c" ends here instead of recursing forever.
        if (depth > kMaxDepth)
            return;
        qsizetype p = 0;
        while (p < s.size()) {
            const QChar starter = s[p];
            QChar token = starter.toUpper();
            if (token >= u'A' && token <= u'Z') {
                // In "hh:mm" the colon is not a letter, so the last token is still H and "mm"
                // becomes minutes. N is then stored, so another "mm" after it is the month again.
                if (token == u'M' && m_lastToken == u'H')
                    token = u'N';
                m_lastToken = token;
            }
            switch (token.unicode()) {
            case u'Y': {
                const qsizetype n = runLength(s, p);
                p += n;
                // One or two letters keep the last two digits, so 2005 gives "05"; longer runs
                // give the full year.
                if (n <= 2)
                    number(m_date.year() % 100, 2);
                else
                    number(m_date.year(), 4);
                break;
            }
            case u'M': {
                const qsizetype n = runLength(s, p);
                p += n;
                const int month = m_date.month();
                // value() returns an empty string for a missing index, so a name list that is too
                // short leaves a gap in the text instead of failing.
                if (n <= 2)
                    number(month, n);
                else if (n == 3)
                    m_out += m_settings.shortMonthNames.value(month - 1);
                else
                    m_out += m_settings.longMonthNames.value(month - 1);
                break;
            }
            case u'D': {
                const qsizetype n = runLength(s, p);
                p += n;
                // Qt numbers the days from Monday = 1 to Sunday = 7, while the name lists start
                // with Sunday; the remainder moves 7 to 0.
                const int weekday = m_date.dayOfWeek() % 7; // Sunday = 0
                switch (n) {
                case 1:
                case 2:
                    number(m_date.day(), n);
                    break;
                case 3:
                    m_out += m_settings.shortDayNames.value(weekday);
                    break;
                case 4:
                    m_out += m_settings.longDayNames.value(weekday);
                    break;
                case 5:
                    append(m_settings.shortDateFormat, depth + 1);
                    break;
                default:
                    append(m_settings.longDateFormat, depth + 1);
                    break;
                }
                break;
            }
            case u'H': {
                const qsizetype n = runLength(s, p);
                p += n;
                int hour = m_time.hour();
                // p is already past this token, so the search does not stop at the hour itself. On
                // the 12-hour clock 0 becomes 12, 12 stays and 13 becomes 1.
                if (twelveHourAhead(s, p)) {
                    if (hour == 0)
                        hour = 12;
                    else if (hour > 12)
                        hour -= 12;
                }
                number(hour, qMin<qsizetype>(n, 2));
                break;
            }
            case u'N': {
                const qsizetype n = runLength(s, p);
                p += n;
                number(m_time.minute(), qMin<qsizetype>(n, 2));
                break;
            }
            case u'S': {
                const qsizetype n = runLength(s, p);
                p += n;
                number(m_time.second(), qMin<qsizetype>(n, 2));
                break;
            }
            case u'Z': {
                const qsizetype n = runLength(s, p);
                p += n;
                number(m_time.msec(), qMin<qsizetype>(n, 3));
                break;
            }
            case u'T': {
                const qsizetype n = runLength(s, p);
                p += n;
                append(n == 1 ? m_settings.shortTimeFormat : m_settings.longTimeFormat, depth + 1);
                break;
            }
            case u'A': {
                const bool pm = m_time.hour() >= 12;
                if (startsWithCi(s, p, QLatin1StringView("am/pm"))) {
                    // The letters are copied from the pattern to keep their case: in "AM/PM" the
                    // afternoon half starts at offset 3.
                    m_out += s.mid(p + (pm ? 3 : 0), 2);
                    p += 5;
                } else if (startsWithCi(s, p, QLatin1StringView("a/p"))) {
                    m_out += s.mid(p + (pm ? 2 : 0), 1);
                    p += 3;
                } else if (startsWithCi(s, p, QLatin1StringView("ampm"))) {
                    m_out += pm ? m_settings.timePmString : m_settings.timeAmString;
                    p += 4;
                } else if (startsWithCi(s, p, QLatin1StringView("aaaa"))) {
                    // Four letters must be tested before three, or "aaaa" would give the short
                    // name and a stray "a".
                    m_out += m_settings.longDayNames.value(m_date.dayOfWeek() % 7);
                    p += 4;
                } else if (startsWithCi(s, p, QLatin1StringView("aaa"))) {
                    m_out += m_settings.shortDayNames.value(m_date.dayOfWeek() % 7);
                    p += 3;
                } else {
                    m_out += starter;
                    ++p;
                }
                break;
            }
            case u'C': {
                p += runLength(s, p);
                append(m_settings.shortDateFormat, depth + 1);
                // Milliseconds do not count here, so 00:00:00.500 shows the date alone.
                if (m_time.hour() != 0 || m_time.minute() != 0 || m_time.second() != 0) {
                    m_out += u' ';
                    append(m_settings.longTimeFormat, depth + 1);
                }
                break;
            }
            case u'/':
                if (!m_settings.dateSeparator.isNull())
                    m_out += m_settings.dateSeparator;
                ++p;
                break;
            case u':':
                if (!m_settings.timeSeparator.isNull())
                    m_out += m_settings.timeSeparator;
                ++p;
                break;
            case u'\'':
            case u'"': {
                // Literal up to the matching quote; an unclosed quote runs to the end.
                const qsizetype end = s.indexOf(starter, p + 1);
                // For "'at' h" the closing quote is at 3, so two characters are copied from 1 and
                // the walk goes on at 4.
                const qsizetype stop = end < 0 ? s.size() : end;
                m_out += QStringView(s).mid(p + 1, stop - p - 1);
                p = end < 0 ? s.size() : end + 1;
                break;
            }
            default:
                // Letters without a meaning also end up here in their own case, but they have
                // already replaced m_lastToken, so the "m" in "hxm" is a month.
                m_out += starter;
                ++p;
                break;
            }
        }
    }

    QDate m_date;
    QTime m_time;
    const DateTimeFormatSettings &m_settings;
    QString m_out;
    QChar m_lastToken;
};

} // namespace

QDate dayZero()
{
    return QDate(1899, 12, 30);
}

QString formatDateTime(const QString &pattern, QDate date, QTime time,
                       const DateTimeFormatSettings &settings)
{
    // Null values are invalid too; with a null time, "c" shows only the date.
    if (!date.isValid())
        date = dayZero();
    if (!time.isValid())
        time = QTime(0, 0);
    return Formatter(date, time, settings).run(pattern);
}

} // namespace vd::controls
