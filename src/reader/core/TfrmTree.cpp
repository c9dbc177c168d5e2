/*
 * Builds the reader's main window and drives it from start-up to close. The constructor only
 * creates the controls, in the groups that the subsystems work on. FormCreate then runs
 * FormPrepare, which opens the user database and after it the book database, fills m_state, and
 * walks the registered subsystems through the start-up steps, so they have to be registered before
 * it is called. Events are handled while it runs, so a request to end is kept as a flag that is
 * polled between steps and turned into an exception. FormClose undoes the work once, in a fixed
 * order, and is left out when the start-up failed.
 */
#include "reader/core/TfrmTree.h"

#include "platform/text/DisplayText.h"

#include "controls/clock/TLumoCTimer.h"
#include "controls/clock/TimerMedia.h"
#include "controls/fit/ElidingPushButton.h"
#include "controls/fit/WrappingTabBar.h"
#include "controls/tree/TLumoTreeView.h"
#include "controls/volume/TVolumeControl.h"
#include "controls/volume/VolumeControl1.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/access/AccessLibrary.h"
#include "platform/events/EventPump.h"
#include "platform/files/OutputFile.h"
#include "platform/text/StoredColor.h"
#include "platform/ui/Colors.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/CommandAvailability.h"
#include "reader/core/Messages.h"
#include "reader/core/RunAndWait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace vd::reader {

