/*
 * Maps a stream of cell and row ends onto a QTextTable that grows as content arrives. The ends
 * just set flags; place() acts on them when the next content comes, so the last row of a table is
 * not followed by an empty one. start() makes a one-row table from the current row definition, and
 * leave() forgets it and moves the cursor past it.
 */
#include "platform/richtext/RtfTables.h"

#include <QTextTable>

namespace vd::richtext {

bool RtfTableBuilder::place(QTextCursor &cursor, bool inTable)
{
    if (!inTable) {
        if (m_table)
            leave(cursor);
        return true;
    }
    if (!m_table) {
        start(cursor);
        return true;
    }
    if (m_rowEnded) {
        m_rowEnded = false;
        m_cellEnded = false;
        // m_row counts from 0, so at 255 the table has its 256 rows and the next row opens a new
        // table.
        if (m_row + 1 >= kMaxRowsPerTable) {
            leave(cursor);
            start(cursor);
            return true;
        }
        m_table->appendRows(1);
        ++m_row;
        m_col = 0;
        cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
        return true;
    }
    if (m_cellEnded) {
        // Cleared even when the result is false, so the content that follows is ready() and stays
        // in the last cell.
        m_cellEnded = false;
        // A row with more cells than the table has columns widens the whole table.
        if (m_col + 1 >= m_table->columns()) {
            if (m_table->columns() >= kMaxColumns)
                return false;
            m_table->appendColumns(1);
        }
        ++m_col;
        cursor = m_table->cellAt(m_row, m_col).firstCursorPosition();
    }
    return true;
}

void RtfTableBuilder::start(QTextCursor &cursor)
{
    QTextTableFormat tf;
    const int columns = qMax(1, m_rowDef.count);
    QList<QTextLength> widths;
    widths.reserve(columns);
    int previous = m_rowDef.left;
    for (int k = 0; k < m_rowDef.count; ++k) {
        // Cells are stored as right edges, so a width is the difference of neighbours: left 100
        // with edges 1540 and 2980 gives 1440 twice. Edges that do not increase give a column of
        // variable width.
        const int w = m_rowDef.cellx[size_t(k)] - previous;
        previous = m_rowDef.cellx[size_t(k)];
        widths.append(w > 0 ? QTextLength(QTextLength::FixedLength, px(w))
                            : QTextLength(QTextLength::VariableLength, 0));
    }
    if (!widths.isEmpty())
        tf.setColumnWidthConstraints(widths);
    tf.setCellSpacing(0);
    tf.setCellPadding(m_rowDef.gap >= 0 ? px(m_rowDef.gap) : 2);
    tf.setBorder(m_rowDef.borders ? 1 : 0);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setBorderBrush(QColor(0, 0, 0));
    tf.setBorderCollapse(true);
    Qt::LayoutDirection dir = m_baseDirection;
    if (m_rowDef.dir == 1)
        dir = Qt::LeftToRight;
    else if (m_rowDef.dir == 2)
        dir = Qt::RightToLeft;
    if (dir != Qt::LayoutDirectionAuto)
        tf.setLayoutDirection(dir);
    if (m_rowDef.left > 0)
        tf.setLeftMargin(px(m_rowDef.left));
    m_table = cursor.insertTable(1, columns, tf);
    m_row = 0;
    m_col = 0;
    m_rowEnded = false;
    m_cellEnded = false;
    cursor = m_table->cellAt(0, 0).firstCursorPosition();
}

void RtfTableBuilder::leave(QTextCursor &cursor)
{
    m_table = nullptr;
    m_rowEnded = false;
    m_cellEnded = false;
    // This is the end of the document, so content after a table is appended there.
    cursor.movePosition(QTextCursor::End);
}

} // namespace vd::richtext
