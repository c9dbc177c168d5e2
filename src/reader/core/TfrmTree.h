#pragma once

#include "controls/tree/TLumoTreeView.h"
#include "platform/db/Sqlite.h"
#include "reader/core/AppRecord.h"
#include "reader/core/DataFiles.h"
#include "reader/core/ReaderData.h"

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextEdit;
class QTimer;
class QTreeView;

namespace vd::controls {
class TLumoCTimer;
class TVolumeControl;
} // namespace vd::controls

namespace vd::reader {

class CommandAvailability;
class TfrmTree;

// What other subsystems add to the start-up and to the close. Each is optional: a step
// whose subsystem is not part of this build is skipped.
struct ReaderSubsystems
{
    std::function<void(TfrmTree &)> LoadLanguageItems;        // frmTree's captions
    std::function<void(TfrmTree &)> SetImages;                // build the template
    std::function<void(TfrmTree &)> PlaceMaximisedThumbs;     // thumbs and volume
    std::function<void(TfrmTree &)> ResetIndexSearch;         // index list position
    std::function<void(TfrmTree &)> SetinitImageListIconTree; // tree icons
    std::function<void(TfrmTree &)> FillSrchGroupArray;       // search groups
    std::function<void(TfrmTree &)> Setinit;                  // fonts, colours, prefs
    std::function<void(TfrmTree &)> BuildContentTree;         // from the tree file
    std::function<void(TfrmTree &)> LoadIndex;                // subject index
    std::function<void(TfrmTree &)> ShowHomePage;             // home node
    std::function<void(TfrmTree &)> StartBackgroundNarration; // background sound
    std::function<void(TfrmTree &)> RetileTemplateImages;     // on resize
    std::function<void(TfrmTree &)> StopPageMovie;            // at close
    std::function<void(TfrmTree &)> ClosePlayers;             // at close
    std::function<void(TfrmTree &)> FreeTemplateControls;     // at close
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
    explicit TfrmTree(QStringList arguments, QString currentDir, ReaderSubsystems subsystems = {},
                      QWidget *parent = nullptr);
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

    // --- state set up by the start-up --------------------------------------------
    QString AppDir, BookDbPath, UserDbPath, DataCdRoot;
    int ActiveInterfaceCod = 0;
    int DefaultLangCod = 0;
    FontTable Fonts;
    AppRecord AppRec;
    QPalette SavedPalette;
    bool LogoPlaying = false;
    QString ExeLogoPath;
    QString MediaPath;
    int ZoomNumerator = 1, ZoomDenominator = 1;
    bool ClosingFlag = false;
    // The current language's texts show the Persian letters yeh and kaf (what is stored
    // never changes); set with the language and its tree.
    bool PersianLetters = true;
    DataFileResolver Files;
    db::Database ADOConnectionUser;
    db::Database ADOConnection1;
    CommandAvailability *Commands = nullptr; // set by the template when it is built

