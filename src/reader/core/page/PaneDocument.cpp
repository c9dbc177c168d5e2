#include "reader/core/page/PaneDocument.h"

#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>

namespace vd::reader {

namespace {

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
