/*
 * Shows a modal list of captions and returns the position of the selected one. The constructor
 * builds the widgets once, and the same dialog then serves repeated calls: choosePage runs the
 * prepare callback, refills the list, centres the window on its owner and waits for accept or
 * reject.
 */
#include "reader/index/TfrmListItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd::reader::index {

TfrmListItem::TfrmListItem(QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmListItem"));
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(425, 230);

    Label1 = new QLabel(QStringLiteral("لطفا روي آيتم موردنظر خود كليك نمائيد:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A hidden widget takes no room in the layout, so the list gets the space.
    Label1->hide();
    ListItem = new QListWidget(this);
    ListItem->setObjectName(QStringLiteral("ListItem"));
    ListItem->setUniformItemSizes(true);
    cmdOk = new QPushButton(QStringLiteral("تائيد"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("انصراف"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListItem, 1);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click goes through the OK button, so both ways of accepting share one path.
    connect(ListItem, &QListWidget::itemDoubleClicked, cmdOk, &QPushButton::click);
}

void TfrmListItem::setLook(const QColor &listColor, const QColor &textColor, const QFont &listFont,
                           const QColor &backColor)
{
    QPalette list = ListItem->palette();
    list.setColor(QPalette::Base, listColor);
    list.setColor(QPalette::Text, textColor);
    ListItem->setPalette(list);
    ListItem->setFont(listFont);
    QPalette back = palette();
    back.setColor(QPalette::Window, backColor);
    setPalette(back);
    setAutoFillBackground(true);
}

int TfrmListItem::choosePage(const QStringList &captions)
{
    if (m_prepare)
        m_prepare();
    ListItem->clear();
    ListItem->addItems(captions);
    // Current row and selection are separate in Qt; both are cleared so that OK without a click
    // returns no page.
    ListItem->setCurrentRow(-1);
    ListItem->clearSelection();
    // For an owner at (100, 100) sized 800 x 600, the centre (499, 399) less the dialog's own
    // (212, 114) puts the corner at (287, 285).
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    if (exec() != QDialog::Accepted)
        return -1;
    const QList<QListWidgetItem *> selected = ListItem->selectedItems();
    // Items stand in caption order, so the row is the position the caller expects.
    return selected.isEmpty() ? -1 : ListItem->row(selected.first());
}

} // namespace vd::reader::index