    // --- controls ---------------------------------------------------------------
    QWidget *PanelMain = nullptr;
    QWidget *PanelLeft = nullptr;
    QWidget *PanelLeftFree = nullptr;
    QWidget *PanelBook = nullptr;
    QWidget *PanelSubDsc = nullptr;
    QSplitter *Splitter2 = nullptr;
    QFrame *Splitter3 = nullptr;
    QTextEdit *RichDsc = nullptr;
    QTextEdit *RichSubDsc = nullptr;
    QTextEdit *RichBook = nullptr;
    QWidget *PanelPictureViewer = nullptr;
    QWidget *PanelmyWebBrowser = nullptr;
    QWidget *PanelMediaPlayer = nullptr;
    QTextEdit *myRichEditFile = nullptr;
    QWidget *PanelmyPageControl = nullptr;
    QLabel *imgMyPageControl = nullptr;
    QTabWidget *myPageControl = nullptr;
    QWidget *TabSheetContent = nullptr, *TabSheetIndex = nullptr, *TabSheetSearch = nullptr,
            *TabSheetFavorite = nullptr, *TabSheetFish = nullptr, *TabSheetYaddasht = nullptr,
            *TabSheetUtil = nullptr;
    QWidget *Panel1 = nullptr;
    controls::TLumoTreeView *MainTree = nullptr;
    QWidget *PanelIndexTop = nullptr, *PanelIndexBottom = nullptr;
    QLabel *lblBegin = nullptr, *lblCountNamaye = nullptr;
    QLineEdit *txtNamayeSearch = nullptr, *txtNamayeFullSrch = nullptr;
    QPushButton *cmdNamayeNext = nullptr, *cmdNamayeSrchPrev = nullptr;
    QListWidget *ListNamaye = nullptr;
    QWidget *PanelTopSearch = nullptr;
    QLineEdit *txtSearch = nullptr;
    QLabel *imgSearch = nullptr;
    QScrollArea *PanelForScroll = nullptr;
    QWidget *PanelSrch[5] = {};
    QWidget *PanelSrchTitle[5] = {};
    QLabel *lblPanelSrch[5] = {};
    QLabel *imgPanelSrch[5] = {};
    QCheckBox *chkSrchNamaye = nullptr, *chkSrchDsc = nullptr, *chkSrchSubDsc = nullptr;
    QRadioButton *optSrchRishe = nullptr, *optSrchPish = nullptr, *optSrchPas = nullptr,
                 *optSrchDaghigh = nullptr;
    QCheckBox *chkSrchColor = nullptr, *chkCategory = nullptr, *chkDomain = nullptr;
    QLabel *lblcolorOnvan = nullptr, *lblGroup = nullptr, *lblSrchOnvan = nullptr,
           *lblTedad = nullptr;
    QComboBox *cboColorDaghigh = nullptr;
    QListWidget *ListCategory = nullptr;
    QWidget *PanelSubDomain = nullptr;
    QWidget *PanelFavorite = nullptr, *PanelFavoriteBottom = nullptr, *PanelFish = nullptr,
            *PanelFishBottom = nullptr, *PanelYaddasht = nullptr, *PanelYaddashtBottom = nullptr;
    QTableView *GridFavorite = nullptr, *GridFish = nullptr, *GridYaddasht = nullptr;
    QPushButton *cmdInsFavoriteTabsheet = nullptr, *cmdInsFishTabsheet = nullptr,
                *cmdInsYaddashtTabsheet = nullptr;
    QPushButton *cmdDeleteFavorite = nullptr, *cmdDeleteFish = nullptr,
                *cmdDeleteYaddasht = nullptr;
    QWidget *PanelUtility = nullptr;
    QLabel *lblDscFont = nullptr, *lblDscTitleFont = nullptr, *lblSubDscFont = nullptr,
           *lblDscBack = nullptr, *lblSubDscBack = nullptr, *lblDefault = nullptr;
    QComboBox *cboDscFont = nullptr, *cboDscTitleFont = nullptr, *cboSubDscFont = nullptr,
              *cboDscColor = nullptr, *cboSubDscColor = nullptr;
    QLineEdit *txtDscFontSize = nullptr, *txtDscTitleFontSize = nullptr,
              *txtSubDscFontSize = nullptr;
    QCheckBox *chkDefault = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;
    QMenu *PopupMenuUser = nullptr;
    QAction *cmdInsFish = nullptr, *cmdInsFavorite = nullptr, *cmdInsYaddasht = nullptr,
            *chkYaddashtOn = nullptr, *cmdshajare = nullptr;
    QPlainTextEdit *MemoTemp = nullptr;
    QLabel *imgPerformance = nullptr;
    QLabel *TreeHint = nullptr;
    QTimer *TimerExeLogo = nullptr;
    controls::TLumoCTimer *TimerMedia = nullptr;        // the playback clock
    controls::TVolumeControl *VolumeControl1 = nullptr; // the reader's wave volume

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

    // Hooks for the logo and loading windows; the web-engine windows plug in here.
    std::function<void(TfrmTree &)> ShowLoadingWindow;
    std::function<bool(TfrmTree &, const QString &movie)> ShowLogoMovie;
    std::function<void(TfrmTree &)> FreeLogoWindows;
    // Progress of reading an Access database the first time (rows done of total); a
    // negative total says the import is over.
    std::function<void(TfrmTree &, qint64 done, qint64 total)> ShowImportProgress;

    const ReaderSubsystems &subsystems() const { return m_subsystems; }
    ReaderSubsystems &subsystems() { return m_subsystems; }

Q_SIGNALS:
    void closed();
    // Sent first thing in the destructor, while every member is still alive: objects that
    // watch the window's controls (event filters) stop here, before the controls go.
    void destroying();

protected:
    void closeEvent(QCloseEvent *event) override;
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

    QStringList m_arguments;
    QString m_currentDir;
    ReaderSubsystems m_subsystems;
    void checkTermination() const;
    bool m_startupFailed = false;
    bool m_closeDone = false;
    bool m_inStartup = false;
    bool m_terminationRequested = false;
    bool m_terminated = false;
};

} // namespace vd::reader
