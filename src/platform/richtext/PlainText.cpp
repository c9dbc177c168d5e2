/*
 * Flattens a rich-text document into a string in which an index equals a cursor position.
 * Characters are replaced one for one, never inserted or removed: first the separators everywhere,
 * then the cell boundaries of tables, nested ones included.
 */
#include "platform/richtext/PlainText.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace vd::richtext {

namespace {

void markTables(const QTextFrame *frame, QString &text)
{
    const QList<QTextFrame *> children = frame->childFrames();
    for (const QTextFrame *child : children) {
        if (const auto *table = qobject_cast<const QTextTable *>(child)) {
            // Every cell starts after one separator; the first one is the table's start.
            for (int r = 0; r < table->rows(); ++r) {
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    if (cell.row() != r || cell.column() != c)
                        continue; // covered by a merged cell
                    // firstPosition() is the first place inside the cell, so the separator that
                    // opens it lies one before.
                    const int at = cell.firstPosition() - 1;
                    if (at >= 0 && at < text.size())
                        text[at] = (c == 0) ? QChar(u'\n') : QChar(u'\t');
                }
            }
        }
        markTables(child, text);
    }
}

} // namespace

QString plainText(const QTextDocument &document)
{
    QString text = document.toRawText();
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0x2029: // paragraph separator
        case 0x2028: // line separator
        case 0xFDD0: // start of a frame
        case 0xFDD1: // end of a frame
            c = QChar(u'\n');
            break;
        default:
            break;
        }
    }
    // Comes after the loop, which has turned cell boundaries into newlines as well; the tabs are
    // written over them.
    markTables(document.rootFrame(), text);
    return text;
}

QString plainText(const QTextDocument &document, int position, int length)
{
    const QString text = plainText(document);
    if (position < 0) {
        // The part before the start is cut off: position -2 with length 5 becomes position 0 with
        // length 3.
        length += position;
        position = 0;
    }
    if (length <= 0 || position >= text.size())
        return {};
    return text.mid(position, length);
}

} // namespace vd::richtext
