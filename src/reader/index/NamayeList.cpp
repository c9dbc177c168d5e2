/*
 * Finds index entries by their beginning or by any part of them, searching one long text instead
 * of entry by entry. The constructor derives a folded copy of the entries, and the lookups fold
 * the wanted text the same way, then turn the matching character position back into an entry
 * number. allMatches repeats the forward lookups.
 */
#include "reader/index/NamayeList.h"

#include "platform/text/PersianLetters.h"

namespace vd::reader::index {

NamayeList::NamayeList(LinePool entries, LinePool codes)
    : m_entries(std::move(entries)), m_codes(std::move(codes))
{
    m_folded = m_entries.mapped([](const QString &t) { return text::persianLetters(t); });
}

QString NamayeList::folded(QStringView text) const
{
    return text::persianLetters(text.toString());
}

int NamayeList::beginsWithFrom(QStringView text, int from) const
{
    from = qMax(from, 0);
    if (from >= searchableCount())
        return -1;
    if (text.isEmpty())
        return from;
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return -1;
    // Every entry follows a "\n", so "\n" + text finds the first entry beginning with it.
    const QString needle = QLatin1Char('\n') + folded(text);
    // Cutting the view here keeps entries without a code line out of the search.
    const QStringView pool = QStringView(m_folded.text()).left(searchEnd());
    // Starts on the line break before entry `from`, so that this entry can match too.
    const qsizetype at = pool.indexOf(needle, m_folded.start(from) - 1);
    return at < 0 ? -1 : m_folded.lineAt(at + 1);
}

int NamayeList::containsFrom(QStringView text, int from) const
{
    from = qMax(from, 0);
    if (text.isEmpty() || from >= searchableCount() || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        return -1;
    const QStringView pool = QStringView(m_folded.text()).left(searchEnd());
    const qsizetype at = pool.indexOf(folded(text), m_folded.start(from));
    return at < 0 ? -1 : m_folded.lineAt(at);
}

int NamayeList::containsBackFrom(QStringView text, int from) const
{
    from = qMin(from, searchableCount() - 1);
    if (text.isEmpty() || from < 0 || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        return -1;
    // A match that lies wholly in entries 0..from starts at most len(text) characters
    // before the end of entry `from`.
    const qsizetype lastStart = m_folded.start(from + 1) - 1 - text.size();
    // Qt counts a negative start from the end of the text, so without this test the search would
    // reach entries after `from`.
    if (lastStart < 0)
        return -1;
    const qsizetype at = QStringView(m_folded.text()).lastIndexOf(folded(text), lastStart);
    return at < 0 ? -1 : m_folded.lineAt(at);
}

std::vector<int> NamayeList::allMatches(QStringView text, Match match) const
{
    std::vector<int> found;
    auto step = [&](int from) {
        return match == Match::BeginsWith ? beginsWithFrom(text, from) : containsFrom(text, from);
    };
    // Going on from i + 1 lists an entry once, even when it holds the text several times.
    for (int i = step(0); i >= 0; i = step(i + 1))
        found.push_back(i);
    return found;
}

} // namespace vd::reader::index
