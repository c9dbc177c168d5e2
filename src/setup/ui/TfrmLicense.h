#pragma once

#include "wizard/ui/SetupPage.h"

#include <QCheckBox>
#include <QPlainTextEdit>

namespace vd::setup {

// The agreement page: the licence text and a check box; Next is enabled exactly while
// the box is ticked.
class TfrmLicense : public SetupPage
{
    Q_OBJECT
public:
    explicit TfrmLicense(QWidget *parent = nullptr);

    void setTexts(const QString &caption, const QString &accept, const QString &next,
                  const QString &back, const QString &exit);
    // Shows the text file (8-bit code page 1256 unless it has a UTF byte-order mark); a
    // missing file leaves the memo empty.
    void loadLicense(const QString &file);

    QPlainTextEdit *MemoLicense;
    QCheckBox *chkAccept;
    QPushButton *cmdNext;
    QPushButton *cmdPrev;
    QPushButton *cmdExit;

Q_SIGNALS:
    void nextClicked();
    void backClicked();
    void exitClicked();
};

} // namespace vd::setup
