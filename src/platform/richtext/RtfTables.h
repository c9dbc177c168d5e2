#pragma once

// Tables: the row definition that \trowd starts (cell edges, left edge, gap, direction,
// borders) and where in a QTextTable the next content goes as \cell and \row end cells and
// rows. Cells beyond kMaxColumns join the last one; tables longer than kMaxRowsPerTable
// continue in a new table.

#include <QTextCursor>
#include <Qt>

#include <array>

class QTextTable;

namespace vd::richtext {

struct RtfRowDef
{
    static constexpr int kMaxColumns = 64;
    std::array<int, kMaxColumns> cellx{};
    int count = 0;
    int left = 0;
    int gap = -1;
    quint8 dir = 0; // 0 the base direction, 1 left to right, 2 right to left
    bool borders = false;

    void addCell(int rightEdge)
    {
        if (count < kMaxColumns)
            cellx[size_t(count++)] = rightEdge;
    }
};

class RtfTableBuilder
{
public:
    static constexpr int kMaxColumns = RtfRowDef::kMaxColumns;
    static constexpr int kMaxRowsPerTable = 256;

    RtfTableBuilder(Qt::LayoutDirection baseDirection, qreal pixelsPerInch)
        : m_baseDirection(baseDirection), m_pixelsPerInch(pixelsPerInch)
    {}

    RtfRowDef &rowDef() { return m_rowDef; }

    // Whether content of a paragraph in a table or not (`inTable`) goes where the cursor is.
    bool ready(bool inTable) const
    {
        return inTable == (m_table != nullptr) && !m_rowEnded && !m_cellEnded;
    }
    bool inTable() const { return m_table != nullptr; }

    // Moves `cursor` into a table, to its next cell or row, or out of it, so that it is
    // ready(inTable). False when the cell ended beyond the last column: the content joins
    // the last cell, after a tab the caller adds.
    bool place(QTextCursor &cursor, bool inTable);
    // A table at the cursor for the current row definition, the cursor in its first cell.
    void start(QTextCursor &cursor);
    void leave(QTextCursor &cursor);

    void endCell() { m_cellEnded = true; }
    // Whether the row ended after content that no \cell closed.
    bool endRow()
    {
        const bool open = !m_rowEnded && !m_cellEnded;
        m_rowEnded = true;
        m_cellEnded = false;
        return open;
    }

private:
    qreal px(int twips) const { return twips * m_pixelsPerInch / 1440.0; }

    Qt::LayoutDirection m_baseDirection;
    qreal m_pixelsPerInch;
    RtfRowDef m_rowDef;
    QTextTable *m_table = nullptr;
    int m_row = 0;
    int m_col = 0;
    bool m_rowEnded = false;
    bool m_cellEnded = false;
};

} // namespace vd::richtext
