#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace vd::controls {

// The locale pieces that date-time patterns refer to ("c", "t", "tt", "ddddd", ...).
// The defaults are fixed, neutral 24-hour settings, so a pattern shows the same on
// every machine.
struct DateTimeFormatSettings
{
    QString shortDateFormat = QStringLiteral("yyyy/mm/dd");
    QString longDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAmString = QStringLiteral("AM");
    QString timePmString = QStringLiteral("PM");
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QStringList shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringList longMonthNames = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
    // Sunday first.
    QStringList shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QStringList longDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};
};

// Formats a date and time with a date-time pattern of the classic kind:
//   h hh      hour (12-hour when the pattern has am/pm, a/p or ampm after it)
//   n nn      minute; m mm right after an hour token are minutes too
//   s ss      second          z zzz  millisecond
//   d dd      day             ddd dddd  day name   ddddd dddddd  short/long date
//   m mm      month           mmm mmmm  month name
//   yy yyyy   year            c  short date, then the long time unless it is midnight
//   t tt      short/long time am/pm a/p  the letters in the pattern's case  ampm  AM/PM text
//   : /       time and date separator
//   'x' "x"   literal text; any other character stands for itself.
// Letters are case-insensitive. Pure function.
QString formatDateTime(const QString &pattern, QDate date, QTime time,
                       const DateTimeFormatSettings &settings = {});

// The date a bare time of day belongs to in the classic date-time value (day 0).
QDate dayZero();

} // namespace vd::controls
