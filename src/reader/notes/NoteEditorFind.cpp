/*
 * Searches a note's lines for a text, remembering the last hit so that the next call goes on below
 * it, and supplies the editor's search message, font family names and sizes.
 */
#include "reader/notes/NoteEditorFind.h"

namespace vd::reader {

std::optional<NoteEditorFind::Match> NoteEditorFind::find(const QStringList &lines,
                                                          const QString &text)
{
    if (text != m_lastFound)
        m_startLine = 0;
    if (text.isEmpty())
        return std::nullopt;
    for (int i = m_startLine; i < lines.size(); ++i) {
        const qsizetype offset = lines.at(i).indexOf(text, 0, Qt::CaseSensitive);
        if (offset < 0)
            continue;
        int start = 0;
        for (int j = 0; j < i; ++j)
            start += int(lines.at(j).size()) + 1; // one for the line end
        m_lastFound = text;
        m_startLine = i + 1;
        return Match{start + int(offset), int(text.size()), i};
    }
    return std::nullopt;
}

QString cannotFindMessage(const QString &text)
{
    return QStringLiteral("Can not find \"%1\"").arg(text);
}

QString fontNameOfEntry(const QString &entry)
{
    // The last "(" is taken, so a family name with a parenthesis of its own keeps it.
    const qsizetype paren = entry.lastIndexOf(QLatin1Char('('));
    if (paren < 0)
        return entry;
    // The character before "(" is the space that separates the kind from the name.
    return entry.left(qMax<qsizetype>(0, paren - 1));
}

QStringList noteEditorSizes()
{
    return {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
            QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
            QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
            QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
}

} // namespace vd::reader
