#pragma once

// The main window's controls, grouped by the part of the window they make up. Each
// subsystem is given the group it works on (the search its tab, the notes theirs), never
// the window itself, so what a subsystem can touch is visible in its constructor.

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextEdit;
class QWidget;

namespace vd::controls {
class TLumoCTimer;
class TLumoTreeView;
class TVolumeControl;
} // namespace vd::controls

namespace vd::reader {

// The page area: the three rich-text panes and the panels of the other file types.
struct PageAreaControls
{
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
    QPlainTextEdit *MemoTemp = nullptr;
    QLabel *imgPerformance = nullptr;
};

// The side panel with its tabs and the content tree.
struct SidePanelControls
{
    QWidget *PanelmyPageControl = nullptr;
    QLabel *imgMyPageControl = nullptr;
    QTabWidget *myPageControl = nullptr;
    QWidget *TabSheetContent = nullptr, *TabSheetIndex = nullptr, *TabSheetSearch = nullptr,
            *TabSheetFavorite = nullptr, *TabSheetFish = nullptr, *TabSheetYaddasht = nullptr,
            *TabSheetUtil = nullptr;
    QWidget *Panel1 = nullptr;
    controls::TLumoTreeView *MainTree = nullptr;
    QLabel *TreeHint = nullptr;
};

// The subject index tab.
struct IndexTabWidgets
{
    QWidget *PanelIndexTop = nullptr, *PanelIndexBottom = nullptr;
    QLabel *lblBegin = nullptr, *lblCountNamaye = nullptr;
    QLineEdit *txtNamayeSearch = nullptr, *txtNamayeFullSrch = nullptr;
    QPushButton *cmdNamayeNext = nullptr, *cmdNamayeSrchPrev = nullptr;
    QListView *ListNamaye = nullptr;
};

// The search tab with its five option panels.
struct SearchTabWidgets
{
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
};

// The favourites, excerpts and notes tabs, and the page's context menu.
struct UserTabWidgets
{
    QWidget *PanelFavorite = nullptr, *PanelFavoriteBottom = nullptr, *PanelFish = nullptr,
            *PanelFishBottom = nullptr, *PanelYaddasht = nullptr, *PanelYaddashtBottom = nullptr;
    QTableView *GridFavorite = nullptr, *GridFish = nullptr, *GridYaddasht = nullptr;
    QPushButton *cmdInsFavoriteTabsheet = nullptr, *cmdInsFishTabsheet = nullptr,
                *cmdInsYaddashtTabsheet = nullptr;
    QPushButton *cmdDeleteFavorite = nullptr, *cmdDeleteFish = nullptr,
                *cmdDeleteYaddasht = nullptr;
    QMenu *PopupMenuUser = nullptr;
    QAction *cmdInsFish = nullptr, *cmdInsFavorite = nullptr, *cmdInsYaddasht = nullptr,
            *chkYaddashtOn = nullptr, *cmdshajare = nullptr;
};

// The utilities tab: the reading preferences.
struct UtilityTabWidgets
{
    QWidget *PanelUtility = nullptr;
    QLabel *lblDscFont = nullptr, *lblDscTitleFont = nullptr, *lblSubDscFont = nullptr,
           *lblDscBack = nullptr, *lblSubDscBack = nullptr, *lblDefault = nullptr;
    QComboBox *cboDscFont = nullptr, *cboDscTitleFont = nullptr, *cboSubDscFont = nullptr,
              *cboDscColor = nullptr, *cboSubDscColor = nullptr;
    QLineEdit *txtDscFontSize = nullptr, *txtDscTitleFontSize = nullptr,
              *txtSubDscFontSize = nullptr;
    QCheckBox *chkDefault = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;
};

// The utilities tab's controls under their names, on a panel of their own (PanelUtility)
// made on `parent`: the main window's tab holds it, and so can a window without that tab
// (tests, tools). Captions come from the language items.
UtilityTabWidgets createUtilityControls(QWidget *parent);

// The playback clock and the reader's wave volume, placed by the template.
struct ClockControls
{
    controls::TLumoCTimer *TimerMedia = nullptr;
    controls::TVolumeControl *VolumeControl1 = nullptr;
};

} // namespace vd::reader
