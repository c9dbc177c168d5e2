#include "reader/notes/NoteMarks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <climits>

namespace vd::reader {

QString NoteMarks::markerCharacter()
{
    // The Wingdings "O" is a white flag. The flag of the symbols block is used rather than
    // the emoji flag it maps to elsewhere: that one may end a line, leaving the marker on
    // one line and its passage on the next, where this one joins the word after it as a
    // letter does (and most text fonts draw it).
    return QString(QChar(0x2690));
}

void NoteMarks::insert(QTextDocument *document, std::vector<qint64> startPositions)
{
    m_positions.clear();
    if (!document)
        return;
    // The last position of a document is its final paragraph end: text goes before it.
    const qint64 pageEnd = qMax(0, document->characterCount() - 1);
    // Stored positions come from outside (a user database, an imported file): each is
    // brought into the page before anything is added to it.
    for (qint64 &p : startPositions)
        p = std::clamp<qint64>(p, 0, pageEnd);
    std::sort(startPositions.begin(), startPositions.end());
    const QString marker = markerCharacter();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    m_positions.reserve(startPositions.size());
    for (const qint64 own : startPositions) {
        // Positions are of the page's own text; the document already holds one marker
        // for each earlier note, all of them before this place.
        const int at = int(own) + int(m_positions.size());
        cursor.setPosition(at);
        QTextCharFormat format = cursor.charFormat();
        format.setForeground(QColor(0, 0, 255));
        format.setFontWeight(QFont::Normal);
        format.setProperty(kMarkerProperty, true);
        cursor.insertText(marker, format);
        m_positions.push_back(at);
    }
    cursor.endEditBlock();
}

qint64 NoteMarks::toPagePosition(int documentPosition) const
{
    // Counts the markers strictly before the position. With markers at 5 and 9, document positions
    // 9 and 10 both give page position 8: the marker and the character after it share one place.
    const auto before = std::lower_bound(m_positions.begin(), m_positions.end(), documentPosition);
    return documentPosition - (before - m_positions.begin());
}

std::pair<qint64, qint64> NoteMarks::toPageSelection(int start, int length) const
{
    const qint64 from = toPagePosition(start);
    const qint64 to = toPagePosition(int(qMin<qint64>(qint64(start) + qMax(0, length), INT_MAX)));
    return {from, to - from};
}

int NoteMarks::markersBefore(qint64 pagePosition, bool inclusive) const
{
    // The j-th marker stands before the page character at position positions[j] - j.
    int n = 0;
    // Markers at 5 and 9 stand before page characters 5 and 8. These values never decrease, so the
    // first one that fails ends the count.
    for (int j = 0; j < int(m_positions.size()); ++j) {
        const qint64 own = m_positions[size_t(j)] - j;
        if (own < pagePosition || (inclusive && own == pagePosition))
            ++n;
        else
            break;
    }
    return n;
}

std::pair<int, int> NoteMarks::toDocumentSelection(qint64 start, qint64 length) const
{
    // Stored values may be anything a database column holds: the sums below stay far
    // inside an int, and callers bound the result by their document.
    start = std::clamp<qint64>(start, 0, kMaxPosition);
    length = std::clamp<qint64>(length, 0, kMaxPosition);
    const qint64 from = start + markersBefore(start, true);
    if (length == 0)
        return {int(from), 0};
    const qint64 to = start + length + markersBefore(start + length, false);
    return {int(from), int(to - from)};
}

QString NoteMarks::pageText(const QTextCursor &selection)
{
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    QString out;
    if (from >= to)
        return out;
    const QTextDocument *document = selection.document();
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int fStart = qMax(from, fragment.position());
            const int fEnd = qMin(to, fragment.position() + fragment.length());
            if (fStart >= fEnd || fragment.charFormat().boolProperty(kMarkerProperty))
                continue;
            out += fragment.text().mid(fStart - fragment.position(), fEnd - fStart);
        }
        const int blockEnd = block.position() + block.length() - 1; // its paragraph end
        // A paragraph end adds a line break only when it is itself selected, so a selection within
        // one paragraph gets none, while an empty paragraph, which has no fragments, still gives
        // its own.
        if (blockEnd >= from && blockEnd < to)
            out += QLatin1Char('\n');
    }
    out.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return out;
}

} // namespace vd::reader
