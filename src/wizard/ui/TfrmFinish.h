#pragma once

#include "wizard/ui/SetupPage.h"

#include <QProgressBar>

namespace vd::setup {

// The last window of the installer and the uninstaller. In its progress state it shows
// a text and (for the installer) two bars with no button; in its finished state the
// completion text and the buttons Finish, Finish-and-run (installer only) and
// Finish-and-restart. It cannot be closed while work goes on.
class TfrmFinish : public SetupPage
{
    Q_OBJECT
public:
    explicit TfrmFinish(QWidget *parent = nullptr);

    void setTexts(const QString &caption, const QString &finish, const QString &run,
                  const QString &restart);
    void showProgressState(const QString &text, bool withBars);
    void setProgressText(const QString &text);
    void showFinishedState(const QString &text, bool withRun);

    QLabel *lblProgress;
    QProgressBar *ProgressFile;
    QProgressBar *ProgressAll;
    QLabel *lblInstallFinish;
    QPushButton *cmdFinish;
    QPushButton *cmdFinishLaunch;
    QPushButton *cmdFinishRestart;

Q_SIGNALS:
    void finishClicked();
    void runClicked();
    void restartClicked();
};

} // namespace vd::setup
