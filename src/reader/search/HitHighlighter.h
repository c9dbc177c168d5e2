#pragma once

#include "reader/search/SearchTypes.h"

#include <QColor>
#include <QString>

class QTextDocument;

namespace vd::reader::search {

// What a shown page is searched for: S, and W, the word itself when S is the context of
// the selected occurrence (then W is the fallback when that context is not in the page).
struct HighlightStrings
{
    QString S;
    QString W;
};

// From the search panel as it is now: the text padded with blanks by mode (exact both
// sides, prefix before, suffix after), or, while the occurrence list is visible, the
// context of its current row without its "..." marks.
HighlightStrings prepareHighlight(const QString &searchText, SearchMode mode,
                                  bool occurrenceListVisible, const QString &occurrenceShortDsc);

// Whether a page pane is coloured: its kind box and the colour box ticked, and its text
// not blank.
bool shouldHighlight(bool kindBox, bool chkSrchColor, const QString &paneText);

struct HighlightOutcome
{
    int coloured = 0;      // hits whose colour was set
    bool usedWord = false; // S was not found, W was
    int firstHit = -1;     // position to scroll into view, -1 for none
    int firstHitLength = 0;
};

// Colours the hits in the document: every occurrence of S (matching case, with yeh and
// kaf folded on both sides), or, when S is missing, the first occurrence of W. A hit that
// already shows the chosen colour turns black. Only the document changes.
HighlightOutcome colourHits(QTextDocument &document, const HighlightStrings &strings,
                            const QColor &color);

} // namespace vd::reader::search
