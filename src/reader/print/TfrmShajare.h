#pragma once

#include "controls/tree/TLumoTreeNode.h"

#include <QDialog>

class QFont;
class QPlainTextEdit;

namespace vd::controls {
class TLumoTreeView;
}

namespace vd::reader::print {

// The lineage window: the chain of titles from the root of the content tree down to the
// selected node, one star more per level.
class TfrmShajare : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmShajare(QWidget *owner);

    // Fills the memo for the selected node of `tree` in the tree's colour and `pageFont`
    // (the description pane's font); an empty memo when nothing is selected. The caller
    // applies the language's caption ("frmShajare") before showing it.
    void fill(const controls::TLumoTreeView &tree, const QFont &pageFont);

    // cmdshajareClick after the caption: fills the memo and shows the window modally,
    // centred on its owner.
    void showLineage(const controls::TLumoTreeView &tree, const QFont &pageFont);

    QPlainTextEdit *memo() const { return MemoShajare; }

private:
    QPlainTextEdit *MemoShajare = nullptr;
};

} // namespace vd::reader::print
