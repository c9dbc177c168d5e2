/*
 * Builds a small dialog that offers the given languages with the first one preselected. OK and
 * Cancel only close it as accepted or rejected; the caller then reads cboLang's current index,
 * which is a position in the list passed to the constructor.
 */
#include "setup/ui/TfrmLang.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vd::setup {

// CustomizeWindowHint replaces the default title bar, so only the title asked for here is
// requested, without a close button.
TfrmLang::TfrmLang(const QStringList &languages, QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmLang"));
    setWindowTitle(QStringLiteral("Install Language"));
    setLayoutDirection(Qt::LeftToRight);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Please select a language"), this);
    layout->addWidget(label);
    cboLang = new QComboBox(this);
    cboLang->setObjectName(QStringLiteral("cboLang"));
    cboLang->addItems(languages);
    // An empty list gives -1, which SetupWizard treats as no choice even after OK.
    cboLang->setCurrentIndex(languages.isEmpty() ? -1 : 0);
    layout->addWidget(cboLang);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addWidget(cmdOk);
    row->addWidget(cmdCancel);
    layout->addLayout(row);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(280);
}

} // namespace vd::setup
