/*
 * Finds a text in several documents and keeps track of which hit is current. The hits go from
 * findInDocuments into FindPosition::reset, which starts at the first; next and previous then step
 * round the list.
 */
#include "reader/find/PageFind.h"

#include "reader/search/LetterFolding.h"

#include <QTextDocument>

namespace vd::reader::find {

QList<FoundText> findInDocuments(const QList<const QTextDocument *> &documents, const QString &text)
{
    QList<FoundText> found;
    // Folding keeps every letter's length, so positions in the folded texts are positions
    // in the documents (whose plain text has one character per position).
    const QString wanted = search::foldLetters(text);
    // Trimming serves this test alone: spaces around a word still count in the search.
    if (wanted.trimmed().isEmpty())
        return found;
    for (int pane = 0; pane < documents.size(); ++pane) {
        const QTextDocument *document = documents.at(pane);
        if (!document)
            continue;
        const QString page = search::foldLetters(document->toPlainText());
        // Steps past the whole hit: "aa" in "aaaa" is found at 0 and 2, not at 1.
        for (qsizetype at = page.indexOf(wanted, 0, Qt::CaseInsensitive); at >= 0;
             at = page.indexOf(wanted, at + wanted.size(), Qt::CaseInsensitive))
            found.append({pane, int(at), int(wanted.size())});
    }
    return found;
}

void FindPosition::reset(QList<FoundText> found)
{
    m_found = std::move(found);
    m_current = m_found.isEmpty() ? -1 : 0;
}

void FindPosition::next()
{
    if (!m_found.isEmpty())
        m_current = (m_current + 1) % int(m_found.size());
}

void FindPosition::previous()
{
    // Adding the size first avoids a negative remainder: from 0 of 3, (0 + 3 - 1) % 3 = 2.
    if (!m_found.isEmpty())
        m_current = (m_current + int(m_found.size()) - 1) % int(m_found.size());
}

QString FindPosition::count(const QString &caption) const
{
    return caption.arg(m_current + 1).arg(m_found.size());
}

} // namespace vd::reader::find
