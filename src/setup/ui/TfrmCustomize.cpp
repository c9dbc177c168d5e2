/*
 * Shows the optional items and writes the user's choices straight into the SetupState it shares
 * with the wizard, so there is nothing to collect when Next is pressed. prepare() rebuilds the
 * list on each opening and notes every shown item's row in listPosition. itemAt() uses that to
 * lead from a list entry back to its item.
 */
#include "setup/ui/TfrmCustomize.h"

namespace vd::setup {

TfrmCustomize::TfrmCustomize(SetupState &state, QWidget *parent) : SetupPage(parent), m_state(state)
{
    setObjectName(QStringLiteral("frmCustomize"));
    ListInstall = new QListWidget(this);
    ListInstall->setObjectName(QStringLiteral("ListInstall"));
    content()->addWidget(ListInstall, 2);
    MemoDsc = new QPlainTextEdit(this);
    MemoDsc->setObjectName(QStringLiteral("MemoDsc"));
    MemoDsc->setReadOnly(true);
    content()->addWidget(MemoDsc, 1);
    chkFullInstallCheck = new QCheckBox(this);
    chkFullInstallCheck->setObjectName(QStringLiteral("chkFullInstallCheck"));
    // As wide as its box and caption: a click beside them does not tick it.
    content()->addWidget(chkFullInstallCheck, 0, Qt::AlignLeading);
    cmdNext = addButton(QStringLiteral("cmdNext"));
    cmdNext->setDefault(true);
    cmdPrev = addButton(QStringLiteral("cmdPrev"));
    cmdExit = addButton(QStringLiteral("cmdExit"));
    // Covers moves with the keyboard; itemClicked below also brings the description for a click on
    // the row that is already current.
    connect(ListInstall, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current) { ListInstallClick(current); });
    connect(ListInstall, &QListWidget::itemClicked, this, &TfrmCustomize::ListInstallClick);
    connect(ListInstall, &QListWidget::itemChanged, this, &TfrmCustomize::ListInstallClickCheck);
    connect(chkFullInstallCheck, &QCheckBox::toggled, this,
            [this](bool on) { m_state.FullInstall = on; });
    connect(cmdNext, &QPushButton::clicked, this, &TfrmCustomize::nextClicked);
    connect(cmdPrev, &QPushButton::clicked, this, &TfrmCustomize::backClicked);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmCustomize::exitClicked);
    connect(this, &SetupPage::closeRequested, this, &TfrmCustomize::exitClicked);
}

void TfrmCustomize::prepare()
{
    const SetupTexts &t = m_state.texts;
    setWindowTitle(t.FormCaption);
    chkFullInstallCheck->setText(t.FullInstallCheck.trimmed());
    chkFullInstallCheck->setChecked(m_state.FullInstall);
    cmdNext->setText(t.cmdNext);
    cmdPrev->setText(t.cmdPrev);
    cmdExit->setText(t.cmdExit);

    // Without the blocker, setFlags on a rebuilt entry would emit itemChanged before its check
    // state is set, and ListInstallClickCheck would write "0" over the selection that
    // setCheckState is about to read.
    const QSignalBlocker blocker(ListInstall);
    ListInstall->clear();
    for (SetupItem &item : m_state.Items) {
        if (item.show.trimmed() != QLatin1String("1"))
            continue;
        auto *entry = new QListWidgetItem(item.name, ListInstall);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(item.selection.trimmed() == QLatin1String("1") ? Qt::Checked
                                                                            : Qt::Unchecked);
        // Rows count shown items only: if the second of three items is not shown, the third gets
        // row 1.
        item.listPosition = QString::number(ListInstall->row(entry));
    }
    MemoDsc->clear();
}

// Compares as text because listPosition is a string; null when no item has that row.
SetupItem *TfrmCustomize::itemAt(int position)
{
    const QString wanted = QString::number(position);
    for (SetupItem &item : m_state.Items) {
        if (item.listPosition == wanted)
            return &item;
    }
    return nullptr;
}

void TfrmCustomize::ListInstallClick(QListWidgetItem *entry)
{
    if (!entry)
        return;
    const SetupItem *item = itemAt(ListInstall->row(entry));
    setMemoText(MemoDsc, item ? item->description : entry->text());
}

void TfrmCustomize::ListInstallClickCheck(QListWidgetItem *entry)
{
    if (!entry)
        return;
    // Writes the same "1" or "0" that prepare() reads, so ticks survive Back and Next.
    if (SetupItem *item = itemAt(ListInstall->row(entry)))
        item->selection =
            entry->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace vd::setup
