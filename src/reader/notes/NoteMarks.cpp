/*
 * Puts note markers into a displayed document and translates positions between that document and
 * the page text without markers. insert() fills the ascending list m_positions, and the
 * translations only count entries in it, so the list must match the document's current content.
 * pageText() does not use the list: it knows a marker by its character property.
 */
#include "reader/notes/NoteMarks.h"

#include "platform/richtext/SymbolFonts.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace vd::reader {

QString NoteMarks::markerCharacter()
{
    const char32_t c = richtext::symbolToUnicode(richtext::SymbolFont::Wingdings, U'O');
    return QString::fromUcs4(&c, 1);
}

void NoteMarks::insert(QTextDocument *document, std::vector<qint64> startPositions)
{
    m_positions.clear();
    if (!document)
        return;
    std::sort(startPositions.begin(), startPositions.end());
    const QString marker = markerCharacter();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const qint64 wanted : startPositions) {
        // The last position of a document is its final paragraph end: text goes before it.
        const int end = qMax(0, document->characterCount() - 1);
        // The end is worked out anew on each round, because every marker makes the document one
        // character longer.
        const int at = int(std::clamp<qint64>(wanted, 0, end));
        cursor.setPosition(at);
        // Starts from the format at the cursor, so the marker keeps the surrounding font and size
        // and only colour, weight and the marker property change.
        QTextCharFormat format = cursor.charFormat();
        format.setForeground(QColor(0, 0, 255));
        format.setFontWeight(QFont::Normal);
        format.setProperty(kMarkerProperty, true);
        cursor.insertText(marker, format);
        // A marker placed at or before an earlier one pushes that one on.
        for (int &p : m_positions)
            if (p >= at)
                ++p;
        // Two notes at 3: the second marker goes in at 3, the first moves to 4, and the list
        // becomes {3, 4}, still ascending as the binary searches need.
        m_positions.insert(std::upper_bound(m_positions.begin(), m_positions.end(), at), at);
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
    // Both ends are translated separately, so markers inside drop out of the length: with markers
    // at 5 and 9, (4, 7) becomes (4, 5).
    const qint64 from = toPagePosition(start);
    const qint64 to = toPagePosition(start + qMax(0, length));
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
    start = qMax<qint64>(0, start);
    length = qMax<qint64>(0, length);
    // The start counts a marker standing right at it and the end does not, which keeps markers at
    // either edge out. With markers at 5 and 9, page passage (5, 3) runs from 6 to 9, giving (6,
    // 3).
    const int from = int(start) + markersBefore(start, true);
    if (length == 0)
        return {from, 0};
    const int to = int(start + length) + markersBefore(start + length, false);
    return {from, to - from};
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
