#pragma once

#include <QList>
#include <QString>

class QTextDocument;

namespace vd::reader::find {

// One occurrence of the text looked for, in one of the page's panes.
struct FoundText
{
    int pane = 0;     // position of its document in the list searched
    int position = 0; // document position of its first character
    int length = 0;
    friend bool operator==(const FoundText &, const FoundText &) = default;
};

// Every occurrence of `text` in the documents, pane by pane and in reading order, with the
// search's folding: the Arabic and the Persian yeh and kaf are one letter, and letter case
// does not count. Occurrences do not overlap; a blank text finds nothing.
QList<FoundText> findInDocuments(const QList<const QTextDocument *> &documents,
                                 const QString &text);

// Which occurrence is the current one; moving past the last comes round to the first.
class FindPosition
{
public:
    void reset(QList<FoundText> found);
    const QList<FoundText> &found() const { return m_found; }
    int current() const { return m_current; } // -1 when nothing was found
    void next();
    void previous();
    // "n of m" in the caption's words: %1 the current occurrence (from 1), %2 their count.
    QString count(const QString &caption) const;

private:
    QList<FoundText> m_found;
    int m_current = -1;
};

} // namespace vd::reader::find
