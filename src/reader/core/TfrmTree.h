#pragma once

#include "controls/tree/TLumoTreeView.h"
#include "platform/db/Sqlite.h"
#include "platform/db/access/ImportHelper.h"
#include "reader/core/AppRecord.h"
#include "reader/core/DataFiles.h"
#include "reader/core/LibraryCheck.h"
#include "reader/core/ReaderControls.h"
#include "reader/core/ReaderData.h"
#include "reader/core/ReaderState.h"
#include "reader/core/ReaderSubsystem.h"

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace vd::reader {

class TfrmTree;

// The logo and loading windows of the start-up. Each is optional.
struct StartupWindowHooks
{
    std::function<void(TfrmTree &)> ShowLoadingWindow;
    std::function<bool(TfrmTree &, const QString &movie)> ShowLogoMovie;
    std::function<void(TfrmTree &)> FreeLogoWindows;
    // Progress of reading an Access database the first time (rows done of total); a
    // negative total says the import is over.
    std::function<void(TfrmTree &, qint64 done, qint64 total)> ShowImportProgress;
};

// Raised inside the start-up when a step fails; the message box names the failure.
struct StartupFailure
{
    QString message;
    QString detail;
};

// The reader's main window. It owns the databases, the in-memory tables and every
// control of the page area and the side panel; the work of each subsystem lives in its
// own objects, which the window wires to these controls.
class TfrmTree : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTree(QStringList arguments, QString currentDir, QWidget *parent = nullptr);
    ~TfrmTree() override;

    // Runs the start-up. False when it failed: the failure was shown and the program
    // must end with status 1.
    bool FormCreate();
    bool startupFailed() const { return m_startupFailed; }
    // The program is told to end (SIGTERM): during the start-up the start-up stops at its
    // next step, its waits end (a logo program is stopped) and the window closes as at a
    // normal close; afterwards the window simply closes.
    void requestTermination();
    // The start-up ended because of requestTermination: the program ends normally.
    bool terminated() const { return m_terminated; }

    // What the reader has open and shows. The window's own state (the logo, the
    // palette) stays private.
    ReaderState &state() { return m_state; }
    const ReaderState &state() const { return m_state; }

    // The controls, by the part of the window they make up. A subsystem asks for the
    // group it works on.
    const PageAreaControls &pageArea() const { return m_page; }
    const SidePanelControls &sidePanel() const { return m_side; }
    const IndexTabWidgets &indexTab() const { return m_index; }
    const SearchTabWidgets &searchTab() const { return m_search; }
    const UserTabWidgets &userTabs() const { return m_user; }
    const UtilityTabWidgets &utilityTab() const { return m_util; }
    const ClockControls &clock() const { return m_clock; }

    // Registers a part of the reader; its start-up, resize and close steps run in the
    // order of registration. The subsystem outlives the window's close.
    void addSubsystem(ReaderSubsystem *subsystem);

    // The logo: whether a logo movie or program still holds the start-up back, and the
    // program it runs (empty when none).
    bool logoPlaying() const { return LogoPlaying; }
    const QString &logoProgram() const { return ExeLogoPath; }
    // The application palette as it was before the library's button colour.
    const QPalette &savedPalette() const { return SavedPalette; }

    // --- events -----------------------------------------------------------------
    void FormPrepare();
    void FormActivate();
    void FormResize();
    void FormClose();
    void FormDestroy();
    void SetColorPageControl();
    void TimerExeLogoTimer();
    // A logo movie's command: "QUIT" or "EXIT" ends the logo.
    void LogoFSCommand(const QString &command);
    // Whether the book's whole file is checked against the mirror the start-up took, once
    // the window is up (on by default; the start-up benchmark compares without it).
    void setBackgroundLibraryCheck(bool on) { m_libraryChecked = !on; }
    LibraryCheck *libraryCheck() const { return m_libraryCheck; }

    // The logo movie came to its end.
    void logoMovieEnded() { LogoPlaying = false; }

    // The logo and loading windows (the web-engine windows plug in here).
    void setStartupWindows(StartupWindowHooks hooks) { m_startupWindows = std::move(hooks); }
    StartupWindowHooks &startupWindows() { return m_startupWindows; }

Q_SIGNALS:
    void closed();
    // Sent first thing in the destructor, while every member is still alive: objects that
    // watch the window's controls (event filters) stop here, before the controls go.
    void destroying();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createControls();
    void createSidePanel();
    void createSearchTab();
    void createUserTabs();
    void createUtilityTab();
    void layoutDefault();
    void fail(const QString &message, const QString &detail);

    void runStartupStep(StartupStep step);
    void runCloseStep(CloseStep step);
    // How the Access import runs here: its progress in the loading window.
    db::access::ImportHelperOptions bookImportOptions();
    // The book database was copied over after the start: open the new one, say so and
    // show the page again.
    void reloadChangedLibrary(const QByteArray &digest);

    QStringList m_arguments;
    QString m_currentDir;
    ReaderState m_state;
    PageAreaControls m_page;
    SidePanelControls m_side;
    IndexTabWidgets m_index;
    SearchTabWidgets m_search;
    UserTabWidgets m_user;
    UtilityTabWidgets m_util;
    ClockControls m_clock;
    QTimer *TimerExeLogo = nullptr;
    QPalette SavedPalette;
    bool LogoPlaying = false;
    QString ExeLogoPath;
    StartupWindowHooks m_startupWindows;
    std::vector<ReaderSubsystem *> m_subsystems;
    QString m_bookPassword;
    LibraryCheck *m_libraryCheck = nullptr;
    bool m_libraryChecked = false;
    void checkTermination() const;
    bool m_startupFailed = false;
    bool m_closeDone = false;
    bool m_inStartup = false;
    bool m_terminationRequested = false;
    bool m_terminated = false;
};

} // namespace vd::reader
