/*
 * Splits a Windows command line into arguments and quotes one argument so that splitting gives it
 * back unchanged. Both directions rest on one rule: backslashes are literal unless they run up to
 * a double quote, where two stand for one and an odd one escapes the quote.
 */
#include "platform/shell/CommandLine.h"

namespace vd::shell {

QStringList splitWindowsCommandLine(const QString &text)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = text.at(i);
        if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument) {
                arguments.append(current);
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        // Set before quotes are looked at, so that "" yields an empty argument.
        inArgument = true;
        if (c == QLatin1Char('\\')) {
            qsizetype count = 0;
            while (i < size && text.at(i) == QLatin1Char('\\')) {
                ++count;
                ++i;
            }
            if (i < size && text.at(i) == QLatin1Char('"')) {
                // Three backslashes and a quote give one backslash and a literal quote; two give
                // one backslash, and the quote opens or closes quoting.
                current += QString(count / 2, QLatin1Char('\\'));
                if (count % 2 == 1) {
                    current += QLatin1Char('"');
                    ++i;
                }
                // An even count leaves the quote to the branch below.
            } else {
                current += QString(count, QLatin1Char('\\'));
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            // A doubled quote inside quotes is a literal one and quoting goes on: "a""b" gives
            // a"b.
            if (quoted && i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                current += QLatin1Char('"');
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // An unclosed quote ends with the text, and its argument is kept.
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QString quoteWindowsArgument(const QString &argument)
{
    // An empty argument needs quotes, or it would vanish when split.
    if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) &&
        !argument.contains(QLatin1Char('\t')) && !argument.contains(QLatin1Char('"')))
        return argument;
    QString out = QStringLiteral("\"");
    // Backslashes are held back until the next character shows whether they must be doubled.
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            out += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            out += c;
        } else {
            out += QString(backslashes, QLatin1Char('\\'));
            out += c;
        }
        backslashes = 0;
    }
    out += QString(backslashes * 2, QLatin1Char('\\'));
    out += QLatin1Char('"');
    return out;
}

} // namespace vd::shell
