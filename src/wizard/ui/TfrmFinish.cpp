/*
 * Provides one page with two states: progress text with optional bars, and a closing message with
 * buttons. The widgets are made once, and the state methods only fill, show and hide them, so each
 * method must set the visibility of all of them to undo the other state. Clicks are passed on as
 * signals and the page itself does no further work on them.
 */
#include "wizard/ui/TfrmFinish.h"

namespace vd::setup {

TfrmFinish::TfrmFinish(QWidget *parent) : SetupPage(parent)
{
    setObjectName(QStringLiteral("frmFinish"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setWordWrap(true);
    // Plain text keeps a "<" in a message or path from being taken as markup.
    lblProgress->setTextFormat(Qt::PlainText);
    content()->addWidget(lblProgress);
    ProgressFile = new QProgressBar(this);
    ProgressFile->setObjectName(QStringLiteral("ProgressFile"));
    // An empty range makes QProgressBar show a busy indicator instead of a percentage, so this bar
    // has no value to set.
    ProgressFile->setRange(0, 0);
    ProgressFile->setTextVisible(false);
    content()->addWidget(ProgressFile);
    ProgressAll = new QProgressBar(this);
    ProgressAll->setObjectName(QStringLiteral("ProgressAll"));
    ProgressAll->setRange(0, 100);
    content()->addWidget(ProgressAll);
    lblInstallFinish = new QLabel(this);
    lblInstallFinish->setObjectName(QStringLiteral("lblInstallFinish"));
    lblInstallFinish->setWordWrap(true);
    lblInstallFinish->setTextFormat(Qt::PlainText);
    content()->addWidget(lblInstallFinish);
    content()->addStretch(1);
    cmdFinish = addButton(QStringLiteral("cmdFinish"));
    cmdFinish->setDefault(true);
    cmdFinishLaunch = addButton(QStringLiteral("cmdFinishLaunch"));
    cmdFinishRestart = addButton(QStringLiteral("cmdFinishRestart"));
    connect(cmdFinish, &QPushButton::clicked, this, &TfrmFinish::finishClicked);
    connect(cmdFinishLaunch, &QPushButton::clicked, this, &TfrmFinish::runClicked);
    connect(cmdFinishRestart, &QPushButton::clicked, this, &TfrmFinish::restartClicked);
    // Closing the finished window is Finish; while working it cannot be closed.
    connect(this, &SetupPage::closeRequested, this, [this] {
        // The button's visibility stands for the finished state. It is also false while the whole
        // page is hidden, so a close request then has no effect.
        if (cmdFinish->isVisible())
            Q_EMIT finishClicked();
    });
    // Has to come after every widget is made, because it touches all of them.
    showProgressState(QString(), true);
}

void TfrmFinish::setTexts(const QString &caption, const QString &finish, const QString &run,
                          const QString &restart)
{
    setWindowTitle(caption);
    cmdFinish->setText(finish);
    cmdFinishLaunch->setText(run);
    cmdFinishRestart->setText(restart);
}

void TfrmFinish::showProgressState(const QString &text, bool withBars)
{
    lblProgress->setText(text);
    lblProgress->show();
    ProgressFile->setVisible(withBars);
    ProgressAll->setVisible(withBars);
    // Starts the bar from zero again, so a second run does not open with the last percentage.
    ProgressAll->setValue(0);
    lblInstallFinish->hide();
    cmdFinish->hide();
    cmdFinishLaunch->hide();
    cmdFinishRestart->hide();
}

void TfrmFinish::setProgressText(const QString &text)
{
    // Changes the text alone; the bars and the percentage reached stay, where showProgressState
    // would reset them.
    lblProgress->setText(text);
}

void TfrmFinish::showFinishedState(const QString &text, bool withRun)
{
    lblProgress->hide();
    ProgressFile->hide();
    ProgressAll->hide();
    lblInstallFinish->setText(text);
    lblInstallFinish->show();
    cmdFinish->show();
    // Set either way, not just shown, so an earlier call with the button visible does not carry
    // over.
    cmdFinishLaunch->setVisible(withRun);
    cmdFinishRestart->show();
}

} // namespace vd::setup
