#include "uninstall/ui/UninstallWizard.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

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
    const QString given = arguments.isEmpty() ? QString() : folderArgument(arguments.constFirst());
    const QString folder =
        given.isEmpty()
            ? QDir::currentPath()
            : QDir::cleanPath(QDir::current().absoluteFilePath(QDir::fromNativeSeparators(given)));
    if (QFileInfo(folder).isDir())
        QDir::setCurrent(folder);

    // The splash picture, then the configuration and the product's settings.
    frmSplash->setPicture(pictureIn(folder, QStringLiteral("Splash.bmp")));
    m_outcome = readUninstallState(folder, m_services.settings, m_state);
    if (m_outcome != StartOutcome::Proceed) {
        // Started without a folder (not from the menu or the list of programs): nothing
        // to say, as before. Asked to remove a folder, the user learns why it was not.
        if (given.isEmpty()) {
            end(0);
            return false;
        }
        vd::ui::showMessage(nullptr, QMessageBox::Warning, QStringLiteral("UnInstall"),
                            startFailureMessage(m_outcome, m_state), QMessageBox::Ok,
                            QMessageBox::Ok, Qt::LeftToRight);
        end(1);
        return false;
    }
    m_protected = m_services.protectedFolders ? m_services.protectedFolders()
                                              : ProtectedFolders::forThisSystem();
    // A folder that is not plainly the installer's is refused before anything is shown.
    if (const FolderVerdict verdict = makeUninstaller().check(); verdict.refused()) {
        refuse(verdict, nullptr);
        return false;
    }
    // A machine-wide installation is removed by an administrator: the desktop's way of
    // asking for the rights when it has one, else a message.
    if (QString why; makeUninstaller().needsAdministrator(&why)) {
        if (m_services.elevate) {
            const std::optional<int> code = m_services.elevate(folder);
            if (code) {
                end(*code);
                return false;
            }
        }
        vd::ui::showMessage(nullptr, QMessageBox::Warning, m_state.texts.FormCaption.trimmed(),
                            administratorMessage(m_state.InstallPath, why), QMessageBox::Ok,
                            QMessageBox::Ok, Qt::LeftToRight);
        end(1);
        return false;
    }

    const setup::SetupTexts &t = m_state.texts;
    // The windows run in the direction of the chosen language.
    const Qt::LayoutDirection direction =
        setup::isRightToLeft(t) ? Qt::RightToLeft : Qt::LeftToRight;
    for (QWidget *window : {static_cast<QWidget *>(frmSplash), static_cast<QWidget *>(frmWelcome),
                            static_cast<QWidget *>(frmFinish)})
        window->setLayoutDirection(direction);
    frmSplash->setProductName(t.Name.trimmed());
    frmWelcome->setTexts(t.FormCaption, t.UnInstallMsg1, t.UnInstallMsg2, t.cmdNext, t.cmdExit);
    frmWelcome->setPicture(pictureIn(folder, QStringLiteral("Welcome.bmp")));
    frmFinish->setTexts(t.FormCaption, t.cmdFinish, QString(), t.cmdFinishRestart);
    frmFinish->setPicture(pictureIn(folder, QStringLiteral("Finish.bmp")));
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
    if (m_removing || m_ended)
        return;
    m_removing = true;
    frmWelcome->hide();
    frmFinish->showProgressState(m_state.texts.UnInstallMsg3, false);
    frmFinish->showPage();
    frmFinish->repaint();
    QCoreApplication::processEvents();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    Uninstaller uninstaller = makeUninstaller();
    m_report = uninstaller.run();
    QApplication::restoreOverrideCursor();
    m_removing = false;

    if (m_report->refused) {
        // The folder changed since the start; nothing was removed.
        refuse(m_report->verdict, frmFinish);
        return;
    }
    // With the names of what stayed: the user's own files are never removed.
    QString done = m_state.texts.UnInstallMsg4;
    if (const QString left =
            leftBehindMessage(m_state.InstallPath, *m_report, setup::isRightToLeft(m_state.texts));
        !left.isEmpty())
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
    m_ended = true;
    // Once the product is registered nowhere, the uninstaller's own copy goes as well.
    if (m_report && !m_report->refused)
        removeOwnCopy(m_services.programFile, m_state.NameEnglish, m_services.settings);
    frmSplash->TimerSplash->stop();
    frmSplash->hide();
    frmWelcome->hide();
    frmFinish->hide();
    Q_EMIT ended(code);
}

} // namespace vd::uninstall
