#include "reader/core/page/PaneDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace vd::reader {

namespace {

// Qt lays a large document out in steps from its layout's timer, and each step doubles
// in size up to 200,000 characters: on a long page at a large zoom one step kept the
// window busy for a tenth of a second and more, and laying all of it out at once froze
// it for seconds. The pane lays out what it shows at once; the rest is laid out here in
// slices sized to the time they take (about half a display frame each), the event loop
// running between them, so that clicks, commands and the end of the program are answered
// while a long page is still being laid out. Qt's own steps are held back while a run of
// slices is on.
class SlicedLayout : public QObject
{
public:
    SlicedLayout(QTextDocument *doc, QTextEdit *pane) : QObject(doc), m_doc(doc), m_pane(pane)
    {
        m_slice.setSingleShot(true);
        m_slice.setInterval(0);
        connect(&m_slice, &QTimer::timeout, this, &SlicedLayout::layOutSlice);
        // What lays the document out anew: a change of its text or formats (note markers,
        // search hits) and a change of the pane's width.
        connect(doc, &QTextDocument::contentsChange, this, [this] { m_pending = true; });
        if (pane)
            pane->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_pane && watched == m_pane->viewport()) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            m_pending = m_pending || resize->size().width() != resize->oldSize().width();
            return false;
        }
        if (event->type() != QEvent::Timer)
            return QObject::eventFilter(watched, event);
        m_layout = qobject_cast<QAbstractTextDocumentLayout *>(watched);
        if (!m_layout)
            return QObject::eventFilter(watched, event);
        // A pane that was never shown has the width of no window (a few pixels): its
        // document is laid out as wide as the window it will show in, and laid out anew
        // at its own width once it shows.
        if (m_pane && !m_pane->isVisible() && m_doc->pageSize().width() < kNarrowest) {
            const int width = qMax(kNarrowest, m_pane->window()->width());
            m_doc->setPageSize(QSizeF(width, -1));
        }
        if (m_running)
            return true; // Qt's own step: the run does that work
        // A run starts from the top; slices over what is laid out already cost next to
        // nothing. With a layout known to be pending, this timer is the layout's step,
        // which the run does instead; otherwise it may be the layout's own end (its size
        // announcement), which goes through.
        m_running = true;
        m_position = 0;
        m_slice.start();
        const bool pending = m_pending;
        m_pending = false;
        return pending;
    }

private:
    void layOutSlice()
    {
        if (!m_layout || !m_running)
            return;
        QElapsedTimer clock;
        clock.start();
        const int end = m_doc->characterCount();
        m_position = int(qMin<qint64>(qint64(m_position) + m_chars, end - 1));
        const QTextBlock block = m_doc->findBlock(m_position);
        (void)m_layout->blockBoundingRect(block); // lays out up to that block
        m_position = block.position() + block.length();
        // The next slice takes as much as fits in the slice's time.
        const qint64 ms = clock.elapsed();
        if (ms < kSliceMs / 2)
            m_chars = qMin(m_chars * 2, kMostChars);
        else if (ms > kSliceMs)
            m_chars = qMax(m_chars / 2, kFewestChars);
        if (m_position < end) {
            m_slice.start();
            return;
        }
        // The layout's end announces the document's size (the pane's scroll bars) from
        // its own timer, which goes through now.
        m_running = false;
    }

    static constexpr int kNarrowest = 400;
    static constexpr qint64 kSliceMs = 8;
    static constexpr int kFewestChars = 1000;
    static constexpr int kMostChars = 1 << 24;
    QTextDocument *m_doc;
    QPointer<QTextEdit> m_pane;
    QPointer<QAbstractTextDocumentLayout> m_layout;
    QTimer m_slice;
    bool m_pending = true; // a new document is laid out from its top
    bool m_running = false;
    int m_position = 0;
    int m_chars = 4000;
};

template <typename Read> richtext::RtfReader::Result load(QTextEdit *pane, Read read)
{
    if (!pane)
        return {};
    QPointer<QTextDocument> old = pane->document();
    auto *doc = new QTextDocument(pane);
    doc->setUndoRedoEnabled(false);
    if (old) {
        doc->setDefaultFont(old->defaultFont());
        doc->setDocumentMargin(old->documentMargin());
        doc->setDefaultTextOption(old->defaultTextOption());
    }
    const richtext::RtfReader::Result result = read(doc);
    if (!result) {
        delete doc;
        return result;
    }
    pane->setDocument(doc);
    // The pane's layout of this document, made by setDocument.
    if (QAbstractTextDocumentLayout *layout = doc->documentLayout())
        layout->installEventFilter(new SlicedLayout(doc, pane));
    // Documents made here are the pane's children; the one the pane started with belongs
    // to the pane's text control, which keeps or frees it itself.
    if (old && old->parent() == pane)
        delete old;
    pane->moveCursor(QTextCursor::Start);
    return result;
}

} // namespace

richtext::RtfReader::Result loadPaneRtf(QTextEdit *pane, const QString &rtf,
                                        const richtext::RtfReader::Options &options)
{
    return load(pane,
                [&](QTextDocument *doc) { return richtext::RtfReader::read(rtf, doc, options); });
}

richtext::RtfReader::Result loadPaneFile(QTextEdit *pane, const QString &path,
                                         const richtext::RtfReader::Options &options)
{
    return load(pane, [&](QTextDocument *doc) {
        return richtext::RtfReader::readFile(path, doc, options);
    });
}

} // namespace vd::reader
