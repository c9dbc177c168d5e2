#pragma once

#include "platform/shell/Restart.h"
#include "platform/sysconfig/SystemSettings.h"
#include "uninstall/core/Uninstaller.h"
#include "wizard/ui/TfrmFinish.h"
#include "wizard/ui/TfrmSplash.h"
#include "wizard/ui/TfrmWelcome.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vd::uninstall {

// The uninstaller: splash, welcome page, then the finish window in which the removal
// runs. It shares the installer's windows; there is no language choice, no agreement,
// no choice and no progress bar.
class UninstallWizard : public QObject
{
    Q_OBJECT
public:
    // What the uninstaller uses of the machine; tests replace any of them.
    struct Services
    {
        std::shared_ptr<shell::Restarter> restarter = shell::systemRestarter();
        sysconfig::SystemSettings settings = sysconfig::SystemSettings::machine();
        // Empty: ProtectedFolders::forThisSystem() when the program starts.
        std::function<ProtectedFolders()> protectedFolders;
        // Folders never removed: the uninstaller's own (the program's folder).
        QStringList keep;
        // The running uninstaller's file; removed with its folder once the product is
        // registered nowhere (Linux). Empty: nothing of the kind is removed.
        QString programFile;
        // Runs the uninstaller for `folder` with administrator rights and returns its exit
        // status; nullopt when there is no way to ask for them (the message is shown).
        std::function<std::optional<int>(const QString &folder)> elevate;
    };

    explicit UninstallWizard(Services services, QObject *parent = nullptr);
    ~UninstallWizard() override;

    // The splash's start-up. The first argument, when there is one, becomes the current
    // directory (the installation folder, where the installer left setup.ini). False
    // when the program ends here: without a word when the product is not installed, with
    // a message when its folder is refused; ended() has been emitted then.
    bool FormPrepare(const QStringList &arguments);
    // Shows the splash; the welcome page follows it.
    void start();
    // Ends the program (the Exit button).
    bool CancelSetup();

    const UninstallState &state() const { return m_state; }
    StartOutcome startOutcome() const { return m_outcome; }
    // After the removal ran.
    const std::optional<RemovalReport> &report() const { return m_report; }

    setup::TfrmSplash *frmSplash;
    setup::TfrmWelcome *frmWelcome;
    setup::TfrmFinish *frmFinish;

Q_SIGNALS:
    void ended(int code);

private:
    void openWelcome();
    void cmdNextClick();
    void cmdFinishClick();
    void cmdFinishRestartClick();
    void refuse(const FolderVerdict &verdict, QWidget *parent);
    void end(int code);
    Uninstaller makeUninstaller() const;

    Services m_services;
    ProtectedFolders m_protected;
    UninstallState m_state;
    StartOutcome m_outcome = StartOutcome::NoProductKey;
    std::optional<RemovalReport> m_report;
    bool m_removing = false;
    bool m_ended = false;
};

} // namespace vd::uninstall