namespace {

// The parent goes last, after any extra arguments, because Qt's widget constructors take it there:
// named<QSplitter>(p, "Splitter2", Qt::Vertical) becomes QSplitter(Qt::Vertical, p). The parent
// owns the result, so callers keep plain pointers. The object name is used at run time as well:
// setSingleBorder builds a style selector from it.
template <typename W, typename... Args> W *named(QWidget *parent, const char *name, Args &&...args)
{
    auto *w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QWidget *panel(QWidget *parent, const char *name)
{
    auto *w = named<QWidget>(parent, name);
    // A plain child QWidget does not paint its own palette background unless this is set; without
    // it a panel's window colour would not show.
    w->setAutoFillBackground(true);
    return w;
}

// Makes a borderless, read-only text pane that reads right to left. The three page texts and the
// attached-file pane are made here, so a change of behaviour reaches all four.
QTextEdit *richPane(QWidget *parent, const char *name)
{
    auto *edit = named<QTextEdit>(parent, name);
    edit->setReadOnly(true);
    edit->setLayoutDirection(Qt::RightToLeft);
    edit->setFrameShape(QFrame::NoFrame);
    // The text is put in by code, not typed; without this the document would also record those
    // changes for undo.
    edit->setUndoRedoEnabled(false);
    // A caret and a selection from the keyboard, as with the mouse: the text can be read
    // line by line and an excerpt chosen without a mouse.
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return edit;
}

// Makes an empty read-only table with a fixed number of columns. The grid is the model's parent,
// so the two go together. Whole rows are selected, since one row stands for one entry, and the
// last column takes the width that is left.
QTableView *userGrid(QWidget *parent, const char *name, int columns)
{
    auto *grid = named<QTableView>(parent, name);
    auto *model = new QStandardItemModel(0, columns, grid);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void setBackground(QWidget *w, std::int64_t stored)
{
    ui::paintBackground(w, text::decodeStoredColor(stored), true);
}

void setTextColor(QWidget *w, std::int64_t stored)
{
    ui::paintText(w, text::decodeStoredColor(stored), true);
}

// Switches a one-pixel border on or off in one of two ways. Text panes and trees are QFrames and
// have a frame of their own; a plain panel has none and gets a style sheet instead. A null widget
// falls through both branches and nothing happens.
void setSingleBorder(QWidget *w, bool on)
{
    if (auto *frame = qobject_cast<QFrame *>(w)) {
        frame->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
        frame->setLineWidth(1);
    } else if (w) {
        // The #name selector keeps the border on this one widget; a bare rule would be inherited
        // by the children and box them too. For PanelMain the rule begins "#PanelMain". Switching
        // the border off clears the widget's whole style sheet, so other style rules must not be
        // kept on these panels.
        w->setStyleSheet(
            on ? QStringLiteral("#%1 { border: 1px solid palette(dark); }").arg(w->objectName())
               : QString());
    }
}

} // namespace

// Only stores the arguments and creates widgets; no file or database is touched until FormCreate.
// That leaves room for the owner to register subsystems and set the start-up callbacks in between,
// with the controls already there to hand out.
TfrmTree::TfrmTree(QStringList arguments, QString currentDir, QWidget *parent)
    : QWidget(parent), m_arguments(std::move(arguments)), m_currentDir(std::move(currentDir))
{
    setObjectName(QStringLiteral("frmTree"));
    setLayoutDirection(Qt::RightToLeft);
    createControls();
}

// The signal goes out first, while the members and child widgets still exist. QObject's own
// destroyed() would come too late for listeners that touch this window, as this class's members
// are gone by then. The library check is stopped through this signal.
TfrmTree::~TfrmTree()
{
    Q_EMIT destroying();
    FormDestroy();
}

// Creates the controls from the page area outwards. The order has fixed points: the side panel has
// to exist before the tab order is chained through its controls, and the clock, Splitter3 and both
// main panels before layoutDefault places them.
void TfrmTree::createControls()
{
    // Page area. Its geometry comes from the template; until then it fills the window
    // beside the side panel.
    m_page.PanelMain = panel(this, "PanelMain");
    auto *mainLayout = new QVBoxLayout(m_page.PanelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    m_page.PanelLeft = panel(m_page.PanelMain, "PanelLeft");
    auto *leftLayout = new QVBoxLayout(m_page.PanelLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_page.Splitter2 = named<QSplitter>(m_page.PanelLeft, "Splitter2", Qt::Vertical);
    m_page.RichDsc = richPane(m_page.Splitter2, "RichDsc");
    m_page.PanelSubDsc = panel(m_page.Splitter2, "PanelSubDsc");
    auto *subLayout = new QVBoxLayout(m_page.PanelSubDsc);
    subLayout->setContentsMargins(0, 0, 0, 0);
    m_page.RichSubDsc = richPane(m_page.PanelSubDsc, "RichSubDsc");
    subLayout->addWidget(m_page.RichSubDsc);
    // Adding the panes explicitly fixes their positions, text at index 0 and footnotes at index 1.
    // The stretch factors below go by index: of the height gained when the splitter grows, about
    // four parts go to the text and one to the footnotes.
    m_page.Splitter2->addWidget(m_page.RichDsc);
    m_page.Splitter2->addWidget(m_page.PanelSubDsc);
    m_page.Splitter2->setStretchFactor(0, 4);
    m_page.Splitter2->setStretchFactor(1, 1);
    leftLayout->addWidget(m_page.Splitter2);

    m_page.PanelLeftFree = panel(m_page.PanelMain, "PanelLeftFree");
    m_page.PanelBook = panel(m_page.PanelMain, "PanelBook");
    auto *bookLayout = new QVBoxLayout(m_page.PanelBook);
    bookLayout->setContentsMargins(0, 0, 0, 0);
    m_page.RichBook = richPane(m_page.PanelBook, "RichBook");
    bookLayout->addWidget(m_page.RichBook);
    m_page.PanelPictureViewer = panel(m_page.PanelMain, "PanelPictureViewer");
    m_page.PanelmyWebBrowser = panel(m_page.PanelMain, "PanelmyWebBrowser");
    m_page.PanelMediaPlayer = panel(m_page.PanelMain, "PanelMediaPlayer");
    m_page.myRichEditFile = richPane(m_page.PanelMain, "myRichEditFile");
    for (QWidget *w : {m_page.PanelLeft, m_page.PanelLeftFree, m_page.PanelBook,
                       m_page.PanelPictureViewer, m_page.PanelmyWebBrowser, m_page.PanelMediaPlayer,
                       static_cast<QWidget *>(m_page.myRichEditFile)})
        mainLayout->addWidget(w);
    // All the page panels share one vertical layout, where a hidden widget takes no room, so the
    // panel that is shown gets the whole area. PanelLeftFree is left out of this list and is
    // therefore what the window shows until a page or file replaces it. Showing two panels at once
    // would split the area between them.
    for (QWidget *w :
         {m_page.PanelBook, m_page.PanelPictureViewer, m_page.PanelmyWebBrowser,
          m_page.PanelMediaPlayer, static_cast<QWidget *>(m_page.myRichEditFile), m_page.PanelLeft})
        w->hide();

    m_page.Splitter3 = named<QFrame>(this, "Splitter3");
    m_page.Splitter3->setFrameShape(QFrame::VLine);
    m_page.Splitter3->setCursor(Qt::SizeHorCursor);

    createSidePanel();

    m_user.PopupMenuUser = new QMenu(this);
    m_user.PopupMenuUser->setObjectName(QStringLiteral("PopupMenuUser"));
    // Actions are made with empty texts and told apart by object name; the menu owns them.
    auto action = [this](const char *name) {
        QAction *a = m_user.PopupMenuUser->addAction(QString());
        a->setObjectName(QLatin1String(name));
        return a;
    };
    m_user.cmdInsFavorite = action("cmdInsFavorite");
    m_user.cmdInsFish = action("cmdInsFish");
    m_user.cmdInsYaddasht = action("cmdInsYaddasht");
    m_user.chkYaddashtOn = action("chkYaddashtOn");
    m_user.chkYaddashtOn->setCheckable(true);
    m_user.cmdshajare = action("cmdshajare");

    m_page.MemoTemp = named<QPlainTextEdit>(this, "MemoTemp");
    m_page.MemoTemp->hide();
    m_page.imgPerformance = named<QLabel>(this, "imgPerformance");
    m_page.imgPerformance->hide();

    // This timer repeats every 100 ms once started, and FormPrepare starts it only when the
    // library's logo is a program that was found. Its handler stops it at the first tick.
    TimerExeLogo = new QTimer(this);
    TimerExeLogo->setObjectName(QStringLiteral("TimerExeLogo"));
    TimerExeLogo->setInterval(100);
    connect(TimerExeLogo, &QTimer::timeout, this, &TfrmTree::TimerExeLogoTimer);

    // The clock and the volume are placed by the template; until then the clock sits in
    // the page area's corner.
    m_clock.TimerMedia = new controls::TLumoCTimer(this);
    m_clock.TimerMedia->setObjectName(QStringLiteral("TimerMedia"));
    controls::configureTimerMedia(m_clock.TimerMedia);
    m_clock.VolumeControl1 = new controls::TVolumeControl(this);
    m_clock.VolumeControl1->setObjectName(QStringLiteral("VolumeControl1"));
    controls::configureVolumeControl1(m_clock.VolumeControl1);

    // Tab goes from the side panel's tabs to what the open tab holds (the tree first),
    // then to the page's panes: text, footnote, book details, attached text.
    setTabOrder(m_side.myPageControl->tabBar(), m_side.MainTree);
    // The arrows that scroll the tabs are for the mouse; the keys move between tabs.
    for (QWidget *arrow : m_side.myPageControl->tabBar()->findChildren<QWidget *>())
        arrow->setFocusPolicy(Qt::NoFocus);
    // setTabOrder puts its second widget directly after its first, so these calls must run from
    // the front of the chain to its end. cmdCancel is the last control created in the side panel,
    // which is why the page's panes are attached there.
    setTabOrder(m_util.cmdCancel, m_page.RichDsc);
    setTabOrder(m_page.RichDsc, m_page.RichSubDsc);
    setTabOrder(m_page.RichSubDsc, m_page.RichBook);
    setTabOrder(m_page.RichBook, m_page.myRichEditFile);

    resize(1024, 700);
    // A resize of a window that is not yet visible sends its resize event only when the window is
    // shown, so the first layout is done by hand. At 1024 by 700 the side panel gets 320 pixels
    // and starts at x 704, Splitter3 stands at 700, and the page area is 700 wide.
    layoutDefault();
}

// Builds the side panel's tab pages first and adds them to the tab widget only at the end, so that
// the order of the addTab calls alone decides the tab numbers.
void TfrmTree::createSidePanel()
{
    m_side.PanelmyPageControl = panel(this, "PanelmyPageControl");
    auto *sideLayout = new QHBoxLayout(m_side.PanelmyPageControl);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    m_side.imgMyPageControl = named<QLabel>(m_side.PanelmyPageControl, "imgMyPageControl");
    m_side.imgMyPageControl->hide();
    // Every tab shows its whole caption: at a template's width the seven tabs need more
    // than one row.
    m_side.myPageControl =
        named<controls::WrappingTabWidget>(m_side.PanelmyPageControl, "myPageControl");
    sideLayout->addWidget(m_side.myPageControl);
    sideLayout->addWidget(m_side.imgMyPageControl);

    // Tab order is part of the contract: 0 content, 1 index, 2 search, 3 favourites,
    // 4 excerpts, 5 notes, 6 utilities.
    m_side.TabSheetContent = panel(m_side.myPageControl, "TabSheetContent");
    auto *contentLayout = new QVBoxLayout(m_side.TabSheetContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_side.Panel1 = panel(m_side.TabSheetContent, "Panel1");
    m_side.MainTree = named<controls::TLumoTreeView>(m_side.TabSheetContent, "MainTree");
    m_side.MainTree->setHeaderHidden(true);
    m_side.MainTree->setUniformRowHeights(true);
    contentLayout->addWidget(m_side.MainTree);
    m_side.Panel1->hide();

    m_side.TabSheetIndex = panel(m_side.myPageControl, "TabSheetIndex");
    auto *indexLayout = new QVBoxLayout(m_side.TabSheetIndex);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    m_index.PanelIndexTop = panel(m_side.TabSheetIndex, "PanelIndexTop");
    auto *topLayout = new QVBoxLayout(m_index.PanelIndexTop);
    m_index.lblBegin = named<QLabel>(m_index.PanelIndexTop, "lblBegin");
    m_index.txtNamayeSearch = named<QLineEdit>(m_index.PanelIndexTop, "txtNamayeSearch");
    m_index.txtNamayeFullSrch = named<QLineEdit>(m_index.PanelIndexTop, "txtNamayeFullSrch");
    auto *buttons = new QHBoxLayout;
    m_index.cmdNamayeNext = named<QPushButton>(m_index.PanelIndexTop, "cmdNamayeNext");
    m_index.cmdNamayeSrchPrev = named<QPushButton>(m_index.PanelIndexTop, "cmdNamayeSrchPrev");
    buttons->addWidget(m_index.cmdNamayeSrchPrev);
    buttons->addWidget(m_index.cmdNamayeNext);
    for (QWidget *w :
         {static_cast<QWidget *>(m_index.lblBegin), static_cast<QWidget *>(m_index.txtNamayeSearch),
          static_cast<QWidget *>(m_index.txtNamayeFullSrch)})
        topLayout->addWidget(w);
    topLayout->addLayout(buttons);
    m_index.ListNamaye = named<QListView>(m_side.TabSheetIndex, "ListNamaye");
    m_index.ListNamaye->setUniformItemSizes(true);
    m_index.PanelIndexBottom = panel(m_side.TabSheetIndex, "PanelIndexBottom");
    auto *bottomLayout = new QHBoxLayout(m_index.PanelIndexBottom);
    m_index.lblCountNamaye = named<QLabel>(m_index.PanelIndexBottom, "lblCountNamaye");
    bottomLayout->addWidget(m_index.lblCountNamaye);
    indexLayout->addWidget(m_index.PanelIndexTop);
    indexLayout->addWidget(m_index.ListNamaye, 1);
    indexLayout->addWidget(m_index.PanelIndexBottom);

    // These three fill in the remaining TabSheet pointers, which are null until then, so they have
    // to run before the addTab calls below.
    createSearchTab();
    createUserTabs();
    createUtilityTab();

    m_side.myPageControl->addTab(m_side.TabSheetContent, QString());
    m_side.myPageControl->addTab(m_side.TabSheetIndex, QString());
    m_side.myPageControl->addTab(m_side.TabSheetSearch, QString());
    m_side.myPageControl->addTab(m_side.TabSheetFavorite, QString());
    m_side.myPageControl->addTab(m_side.TabSheetFish, QString());
    m_side.myPageControl->addTab(m_side.TabSheetYaddasht, QString());
    m_side.myPageControl->addTab(m_side.TabSheetUtil, QStringLiteral("امکانات"));
    // The user's lists and the reading preferences show when the notes are part of the
    // reader: they show their tabs.
    for (int tab = 3; tab <= 6; ++tab)
        m_side.myPageControl->setTabVisible(tab, false);
}

void TfrmTree::createSearchTab()
{
    m_side.TabSheetSearch = panel(m_side.myPageControl, "TabSheetSearch");
    auto *layout = new QVBoxLayout(m_side.TabSheetSearch);
    layout->setContentsMargins(0, 0, 0, 0);
    m_search.PanelTopSearch = panel(m_side.TabSheetSearch, "PanelTopSearch");
    auto *top = new QHBoxLayout(m_search.PanelTopSearch);
    m_search.txtSearch = named<QLineEdit>(m_search.PanelTopSearch, "txtSearch");
    m_search.imgSearch = named<QLabel>(m_search.PanelTopSearch, "imgSearch");
    top->addWidget(m_search.txtSearch, 1);
    top->addWidget(m_search.imgSearch);
    m_search.lblSrchOnvan = named<QLabel>(m_search.PanelTopSearch, "lblSrchOnvan");
    top->addWidget(m_search.lblSrchOnvan);
    layout->addWidget(m_search.PanelTopSearch);

    m_search.PanelForScroll = named<QScrollArea>(m_side.TabSheetSearch, "PanelForScroll");
    m_search.PanelForScroll->setWidgetResizable(true);
    // Made without a parent because setWidget further down hands it to the scroll area, which then
    // owns it. The section panels are children of this holder, not of the scroll area itself.
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(2);
    static const char *const panelNames[5] = {"PanelSrch1", "PanelSrch2", "PanelSrch3",
                                              "PanelSrch4", "PanelSrch5"};
    static const char *const titleNames[5] = {"PanelSrchTitle1", "PanelSrchTitle2",
                                              "PanelSrchTitle3", "PanelSrchTitle4",
                                              "PanelSrchTitle5"};
    static const char *const labelNames[5] = {"lblPanelSrch1", "lblPanelSrch2", "lblPanelSrch3",
                                              "lblPanelSrch4", "lblPanelSrch5"};
    static const char *const imageNames[5] = {"imgPanelSrch1", "imgPanelSrch2", "imgPanelSrch3",
                                              "imgPanelSrch4", "imgPanelSrch5"};
    // One layout for each section's body, kept so that the controls created after the loop can be
    // added to the right section: 0 where to search, 1 how to match, 2 colour, 3 categories, 4
    // domains. A title panel stands above each body and stays visible when the body is hidden.
    QVBoxLayout *bodies[5] = {};
    for (int i = 0; i < 5; ++i) {
        m_search.PanelSrchTitle[i] = panel(holder, titleNames[i]);
        auto *titleLayout = new QHBoxLayout(m_search.PanelSrchTitle[i]);
        titleLayout->setContentsMargins(4, 2, 4, 2);
        m_search.lblPanelSrch[i] = named<QLabel>(m_search.PanelSrchTitle[i], labelNames[i]);
        m_search.imgPanelSrch[i] = named<QLabel>(m_search.PanelSrchTitle[i], imageNames[i]);
        titleLayout->addWidget(m_search.lblPanelSrch[i], 1);
        titleLayout->addWidget(m_search.imgPanelSrch[i]);
        m_search.PanelSrch[i] = panel(holder, panelNames[i]);
        bodies[i] = new QVBoxLayout(m_search.PanelSrch[i]);
        holderLayout->addWidget(m_search.PanelSrchTitle[i]);
        holderLayout->addWidget(m_search.PanelSrch[i]);
    }
    // The stretch takes up spare height, so the sections stay together at the top when some bodies
    // are hidden.
    holderLayout->addStretch(1);
    m_search.chkSrchNamaye = named<QCheckBox>(m_search.PanelSrch[0], "chkSrchNamaye");
    m_search.chkSrchDsc = named<QCheckBox>(m_search.PanelSrch[0], "chkSrchDsc");
    m_search.chkSrchSubDsc = named<QCheckBox>(m_search.PanelSrch[0], "chkSrchSubDsc");
    for (QWidget *w : {m_search.chkSrchNamaye, m_search.chkSrchDsc, m_search.chkSrchSubDsc})
        bodies[0]->addWidget(w);
    m_search.optSrchRishe = named<QRadioButton>(m_search.PanelSrch[1], "optSrchRishe");
    m_search.optSrchPish = named<QRadioButton>(m_search.PanelSrch[1], "optSrchPish");
    m_search.optSrchPas = named<QRadioButton>(m_search.PanelSrch[1], "optSrchPas");
    m_search.optSrchDaghigh = named<QRadioButton>(m_search.PanelSrch[1], "optSrchDaghigh");
    for (QWidget *w : {m_search.optSrchRishe, m_search.optSrchPish, m_search.optSrchPas,
                       m_search.optSrchDaghigh})
        bodies[1]->addWidget(w);
    m_search.chkSrchColor = named<QCheckBox>(m_search.PanelSrch[2], "chkSrchColor");
    m_search.lblcolorOnvan = named<QLabel>(m_search.PanelSrch[2], "lblcolorOnvan");
    m_search.cboColorDaghigh = named<QComboBox>(m_search.PanelSrch[2], "cboColorDaghigh");
    for (QWidget *w : {static_cast<QWidget *>(m_search.chkSrchColor),
                       static_cast<QWidget *>(m_search.lblcolorOnvan),
                       static_cast<QWidget *>(m_search.cboColorDaghigh)})
        bodies[2]->addWidget(w);
    m_search.chkCategory = named<QCheckBox>(m_search.PanelSrch[3], "chkCategory");
    m_search.lblGroup = named<QLabel>(m_search.PanelSrch[3], "lblGroup");
    m_search.ListCategory = named<QListWidget>(m_search.PanelSrch[3], "ListCategory");
    for (QWidget *w :
         {static_cast<QWidget *>(m_search.chkCategory), static_cast<QWidget *>(m_search.lblGroup),
          static_cast<QWidget *>(m_search.ListCategory)})
        bodies[3]->addWidget(w);
    m_search.chkDomain = named<QCheckBox>(m_search.PanelSrch[4], "chkDomain");
    m_search.PanelSubDomain = panel(m_search.PanelSrch[4], "PanelSubDomain");
    // Gives the panel an empty layout, which the panel owns, so no pointer needs to be kept: it
    // can be reached through the panel's layout().
    new QVBoxLayout(m_search.PanelSubDomain);
    bodies[4]->addWidget(m_search.chkDomain);
    bodies[4]->addWidget(m_search.PanelSubDomain);
    m_search.PanelForScroll->setWidget(holder);
    layout->addWidget(m_search.PanelForScroll, 1);
    m_search.lblTedad = named<QLabel>(m_side.TabSheetSearch, "lblTedad");
    layout->addWidget(m_search.lblTedad);
}

void TfrmTree::createUserTabs()
{
    struct Tab
    {
        QWidget **sheet;
        const char *sheetName;
        QWidget **body;
        const char *bodyName;
        QWidget **bottom;
        const char *bottomName;
        QTableView **grid;
        const char *gridName;
        int columns;
        QPushButton **insert;
        const char *insertName;
        QPushButton **remove;
        const char *removeName;
    };
    // The table holds the addresses of the members, not their values, because the members are
    // still null here and the loop assigns them through these pointers. The three tabs differ only
    // in names and in the number of columns: 1 for favourites, 2 for excerpts, 3 for notes. A
    // further tab of this kind needs just another row.
    const Tab tabs[] = {
        {&m_side.TabSheetFavorite, "TabSheetFavorite", &m_user.PanelFavorite, "PanelFavorite",
         &m_user.PanelFavoriteBottom, "PanelFavoriteBottom", &m_user.GridFavorite, "GridFavorite",
         1, &m_user.cmdInsFavoriteTabsheet, "cmdInsFavoriteTabsheet", &m_user.cmdDeleteFavorite,
         "cmdDeleteFavorite"},
        {&m_side.TabSheetFish, "TabSheetFish", &m_user.PanelFish, "PanelFish",
         &m_user.PanelFishBottom, "PanelFishBottom", &m_user.GridFish, "GridFish", 2,
         &m_user.cmdInsFishTabsheet, "cmdInsFishTabsheet", &m_user.cmdDeleteFish, "cmdDeleteFish"},
        {&m_side.TabSheetYaddasht, "TabSheetYaddasht", &m_user.PanelYaddasht, "PanelYaddasht",
         &m_user.PanelYaddashtBottom, "PanelYaddashtBottom", &m_user.GridYaddasht, "GridYaddasht",
         3, &m_user.cmdInsYaddashtTabsheet, "cmdInsYaddashtTabsheet", &m_user.cmdDeleteYaddasht,
         "cmdDeleteYaddasht"},
    };
    // Sheet, body, grid and bottom are assigned in turn because each one's parent is read through
    // a pointer set just before it; moving a line up would pass a null parent.
    for (const Tab &t : tabs) {
        *t.sheet = panel(m_side.myPageControl, t.sheetName);
        auto *layout = new QVBoxLayout(*t.sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        *t.body = panel(*t.sheet, t.bodyName);
        auto *bodyLayout = new QVBoxLayout(*t.body);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        *t.grid = userGrid(*t.body, t.gridName, t.columns);
        bodyLayout->addWidget(*t.grid);
        *t.bottom = panel(*t.sheet, t.bottomName);
        // One above the other: side by side, the add button's caption does not fit the
        // side panel's width.
        auto *bottomLayout = new QVBoxLayout(*t.bottom);
        // A caption longer than the side panel is wide is elided, not cut off.
        *t.insert = named<controls::ElidingPushButton>(*t.bottom, t.insertName);
        *t.remove = named<controls::ElidingPushButton>(*t.bottom, t.removeName);
        bottomLayout->addWidget(*t.insert);
        bottomLayout->addWidget(*t.remove);
        layout->addWidget(*t.body, 1);
        layout->addWidget(*t.bottom);
    }
}

// Needs nothing from the main window, only a parent. The struct is returned by value but holds
// plain pointers: the controls belong to PanelUtility, and that belongs to `parent`, so the struct
// must not be used after the parent is gone. The caller still has to put PanelUtility into a
// layout.
UtilityTabWidgets createUtilityControls(QWidget *parent)
{
    UtilityTabWidgets c;
    c.PanelUtility = panel(parent, "PanelUtility");
    QWidget *p = c.PanelUtility;
    auto *grid = new QVBoxLayout(p);
    // Lays out one line: the second widget takes the spare width, and the optional third, used for
    // the font sizes, stands after it. The three font lines pass a third widget, the other four do
    // not.
    auto row = [&](QWidget *a, QWidget *b, QWidget *third = nullptr) {
        auto *line = new QHBoxLayout;
        line->addWidget(a);
        line->addWidget(b, 1);
        if (third)
            line->addWidget(third);
        grid->addLayout(line);
    };
    c.lblDscFont = named<QLabel>(p, "lblDscFont");
    c.cboDscFont = named<QComboBox>(p, "cboDscFont");
    c.txtDscFontSize = named<QLineEdit>(p, "txtDscFontSize");
    c.lblDscTitleFont = named<QLabel>(p, "lblDscTitleFont");
    c.cboDscTitleFont = named<QComboBox>(p, "cboDscTitleFont");
    c.txtDscTitleFontSize = named<QLineEdit>(p, "txtDscTitleFontSize");
    c.lblSubDscFont = named<QLabel>(p, "lblSubDscFont");
    c.cboSubDscFont = named<QComboBox>(p, "cboSubDscFont");
    c.txtSubDscFontSize = named<QLineEdit>(p, "txtSubDscFontSize");
    c.lblDscBack = named<QLabel>(p, "lblDscBack");
    c.cboDscColor = named<QComboBox>(p, "cboDscColor");
    c.lblSubDscBack = named<QLabel>(p, "lblSubDscBack");
    c.cboSubDscColor = named<QComboBox>(p, "cboSubDscColor");
    c.chkDefault = named<QCheckBox>(p, "chkDefault");
    c.lblDefault = named<QLabel>(p, "lblDefault");
    c.cmdOk = named<QPushButton>(p, "cmdOk");
    c.cmdCancel = named<QPushButton>(p, "cmdCancel");
    for (QLineEdit *e : {c.txtDscFontSize, c.txtDscTitleFontSize, c.txtSubDscFontSize})
        e->setMaximumWidth(48);
    row(c.lblDscFont, c.cboDscFont, c.txtDscFontSize);
    row(c.lblDscTitleFont, c.cboDscTitleFont, c.txtDscTitleFontSize);
    row(c.lblSubDscFont, c.cboSubDscFont, c.txtSubDscFontSize);
    row(c.lblDscBack, c.cboDscColor);
    row(c.lblSubDscBack, c.cboSubDscColor);
    row(c.chkDefault, c.lblDefault);
    row(c.cmdOk, c.cmdCancel);
    grid->addStretch(1);
    return c;
}

void TfrmTree::createUtilityTab()
{
    m_side.TabSheetUtil = panel(m_side.myPageControl, "TabSheetUtil");
    auto *layout = new QVBoxLayout(m_side.TabSheetUtil);
    layout->setContentsMargins(0, 0, 0, 0);
    m_util = createUtilityControls(m_side.TabSheetUtil);
    layout->addWidget(m_util.PanelUtility);
}

void TfrmTree::layoutDefault()
{
    // Without a template: the side panel on the right (the reading direction starts
    // there), the page area filling the rest.
    const int sideWidth = qMin(320, width() / 3);
    // setGeometry works in plain coordinates and is not mirrored by the right-to-left direction,
    // so the right-hand place is worked out here. For a width of 600 the side panel is 600 / 3 =
    // 200 wide at x 400, Splitter3 is at 396, and the page area is 396 wide.
    m_side.PanelmyPageControl->setGeometry(width() - sideWidth, 0, sideWidth, height());
    m_page.Splitter3->setGeometry(m_side.PanelmyPageControl->x() - 1 - 3, 0, 3, height());
    // In a very narrow window the splitter's x turns negative and the width is held at 0. At a
    // width of 3 the side panel is 1 wide at x 2, which puts the splitter at -2.
    m_page.PanelMain->setGeometry(0, 0, qMax(0, m_page.Splitter3->x()), height());
    m_clock.TimerMedia->move(8, height() - m_clock.TimerMedia->height() - 8);
    // The clock and the page area are siblings that overlap here; without the raise the page area
    // could cover the clock.
    m_clock.TimerMedia->raise();
}

namespace {
// Thrown at the next step of the start-up once the program is told to end.
struct StartupTerminated
{
};
} // namespace

// Outside the start-up this is an ordinary close. During it the window cannot simply be closed,
// because FormPrepare is still on the stack, so the request is noted and whatever the start-up may
// be waiting for is ended. Nothing is thrown from here: this may be reached from an event handler,
// and an exception must not pass through Qt's event loop.
void TfrmTree::requestTermination()
{
    if (!m_inStartup) {
        close();
        return;
    }
    m_terminationRequested = true;
    // Clearing this and stopping the timer makes both halves of FormPrepare's logo wait false;
    // abortRunAndWait then ends a logo program that is still being waited for.
    LogoPlaying = false;
    if (TimerExeLogo)
        TimerExeLogo->stop();
    abortRunAndWait();
}

// Turns the flag into an exception on FormPrepare's own stack. It is called between steps, so a
// long step runs to its end before the request takes effect.
void TfrmTree::checkTermination() const
{
    if (m_terminationRequested)
        throw StartupTerminated{};
}

// Returns true only when the start-up ran through. A request to end and a failure both give false,
// but differ in what follows: the first closes in full through FormClose and shows no message, the
// second reports an error and leaves m_startupFailed set. The handlers go from the particular to
// the general, as the first one that matches is taken.
bool TfrmTree::FormCreate()
{
    // The mouse hook of the original is replaced by the web views' own context-menu
    // policy, so nothing is installed here.
    m_inStartup = true;
    // The guard clears the flag on each way out, the early return included. If it stayed set,
    // requestTermination would go on raising a flag that nobody polls any more and the window
    // would not close.
    auto leave = qScopeGuard([this] { m_inStartup = false; });
    try {
        FormPrepare();
        checkTermination();
    } catch (const StartupTerminated &) {
        // An orderly end: what is open is closed as at a normal close.
        m_terminated = true;
        if (m_startupWindows.FreeLogoWindows)
            m_startupWindows.FreeLogoWindows(*this);
        // FormClose stores the language and template held in m_state. That works because the first
        // termination check in FormPrepare sits in the LanguageItems step, after both were chosen.
        // A check placed earlier, with the user database already open, would store their initial
        // zeros.
        FormClose();
        return false;
    } catch (const StartupFailure &failure) {
        fail(failure.message, failure.detail);
    } catch (const db::DbError &error) {
        fail(startupErrorMessage(), error.message());
    } catch (const std::exception &error) {
        fail(startupErrorMessage(), QString::fromLocal8Bit(error.what()));
    }
    return !m_startupFailed;
}

// Marks the start-up as failed, which makes FormCreate return false, showEvent skip the library
// check and closeEvent skip the saving. The detail goes to the log only; the user sees the general
// message. The logo windows are taken away before the message box opens, so that they do not stand
// in front of it.
void TfrmTree::fail(const QString &message, const QString &detail)
{
    m_startupFailed = true;
    if (!detail.isEmpty())
        qWarning("start-up: %s", qPrintable(detail));
    if (m_startupWindows.FreeLogoWindows)
        m_startupWindows.FreeLogoWindows(*this);
    ui::showError(nullptr, message);
}

// Each part uses what the one before it produced: the arguments give the paths, the user database
// gives the serial code for the book password, the book database gives the language choice and the
// fonts, and the fonts are needed to read the application settings. The subsystem steps begin once
// all of this is in m_state. Failures leave as exceptions, which FormCreate turns into messages.
void TfrmTree::FormPrepare()
{
    // The palette to give back at the close, and pages at their own size.
    SavedPalette = QApplication::palette();
    m_state.setZoom(1, 1);

    // Paths from the command line, and the medium that voice.ini names.
    const ReaderArguments args = parseReaderArguments(m_arguments, m_currentDir);
    m_state.AppDir = args.AppDir;
    m_state.BookDbPath = args.BookDbPath;
    m_state.UserDbPath = args.UserDbPath;
    m_page.MemoTemp->clear();
    m_state.DataCdRoot = readDataCdRoot(m_state.AppDir);
    m_page.MemoTemp->setPlainText(m_state.DataCdRoot);
    m_state.Files = DataFileResolver(m_state.AppDir, m_state.DataCdRoot);
    // A file the user saves (a note, a proof) never goes into the library being read.
    files::setProtectedOutputFolders({m_state.AppDir, m_state.Files.dataCdFolder()});
    if (args.languageInvalid)
        throw StartupFailure{startupErrorMessage(),
                             QStringLiteral("language argument is not a number")};

    // User database and the book database's password.
    // Access databases are read by a helper process whose progress the loading window
    // shows; an Access user database is converted to SQLite once, as the reader writes
    // only SQLite.
    const db::access::ImportHelperOptions importOptions = bookImportOptions();
    // A total of -1 tells the progress window to close. bookImportOptions raises reported totals
    // to at least 1, so a progress report cannot be taken for this signal. The callback is run
    // from scope guards, so the window also goes away when a conversion throws.
    auto importFinished = [this] {
        if (m_startupWindows.ShowImportProgress)
            m_startupWindows.ShowImportProgress(*this, 0, -1);
    };
    {
        const auto closeProgress = qScopeGuard(importFinished);
        // The path is replaced by the one that comes back, since a converted database is a
        // different file from the one named on the command line; the open below must use the new
        // path.
        m_state.UserDbPath =
            db::access::prepareUserDatabase(m_state.UserDbPath, importOptions).path;
    }
    m_state.ADOConnectionUser = db::openUserDatabase(m_state.UserDbPath);
    const UserSetting stored = readUserSetting(m_state.ADOConnectionUser);
    const QString password = BookDbPassword(stored.SerialCod, passwordShift());
    // Kept because reloadChangedLibrary opens the book database again later, when the setting read
    // here is no longer at hand.
    m_bookPassword = password;

    // The tree's hint window.
    m_side.TreeHint = new QLabel(m_side.MainTree, Qt::ToolTip);
    m_side.TreeHint->setObjectName(QStringLiteral("TreeHint"));
    m_side.TreeHint->setLayoutDirection(Qt::RightToLeft);
    m_side.TreeHint->setAutoFillBackground(true);
    QPalette hintPalette = m_side.TreeHint->palette();
    hintPalette.setColor(QPalette::Window, QColor(255, 251, 240)); // cream
    m_side.TreeHint->setPalette(hintPalette);
    m_side.TreeHint->setFrameShape(QFrame::Box);
    m_side.TreeHint->hide();

    // The book database. An Access book database is read through its SQLite mirror, built the first
    // time. A mirror is taken on its cheap stamp here; the whole file is checked once the window
    // is up (showEvent), so that a large book does not hold the window back.
    {
        const auto closeProgress = qScopeGuard(importFinished);
        db::access::JetMirrorImporter importer(
            importOptions, db::access::MirrorCache(QStringLiteral("access")),
            db::access::MirrorCache(QStringLiteral("indexed")), db::access::SourceCheck::Stamp);
        m_state.ADOConnection1 = db::openBookDatabase(m_state.BookDbPath, password, &importer);
    }

    // Language and template.
    const LanguageChoice choice =
        chooseLanguageAndTemplate(m_state.ADOConnection1, stored, args.language);
    m_state.DefaultLangCod = choice.DefaultLangCod;
    m_state.ActiveInterfaceCod = choice.ActiveInterfaceCod;

    // The font table and the three font boxes of the reading preferences.
    try {
        m_state.Fonts = FillFontArrayFromDataBase(m_state.ADOConnection1);
    } catch (const db::DbError &error) {
        // The database error is rethrown with a message that names the fonts; left alone, it would
        // reach FormCreate's DbError handler and show the general start-up message. The settings
        // below are treated the same way.
        throw StartupFailure{fontsReadErrorMessage(), error.message()};
    }
    m_util.cboDscFont->clear();
    m_util.cboSubDscFont->clear();
    m_util.cboDscTitleFont->clear();
    // Names label the boxes' items: cut to a label's length, so that sizing the boxes
    // never measures a name of megabytes.
    QStringList fontNames;
    fontNames.reserve(m_state.Fonts.untrimmedNames.size());
    for (const QString &name : m_state.Fonts.untrimmedNames)
        fontNames << text::labelText(name);
    // All three boxes get the same list in the same order, so an index means the same font in each
    // of them.
    m_util.cboDscFont->addItems(fontNames);
    m_util.cboSubDscFont->addItems(fontNames);
    m_util.cboDscTitleFont->addItems(fontNames);

    // The application settings.
    try {
        m_state.AppRec = SetinitAppRecord(m_state.ADOConnection1, m_state.Fonts);
    } catch (const db::DbError &error) {
        throw StartupFailure{appReadErrorMessage(), error.message()};
    }
    // Without a settings row the record holds no real colour, and decoding its default would
    // recolour the buttons of the whole application.
    if (m_state.AppRec.loaded) {
        // The button face of this application only; the desktop's colours stay.
        QPalette p = QApplication::palette();
        p.setColor(QPalette::Button, text::decodeStoredColor(m_state.AppRec.BtnFaceColor));
        QApplication::setPalette(p);
    }

    // Logo movie or program, else the loading window.
    LogoPlaying = false;
    const QString logo = m_state.AppRec.LogoFile.trimmed();
    if (!logo.isEmpty()) {
        // The last three letters decide, whatever their case: "intro.swf" gives SWF and is a
        // movie, "Intro.Exe" gives EXE and is a program. A name with another ending matches
        // neither branch, and then no logo is shown and no loading window either, as that belongs
        // to the case of an empty name.
        const QString ending = logo.right(3).toUpper();
        if (ending == QLatin1String("SWF")) {
            m_state.MediaPath = m_state.Files.FileExistsOnData(logo);
            // A movie that cannot be found or shown must not hold up the start-up.
            LogoPlaying = !m_state.MediaPath.isEmpty() && m_startupWindows.ShowLogoMovie &&
                          m_startupWindows.ShowLogoMovie(*this, m_state.MediaPath);
        } else if (ending == QLatin1String("EXE")) {
            m_state.MediaPath = m_state.Files.ProgramExistsOnData(logo);
            ExeLogoPath = m_state.MediaPath;
            // The program is not run here. The timer starts it the next time events are handled,
            // so the rest of the start-up is not held up at this point. When it was not found the
            // timer stays idle and the logo wait further down ends at once.
            if (!ExeLogoPath.isEmpty())
                TimerExeLogo->start();
        }
    } else if (m_startupWindows.ShowLoadingWindow) {
        m_startupWindows.ShowLoadingWindow(*this);
    }

    // Interface texts, then the template.
    runStartupStep(StartupStep::LanguageItems);
    runStartupStep(StartupStep::Template);

    // Tab position: 0 bottom, 1 right, 2 left, 3 top.
    static const QTabWidget::TabPosition positions[4] = {QTabWidget::South, QTabWidget::East,
                                                         QTabWidget::West, QTabWidget::North};
    // The value comes from the library, so it is checked before it indexes the array: 3 puts the
    // tabs on top, while 4 or -1 falls back to the bottom.
    m_side.myPageControl->setTabPosition(m_state.AppRec.TabPos >= 0 && m_state.AppRec.TabPos < 4
                                             ? positions[m_state.AppRec.TabPos]
                                             : QTabWidget::South);

    // A library without footnotes hides their pane.
    if (m_state.AppRec.SubDscHide == 1)
        m_page.PanelSubDsc->hide();

    // Side panel colours; search option panels the library switches off.
    SetColorPageControl();
    for (int i = 0; i < 5; ++i) {
        if (m_state.AppRec.PanelSrchShow[std::size_t(i)] == 0) {
            // Only the body goes; its title panel stays in the list. The fixed height of 0 keeps
            // the section closed even if something calls show() on it later. A record whose values
            // are all zero hides all five bodies.
            m_search.PanelSrch[i]->hide();
            m_search.PanelSrch[i]->setFixedHeight(0);
        }
    }

    // Frame and size.
    if (m_state.AppRec.FormBorder != 1)
        setWindowFlag(Qt::FramelessWindowHint, true);
    // The window takes the screen's size before it is shown, so the MaximisedLayout step can
    // already work with the large geometry, although the resize event has not come yet. With no
    // screen the earlier size stays. Window flags are also changed in this part because changing
    // them on a visible window hides it.
    if (m_state.AppRec.FormMaximize == 1) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->geometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        runStartupStep(StartupStep::MaximisedLayout);
    }

    // Borders.
    if (m_state.AppRec.FormAlwaysOnTop == 1)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // One setting may cover several widgets: PanelLeftBorder applies to three panels, and
    // RichDscBorder to the book details as well as the text.
    setSingleBorder(m_page.PanelMain, m_state.AppRec.PanelMainBorder == 1);
    for (QWidget *w : {m_page.PanelLeftFree, m_page.PanelLeft, m_page.PanelBook})
        setSingleBorder(w, m_state.AppRec.PanelLeftBorder == 1);
    setSingleBorder(m_page.RichDsc, m_state.AppRec.RichDscBorder == 1);
    setSingleBorder(m_page.RichBook, m_state.AppRec.RichDscBorder == 1);
    setSingleBorder(m_page.RichSubDsc, m_state.AppRec.RichSubDscBorder == 1);
    setSingleBorder(m_side.MainTree, m_state.AppRec.TreeBorder == 1);
    update();

    // Keyboard layouts belong to the user's input method on this platform.

    // The side panel opens on the tree; the history starts empty with the tree built
    // below.
    m_side.myPageControl->setCurrentIndex(0);
    runStartupStep(StartupStep::SidePanelReset);

    // Tree icons, search groups and the template's one-time layout.
    runStartupStep(StartupStep::TreeIcons);
    runStartupStep(StartupStep::SearchGroups);
    runStartupStep(StartupStep::TemplateLayout);

    // Both trees read right to left.
    m_side.MainTree->setLayoutDirection(Qt::RightToLeft);

    // The content tree, the index when the library asks for it first, the home page.
    runStartupStep(StartupStep::ContentTree);
    if (m_state.AppRec.LoadNamayeFirst == 1)
        runStartupStep(StartupStep::SubjectIndex);
    if (m_state.AppRec.HomeTreeCod != 0)
        runStartupStep(StartupStep::HomePage);

    // The splitter stands at the side panel's edge.
    m_page.Splitter3->setGeometry(m_side.PanelmyPageControl->x() - 1, m_page.Splitter3->y(), 3,
                                  m_page.Splitter3->height());

    // The logo holds the window back until it is done. A logo program whose timer
    // has not fired yet counts as playing: a small library can reach this point within
    // the timer's 100 ms, and the window must still wait for the program.
    events::processEventsWhile(
        [this] { return (LogoPlaying || TimerExeLogo->isActive()) && !m_terminationRequested; });
    // The wait above also ends when termination is requested, and this check tells the two cases
    // apart: it throws before the narration is started in a reader that is about to close.
    checkTermination();
    if (m_startupWindows.FreeLogoWindows)
        m_startupWindows.FreeLogoWindows(*this);

    // The background narration.
    runStartupStep(StartupStep::BackgroundNarration);
}

// Makes the options for the helper that reads Access files; they serve the user database as well
// as the book. The callback captures this window, so the options must not outlive it. A total of 0
// or less is reported as 1, which keeps it apart from the closing signal of -1 and from a division
// by zero.
db::access::ImportHelperOptions TfrmTree::bookImportOptions()
{
    db::access::ImportHelperOptions options;
    options.progress = [this](qint64 done, qint64 total) {
        if (m_startupWindows.ShowImportProgress)
            m_startupWindows.ShowImportProgress(*this, done, qMax<qint64>(total, 1));
    };
    return options;
}

// Starts the check of the whole book file once the window is up. Show events can come again, after
// the window was hidden for instance, so m_libraryChecked lets only the first one through. The
// flag is set after the other tests, so a show that comes before the database is open does not use
// up the one check.
void TfrmTree::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_libraryChecked || m_startupFailed || !m_state.ADOConnection1.isOpen())
        return;
    m_libraryChecked = true;
    m_libraryCheck = new LibraryCheck(this);
    connect(m_libraryCheck, &LibraryCheck::changed, this, &TfrmTree::reloadChangedLibrary);
    // The check is a child of this window and would be deleted only after the window's own members
    // are gone; stopping it on this signal ends its work while they still exist.
    connect(this, &TfrmTree::destroying, m_libraryCheck, &LibraryCheck::stop);
    m_libraryCheck->start(m_state.BookDbPath, m_state.ADOConnection1.path());
}

// Runs when the check finds that the book file differs from what was opened, and swaps in a newly
// opened connection. Only the connection is replaced here; what was read from the old one is for
// the listeners of libraryReloaded to refresh.
void TfrmTree::reloadChangedLibrary(const QByteArray &digest)
{
    // The signal can still arrive after the close has begun, and opening the book now would undo
    // the closing done in FormClose.
    if (m_state.ClosingFlag)
        return;
    try {
        const auto closeProgress = qScopeGuard([this] {
            if (m_startupWindows.ShowImportProgress)
                m_startupWindows.ShowImportProgress(*this, 0, -1);
        });
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // This guard and the one above both end with the try block, on success as well as on an
        // exception, so the cursor is normal and the progress window gone before either message
        // box appears.
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        db::access::JetMirrorImporter importer(
            bookImportOptions(), db::access::MirrorCache(QStringLiteral("access")),
            db::access::MirrorCache(QStringLiteral("indexed")), db::access::SourceCheck::Stamp);
        importer.setSourceDigest(digest);
        // The assignment happens only once the new database has opened. If opening throws, the old
        // connection is untouched, which is what lets the handler below carry on with it.
        m_state.ADOConnection1 =
            db::openBookDatabase(m_state.BookDbPath, m_bookPassword, &importer);
    } catch (const db::DbError &error) {
        // The new edition cannot be read: the reader goes on with what it has.
        ui::showError(this,
                      libraryChangedUnreadableMessage() + QLatin1Char('\n') + error.message());
        return;
    }
    // Sent before the notice because the notice says that the page has been read again; directly
    // connected listeners have finished by the time it shows.
    Q_EMIT m_state.libraryReloaded();
    ui::showNotice(this, libraryChangedTitle(), libraryChangedMessage());
}

// Applies the library's colours to the side panel in three layers: the general background, the
// option controls with their panels, and the title bars and grid headers. Text colours follow. New
// controls on these tabs have to be added to the matching lists, or they keep the default colours.
void TfrmTree::SetColorPageControl()
{
    const std::int64_t back = m_state.AppRec.BackSrchColor;
    for (QWidget *w :
         {m_index.PanelIndexTop, m_index.PanelIndexBottom, m_side.Panel1, m_user.PanelFavorite,
          m_user.PanelFavoriteBottom, m_user.PanelFish, m_user.PanelFishBottom,
          m_user.PanelYaddasht, m_user.PanelYaddashtBottom, m_util.PanelUtility,
          m_search.PanelTopSearch, static_cast<QWidget *>(m_search.PanelForScroll)})
        setBackground(w, back);
    // The widget inside the scroll area covers it, so it needs the same colour; it has no member
    // of its own and is reached through widget().
    if (m_search.PanelForScroll->widget())
        setBackground(m_search.PanelForScroll->widget(), back);

    QList<QWidget *> option = {
        m_search.chkSrchNamaye, m_search.chkSrchDsc, m_search.chkSrchSubDsc,  m_search.optSrchRishe,
        m_search.optSrchPish,   m_search.optSrchPas, m_search.optSrchDaghigh, m_search.chkSrchColor,
        m_search.chkCategory,   m_search.chkDomain,  m_search.PanelSubDomain};
    for (QWidget *p : m_search.PanelSrch)
        option << p;
    for (QWidget *w : option)
        setBackground(w, m_state.AppRec.PanelSrchColor);

    for (QWidget *w : m_search.PanelSrchTitle)
        setBackground(w, m_state.AppRec.HeadPanelSrchColor);
    for (QTableView *grid : {m_user.GridFavorite, m_user.GridFish, m_user.GridYaddasht}) {
        QPalette p = grid->horizontalHeader()->palette();
        // Both roles get the same colour, so the result does not depend on which of them the style
        // uses to draw the header.
        p.setColor(QPalette::Button, text::decodeStoredColor(m_state.AppRec.HeadPanelSrchColor));
        p.setColor(QPalette::Window, text::decodeStoredColor(m_state.AppRec.HeadPanelSrchColor));
        grid->horizontalHeader()->setPalette(p);
    }

    QList<QWidget *> texts = {
        m_index.lblBegin,          m_search.lblSrchOnvan,         m_index.cmdNamayeNext,
        m_index.cmdNamayeSrchPrev, m_user.cmdInsFavoriteTabsheet, m_user.cmdDeleteFavorite,
        m_user.cmdInsFishTabsheet, m_user.cmdDeleteFish,          m_user.cmdInsYaddashtTabsheet,
        m_user.cmdDeleteYaddasht,  m_search.lblcolorOnvan,        m_search.chkSrchNamaye,
        m_search.chkSrchDsc,       m_search.chkSrchSubDsc,        m_search.optSrchRishe,
        m_search.optSrchPish,      m_search.optSrchPas,           m_search.optSrchDaghigh,
        m_search.chkSrchColor,     m_search.chkCategory,          m_search.chkDomain,
        m_util.lblDscFont,         m_util.lblDscTitleFont,        m_util.lblSubDscFont,
        m_util.lblDscBack,         m_util.lblSubDscBack,          m_search.lblGroup,
        m_util.lblDefault};
    for (QLabel *l : m_search.lblPanelSrch)
        texts << l;
    for (QWidget *w : texts)
        setTextColor(w, m_state.AppRec.PanelSrchFontColor);
}

// Runs the logo program and holds the start-up's final wait until it ends. LogoPlaying takes over
// from the active timer as the sign that the logo is still on, so it is set before the timer stops
// and cleared last.
void TfrmTree::TimerExeLogoTimer()
{
    LogoPlaying = true;
    // RunAndWait keeps handling events, so a timer left running would fire again after 100 ms and
    // start the program a second time.
    TimerExeLogo->stop();
    // The result is not used: a program that cannot be started counts as one that has ended, and
    // the start-up goes on.
    RunAndWait(ExeLogoPath);
    if (m_startupWindows.ShowLoadingWindow && !m_terminationRequested)
        m_startupWindows.ShowLoadingWindow(*this);
    LogoPlaying = false;
}

// Takes the commands a logo movie sends. " quit " and "Exit" both end it, as spaces and case are
// ignored; other commands have no effect. Clearing LogoPlaying is what releases the wait in
// FormPrepare.
void TfrmTree::LogoFSCommand(const QString &command)
{
    const QString word = command.trimmed().toUpper();
    if (word == QLatin1String("QUIT") || word == QLatin1String("EXIT")) {
        LogoPlaying = false;
        if (m_startupWindows.ShowLoadingWindow)
            m_startupWindows.ShowLoadingWindow(*this);
    }
}

// The order of registration is the order in which subsystems are called in each step. Only the
// pointer is kept and it is used without a test, so it must not be null and the object has to live
// until the last close step. One added after FormCreate gets no start-up steps.
void TfrmTree::addSubsystem(ReaderSubsystem *subsystem)
{
    m_subsystems.push_back(subsystem);
}

// Gives one step to the subsystems in turn. The check is repeated after each of them because a
// subsystem may handle events during its work and a request to end can arrive then; the ones after
// it do not get the step.
void TfrmTree::runStartupStep(StartupStep step)
{
    checkTermination();
    for (ReaderSubsystem *s : m_subsystems) {
        s->startupStep(step);
        checkTermination();
    }
}

// Has no termination check, unlike the start-up: once closing, the step goes to all subsystems, in
// the order they were registered and not in reverse.
void TfrmTree::runCloseStep(CloseStep step)
{
    for (ReaderSubsystem *s : m_subsystems)
        s->closeStep(step);
}

void TfrmTree::FormActivate()
{
    m_page.imgPerformance->show();
    m_page.imgPerformance->hide();
}

void TfrmTree::FormResize()
{
    if (m_state.ClosingFlag)
        return;
    bool laidOut = false;
    // The call stands on the left of || on purpose. Written the other way round, a true laidOut
    // would short-circuit and the subsystems after the first one that laid the window out would
    // not hear of the resize.
    for (ReaderSubsystem *s : m_subsystems)
        laidOut = s->resized() || laidOut;
    if (!laidOut)
        layoutDefault();
    // The movie is looked up by name at each resize because this window keeps no pointer to it,
    // and it may not be there. It is centred vertically and keeps its x: 100 high in a parent of
    // 700 gives y 300; a movie 800 high gives -50, cut equally above and below.
    if (QWidget *movie =
            m_side.PanelmyPageControl->findChild<QWidget *>(QStringLiteral("myFlashPageControl"))) {
        QWidget *parent = movie->parentWidget();
        movie->move(movie->x(), (parent->height() - movie->height()) / 2);
    }
}

// Can be reached from closeEvent and from a start-up that was ended, and m_closeDone makes later
// calls do nothing. The order matters: the page's movie stops, the setting is written while the
// user database is open, the players let go of their files, the databases close, and the template
// goes last.
void TfrmTree::FormClose()
{
    if (m_closeDone)
        return;
    m_closeDone = true;
    // Set before anything else is taken down, so that a resize or a library reload arriving from
    // here on returns at once.
    m_state.ClosingFlag = true;
    // The page panes let go of their documents first: a large page laid out in idle
    // steps must not be laid out again by whatever the close changes on the window.
    for (QTextEdit *pane :
         {m_page.RichDsc, m_page.RichSubDsc, m_page.RichBook, m_page.myRichEditFile})
        if (pane)
            pane->clear();
    // Keyboard layouts are the user's own here; the application palette returns.
    QApplication::setPalette(SavedPalette);
    runCloseStep(CloseStep::StopPageMovie);
    if (m_state.ADOConnectionUser.isOpen()) {
        try {
            writeUserSetting(m_state.ADOConnectionUser, m_state.ActiveInterfaceCod,
                             m_state.DefaultLangCod);
        } catch (const db::DbError &error) {
            // The close goes on; the previous setting stays intact in the file. The user
            // hears it once (the close runs once).
            qWarning("could not store the language and template: %s", qPrintable(error.message()));
            ui::showError(this, settingNotSavedMessage());
        }
    }
    runCloseStep(CloseStep::ClosePlayers);
    // Subsystems can still read both databases in the two close steps before this point, but not
    // in FreeTemplate after it.
    m_state.ADOConnection1.close();
    m_state.ADOConnectionUser.close();
    runCloseStep(CloseStep::FreeTemplate);
    Q_EMIT closed();
}

void TfrmTree::FormDestroy()
{
    // No hook to remove: see FormCreate.
}

void TfrmTree::closeEvent(QCloseEvent *event)
{
    // After a failed start-up the language and template in m_state may not have been chosen yet,
    // so nothing is stored and closed() is not sent. The window closes in either case.
    if (!m_startupFailed)
        FormClose();
    event->accept();
}

void TfrmTree::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmTree::changeEvent(QEvent *event)
{
    // Qt sends this event both when the window gains and when it loses activation; the second test
    // lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(event);
}

} // namespace vd::reader
