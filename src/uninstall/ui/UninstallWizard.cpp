/*
 * Takes the user from the splash to the finish window and runs the removal on the way. FormPrepare
 * enters the installation folder, reads the product's state and refuses an unfit folder; it has to
 * run before start(), which shows the splash and through it the welcome page. Next then runs the
 * Uninstaller while the finish window is open. The buttons, an absent product and a refusal all
 * leave through end(), which emits ended() once, and m_removing and m_ended stop late signals from
 * repeating a step.
 */
#include "uninstall/ui/UninstallWizard.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>

namespace vd::uninstall {

UninstallWizard::UninstallWizard(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    // The windows are created without a parent, so the destructor has to delete them.
    frmSplash = new setup::TfrmSplash;
    frmWelcome = new setup::TfrmWelcome;
    frmFinish = new setup::TfrmFinish;
    connect(frmSplash, &setup::TfrmSplash::splashDone, this, &UninstallWizard::openWelcome);
    connect(frmWelcome, &setup::TfrmWelcome::nextClicked, this, &UninstallWizard::cmdNextClick);
    connect(frmWelcome, &setup::TfrmWelcome::exitClicked, this, &UninstallWizard::CancelSetup);
    connect(frmFinish, &setup::TfrmFinish::finishClicked, this, &UninstallWizard::cmdFinishClick);
    connect(frmFinish, &setup::TfrmFinish::restartClicked, this,
            &UninstallWizard::cmdFinishRestartClick);
}

UninstallWizard::~UninstallWizard()
{
    delete frmSplash;
    delete frmWelcome;
    delete frmFinish;
}

Uninstaller UninstallWizard::makeUninstaller() const
{
    // The Uninstaller keeps a reference to m_state, so it must not outlive the wizard, and
    // FormPrepare must have filled m_state and m_protected before this call.
    Uninstaller uninstaller(m_state, m_services.settings, m_protected);
    uninstaller.keep = m_services.keep;
    uninstaller.pump = [] { QCoreApplication::processEvents(); };
    return uninstaller;
}

bool UninstallWizard::FormPrepare(const QStringList &arguments)
{
    // The installation folder, as the installer's shortcut and uninstall entry pass it.
    if (!arguments.isEmpty()) {
        // For example, "C:\Reader\" in quotes can arrive as C:\Reader" and becomes C:\Reader
        // below.
        QString folder = arguments.constFirst().trimmed();
        // A Windows command line ending in \" leaves a stray quote behind.
        if (folder.endsWith(QLatin1Char('"')))
            folder.chop(1);
        if (!folder.isEmpty())
            QDir::setCurrent(folder);
    }
    const QString current = QDir::currentPath();

    // The splash picture, then the configuration and the product's settings; anything
    // missing ends the program without a word.
    frmSplash->setPicture(pictureIn(current, QStringLiteral("Splash.bmp")));
    m_outcome = readUninstallState(current, m_services.settings, m_state);
    if (m_outcome != StartOutcome::Proceed) {
        end(0);
        return false;
    }
    // The list is built once here, so the check below and the later removal judge the folder by
    // the same rules.
    m_protected = m_services.protectedFolders ? m_services.protectedFolders()
                                              : ProtectedFolders::forThisSystem();
    // A folder that is not plainly the installer's is refused before anything is shown.
    if (const FolderVerdict verdict = makeUninstaller().check(); verdict.refused()) {
        refuse(verdict, nullptr);
        return false;
    }

    const setup::SetupTexts &t = m_state.texts;
    frmSplash->setProductName(t.Name.trimmed());
    frmWelcome->setTexts(t.FormCaption, t.UnInstallMsg1, t.UnInstallMsg2, t.cmdNext, t.cmdExit);
    frmWelcome->setPicture(pictureIn(current, QStringLiteral("Welcome.bmp")));
    frmFinish->setTexts(t.FormCaption, t.cmdFinish, QString(), t.cmdFinishRestart);
    frmFinish->setPicture(pictureIn(current, QStringLiteral("Finish.bmp")));
    return true;
}

void UninstallWizard::start()
{
    if (!m_ended)
        frmSplash->start();
}

bool UninstallWizard::CancelSetup()
{
    end(0);
    return true;
}

void UninstallWizard::openWelcome()
{
    if (m_ended)
        return;
    frmWelcome->showPage();
}

void UninstallWizard::cmdNextClick()
{
    // The pump handles events while run() is working, so a second Next could arrive here in the
    // middle of a removal.
    if (m_removing || m_ended)
        return;
    m_removing = true;
    frmWelcome->hide();
    frmFinish->showProgressState(m_state.texts.UnInstallMsg3, false);
    frmFinish->showPage();
    frmFinish->repaint();
    // run() blocks this thread, so the finish window is painted before it starts.
    QCoreApplication::processEvents();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    Uninstaller uninstaller = makeUninstaller();
    m_report = uninstaller.run();
    QApplication::restoreOverrideCursor();
    m_removing = false;

    // run() checks the folder again by itself, which is why a refusal is still possible after
    // FormPrepare accepted it.
    if (m_report->refused) {
        // The folder changed since the start; nothing was removed.
        refuse(m_report->verdict, frmFinish);
        return;
    }
    // With the names of what stayed: the user's own files are never removed.
    QString done = m_state.texts.UnInstallMsg4;
    if (const QString left = leftBehindMessage(m_state.InstallPath, *m_report); !left.isEmpty())
        done += QStringLiteral("\n\n") + left;
    frmFinish->showFinishedState(done, false);
}

void UninstallWizard::refuse(const FolderVerdict &verdict, QWidget *parent)
{
    vd::ui::showMessage(parent, QMessageBox::Warning, m_state.texts.FormCaption.trimmed(),
                        refusalMessage(verdict));
    end(1);
}

void UninstallWizard::cmdFinishClick()
{
    end(0);
}

void UninstallWizard::cmdFinishRestartClick()
{
    if (m_services.restarter)
        m_services.restarter->restart();
    end(0);
}

void UninstallWizard::end(int code)
{
    if (m_ended)
        return;
    // Set before the signal, so that a slot of ended() which comes back here returns at once and
    // the first exit code stands.
    m_ended = true;
    frmSplash->TimerSplash->stop();
    frmSplash->hide();
    frmWelcome->hide();
    frmFinish->hide();
    Q_EMIT ended(code);
}

} // namespace vd::uninstall
