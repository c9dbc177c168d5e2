/*
 * Lays out a heading, a body text and two buttons on the common setup page, and passes clicks on
 * as signals without acting on them. The constructor creates the widgets and leaves their wording
 * to setTexts(). Closing the window arrives as closeRequested and leaves through the same signal
 * as the Exit button.
 */
#include "wizard/ui/TfrmWelcome.h"

namespace vd::setup {

TfrmWelcome::TfrmWelcome(QWidget *parent) : SetupPage(parent)
{
    setObjectName(QStringLiteral("frmWelcome"));
    lblWelcome = new QLabel(this);
    lblWelcome->setObjectName(QStringLiteral("lblWelcome"));
    lblWelcome->setWordWrap(true);
    // Plain text keeps angle brackets in the wording from being read as markup.
    lblWelcome->setTextFormat(Qt::PlainText);
    QFont heading = lblWelcome->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblWelcome->setFont(heading);
    content()->addWidget(lblWelcome);
    lblDsc = new QLabel(this);
    lblDsc->setObjectName(QStringLiteral("lblDsc"));
    lblDsc->setWordWrap(true);
    lblDsc->setTextFormat(Qt::PlainText);
    lblDsc->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    // The stretch of 1 lets the body take the spare height ahead of the heading.
    content()->addWidget(lblDsc, 1);
    cmdNext = addButton(QStringLiteral("cmdNext"));
    cmdNext->setDefault(true);
    cmdExit = addButton(QStringLiteral("cmdExit"));
    connect(cmdNext, &QPushButton::clicked, this, &TfrmWelcome::nextClicked);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmWelcome::exitClicked);
    connect(this, &SetupPage::closeRequested, this, &TfrmWelcome::exitClicked);
}

void TfrmWelcome::setTexts(const QString &caption, const QString &heading, const QString &body,
                           const QString &next, const QString &exit)
{
    setWindowTitle(caption);
    lblWelcome->setText(heading);
    lblDsc->setText(body);
    cmdNext->setText(next);
    cmdExit->setText(exit);
}

} // namespace vd::setup
