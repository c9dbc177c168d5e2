#pragma once

// Builds the QTextDocument: text in runs of one character format, paragraphs with their
// block formats and lists, table cells and rows, and pictures, all through one QTextCursor.
// Positions count one per paragraph end and one per picture, as the document's own do.

#include "platform/richtext/RtfDestinations.h"
#include "platform/richtext/RtfFormat.h"
#include "platform/richtext/RtfTables.h"

#include <QHash>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextFormat>

class QImage;
class QSizeF;
class QTextDocument;
class QTextList;

namespace vd::richtext {

class RtfDocumentBuilder
{
public:
    struct Setup
    {
        Qt::LayoutDirection baseDirection = Qt::LeftToRight;
        qreal pixelsPerInch = 96;
    };

    RtfDocumentBuilder(QTextDocument *doc, const Setup &setup, RtfFontTable &fonts,
                       const RtfColorTable &colors, const RtfFields &fields);

    RtfTableBuilder &tables() { return m_tables; }

    // Whether text of a paragraph in a table or not can be added where the cursor is;
    // enterContext() makes it so (entering, moving within or leaving a table).
    bool contextReady(bool inTable) const { return m_tables.ready(inTable); }
    void enterContext(bool inTable);

    // Text is added to the pending run, which is inserted in one format when the format
    // changes (useFormat()) or structure follows.
    void useFormat(const CharProps &props)
    {
        if (!(props == m_runProps)) {
            flushRun();
            m_runProps = props;
        }
    }
    void append(char32_t c) { appendCodePoint(m_run, c); }
    QString &pendingRun() { return m_run; }
    void flushRun();

    // Ends the paragraph, in the format of `para`; an empty one is as high as `mark`'s font.
    void paragraph(const CharProps &mark, const ParaProps &para);
    // Ends a cell (whose paragraph `para` says it is in a table) or a row.
    void cell(const ParaProps &para);
    void row(const ParaProps &para);
    // A picture of `size` pixels; a null image keeps its place as an empty box.
    void picture(const QImage &image, const QSizeF &size, const CharProps &props, bool inTable);
    // After the last token: the pending run and the last paragraph's format.
    void finish(const ParaProps &para);

    const QTextCharFormat &charFormat(const CharProps &props);
    const QTextBlockFormat &blockFormat(const ParaProps &para);

private:
    qreal px(int twips) const { return twips * m_pixelsPerInch / 1440.0; }
    void applyBlockFormat(const ParaProps &para);

    QTextDocument *m_doc;
    QTextCursor m_cursor;
    Qt::LayoutDirection m_baseDirection;
    qreal m_pixelsPerInch;
    RtfFontTable &m_fonts;
    const RtfColorTable &m_colors;
    const RtfFields &m_fields;
    RtfTableBuilder m_tables;

    QString m_run;
    CharProps m_runProps;
    QHash<CharProps, QTextCharFormat> m_charFormats;
    QHash<ParaProps, QTextBlockFormat> m_blockFormats;

    int m_imageCount = 0;
    bool m_boxAdded = false;

    QTextList *m_list = nullptr;
    int m_listStyle = 0;
    QTextBlock m_listBlock;
};

} // namespace vd::richtext
