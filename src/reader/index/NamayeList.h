#pragma once

#include "reader/index/IndexFiles.h"

#include <QString>
#include <QStringView>

namespace vd::reader::index {

// The subject index of one language: the entries shown in the list and, line by line,
// the code of each entry's page. Lookups compare with yeh and kaf folded on both sides,
// so an entry stored with the Arabic letters is found by the Persian ones a keyboard
// types and the other way round. Every lookup runs over the entries that have a line in
// the code file: entries past it are never found.
class NamayeList
{
public:
    NamayeList() = default;
    NamayeList(LinePool entries, LinePool codes);

    int entryCount() const { return m_entries.count(); }
    int codeCount() const { return m_codes.count(); }
    // Entries a lookup can find: those with a code line.
    int searchableCount() const { return qMin(entryCount(), codeCount()); }

    QStringView entry(int i) const { return m_entries.line(i); }
    // The entry as the list shows it: with Persian letters in a Persian library.
    QStringView displayEntry(int i) const
    {
        return m_persianDisplay ? m_folded.line(i) : m_entries.line(i);
    }
    void setPersianDisplay(bool persian) { m_persianDisplay = persian; }
    // Line i of the code file, trimmed; empty past its end.
    QString code(int i) const
    {
        return i >= 0 && i < codeCount() ? m_codes.line(i).trimmed().toString() : QString();
    }

    // The lookups, with `text` trimmed by the caller; -1 when nothing is found.
    // Begins with: the first entry whose beginning is `text`; an empty text, the first
    // entry.
    int beginsWith(QStringView text) const { return beginsWithFrom(text, 0); }
    int beginsWithFrom(QStringView text, int from) const;
    // Contains: the first entry at or after `from` holding `text`; an empty text finds
    // nothing.
    int containsFrom(QStringView text, int from) const;
    // The last entry at or before `from` holding `text`.
    int containsBackFrom(QStringView text, int from) const;

    // "Next" and "previous" from the selected entry (-1: none). Next starts after the
    // selection, or at the first entry; previous needs a selection.
    int next(QStringView text, int selected) const { return containsFrom(text, selected + 1); }
    int previous(QStringView text, int selected) const
    {
        return selected < 0 ? -1 : containsBackFrom(text, selected - 1);
    }

    enum class Match { BeginsWith, Contains };
    // Every entry a lookup of that kind matches, in file order (the list selects the
    // first of them).
    std::vector<int> allMatches(QStringView text, Match match) const;

private:
    QString folded(QStringView text) const;
    // Position of the first character after the searchable entries.
    qsizetype searchEnd() const { return m_folded.start(searchableCount()); }

    LinePool m_entries, m_folded, m_codes;
    bool m_persianDisplay = false;
};

} // namespace vd::reader::index
