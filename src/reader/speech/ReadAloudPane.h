#pragma once

#include "reader/speech/SpeechParagraphs.h"

#include <QColor>
#include <QPointer>
#include <QTextEdit>

namespace vd::reader::speech {

// The text pane whose page is read aloud: it gives the paragraphs of the document it
// shows, and marks the paragraph being read (an extra selection, which leaves the
// document, the cursor and the user's selection as they are) and scrolls it into view.
class ReadAloudPane
{
public:
    ReadAloudPane() = default;
    ReadAloudPane(const ReadAloudPane &) = delete;
    ReadAloudPane &operator=(const ReadAloudPane &) = delete;
    ~ReadAloudPane();

    // The pane now on display, nullptr for none. A pane destroyed meanwhile is let go.
    void attach(QTextEdit *pane);
    QTextEdit *pane() const { return m_pane; }

    // The paragraphs of the pane's document; none without a pane.
    QList<SpeechParagraph> paragraphs() const;

    // Marks the paragraph and scrolls it into view; a paragraph already fully in view is
    // not scrolled to, so the reader's own scrolling is kept.
    void mark(const SpeechParagraph &paragraph);
    void clearMark();

    // The mark's background: the pane's selection colour, light enough for the text to
    // stay readable.
    QColor markColor() const;

private:
    void setMark(const QTextEdit::ExtraSelection *selection);
    void documentSet();
    void defuseOrphans(QList<QTextEdit::ExtraSelection> &selections);
    void scrollIntoView(const QTextCursor &start, const QTextCursor &end);

    QPointer<QTextEdit> m_pane;
    QMetaObject::Connection m_watch;
    // The mark as placed, to find it among extra selections others may have set, and the
    // document it lies in.
    QTextEdit::ExtraSelection m_mark;
    QPointer<QTextDocument> m_markDocument;
    bool m_marked = false;
};

} // namespace vd::reader::speech
