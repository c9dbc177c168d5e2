#pragma once

#include "platform/ini/IniFile.h"
#include "platform/shell/Restart.h"
#include "platform/sysconfig/SystemSettings.h"
#include "setup/core/FreeSpace.h"
#include "setup/core/Installer.h"
#include "setup/core/PageFlow.h"
#include "setup/ui/TfrmCustomize.h"
#include "setup/ui/TfrmLang.h"
#include "setup/ui/TfrmLicense.h"
#include "setup/ui/TfrmSelectFolder.h"
#include "wizard/core/SetupConfig.h"
#include "wizard/ui/TfrmFinish.h"
#include "wizard/ui/TfrmSplash.h"
#include "wizard/ui/TfrmWelcome.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vd::setup {

// The installer's switchboard: it holds the setup state (the splash window's state of
// old), builds it in FormPrepare, and leads through the pages to the installation.
class SetupWizard : public QObject, private InstallerHost
{
    Q_OBJECT
public:
    // What the wizard uses of the machine; tests replace any of them.
    struct Services
    {
        std::shared_ptr<const FreeSpaceProbe> freeSpace = std::make_shared<SystemFreeSpace>();
        std::shared_ptr<shell::Restarter> restarter = shell::systemRestarter();
        sysconfig::SystemSettings settings = sysconfig::SystemSettings::machine();
        // Runs the language window; true when a language was chosen. The default shows
        // it modally.
        std::function<bool(TfrmLang &)> runLanguageWindow;
        // The command the user typed, for the message that tells how to give a CD.
        QString programName = QStringLiteral("Setup");
    };

    explicit SetupWizard(Services services, QObject *parent = nullptr);
    ~SetupWizard() override;

    // The splash's start-up: reads SourceDir/SetupData/setup.ini, chooses the language
    // (window or first parameter) and builds the state. False when the program ends here
    // (language window cancelled, bad parameter); ended() has been emitted then.
    bool FormPrepare(const QString &sourceDir, const QStringList &parameters);
    // Shows the splash; the welcome page follows it.
    void start();
    // Ends the program (every Exit button).
    bool CancelSetup();

    SetupState &state() { return m_state; }
    Page currentPage() const { return m_page; }
    SetupPage *page(Page which) const;
    // Every position of the overall bar in order, for those who watch the installation.
    const QList<int> &overallHistory() const { return m_overall; }

    TfrmSplash *frmSplash;
    TfrmWelcome *frmWelcome;
    TfrmLicense *frmLicense;
    TfrmCustomize *frmCustomize;
    TfrmSelectFolder *frmSelectFolder;
    TfrmFinish *frmFinish;

Q_SIGNALS:
    // The program is to end with this exit code.
    void ended(int code);

private:
    void openPage(Page page);
    void goNext();
    void goBack();
    void cmdStartClick();
    void updateRegisteredNote();
    void cmdFinishClick();
    void cmdFinishLaunchClick();
    void cmdFinishRestartClick();
    QString pictureFile(const QString &name) const;
    void end(int code);

    // InstallerHost
    void warnDiskSpace(const QString &text) override;
    bool askOverwrite(const QString &text) override;
    void showError(const QString &text) override;
    void showNotice(const QString &text) override;
    void beginProgress() override;
    void setProgressText(const QString &text) override;
    void setOverall(int value) override;
    void setFileRange(int maximum) override;
    void setFileValue(int value) override;
    void pumpEvents() override;
    void endProgress() override;

    Services m_services;
    SetupState m_state;
    ini::IniFile m_ini;
    Page m_page = Page::Welcome;
    QList<int> m_overall;
    bool m_inProgress = false;
    bool m_ended = false;
};

} // namespace vd::setup
