#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vd::reader {

// The note editor's search: always forward and case-sensitive, one line at a time. A
// search resumes at the line after the last match, so a second match in the same line is
// not found by "find next". Positions count one character per line end, as the editor's
// document does.
class NoteEditorFind
{
public:
    struct Match
    {
        int start = 0;
        int length = 0;
        int line = 0;
    };

    // Looks for `text` from the start line on; a text other than the last one found
    // starts again at line 0. A miss leaves the start line where it was.
    std::optional<Match> find(const QStringList &lines, const QString &text);
    // The find dialog closed: the next search starts at the top.
    void reset() { m_startLine = 0; }

    int startLine() const { return m_startLine; }
    const QString &lastFound() const { return m_lastFound; }

private:
    QString m_lastFound;
    int m_startLine = 0;
};

// The message of a search that found nothing.
QString cannotFindMessage(const QString &text);

// A font list entry as the system names it ("Times New Roman (TrueType)") -> the family
// ("Times New Roman"): cut before the last "(" and drop the space before it. An entry
// without "(" is used whole.
QString fontNameOfEntry(const QString &entry);

// The size box's entries.
QStringList noteEditorSizes();

} // namespace vd::reader
