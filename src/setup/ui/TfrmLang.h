#pragma once

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace vd::setup {

// The language window: a small tool window on top, left to right, with the offered
// languages in a drop-down list.
class TfrmLang : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLang(const QStringList &languages, QWidget *parent = nullptr);

    QComboBox *cboLang;
    QPushButton *cmdOk;
    QPushButton *cmdCancel;
};

} // namespace vd::setup
