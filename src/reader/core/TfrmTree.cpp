#include "reader/core/TfrmTree.h"

#include "platform/text/DisplayText.h"

#include "controls/clock/TLumoCTimer.h"
#include "controls/clock/TimerMedia.h"
#include "controls/tree/TLumoTreeView.h"
#include "controls/volume/TVolumeControl.h"
#include "controls/volume/VolumeControl1.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/access/AccessLibrary.h"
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
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace vd::reader {

namespace {

template <typename W, typename... Args> W *named(QWidget *parent, const char *name, Args &&...args)
{
    auto *w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QWidget *panel(QWidget *parent, const char *name)
{
    auto *w = named<QWidget>(parent, name);
    w->setAutoFillBackground(true);
    return w;
}

QTextEdit *richPane(QWidget *parent, const char *name)
{
    auto *edit = named<QTextEdit>(parent, name);
    edit->setReadOnly(true);
    edit->setLayoutDirection(Qt::RightToLeft);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setUndoRedoEnabled(false);
    return edit;
}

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

void setSingleBorder(QWidget *w, bool on)
{
    if (auto *frame = qobject_cast<QFrame *>(w)) {
        frame->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
        frame->setLineWidth(1);
    } else if (w) {
        w->setStyleSheet(
            on ? QStringLiteral("#%1 { border: 1px solid palette(dark); }").arg(w->objectName())
               : QString());
    }
}

// Pumps pending events at a bounded rate while `condition` holds.
void waitWhile(const std::function<bool()> &condition)
{
    while (condition() && !QCoreApplication::closingDown()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
        if (condition())
            QThread::msleep(5);
    }
}

} // namespace

TfrmTree::TfrmTree(QStringList arguments, QString currentDir, ReaderSubsystems subsystems,
                   QWidget *parent)
    : QWidget(parent), m_arguments(std::move(arguments)), m_currentDir(std::move(currentDir)),
      m_subsystems(std::move(subsystems))
{
    setObjectName(QStringLiteral("frmTree"));
    setLayoutDirection(Qt::RightToLeft);
    createControls();
}

TfrmTree::~TfrmTree()
{
    Q_EMIT destroying();
    FormDestroy();
}

void TfrmTree::createControls()
{
    // Page area. Its geometry comes from the template; until then it fills the window
    // beside the side panel.
    PanelMain = panel(this, "PanelMain");
    auto *mainLayout = new QVBoxLayout(PanelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    PanelLeft = panel(PanelMain, "PanelLeft");
    auto *leftLayout = new QVBoxLayout(PanelLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = named<QSplitter>(PanelLeft, "Splitter2", Qt::Vertical);
    RichDsc = richPane(Splitter2, "RichDsc");
    PanelSubDsc = panel(Splitter2, "PanelSubDsc");
    auto *subLayout = new QVBoxLayout(PanelSubDsc);
    subLayout->setContentsMargins(0, 0, 0, 0);
    RichSubDsc = richPane(PanelSubDsc, "RichSubDsc");
    subLayout->addWidget(RichSubDsc);
    Splitter2->addWidget(RichDsc);
    Splitter2->addWidget(PanelSubDsc);
    Splitter2->setStretchFactor(0, 4);
    Splitter2->setStretchFactor(1, 1);
    leftLayout->addWidget(Splitter2);

    PanelLeftFree = panel(PanelMain, "PanelLeftFree");
    PanelBook = panel(PanelMain, "PanelBook");
    auto *bookLayout = new QVBoxLayout(PanelBook);
    bookLayout->setContentsMargins(0, 0, 0, 0);
    RichBook = richPane(PanelBook, "RichBook");
    bookLayout->addWidget(RichBook);
    PanelPictureViewer = panel(PanelMain, "PanelPictureViewer");
    PanelmyWebBrowser = panel(PanelMain, "PanelmyWebBrowser");
    PanelMediaPlayer = panel(PanelMain, "PanelMediaPlayer");
    myRichEditFile = richPane(PanelMain, "myRichEditFile");
    for (QWidget *w : {PanelLeft, PanelLeftFree, PanelBook, PanelPictureViewer, PanelmyWebBrowser,
                       PanelMediaPlayer, static_cast<QWidget *>(myRichEditFile)})
        mainLayout->addWidget(w);
    for (QWidget *w : {PanelBook, PanelPictureViewer, PanelmyWebBrowser, PanelMediaPlayer,
                       static_cast<QWidget *>(myRichEditFile), PanelLeft})
        w->hide();

    Splitter3 = named<QFrame>(this, "Splitter3");
    Splitter3->setFrameShape(QFrame::VLine);
    Splitter3->setCursor(Qt::SizeHorCursor);

    createSidePanel();

    PopupMenuUser = new QMenu(this);
    PopupMenuUser->setObjectName(QStringLiteral("PopupMenuUser"));
    auto action = [this](const char *name) {
        QAction *a = PopupMenuUser->addAction(QString());
        a->setObjectName(QLatin1String(name));
        return a;
    };
    cmdInsFavorite = action("cmdInsFavorite");
    cmdInsFish = action("cmdInsFish");
    cmdInsYaddasht = action("cmdInsYaddasht");
    chkYaddashtOn = action("chkYaddashtOn");
    chkYaddashtOn->setCheckable(true);
    cmdshajare = action("cmdshajare");

    MemoTemp = named<QPlainTextEdit>(this, "MemoTemp");
    MemoTemp->hide();
    imgPerformance = named<QLabel>(this, "imgPerformance");
    imgPerformance->hide();

    TimerExeLogo = new QTimer(this);
    TimerExeLogo->setObjectName(QStringLiteral("TimerExeLogo"));
    TimerExeLogo->setInterval(100);
    connect(TimerExeLogo, &QTimer::timeout, this, &TfrmTree::TimerExeLogoTimer);

    // The clock and the volume are placed by the template; until then the clock sits in
    // the page area's corner.
    TimerMedia = new controls::TLumoCTimer(this);
    TimerMedia->setObjectName(QStringLiteral("TimerMedia"));
    controls::configureTimerMedia(TimerMedia);
    VolumeControl1 = new controls::TVolumeControl(this);
    VolumeControl1->setObjectName(QStringLiteral("VolumeControl1"));
    controls::configureVolumeControl1(VolumeControl1);

    resize(1024, 700);
    layoutDefault();
}

void TfrmTree::createSidePanel()
{
    PanelmyPageControl = panel(this, "PanelmyPageControl");
    auto *sideLayout = new QHBoxLayout(PanelmyPageControl);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    imgMyPageControl = named<QLabel>(PanelmyPageControl, "imgMyPageControl");
    imgMyPageControl->hide();
    myPageControl = named<QTabWidget>(PanelmyPageControl, "myPageControl");
    sideLayout->addWidget(myPageControl);
    sideLayout->addWidget(imgMyPageControl);

    // Tab order is part of the contract: 0 content, 1 index, 2 search, 3 favourites,
    // 4 excerpts, 5 notes, 6 utilities.
    TabSheetContent = panel(myPageControl, "TabSheetContent");
    auto *contentLayout = new QVBoxLayout(TabSheetContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    Panel1 = panel(TabSheetContent, "Panel1");
    MainTree = named<controls::TLumoTreeView>(TabSheetContent, "MainTree");
    MainTree->setHeaderHidden(true);
    MainTree->setUniformRowHeights(true);
    contentLayout->addWidget(MainTree);
    Panel1->hide();

    TabSheetIndex = panel(myPageControl, "TabSheetIndex");
    auto *indexLayout = new QVBoxLayout(TabSheetIndex);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    PanelIndexTop = panel(TabSheetIndex, "PanelIndexTop");
    auto *topLayout = new QVBoxLayout(PanelIndexTop);
    lblBegin = named<QLabel>(PanelIndexTop, "lblBegin");
    txtNamayeSearch = named<QLineEdit>(PanelIndexTop, "txtNamayeSearch");
    txtNamayeFullSrch = named<QLineEdit>(PanelIndexTop, "txtNamayeFullSrch");
    auto *buttons = new QHBoxLayout;
    cmdNamayeNext = named<QPushButton>(PanelIndexTop, "cmdNamayeNext");
    cmdNamayeSrchPrev = named<QPushButton>(PanelIndexTop, "cmdNamayeSrchPrev");
    buttons->addWidget(cmdNamayeSrchPrev);
    buttons->addWidget(cmdNamayeNext);
    for (QWidget *w : {static_cast<QWidget *>(lblBegin), static_cast<QWidget *>(txtNamayeSearch),
                       static_cast<QWidget *>(txtNamayeFullSrch)})
        topLayout->addWidget(w);
    topLayout->addLayout(buttons);
    ListNamaye = named<QListWidget>(TabSheetIndex, "ListNamaye");
    ListNamaye->setUniformItemSizes(true);
    PanelIndexBottom = panel(TabSheetIndex, "PanelIndexBottom");
    auto *bottomLayout = new QHBoxLayout(PanelIndexBottom);
    lblCountNamaye = named<QLabel>(PanelIndexBottom, "lblCountNamaye");
    bottomLayout->addWidget(lblCountNamaye);
    indexLayout->addWidget(PanelIndexTop);
    indexLayout->addWidget(ListNamaye, 1);
    indexLayout->addWidget(PanelIndexBottom);

    createSearchTab();
    createUserTabs();
    createUtilityTab();

    myPageControl->addTab(TabSheetContent, QString());
    myPageControl->addTab(TabSheetIndex, QString());
    myPageControl->addTab(TabSheetSearch, QString());
    myPageControl->addTab(TabSheetFavorite, QString());
    myPageControl->addTab(TabSheetFish, QString());
    myPageControl->addTab(TabSheetYaddasht, QString());
    myPageControl->addTab(TabSheetUtil, QStringLiteral("امکانات"));
}

void TfrmTree::createSearchTab()
{
    TabSheetSearch = panel(myPageControl, "TabSheetSearch");
    auto *layout = new QVBoxLayout(TabSheetSearch);
    layout->setContentsMargins(0, 0, 0, 0);
    PanelTopSearch = panel(TabSheetSearch, "PanelTopSearch");
    auto *top = new QHBoxLayout(PanelTopSearch);
    txtSearch = named<QLineEdit>(PanelTopSearch, "txtSearch");
    imgSearch = named<QLabel>(PanelTopSearch, "imgSearch");
    top->addWidget(txtSearch, 1);
    top->addWidget(imgSearch);
    lblSrchOnvan = named<QLabel>(PanelTopSearch, "lblSrchOnvan");
    top->addWidget(lblSrchOnvan);
    layout->addWidget(PanelTopSearch);

    PanelForScroll = named<QScrollArea>(TabSheetSearch, "PanelForScroll");
    PanelForScroll->setWidgetResizable(true);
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
    QVBoxLayout *bodies[5] = {};
    for (int i = 0; i < 5; ++i) {
        PanelSrchTitle[i] = panel(holder, titleNames[i]);
        auto *titleLayout = new QHBoxLayout(PanelSrchTitle[i]);
        titleLayout->setContentsMargins(4, 2, 4, 2);
        lblPanelSrch[i] = named<QLabel>(PanelSrchTitle[i], labelNames[i]);
        imgPanelSrch[i] = named<QLabel>(PanelSrchTitle[i], imageNames[i]);
        titleLayout->addWidget(lblPanelSrch[i], 1);
        titleLayout->addWidget(imgPanelSrch[i]);
        PanelSrch[i] = panel(holder, panelNames[i]);
        bodies[i] = new QVBoxLayout(PanelSrch[i]);
        holderLayout->addWidget(PanelSrchTitle[i]);
        holderLayout->addWidget(PanelSrch[i]);
    }
    holderLayout->addStretch(1);
    chkSrchNamaye = named<QCheckBox>(PanelSrch[0], "chkSrchNamaye");
    chkSrchDsc = named<QCheckBox>(PanelSrch[0], "chkSrchDsc");
    chkSrchSubDsc = named<QCheckBox>(PanelSrch[0], "chkSrchSubDsc");
    for (QWidget *w : {chkSrchNamaye, chkSrchDsc, chkSrchSubDsc})
        bodies[0]->addWidget(w);
    optSrchRishe = named<QRadioButton>(PanelSrch[1], "optSrchRishe");
    optSrchPish = named<QRadioButton>(PanelSrch[1], "optSrchPish");
    optSrchPas = named<QRadioButton>(PanelSrch[1], "optSrchPas");
    optSrchDaghigh = named<QRadioButton>(PanelSrch[1], "optSrchDaghigh");
    for (QWidget *w : {optSrchRishe, optSrchPish, optSrchPas, optSrchDaghigh})
        bodies[1]->addWidget(w);
    chkSrchColor = named<QCheckBox>(PanelSrch[2], "chkSrchColor");
    lblcolorOnvan = named<QLabel>(PanelSrch[2], "lblcolorOnvan");
    cboColorDaghigh = named<QComboBox>(PanelSrch[2], "cboColorDaghigh");
    for (QWidget *w : {static_cast<QWidget *>(chkSrchColor), static_cast<QWidget *>(lblcolorOnvan),
                       static_cast<QWidget *>(cboColorDaghigh)})
        bodies[2]->addWidget(w);
    chkCategory = named<QCheckBox>(PanelSrch[3], "chkCategory");
    lblGroup = named<QLabel>(PanelSrch[3], "lblGroup");
    ListCategory = named<QListWidget>(PanelSrch[3], "ListCategory");
    for (QWidget *w : {static_cast<QWidget *>(chkCategory), static_cast<QWidget *>(lblGroup),
                       static_cast<QWidget *>(ListCategory)})
        bodies[3]->addWidget(w);
    chkDomain = named<QCheckBox>(PanelSrch[4], "chkDomain");
    PanelSubDomain = panel(PanelSrch[4], "PanelSubDomain");
    new QVBoxLayout(PanelSubDomain);
    bodies[4]->addWidget(chkDomain);
    bodies[4]->addWidget(PanelSubDomain);
    PanelForScroll->setWidget(holder);
    layout->addWidget(PanelForScroll, 1);
    lblTedad = named<QLabel>(TabSheetSearch, "lblTedad");
    layout->addWidget(lblTedad);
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
    const Tab tabs[] = {
        {&TabSheetFavorite, "TabSheetFavorite", &PanelFavorite, "PanelFavorite",
         &PanelFavoriteBottom, "PanelFavoriteBottom", &GridFavorite, "GridFavorite", 1,
         &cmdInsFavoriteTabsheet, "cmdInsFavoriteTabsheet", &cmdDeleteFavorite,
         "cmdDeleteFavorite"},
        {&TabSheetFish, "TabSheetFish", &PanelFish, "PanelFish", &PanelFishBottom,
         "PanelFishBottom", &GridFish, "GridFish", 2, &cmdInsFishTabsheet, "cmdInsFishTabsheet",
         &cmdDeleteFish, "cmdDeleteFish"},
        {&TabSheetYaddasht, "TabSheetYaddasht", &PanelYaddasht, "PanelYaddasht",
         &PanelYaddashtBottom, "PanelYaddashtBottom", &GridYaddasht, "GridYaddasht", 3,
         &cmdInsYaddashtTabsheet, "cmdInsYaddashtTabsheet", &cmdDeleteYaddasht,
         "cmdDeleteYaddasht"},
    };
    for (const Tab &t : tabs) {
        *t.sheet = panel(myPageControl, t.sheetName);
        auto *layout = new QVBoxLayout(*t.sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        *t.body = panel(*t.sheet, t.bodyName);
        auto *bodyLayout = new QVBoxLayout(*t.body);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        *t.grid = userGrid(*t.body, t.gridName, t.columns);
        bodyLayout->addWidget(*t.grid);
        *t.bottom = panel(*t.sheet, t.bottomName);
        auto *bottomLayout = new QHBoxLayout(*t.bottom);
        *t.insert = named<QPushButton>(*t.bottom, t.insertName);
        *t.remove = named<QPushButton>(*t.bottom, t.removeName);
        bottomLayout->addWidget(*t.insert);
        bottomLayout->addWidget(*t.remove);
        layout->addWidget(*t.body, 1);
        layout->addWidget(*t.bottom);
    }
}

void TfrmTree::createUtilityTab()
{
    TabSheetUtil = panel(myPageControl, "TabSheetUtil");
    auto *layout = new QVBoxLayout(TabSheetUtil);
    layout->setContentsMargins(0, 0, 0, 0);
    PanelUtility = panel(TabSheetUtil, "PanelUtility");
    auto *grid = new QVBoxLayout(PanelUtility);
    auto row = [&](QWidget *a, QWidget *b, QWidget *c = nullptr) {
        auto *line = new QHBoxLayout;
        line->addWidget(a);
        line->addWidget(b, 1);
        if (c)
            line->addWidget(c);
        grid->addLayout(line);
    };
    lblDscFont = named<QLabel>(PanelUtility, "lblDscFont");
    cboDscFont = named<QComboBox>(PanelUtility, "cboDscFont");
    txtDscFontSize = named<QLineEdit>(PanelUtility, "txtDscFontSize");
    lblDscTitleFont = named<QLabel>(PanelUtility, "lblDscTitleFont");
    cboDscTitleFont = named<QComboBox>(PanelUtility, "cboDscTitleFont");
    txtDscTitleFontSize = named<QLineEdit>(PanelUtility, "txtDscTitleFontSize");
    lblSubDscFont = named<QLabel>(PanelUtility, "lblSubDscFont");
    cboSubDscFont = named<QComboBox>(PanelUtility, "cboSubDscFont");
    txtSubDscFontSize = named<QLineEdit>(PanelUtility, "txtSubDscFontSize");
    lblDscBack = named<QLabel>(PanelUtility, "lblDscBack");
    cboDscColor = named<QComboBox>(PanelUtility, "cboDscColor");
    lblSubDscBack = named<QLabel>(PanelUtility, "lblSubDscBack");
    cboSubDscColor = named<QComboBox>(PanelUtility, "cboSubDscColor");
    chkDefault = named<QCheckBox>(PanelUtility, "chkDefault");
    lblDefault = named<QLabel>(PanelUtility, "lblDefault");
    cmdOk = named<QPushButton>(PanelUtility, "cmdOk");
    cmdCancel = named<QPushButton>(PanelUtility, "cmdCancel");
    for (QLineEdit *e : {txtDscFontSize, txtDscTitleFontSize, txtSubDscFontSize})
        e->setMaximumWidth(48);
    row(lblDscFont, cboDscFont, txtDscFontSize);
    row(lblDscTitleFont, cboDscTitleFont, txtDscTitleFontSize);
    row(lblSubDscFont, cboSubDscFont, txtSubDscFontSize);
    row(lblDscBack, cboDscColor);
    row(lblSubDscBack, cboSubDscColor);
    row(chkDefault, lblDefault);
    row(cmdOk, cmdCancel);
    grid->addStretch(1);
    layout->addWidget(PanelUtility);
}

void TfrmTree::layoutDefault()
{
    // Without a template: the side panel on the right (the reading direction starts
    // there), the page area filling the rest.
    const int sideWidth = qMin(320, width() / 3);
    PanelmyPageControl->setGeometry(width() - sideWidth, 0, sideWidth, height());
    Splitter3->setGeometry(PanelmyPageControl->x() - 1 - 3, 0, 3, height());
    PanelMain->setGeometry(0, 0, qMax(0, Splitter3->x()), height());
    TimerMedia->move(8, height() - TimerMedia->height() - 8);
    TimerMedia->raise();
}

namespace {
// Thrown at the next step of the start-up once the program is told to end.
struct StartupTerminated
{
};
} // namespace

void TfrmTree::requestTermination()
{
    if (!m_inStartup) {
        close();
        return;
    }
    m_terminationRequested = true;
    LogoPlaying = false;
    if (TimerExeLogo)
        TimerExeLogo->stop();
    abortRunAndWait();
}

void TfrmTree::checkTermination() const
{
    if (m_terminationRequested)
        throw StartupTerminated{};
}

bool TfrmTree::FormCreate()
{
    // The mouse hook of the original is replaced by the web views' own context-menu
    // policy, so nothing is installed here.
    m_inStartup = true;
    auto leave = qScopeGuard([this] { m_inStartup = false; });
    try {
        FormPrepare();
        checkTermination();
    } catch (const StartupTerminated &) {
        // An orderly end: what is open is closed as at a normal close.
        m_terminated = true;
        if (FreeLogoWindows)
            FreeLogoWindows(*this);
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

void TfrmTree::fail(const QString &message, const QString &detail)
{
    m_startupFailed = true;
    if (!detail.isEmpty())
        qWarning("start-up: %s", qPrintable(detail));
    if (FreeLogoWindows)
        FreeLogoWindows(*this);
    ui::showError(nullptr, message);
}

void TfrmTree::FormPrepare()
{
    auto run = [this](const std::function<void(TfrmTree &)> &step) {
        checkTermination();
        if (step)
            step(*this);
    };

    // The palette to give back at the close, and pages at their own size.
    SavedPalette = QApplication::palette();
    ZoomNumerator = ZoomDenominator = 1;

    // Paths from the command line, and the medium that voice.ini names.
    const ReaderArguments args = parseReaderArguments(m_arguments, m_currentDir);
    AppDir = args.AppDir;
    BookDbPath = args.BookDbPath;
    UserDbPath = args.UserDbPath;
    MemoTemp->clear();
    DataCdRoot = readDataCdRoot(AppDir);
    MemoTemp->setPlainText(DataCdRoot);
    Files = DataFileResolver(AppDir, DataCdRoot);
    if (args.languageInvalid)
        throw StartupFailure{startupErrorMessage(),
                             QStringLiteral("language argument is not a number")};

    // User database and the book database's password.
    // Access databases are read by a helper process whose progress the loading window
    // shows; an Access user database is converted to SQLite once, as the reader writes
    // only SQLite.
    db::access::ImportHelperOptions importOptions;
    importOptions.progress = [this](qint64 done, qint64 total) {
        if (ShowImportProgress)
            ShowImportProgress(*this, done, qMax<qint64>(total, 1));
    };
    auto importFinished = [this] {
        if (ShowImportProgress)
            ShowImportProgress(*this, 0, -1);
    };
    {
        const auto closeProgress = qScopeGuard(importFinished);
        UserDbPath = db::access::prepareUserDatabase(UserDbPath, importOptions).path;
    }
    ADOConnectionUser = db::openUserDatabase(UserDbPath);
    const UserSetting stored = readUserSetting(ADOConnectionUser);
    const QString password = BookDbPassword(stored.SerialCod, passwordShift());

    // The tree's hint window.
    TreeHint = new QLabel(MainTree, Qt::ToolTip);
    TreeHint->setObjectName(QStringLiteral("TreeHint"));
    TreeHint->setLayoutDirection(Qt::RightToLeft);
    TreeHint->setAutoFillBackground(true);
    QPalette hintPalette = TreeHint->palette();
    hintPalette.setColor(QPalette::Window, QColor(255, 251, 240)); // cream
    TreeHint->setPalette(hintPalette);
    TreeHint->setFrameShape(QFrame::Box);
    TreeHint->hide();

    // The book database. An Access book database is read through its SQLite mirror, built the first
    // time.
    {
        const auto closeProgress = qScopeGuard(importFinished);
        db::access::JetMirrorImporter importer(importOptions);
        ADOConnection1 = db::openBookDatabase(BookDbPath, password, &importer);
    }

    // Language and template.
    const LanguageChoice choice = chooseLanguageAndTemplate(ADOConnection1, stored, args.language);
    DefaultLangCod = choice.DefaultLangCod;
    ActiveInterfaceCod = choice.ActiveInterfaceCod;

    // The font table and the three font boxes of the reading preferences.
    try {
        Fonts = FillFontArrayFromDataBase(ADOConnection1);
    } catch (const db::DbError &error) {
        throw StartupFailure{fontsReadErrorMessage(), error.message()};
    }
    cboDscFont->clear();
    cboSubDscFont->clear();
    cboDscTitleFont->clear();
    // Names label the boxes' items: cut to a label's length, so that sizing the boxes
    // never measures a name of megabytes.
    QStringList fontNames;
    fontNames.reserve(Fonts.untrimmedNames.size());
    for (const QString &name : Fonts.untrimmedNames)
        fontNames << text::labelText(name);
    cboDscFont->addItems(fontNames);
    cboSubDscFont->addItems(fontNames);
    cboDscTitleFont->addItems(fontNames);

    // The application settings.
    try {
        AppRec = SetinitAppRecord(ADOConnection1, Fonts);
    } catch (const db::DbError &error) {
        throw StartupFailure{appReadErrorMessage(), error.message()};
    }
    if (AppRec.loaded) {
        // The button face of this application only; the desktop's colours stay.
        QPalette p = QApplication::palette();
        p.setColor(QPalette::Button, text::decodeStoredColor(AppRec.BtnFaceColor));
        QApplication::setPalette(p);
    }

    // Logo movie or program, else the loading window.
    LogoPlaying = false;
    const QString logo = AppRec.LogoFile.trimmed();
    if (!logo.isEmpty()) {
        const QString ending = logo.right(3).toUpper();
        if (ending == QLatin1String("SWF")) {
            MediaPath = Files.FileExistsOnData(logo);
            // A movie that cannot be found or shown must not hold up the start-up.
            LogoPlaying = !MediaPath.isEmpty() && ShowLogoMovie && ShowLogoMovie(*this, MediaPath);
        } else if (ending == QLatin1String("EXE")) {
            MediaPath = Files.ProgramExistsOnData(logo);
            ExeLogoPath = MediaPath;
            if (!ExeLogoPath.isEmpty())
                TimerExeLogo->start();
        }
    } else if (ShowLoadingWindow) {
        ShowLoadingWindow(*this);
    }

    // Interface texts, then the template.
    run(m_subsystems.LoadLanguageItems);
    run(m_subsystems.SetImages);

    // Tab position: 0 bottom, 1 right, 2 left, 3 top.
    static const QTabWidget::TabPosition positions[4] = {QTabWidget::South, QTabWidget::East,
                                                         QTabWidget::West, QTabWidget::North};
    myPageControl->setTabPosition(AppRec.TabPos >= 0 && AppRec.TabPos < 4 ? positions[AppRec.TabPos]
                                                                          : QTabWidget::South);

    // A library without footnotes hides their pane.
    if (AppRec.SubDscHide == 1)
        PanelSubDsc->hide();

    // Side panel colours; search option panels the library switches off.
    SetColorPageControl();
    for (int i = 0; i < 5; ++i) {
        if (AppRec.PanelSrchShow[std::size_t(i)] == 0) {
            PanelSrch[i]->hide();
            PanelSrch[i]->setFixedHeight(0);
        }
    }

    // Frame and size.
    if (AppRec.FormBorder != 1)
        setWindowFlag(Qt::FramelessWindowHint, true);
    if (AppRec.FormMaximize == 1) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->geometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        run(m_subsystems.PlaceMaximisedThumbs);
    }

    // Borders.
    if (AppRec.FormAlwaysOnTop == 1)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setSingleBorder(PanelMain, AppRec.PanelMainBorder == 1);
    for (QWidget *w : {PanelLeftFree, PanelLeft, PanelBook})
        setSingleBorder(w, AppRec.PanelLeftBorder == 1);
    setSingleBorder(RichDsc, AppRec.RichDscBorder == 1);
    setSingleBorder(RichBook, AppRec.RichDscBorder == 1);
    setSingleBorder(RichSubDsc, AppRec.RichSubDscBorder == 1);
    setSingleBorder(MainTree, AppRec.TreeBorder == 1);
    update();

    // Keyboard layouts belong to the user's input method on this platform.

    // The side panel opens on the tree; the history starts empty with the tree built
    // below.
    myPageControl->setCurrentIndex(0);
    run(m_subsystems.ResetIndexSearch);

    // Tree icons, search groups and the template's one-time layout.
    run(m_subsystems.SetinitImageListIconTree);
    run(m_subsystems.FillSrchGroupArray);
    run(m_subsystems.Setinit);

    // Both trees read right to left.
    MainTree->setLayoutDirection(Qt::RightToLeft);

    // The content tree, the index when the library asks for it first, the home page.
    run(m_subsystems.BuildContentTree);
    if (AppRec.LoadNamayeFirst == 1)
        run(m_subsystems.LoadIndex);
    if (AppRec.HomeTreeCod != 0)
        run(m_subsystems.ShowHomePage);

    // The splitter stands at the side panel's edge.
    Splitter3->setGeometry(PanelmyPageControl->x() - 1, Splitter3->y(), 3, Splitter3->height());

    // The logo holds the window back until it is done. A logo program whose timer
    // has not fired yet counts as playing: a small library can reach this point within
    // the timer's 100 ms, and the window must still wait for the program.
    waitWhile(
        [this] { return (LogoPlaying || TimerExeLogo->isActive()) && !m_terminationRequested; });
    checkTermination();
    if (FreeLogoWindows)
        FreeLogoWindows(*this);

    // Tabs of the user's lists.
    QTabBar *bar = myPageControl->tabBar();
    bar->setTabVisible(3, AppRec.ShowFavorite == 1);
    bar->setTabVisible(4, AppRec.ShowFish == 1);
    bar->setTabVisible(5, AppRec.ShowYaddasht == 1);

    // The background narration.
    run(m_subsystems.StartBackgroundNarration);
}

void TfrmTree::SetColorPageControl()
{
    const std::int64_t back = AppRec.BackSrchColor;
    for (QWidget *w : {PanelIndexTop, PanelIndexBottom, Panel1, PanelFavorite, PanelFavoriteBottom,
                       PanelFish, PanelFishBottom, PanelYaddasht, PanelYaddashtBottom, PanelUtility,
                       PanelTopSearch, static_cast<QWidget *>(PanelForScroll)})
        setBackground(w, back);
    if (PanelForScroll->widget())
        setBackground(PanelForScroll->widget(), back);

    QList<QWidget *> option = {chkSrchNamaye, chkSrchDsc, chkSrchSubDsc,  optSrchRishe,
                               optSrchPish,   optSrchPas, optSrchDaghigh, chkSrchColor,
                               chkCategory,   chkDomain,  PanelSubDomain};
    for (QWidget *p : PanelSrch)
        option << p;
    for (QWidget *w : option)
        setBackground(w, AppRec.PanelSrchColor);

    for (QWidget *w : PanelSrchTitle)
        setBackground(w, AppRec.HeadPanelSrchColor);
    for (QTableView *grid : {GridFavorite, GridFish, GridYaddasht}) {
        QPalette p = grid->horizontalHeader()->palette();
        p.setColor(QPalette::Button, text::decodeStoredColor(AppRec.HeadPanelSrchColor));
        p.setColor(QPalette::Window, text::decodeStoredColor(AppRec.HeadPanelSrchColor));
        grid->horizontalHeader()->setPalette(p);
    }

    QList<QWidget *> texts = {lblBegin,
                              lblSrchOnvan,
                              cmdNamayeNext,
                              cmdNamayeSrchPrev,
                              cmdInsFavoriteTabsheet,
                              cmdDeleteFavorite,
                              cmdInsFishTabsheet,
                              cmdDeleteFish,
                              cmdInsYaddashtTabsheet,
                              cmdDeleteYaddasht,
                              lblcolorOnvan,
                              chkSrchNamaye,
                              chkSrchDsc,
                              chkSrchSubDsc,
                              optSrchRishe,
                              optSrchPish,
                              optSrchPas,
                              optSrchDaghigh,
                              chkSrchColor,
                              chkCategory,
                              chkDomain,
                              lblDscFont,
                              lblDscTitleFont,
                              lblSubDscFont,
                              lblDscBack,
                              lblSubDscBack,
                              lblGroup,
                              lblDefault};
    for (QLabel *l : lblPanelSrch)
        texts << l;
    for (QWidget *w : texts)
        setTextColor(w, AppRec.PanelSrchFontColor);
}

void TfrmTree::TimerExeLogoTimer()
{
    LogoPlaying = true;
    TimerExeLogo->stop();
    RunAndWait(ExeLogoPath);
    if (ShowLoadingWindow && !m_terminationRequested)
        ShowLoadingWindow(*this);
    LogoPlaying = false;
}

void TfrmTree::LogoFSCommand(const QString &command)
{
    const QString word = command.trimmed().toUpper();
    if (word == QLatin1String("QUIT") || word == QLatin1String("EXIT")) {
        LogoPlaying = false;
        if (ShowLoadingWindow)
            ShowLoadingWindow(*this);
    }
}

void TfrmTree::FormActivate()
{
    imgPerformance->show();
    imgPerformance->hide();
}

void TfrmTree::FormResize()
{
    if (ClosingFlag)
        return;
    if (m_subsystems.RetileTemplateImages)
        m_subsystems.RetileTemplateImages(*this);
    else
        layoutDefault();
    if (QWidget *movie =
            PanelmyPageControl->findChild<QWidget *>(QStringLiteral("myFlashPageControl"))) {
        QWidget *parent = movie->parentWidget();
        movie->move(movie->x(), (parent->height() - movie->height()) / 2);
    }
}

void TfrmTree::FormClose()
{
    if (m_closeDone)
        return;
    m_closeDone = true;
    ClosingFlag = true;
    // The page panes let go of their documents first: a large page laid out in idle
    // steps must not be laid out again by whatever the close changes on the window.
    for (QTextEdit *pane : {RichDsc, RichSubDsc, RichBook, myRichEditFile})
        if (pane)
            pane->clear();
    // Keyboard layouts are the user's own here; the application palette returns.
    QApplication::setPalette(SavedPalette);
    if (m_subsystems.StopPageMovie)
        m_subsystems.StopPageMovie(*this);
    if (ADOConnectionUser.isOpen()) {
        try {
            writeUserSetting(ADOConnectionUser, ActiveInterfaceCod, DefaultLangCod);
        } catch (const db::DbError &error) {
            // The close goes on; the previous setting stays intact in the file. The user
            // hears it once (the close runs once).
            qWarning("could not store the language and template: %s", qPrintable(error.message()));
            ui::showError(this, settingNotSavedMessage());
        }
    }
    if (m_subsystems.ClosePlayers)
        m_subsystems.ClosePlayers(*this);
    ADOConnection1.close();
    ADOConnectionUser.close();
    if (m_subsystems.FreeTemplateControls)
        m_subsystems.FreeTemplateControls(*this);
    Q_EMIT closed();
}

void TfrmTree::FormDestroy()
{
    // No hook to remove: see FormCreate.
}

void TfrmTree::closeEvent(QCloseEvent *event)
{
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
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(event);
}

} // namespace vd::reader
