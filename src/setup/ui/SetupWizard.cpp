/*
 * Leads the user from the splash through the pages to the installation, and is itself the host the
 * Installer reports to. FormPrepare has to succeed before start(), since the pages take their
 * texts and pictures from the state it builds. From then on the windows' signals drive the wizard:
 * Next and Back go through openPage, and Start runs the Installer inside the click handler, which
 * calls back into the InstallerHost methods to show progress. Exit and finish buttons, failures in
 * FormPrepare and an installation stopped halfway meet in end(), which emits ended() once.
 */
#include "setup/ui/SetupWizard.h"

#include "platform/files/PathResolver.h"
#include "platform/shell/Process.h"
#include "platform/shell/SpecialFolders.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>

namespace vd::setup {

SetupWizard::SetupWizard(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    // The windows get no parent, so the destructor has to delete them. TfrmCustomize keeps a
    // reference to m_state; that stays valid because members are destroyed only after the
    // destructor's body has run.
    frmSplash = new TfrmSplash;
    frmWelcome = new TfrmWelcome;
    frmLicense = new TfrmLicense;
    frmCustomize = new TfrmCustomize(m_state);
    frmSelectFolder = new TfrmSelectFolder;
    frmFinish = new TfrmFinish;

    connect(frmSplash, &TfrmSplash::splashDone, this, [this] { openPage(Page::Welcome); });
    connect(frmWelcome, &TfrmWelcome::nextClicked, this, &SetupWizard::goNext);
    connect(frmWelcome, &TfrmWelcome::exitClicked, this, &SetupWizard::CancelSetup);
    connect(frmLicense, &TfrmLicense::nextClicked, this, &SetupWizard::goNext);
    connect(frmLicense, &TfrmLicense::backClicked, this, &SetupWizard::goBack);
    connect(frmLicense, &TfrmLicense::exitClicked, this, &SetupWizard::CancelSetup);
    connect(frmCustomize, &TfrmCustomize::nextClicked, this, &SetupWizard::goNext);
    connect(frmCustomize, &TfrmCustomize::backClicked, this, &SetupWizard::goBack);
    connect(frmCustomize, &TfrmCustomize::exitClicked, this, &SetupWizard::CancelSetup);
    connect(frmSelectFolder, &TfrmSelectFolder::startClicked, this, &SetupWizard::cmdStartClick);
    connect(frmSelectFolder->txtFileName, &QLineEdit::textChanged, this,
            &SetupWizard::updateRegisteredNote);
    connect(frmSelectFolder, &TfrmSelectFolder::backClicked, this, &SetupWizard::goBack);
    connect(frmSelectFolder, &TfrmSelectFolder::exitClicked, this, &SetupWizard::CancelSetup);
    connect(frmFinish, &TfrmFinish::finishClicked, this, &SetupWizard::cmdFinishClick);
    connect(frmFinish, &TfrmFinish::runClicked, this, &SetupWizard::cmdFinishLaunchClick);
    connect(frmFinish, &TfrmFinish::restartClicked, this, &SetupWizard::cmdFinishRestartClick);
}

SetupWizard::~SetupWizard()
{
    delete frmSplash;
    delete frmWelcome;
    delete frmLicense;
    delete frmCustomize;
    delete frmSelectFolder;
    delete frmFinish;
}

QString SetupWizard::pictureFile(const QString &name) const
{
    return files::resolveExistingFile(
        files::joinPath(m_state.SourceDir, QStringLiteral("SetupImg/") + name));
}

bool SetupWizard::FormPrepare(const QString &sourceDir, const QStringList &parameters)
{
    // The folder the installer runs from, without trailing separators, and the system.
    QString source = QDir::fromNativeSeparators(sourceDir);
    // "/mnt/cd//" becomes "/mnt/cd", while a lone "/" is kept by the size check.
    while (source.size() > 1 && source.endsWith(QLatin1Char('/')))
        source.chop(1);
    m_state.SourceDir = source;
    m_state.WindowsVersion = GetmyWindowsVersion();
    // The splash picture.
    frmSplash->setPicture(pictureFile(QStringLiteral("Splash.bmp")));
    // The configuration file and its application section. Without it there is nothing to
    // install: a wizard of defaults would only show a wrong title and blank buttons.
    QString error;
    m_ini = loadSetupIni(SetupState::configPath(m_state.SourceDir), &error);
    if (!error.isEmpty()) {
        // A file that is too large keeps the loader's own message; other failures get the
        // noCdMessage text instead.
        if (!m_ini.tooLarge())
            error = noCdMessage(m_state.SourceDir, m_services.programName);
        vd::ui::showMessage(nullptr, QMessageBox::Critical, QStringLiteral("Setup"), error,
                            QMessageBox::Ok, QMessageBox::Ok, Qt::LeftToRight);
        end(1);
        return false;
    }
    m_state.readApplication(m_ini);

    // The installation language: the only one offered, the one the command line names,
    // or the user's choice in the language window.
    QStringList offeredNames;
    // The names keep the order of m_state.offered, so a position in the window is a position in
    // offered, not in Languages. With offered = {0, 2}, picking the second name gives 1, which
    // stands for Languages[2].
    for (int index : std::as_const(m_state.offered))
        offeredNames.append(m_state.Languages.at(index).section);
    const LanguageChoice choice = chooseLanguage(int(offeredNames.size()), parameters);
    int selected = 0;
    switch (choice.kind) {
    case LanguageChoice::Kind::Only:
    case LanguageChoice::Kind::Parameter:
        selected = choice.offeredIndex;
        break;
    case LanguageChoice::Kind::BadParameter:
        vd::ui::showMessage(
            nullptr, QMessageBox::Critical, QStringLiteral("Setup"),
            QStringLiteral("'%1' is not a valid integer value").arg(choice.parameter),
            QMessageBox::Ok, QMessageBox::Ok, Qt::LeftToRight);
        end(1);
        return false;
    case LanguageChoice::Kind::Window: {
        TfrmLang window(offeredNames);
        const bool chosen = m_services.runLanguageWindow ? m_services.runLanguageWindow(window)
                                                         : window.exec() == QDialog::Accepted;
        // Cancelling is the user's decision and ends with 0, unlike the configuration and
        // parameter failures, which end with 1. An empty selection counts as cancelling.
        if (!chosen || window.cboLang->currentIndex() < 0) {
            end(0);
            return false;
        }
        selected = window.cboLang->currentIndex();
        break;
    }
    }

    // The chosen language's own code, whatever stands before it in the file.
    m_state.selectLanguage(m_ini, selected);

    // A partial installation unless the user asks for more; the windows take the
    // chosen language's texts and pictures.
    m_state.FullInstall = false;
    frmSplash->setProductName(m_state.texts.Name.trimmed());
    const SetupTexts &t = m_state.texts;
    // The finish window gets its texts and picture here because beginProgress shows it directly
    // and the Finish case of openPage sets nothing.
    frmFinish->setTexts(t.FormCaption, t.cmdFinish, t.cmdFinishRun, t.cmdFinishRestart);
    frmFinish->setPicture(pictureFile(QStringLiteral("Finish.bmp")));
    return true;
}

void SetupWizard::start()
{
    frmSplash->start();
}

bool SetupWizard::CancelSetup()
{
    end(0);
    return true;
}

void SetupWizard::end(int code)
{
    // Later calls return here, so ended() goes out once even if a slot connected to it leads back
    // to end(). The flag also keeps openPage and cmdStartClick from acting afterwards.
    if (m_ended)
        return;
    m_ended = true;
    frmSplash->TimerSplash->stop();
    for (QWidget *window :
         {static_cast<QWidget *>(frmSplash), static_cast<QWidget *>(frmWelcome),
          static_cast<QWidget *>(frmLicense), static_cast<QWidget *>(frmCustomize),
          static_cast<QWidget *>(frmSelectFolder), static_cast<QWidget *>(frmFinish)})
        window->hide();
    Q_EMIT ended(code);
}

SetupPage *SetupWizard::page(Page which) const
{
    switch (which) {
    case Page::Welcome:
        return frmWelcome;
    case Page::License:
        return frmLicense;
    case Page::Customize:
        return frmCustomize;
    case Page::SelectFolder:
        return frmSelectFolder;
    case Page::Finish:
        return frmFinish;
    }
    return nullptr;
}

void SetupWizard::openPage(Page which)
{
    if (m_ended)
        return;
    // On the first call m_page is already Welcome but its window is not visible yet, so nothing is
    // hidden.
    if (SetupPage *current = page(m_page); current && current->isVisible())
        current->hide();
    m_page = which;
    const SetupTexts &t = m_state.texts;
    switch (which) {
    case Page::Welcome:
        frmWelcome->setTexts(t.FormCaption, t.Welcome, t.WelcomeDsc, t.cmdNext, t.cmdExit);
        frmWelcome->setPicture(pictureFile(QStringLiteral("Welcome.bmp")));
        break;
    case Page::License:
        frmLicense->setTexts(t.FormCaption, t.licsenceCheck, t.cmdNext, t.cmdPrev, t.cmdExit);
        frmLicense->setPicture(pictureFile(QStringLiteral("License.bmp")));
        frmLicense->loadLicense(files::resolveExistingFile(
            files::joinPath(m_state.SourceDir, t.licsenceSetupPath.trimmed())));
        break;
    case Page::Customize:
        frmCustomize->prepare();
        frmCustomize->setPicture(pictureFile(QStringLiteral("Customize.bmp")));
        break;
    case Page::SelectFolder:
        frmSelectFolder->setTexts(t.FormCaption, t.InstallPathOnvan, t.cmdStart, t.cmdPrev,
                                  t.cmdExit);
        frmSelectFolder->setPicture(pictureFile(QStringLiteral("SelectFolder.bmp")));
        // Proposed only into an empty box, so a folder the user typed survives Back and Next.
        if (frmSelectFolder->txtFileName->text().isEmpty())
            frmSelectFolder->propose(shell::proposedInstallParent(), m_state.NameEnglish);
        // Called directly because reopening the page with its text unchanged emits no textChanged.
        updateRegisteredNote();
        break;
    case Page::Finish:
        break;
    }
    page(which)->showPage();
}

void SetupWizard::updateRegisteredNote()
{
    const QString other = registeredElsewhere(m_services.settings, m_state.NameEnglish,
                                              frmSelectFolder->txtFileName->text());
    frmSelectFolder->setRegisteredNote(other.isEmpty() ? QString()
                                                       : registeredElsewhereMessage(other));
}

// LicenceState and CustomState come from the chosen language's texts. With "1" and "0", License
// leads to SelectFolder, and Back from there returns to License.
void SetupWizard::goNext()
{
    openPage(nextPage(m_page, m_state.texts.LicenceState, m_state.texts.CustomState));
}

void SetupWizard::goBack()
{
    openPage(previousPage(m_page, m_state.texts.LicenceState, m_state.texts.CustomState));
}

void SetupWizard::cmdStartClick()
{
    // pumpEvents lets clicks through while start() is still running, so a nested click has to be
    // turned away here.
    if (m_inProgress || m_ended)
        return;
    Installer installer(m_state, *this, *m_services.freeSpace, m_services.settings);
    QString field = frmSelectFolder->txtFileName->text();
    const Installer::Outcome outcome = installer.start(field);
    frmSelectFolder->txtFileName->setText(field);
    if (outcome == Installer::Outcome::Installed)
        return;
    // Kept before the flag is reset, because the test below has to tell a stop after beginProgress
    // from one before it. In the second case the folder page is still open and the user can try
    // again.
    const bool wasInProgress = m_inProgress;
    // An installation that fails between beginProgress and endProgress leaves the wait cursor set;
    // the test avoids restoring one that is not there.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m_inProgress = false;
    if (outcome == Installer::Outcome::Stopped && wasInProgress) {
        // Files are half in place and no button would be left to press: end here.
        end(1);
        return;
    }
    if (outcome == Installer::Outcome::StayOnPage && field.trimmed().isEmpty())
        frmSelectFolder->txtFileName->setFocus();
}

void SetupWizard::cmdFinishClick()
{
    end(0);
}

void SetupWizard::cmdFinishLaunchClick()
{
    // The program runs from InstallDir, which is read from the state shared with the Installer,
    // not from the folder box.
    shell::ProgramStart start;
    start.program = programIn(m_state.InstallDir, QStringLiteral("VelladexRead.exe"));
    start.commandLine = ReaderArguments(m_state.LanguageCode);
    start.workingDirectory = m_state.InstallDir;
    shell::startDetached(start);
    end(0);
}

void SetupWizard::cmdFinishRestartClick()
{
    if (m_services.restarter)
        m_services.restarter->restart();
    end(0);
}

void SetupWizard::warnDiskSpace(const QString &text)
{
    vd::ui::showMessage(frmSelectFolder, QMessageBox::Warning, QString(), text);
}

bool SetupWizard::askOverwrite(const QString &text)
{
    return vd::ui::showMessage(frmSelectFolder, QMessageBox::Question, QString(), text,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

void SetupWizard::showError(const QString &text)
{
    // While the installation runs the folder page is hidden, so the message box belongs to the
    // finish window then.
    vd::ui::showMessage(m_inProgress ? static_cast<QWidget *>(frmFinish) : frmSelectFolder,
                        QMessageBox::Critical, m_state.texts.FormCaption, text, QMessageBox::Ok,
                        QMessageBox::Ok, Qt::LeftToRight);
}

void SetupWizard::showNotice(const QString &text)
{
    vd::ui::showMessage(frmFinish, QMessageBox::Warning, m_state.texts.FormCaption, text);
}

// Goes to the finish page without openPage, so it hides the folder page and sets m_page itself. Qt
// stacks override cursors, so each call needs one restore, from endProgress or, after a failure,
// from cmdStartClick.
void SetupWizard::beginProgress()
{
    m_inProgress = true;
    m_overall.clear();
    frmSelectFolder->hide();
    m_page = Page::Finish;
    frmFinish->showProgressState(m_state.texts.InstallProgress, true);
    frmFinish->showPage();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void SetupWizard::setProgressText(const QString &text)
{
    frmFinish->setProgressText(text);
    // Painted at once, since the installation occupies the event loop's thread and a plain update
    // would wait for the next pumpEvents.
    frmFinish->repaint();
}

void SetupWizard::setOverall(int value)
{
    m_overall.append(value);
    frmFinish->ProgressAll->setValue(value);
}

void SetupWizard::setFileRange(int maximum)
{
    // Qt shows a 0 to 0 range as a busy bar, so a maximum of 0 becomes 0 to 1.
    frmFinish->ProgressFile->setRange(0, qMax(1, maximum));
}

void SetupWizard::setFileValue(int value)
{
    frmFinish->ProgressFile->setValue(value);
}

void SetupWizard::pumpEvents()
{
    // Also delivers clicks and text changes, so slots can run in the middle of start().
    QCoreApplication::processEvents();
}

void SetupWizard::endProgress()
{
    m_inProgress = false;
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    frmFinish->showFinishedState(m_state.texts.InstallFinish, true);
}

} // namespace vd::setup
