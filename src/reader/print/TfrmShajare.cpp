/*
 * Shows the titles from the root to the tree's selected node in a read-only modal dialog. The
 * constructor builds the memo once; each showLineage() refills it through fill(), centres the
 * dialog and blocks until it is closed.
 */
#include "reader/print/TfrmShajare.h"

#include "controls/tree/TLumoTreeView.h"
#include "reader/print/Lineage.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace vd::reader::print {

TfrmShajare::TfrmShajare(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmShajare"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    MemoShajare = new QPlainTextEdit(this);
    MemoShajare->setObjectName(QStringLiteral("MemoShajare"));
    MemoShajare->setReadOnly(true);
    MemoShajare->setFrameShape(QFrame::NoFrame);
    // The chain reads from the right as the window does, whatever a title's own letters.
    QTextOption option = MemoShajare->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    // In a right-to-left layout Qt mirrors a plain AlignRight to the left edge; AlignAbsolute
    // keeps it on the right.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    MemoShajare->document()->setDefaultTextOption(option);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MemoShajare);
    resize(398, 248);
}

void TfrmShajare::fill(const controls::TLumoTreeView &tree, const QFont &pageFont)
{
    QPalette palette = MemoShajare->palette();
    // The background follows the tree's current colour, read anew on each fill.
    palette.setColor(QPalette::Base, tree.palette().color(QPalette::Base));
    MemoShajare->setPalette(palette);
    MemoShajare->clear();
    MemoShajare->setFont(pageFont);
    const QStringList lines = lineageLines(lineageTitles(tree.Items(), tree.Selected()));
    MemoShajare->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfrmShajare::showLineage(const controls::TLumoTreeView &tree, const QFont &pageFont)
{
    fill(tree, pageFont);
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    exec();
}

} // namespace vd::reader::print
