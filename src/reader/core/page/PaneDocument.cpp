#include "reader/core/page/PaneDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>

namespace vd::reader {

namespace {

// Qt lays a large document out in steps from a timer, and each step of a long document
// costs far more than its share: a page of a few megabytes at a large zoom kept the
// window busy for minutes that way, where laying it all out at once takes about a
// second. The pane still lays out what it shows at once; the first idle moment after
// that (the layout's own timer) lays out the rest in one pass.
class LayoutInOnePass : public QObject
{
public:
    LayoutInOnePass(QTextDocument *doc, QWidget *pane) : QObject(doc), m_doc(doc), m_pane(pane) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            // A pane that was never shown has the width of no window (a few pixels): its
            // document is laid out as wide as the window it will show in, and laid out
            // anew at its own width once it shows.
            if (m_pane && !m_pane->isVisible() && m_doc->pageSize().width() < kNarrowest) {
                const int width = qMax(kNarrowest, m_pane->window()->width());
                m_doc->setPageSize(QSizeF(width, -1));
            }
            if (auto *layout = qobject_cast<QAbstractTextDocumentLayout *>(watched))
                (void)layout->documentSize(); // finishes the layout; nothing when done
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kNarrowest = 400;
    QTextDocument *m_doc;
    QPointer<QWidget> m_pane;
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
        layout->installEventFilter(new LayoutInOnePass(doc, pane));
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
