#pragma once

#include "reader/search/HitHighlighter.h"
#include "reader/search/SearchTypes.h"

#include <QColor>

class QTextEdit;

namespace vd::reader::search {

// Colours the hits in the shown page's text and subtitle panes, each when its kind box
// and the colour box are ticked and it is not blank (titles are never coloured), then
// selects the first hit of each coloured pane and scrolls it into view.
void highlightPage(QTextEdit *RichDsc, QTextEdit *RichSubDsc, const SearchKinds &kinds,
                   bool chkSrchColor, const HighlightStrings &strings, const QColor &color);

} // namespace vd::reader::search
