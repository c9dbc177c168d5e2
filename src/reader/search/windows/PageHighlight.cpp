/*
 * Colours the search hits in the two text panes of a page and selects the first hit of each,
 * provided shouldHighlight agrees for that pane.
 */
#include "reader/search/windows/PageHighlight.h"

#include <QTextCursor>
#include <QTextEdit>

namespace vd::reader::search {

namespace {

void treat(QTextEdit *pane, const HighlightStrings &strings, const QColor &color)
{
    const HighlightOutcome outcome = colourHits(*pane->document(), strings, color);
    if (outcome.coloured > 0)
        pane->setFocus();
    QTextCursor cursor = pane->textCursor();
    // An earlier selection goes even when there is no hit.
    cursor.clearSelection();
    if (outcome.firstHit >= 0) {
        cursor.setPosition(outcome.firstHit);
        // KeepAnchor leaves the anchor at the start: a hit at 10 of length 4 is selected from 10
        // to 14.
        cursor.setPosition(outcome.firstHit + outcome.firstHitLength, QTextCursor::KeepAnchor);
    }
    pane->setTextCursor(cursor);
    // Selecting the hit is what brings it into view.
    pane->ensureCursorVisible();
}

} // namespace

void highlightPage(QTextEdit *RichDsc, QTextEdit *RichSubDsc, const SearchKinds &kinds,
                   bool chkSrchColor, const HighlightStrings &strings, const QColor &color)
{
    if (RichDsc && shouldHighlight(kinds.texts, chkSrchColor, RichDsc->toPlainText()))
        treat(RichDsc, strings, color);
    // Treated second, so this pane keeps the focus when both have hits.
    if (RichSubDsc && shouldHighlight(kinds.subtitles, chkSrchColor, RichSubDsc->toPlainText()))
        treat(RichSubDsc, strings, color);
}

} // namespace vd::reader::search
