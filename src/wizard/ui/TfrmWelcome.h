#pragma once

#include "wizard/ui/SetupPage.h"

namespace vd::setup {

// The welcome page of the installer and of the uninstaller: a heading, a word-wrapped
// body, Next and, left of it, Exit.
class TfrmWelcome : public SetupPage
{
    Q_OBJECT
public:
    explicit TfrmWelcome(QWidget *parent = nullptr);

    // Window title, heading, body and the two button captions.
    void setTexts(const QString &caption, const QString &heading, const QString &body,
                  const QString &next, const QString &exit);

    QLabel *lblWelcome;
    QLabel *lblDsc;
    QPushButton *cmdNext;
    QPushButton *cmdExit;

Q_SIGNALS:
    void nextClicked();
    void exitClicked();
};

} // namespace vd::setup
