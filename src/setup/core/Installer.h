#pragma once

#include "platform/sysconfig/SystemSettings.h"
#include "setup/core/FreeSpace.h"
#include "wizard/core/FileTree.h"
#include "wizard/core/FolderRules.h"
#include "wizard/core/InstallLayout.h"
#include "wizard/core/InstallManifest.h"
#include "wizard/core/SetupConfig.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vd::setup {

// The windows the installation talks to. Messages keep the platform's look: the texts
// come from setup.ini; the boxes have an empty title where the installer gave none.
class InstallerHost
{
public:
    virtual ~InstallerHost() = default;
    virtual void warnDiskSpace(const QString &text) = 0; // CostDiskMSG
    virtual bool askOverwrite(const QString &text) = 0;  // OverWriteMsg; true for Yes
    virtual void showError(const QString &text) = 0;     // the installation stops
    virtual void showNotice(const QString &text) = 0;    // the installation goes on
    virtual void beginProgress() = 0;                    // hide the page, show the bars
    virtual void setProgressText(const QString &text) = 0;
    virtual void setOverall(int value) = 0; // 0..100
    virtual void setFileRange(int maximum) = 0;
    virtual void setFileValue(int value) = 0;
    virtual void pumpEvents() = 0;
    virtual void endProgress() = 0; // completion text and buttons
    // The product is registered for another folder; said before anything is written (the
    // folder page shows it already, a run without windows reports it).
    virtual void noteRegisteredElsewhere(const QString &) {}
};

// The installation behind the folder page's Start button.
// Removes the private unpacking folders (.velladex-unpack-XXXXXX) that killed runs left in
// an installation folder.
void removeStaleUnpackFolders(const QString &installDir);

class Installer
{
public:
    Installer(SetupState &state, InstallerHost &host, const FreeSpaceProbe &freeSpace,
              sysconfig::SystemSettings settings);

    enum class Outcome {
        StayOnPage, // not enough space, No to the existing folder, a refused folder
        Installed,
        Stopped // the installation failed; the error was shown and what it had
                // written was removed again, nothing was registered
    };
    // The whole installation, from the free-space check to the settings (docs/installing.md
    // lists its steps). `field` is the folder field's text; it is written back trimmed.
    Outcome start(QString &field);

    // The folder the installer reads from: SourceDir/SetupData.
    QString sourceFolder() const;
    // Free megabytes for `folder` (0 when unknown).
    qint64 freeMegabytes(const QString &folder) const;

    // The file that was found for a name of the source folder (case-insensitively).
    QString sourceFile(const QString &name) const;

    TreeCopier &copier() { return m_copier; }

    // The bytes the installation writes: the trees, the single files, the uninstaller,
    // and the cabinet's contents.
    qint64 neededBytes() const;

    // The folders the folder page refuses; the uninstaller's own rule by default.
    void setProtectedFolders(ProtectedFolders folders) { m_protected = std::move(folders); }

    // What this run made inside the installation folder (relative paths).
    const InstallManifest &made() const { return m_made; }

private:
    bool makeFolder(const QString &path);
    // Each returns the failed installation's message, or an empty string.
    QString copyTree(const QString &name);
    QString copySingleFiles();
    // Whether the free space holds what will really be copied and unpacked.
    bool fitsRealSize(const QString &folder) const;
    void runItems();
    QString extractCabinet();
    void createShortcuts();
    void writeSettings();
    void recordFile(const QString &path);
    void recordFolder(const QString &path);
    // Undoes what this run wrote: files, then the folders it made while they are empty.
    void rollBack();
    Outcome fail(const QString &text);

    SetupState &m_state;
    InstallerHost &m_host;
    const FreeSpaceProbe &m_freeSpace;
    sysconfig::SystemSettings m_settings;
    TreeCopier m_copier;
    std::optional<ProtectedFolders> m_protected;
    QString m_uninstallerFolder; // U, with a trailing '/'
    InstallManifest m_made;      // this run's files and folders in InstallDir
    QStringList m_madeOutside;   // the uninstaller and U's folders, when this run made them
    bool m_madeInstallDir = false;
};

} // namespace vd::setup
