#include "reader/skin/CommandWords.h"

#include "platform/text/CodePage.h"

#include <limits>
#include <optional>

namespace vd::reader::skin {

namespace {

// Trims what the classic trim removes: spaces and control characters at both ends.
QString trimControl(const QString &s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && s.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 0x20)
        --end;
    return s.mid(begin, end - begin);
}

// An integer as the classic string-to-integer conversion reads it: leading blanks, an
// optional sign, then decimal digits or "$" and hexadecimal digits, nothing after.
std::optional<int> toInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < text.size() && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text.at(i) == QLatin1Char('0') &&
               (text.at(i + 1) == QLatin1Char('X') || text.at(i + 1) == QLatin1Char('x'))) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = QChar(text.at(i)).isDigit() && text.at(i).unicode() < 128
                              ? text.at(i).unicode() - '0'
                          : base == 16 && text.at(i).toUpper() >= QLatin1Char('A') &&
                                  text.at(i).toUpper() <= QLatin1Char('F')
                              ? text.at(i).toUpper().unicode() - 'A' + 10
                              : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

} // namespace

QString normaliseCommandText(const QString &text)
{
    // The movie's text goes through the 8-bit code page first; upper-casing touches ASCII
    // letters only, so Persian letters and their bytes are left alone.
    // A character the code page cannot carry becomes "?", as the platform's conversion
    // did (the converter here would write a control character, which trimming drops).
    QString carried;
    carried.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, n);
        const QByteArray bytes = vd::text::encode(one);
        carried +=
            bytes == "\x1a" && one != u"\x1a" ? QStringLiteral("?") : vd::text::decode(bytes);
        i += n - 1;
    }
    QString s = carried;
    for (QChar &c : s) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return trimControl(s);
}

ParsedCommand parseCommand(const QString &text)
{
    ParsedCommand parsed;
    const QString s = normaliseCommandText(text);
    if (!s.startsWith(QLatin1String(kCommandPrefix)))
        return parsed;
    const QString word = s.mid(5);
    // The words in the table's order, which is the dispatcher's.
    for (const CommandInfo &entry : kCommandTable) {
        if (!entry.word)
            continue;
        if (entry.id == CommandId::InterfaceNo) {
            const QString trimmed = trimControl(word);
            if (trimmed.left(11) != QLatin1String(entry.word))
                continue;
            parsed.word = CommandWord::InterfaceNo;
            parsed.numberText = trimmed.mid(11);
            if (const auto n = toInteger(parsed.numberText))
                parsed.interfaceNo = *n;
            else
                parsed.conversionError = true;
            return parsed;
        }
        if (word == QLatin1String(entry.word)) {
            parsed.word = entry.id;
            return parsed;
        }
    }
    return parsed;
}

QString commandWordName(CommandWord word)
{
    const CommandInfo *info = commandInfo(word);
    return info && info->word ? QLatin1String(info->word) : QString();
}

QString conversionErrorText(const QString &numberText)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(numberText);
}

} // namespace vd::reader::skin
