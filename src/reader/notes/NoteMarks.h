#pragma once

#include <QString>
#include <QTextFormat>
#include <utility>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace vd::reader {

// The places of the notes in a page shown in a document. A marker is one character (the
// Wingdings "O", a white flag, in blue) inserted into the document as displayed, never
// into the page's stored rich text, so no marker can fall inside a control word or a
// character escape.
//
// Positions count characters of the document, one per paragraph end. Stored positions
// (StartPos) are positions in the page's own text, the document without markers; this
// class translates between the two so that a record added while markers are shown is
// stored where it lies in the page, and is selected there again when the markers are
// shown.
class NoteMarks
{
public:
    // The character property that tells a marker from page text.
    static constexpr int kMarkerProperty = QTextFormat::UserProperty + 0x4d4b;
    static QString markerCharacter();
    // No page position lies beyond this; larger stored values are taken as the page's end.
    static constexpr qint64 kMaxPosition = 1 << 28;

    // Inserts one marker per stored position (a position of the page's own text), right
    // before the page character at that position, whatever markers stand before it.
    // Positions beyond the document are put at its end, negative ones at its start.
    // Replaces any markers placed before.
    void insert(QTextDocument *document, std::vector<qint64> startPositions);
    // Forgets the markers (the document was replaced).
    void clear() { m_positions.clear(); }

    // Document positions of the markers, ascending.
    const std::vector<int> &positions() const { return m_positions; }
    int count() const { return int(m_positions.size()); }

    // Document position -> position in the page's own text.
    qint64 toPagePosition(int documentPosition) const;
    // A document selection (start, length) -> the same passage in the page's own text.
    std::pair<qint64, qint64> toPageSelection(int start, int length) const;
    // A passage of the page's own text -> the document selection that shows it (markers
    // inside the passage are part of the selection, a marker just before it is not).
    std::pair<int, int> toDocumentSelection(qint64 start, qint64 length) const;

    // The selected text without markers; paragraph and line ends become "\n".
    static QString pageText(const QTextCursor &selection);

private:
    int markersBefore(qint64 pagePosition, bool inclusive) const;

    std::vector<int> m_positions;
};

} // namespace vd::reader
