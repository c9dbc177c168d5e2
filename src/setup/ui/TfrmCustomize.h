#pragma once

#include "wizard/core/SetupConfig.h"
#include "wizard/ui/SetupPage.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>

namespace vd::setup {

// The page of optional items: a check list of the items marked Show, their
// descriptions, and the check box for an installation that runs without the CD.
class TfrmCustomize : public SetupPage
{
    Q_OBJECT
public:
    explicit TfrmCustomize(SetupState &state, QWidget *parent = nullptr);

    // Captions from the state and the list built from its items.
    void prepare();

    QListWidget *ListInstall;
    QPlainTextEdit *MemoDsc;
    QCheckBox *chkFullInstallCheck;
    QPushButton *cmdNext;
    QPushButton *cmdPrev;
    QPushButton *cmdExit;

Q_SIGNALS:
    void nextClicked();
    void backClicked();
    void exitClicked();

private:
    void ListInstallClick(QListWidgetItem *entry);
    void ListInstallClickCheck(QListWidgetItem *entry);
    SetupItem *itemAt(int position);

    SetupState &m_state;
};

} // namespace vd::setup
