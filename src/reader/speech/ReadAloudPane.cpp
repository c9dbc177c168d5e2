#include "reader/speech/ReadAloudPane.h"

#include <QScrollBar>
#include <QTextBlock>

namespace vd::reader::speech {

namespace {

bool sameSelection(const QTextEdit::ExtraSelection &a, const QTextEdit::ExtraSelection &b)
{
    return a.cursor == b.cursor && a.format == b.format;
}

} // namespace

ReadAloudPane::~ReadAloudPane()
{
    QObject::disconnect(m_watch);
}

void ReadAloudPane::attach(QTextEdit *pane)
{
    clearMark();
    QObject::disconnect(m_watch);
    m_pane = pane;
    // A pane that is given another document (the page display makes one per page and
    // deletes the old one right after) says so while the old one still exists: the mark
    // has to go then. A text control keeps its extra selections across documents, and
    // one left pointing into a deleted document brings the next change of selections
    // down.
    if (pane)
        m_watch = QObject::connect(pane, &QTextEdit::textChanged, [this] { documentSet(); });
}

void ReadAloudPane::documentSet()
{
    if (m_marked && m_pane && m_pane->document() != m_markDocument)
        clearMark();
}

QList<SpeechParagraph> ReadAloudPane::paragraphs() const
{
    if (!m_pane)
        return {};
    return speechParagraphs(*m_pane->document());
}

QColor ReadAloudPane::markColor() const
{
    QColor color = m_pane ? m_pane->palette().color(QPalette::Highlight) : QColor(Qt::yellow);
    color.setAlpha(80);
    return color;
}

void ReadAloudPane::mark(const SpeechParagraph &paragraph)
{
    if (!m_pane)
        return;
    QTextDocument *document = m_pane->document();
    const int last = document->characterCount() - 1;
    const int start = qBound(0, paragraph.position, last);
    const int end = qBound(start, paragraph.position + paragraph.length, last);
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(document);
    selection.cursor.setPosition(start);
    selection.cursor.setPosition(end, QTextCursor::KeepAnchor);
    selection.format.setBackground(markColor());
    setMark(&selection);

    QTextCursor from(document), to(document);
    from.setPosition(start);
    to.setPosition(end);
    scrollIntoView(from, to);
}

void ReadAloudPane::clearMark()
{
    setMark(nullptr);
}

void ReadAloudPane::setMark(const QTextEdit::ExtraSelection *selection)
{
    if (!m_pane)
        return;
    QList<QTextEdit::ExtraSelection> selections = m_pane->extraSelections();
    defuseOrphans(selections);
    if (m_marked)
        selections.removeIf([this](const auto &s) { return sameSelection(s, m_mark); });
    m_marked = selection != nullptr;
    if (selection) {
        m_mark = *selection;
        m_markDocument = m_mark.cursor.document();
        selections.append(m_mark);
    }
    m_pane->setExtraSelections(selections);
}

void ReadAloudPane::defuseOrphans(QList<QTextEdit::ExtraSelection> &selections)
{
    // A selection whose document was deleted (the pane's first document goes before the
    // pane says it has another) cannot be measured, and a text control measures every
    // selection it drops. Handed back with a cursor of no document, which reports the
    // same place as one whose document is gone, and with its format, it is taken for
    // the one the control keeps and dropped unmeasured; then it goes for good.
    QList<qsizetype> orphans;
    for (qsizetype i = 0; i < selections.size(); ++i) {
        if (selections[i].cursor.isNull()) {
            selections[i].cursor = QTextCursor();
            orphans.append(i);
        }
    }
    if (orphans.isEmpty())
        return;
    m_pane->setExtraSelections(selections);
    for (auto i = orphans.crbegin(); i != orphans.crend(); ++i)
        selections.removeAt(*i);
    if (!m_markDocument)
        m_marked = false;
}

void ReadAloudPane::scrollIntoView(const QTextCursor &start, const QTextCursor &end)
{
    QScrollBar *bar = m_pane->verticalScrollBar();
    const int height = m_pane->viewport()->height();
    // Rectangles in the viewport; the scroll value turns them into document places.
    const int top = m_pane->cursorRect(start).top() + bar->value();
    const int bottom = m_pane->cursorRect(end).bottom() + bar->value();
    const int shownTop = bar->value(), shownBottom = bar->value() + height;
    if (top >= shownTop && bottom <= shownBottom)
        return;
    // A paragraph taller than the pane shows its beginning; a shorter one its whole,
    // with the least movement.
    const int margin = qMin(height / 8, 24);
    int value;
    if (bottom - top + margin > height || top < shownTop)
        value = top - margin;
    else
        value = bottom - height + margin;
    bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
}

} // namespace vd::reader::speech
