#pragma once

// What a screen reader says for the controls of the reader's windows, in the interface
// language: every control takes its name from its language item, a control without an item
// of its own from the item of the caption that labels it on the window (the search box
// from "متن مورد جستجو:", the tree from its tab), and the few that no item describes (the
// page panes, the tab strip) from a Persian name of the reader's own. Its description is
// the caption of the group it lies in (its search option panel or its tab). A label and a
// button are read by their shown text, so their name always follows what they show.

class QWidget;

namespace vd::reader {

class LanguageItems;

// Names and describes the controls of one window (by its language name: "frmTree",
// "frmSrchResult", …). Controls the window does not have are skipped; run it again once
// more controls exist.
void applyAccessibleTexts(QWidget &window, const char *windowName, const LanguageItems &items);

} // namespace vd::reader
