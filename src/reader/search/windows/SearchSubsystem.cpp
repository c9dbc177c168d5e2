#include "reader/search/windows/SearchSubsystem.h"

#include "controls/tree/TLumoTreeView.h"
#include "platform/db/Sqlite.h"
#include "platform/text/StoredColor.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/CommandAvailability.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/lang/InterfaceLanguage.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/ContentTree.h"
#include "reader/core/tree/EventPump.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/search/LetterFolding.h"
#include "reader/search/SearchExecution.h"
#include "reader/search/SearchIndex.h"
#include "reader/search/SearchIndexService.h"
#include "reader/search/SearchRunner.h"
#include "reader/search/SearchSession.h"
#include "reader/search/windows/DomainTree.h"
#include "reader/search/windows/PageHighlight.h"
#include "reader/skin/CommandTable.h"
#include "reader/skin/SkinController.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>

namespace vd::reader::search {

namespace {

constexpr int kSrchResultCommand = int(skin::CommandId::SrchResult);

// The marks of an unfolded and a folded option panel's title: a triangle pointing down,
// and one pointing along the reading direction (to the left).
QPixmap panelMark(bool open)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    QPainterPath path;
    if (open) {
        path.moveTo(1, 3);
        path.lineTo(11, 3);
        path.lineTo(6, 10);
    } else {
        path.moveTo(9, 1);
        path.lineTo(9, 11);
        path.lineTo(2, 6);
    }
    path.closeSubpath();
    p.drawPath(path);
    return pixmap;
}

// The search button's picture where the template gives none: a magnifying glass.
QPixmap magnifier()
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawEllipse(QRectF(2, 2, 10, 10));
    p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 11.5), QPointF(16, 16));
    return pixmap;
}

// The colours the hits can be given; red first, as the box starts on it.
void fillColorBox(QComboBox &box)
{
    struct Entry
    {
        const char *name;
        QColor color;
    };
    const Entry entries[] = {
        {"قرمز", QColor(255, 0, 0)},     {"آبی", QColor(0, 0, 255)},
        {"سبز", QColor(0, 128, 0)},      {"سرخابی", QColor(255, 0, 255)},
        {"نارنجی", QColor(255, 128, 0)}, {"قهوه‌ای", QColor(128, 0, 0)},
        {"بنفش", QColor(128, 0, 128)},   {"سبزآبی", QColor(0, 128, 128)},
    };
    // Cleared first, so a second call does not double the entries.
    box.clear();
    for (const Entry &e : entries) {
        QPixmap swatch(14, 14);
        swatch.fill(e.color);
        // The colour travels as the item's data, where highlightColor reads it back; the name is
        // only for display.
        box.addItem(QIcon(swatch), QString::fromUtf8(e.name), e.color);
    }
    box.setCurrentIndex(0);
}

// Text that is already there wins, so a caption set earlier stays. A null button is passed over.
void setCaptionIfEmpty(QAbstractButton *button, const char *caption)
{
    if (button && button->text().isEmpty())
        button->setText(QString::fromUtf8(caption));
}

// A label that shows a picture counts as captioned, because setText would replace the picture.
void setCaptionIfEmpty(QLabel *label, const char *caption)
{
    if (label && label->text().isEmpty() && label->pixmap().isNull())
        label->setText(QString::fromUtf8(caption));
}

} // namespace

SearchSubsystem::SearchSubsystem(TfrmTree &window, InterfaceLanguage &language,
                                 PageDisplay &display, TreeNavigator &navigator,
                                 const QString &indexFolder)
    : QObject(&window), m_window(window), m_tab(window.searchTab()), m_language(language),
      m_display(display), m_navigator(navigator)
{
    setObjectName(QStringLiteral("SearchSubsystem"));

    // The domain tree lives in PanelSubDomain, made before the template is built so the
    // template gives it the content tree's colour and font.
    m_domainTree = new controls::TCheckBoxTreeView(m_tab.PanelSubDomain);
    m_domainTree->setHeaderHidden(true);
    m_domainTree->setUniformRowHeights(true);
    m_domainTree->setMinimumHeight(140);
    if (QLayout *layout = m_tab.PanelSubDomain->layout()) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_domainTree);
    }
    m_domain = new DomainTreeController(*m_domainTree, this);

    m_results = new TfrmSrchResult(*this, &window);
    language.registerWindow(QStringLiteral("frmSrchResult"), m_results);

    m_runner = new SearchRunner(this);
    m_index = new SearchIndexService(indexFolder, this);
    keepSearchIndex(*m_index, *m_runner);
    // Another edition of the book opened while the reader ran: its connection compares as
    // the searches do, and its index is checked (and rebuilt) for it.
    connect(&window.state(), &ReaderState::libraryReloaded, this, [this] {
        registerFoldFunction(m_window.state().ADOConnection1);
        openSearchIndex();
    });

    // The first opening of a library builds its search index in the background; the
    // searches run meanwhile, only slower.
    m_indexProgress = new QProgressBar(window.sidePanel().TabSheetSearch);
    m_indexProgress->setObjectName(QStringLiteral("ProgressSrchIndex"));
    m_indexProgress->setRange(0, 100);
    m_indexProgress->setFormat(QStringLiteral("آماده سازی جستجوی سريع %p%"));
    m_indexProgress->setTextVisible(true);
    // Screen readers say what is being prepared, not only the percentage.
    m_indexProgress->setAccessibleName(QStringLiteral("آماده سازی جستجوی سريع"));
    m_indexProgress->setAccessibleDescription(QStringLiteral(
        "تا پایان آماده سازی، جستجو کندتر انجام می‌شود"));
    m_indexProgress->hide();
    // It lies over the foot of the tab, outside the tab's layout: showing it moves none of
    // the option panels that the user is about to click.
    window.sidePanel().TabSheetSearch->installEventFilter(this);
    connect(m_index, &SearchIndexService::progress, this, [this](int percent) {
        m_indexProgress->setValue(percent);
        placeIndexProgress();
        m_indexProgress->show();
    });
    connect(m_index, &SearchIndexService::ready, m_indexProgress, &QWidget::hide);
    connect(m_index, &SearchIndexService::failed, m_indexProgress, &QWidget::hide);

    SearchSession::Hooks hooks;
    hooks.showLoading = [this] { showLoading(); };
    hooks.closeLoading = [this] { closeLoading(); };
    hooks.showResults = [this](const ResultRows &rows) {
        m_results->setResults(rows);
        m_results->FormPrepare();
    };
    hooks.showFailure = [this](const QString &statement, const QString &) {
        // The previous results are gone with the failed search.
        m_results->setResults({});
        m_results->hide();
        ui::showError(&m_window, statement);
    };
    hooks.enableResultsButton = [this] {
        m_searched = true;
        if (m_window.state().Commands)
            m_window.state().Commands->setCommandAvailable(kSrchResultCommand, true);
    };
    m_session = new SearchSession(*m_runner, std::move(hooks), this);

    connect(m_tab.txtSearch, &QLineEdit::returnPressed, this, [this] { imgSearchClick(); });
    connect(m_tab.chkCategory, &QCheckBox::toggled, this, [this] { chkCategoryClick(); });
    connect(m_tab.chkDomain, &QCheckBox::toggled, this, [this] { chkDomainClick(); });
    m_tab.imgSearch->installEventFilter(this);
    m_tab.imgSearch->setCursor(Qt::PointingHandCursor);
    for (int i = 0; i < SearchPanels::kCount; ++i) {
        for (QWidget *w : {m_tab.PanelSrchTitle[i], static_cast<QWidget *>(m_tab.lblPanelSrch[i]),
                           static_cast<QWidget *>(m_tab.imgPanelSrch[i])}) {
            w->installEventFilter(this);
            w->setCursor(Qt::PointingHandCursor);
        }
    }
    // The panels' scroll area is no stop of its own: Tab goes to what it holds, and it still
    // scrolls to whichever of them has the focus.
    m_tab.PanelForScroll->setFocusPolicy(Qt::NoFocus);
    // Each panel's title is a stop of the Tab key, followed by its own options: Space or
    // Enter opens and folds it as a click does.
    for (int i = 0; i < SearchPanels::kCount; ++i)
        m_tab.lblPanelSrch[i]->setFocusPolicy(Qt::StrongFocus);
    const QList<QWidget *> order = {
        m_tab.txtSearch,       m_tab.lblPanelSrch[0], m_tab.chkSrchNamaye,   m_tab.chkSrchDsc,
        m_tab.chkSrchSubDsc,   m_tab.lblPanelSrch[1], m_tab.optSrchRishe,    m_tab.optSrchPish,
        m_tab.optSrchPas,      m_tab.optSrchDaghigh,  m_tab.lblPanelSrch[2], m_tab.chkSrchColor,
        m_tab.cboColorDaghigh, m_tab.lblPanelSrch[3], m_tab.chkCategory,     m_tab.ListCategory,
        m_tab.lblPanelSrch[4], m_tab.chkDomain,       m_domainTree};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The filter compares the window's controls, which go before this object does.
    connect(&window, &TfrmTree::destroying, this, [this] {
        m_tab.imgSearch->removeEventFilter(this);
        m_window.sidePanel().TabSheetSearch->removeEventFilter(this);
        for (int i = 0; i < SearchPanels::kCount; ++i)
            for (QObject *o : {static_cast<QObject *>(m_tab.PanelSrchTitle[i]),
                               static_cast<QObject *>(m_tab.lblPanelSrch[i]),
                               static_cast<QObject *>(m_tab.imgPanelSrch[i])})
                o->removeEventFilter(this);
        m_runner->cancel();
        m_index->stop();
    });

    // A results window left open shows the new language's texts.
    connect(&window.state(), &ReaderState::languageChanged, this, [this] {
        if (m_results->isVisible())
            m_results->FormPrepare();
    });

    setDefaults();
}

SearchSubsystem::~SearchSubsystem()
{
    // Also done in closeStep and when the window is destroyed; repeating it covers an object that
    // goes without either.
    m_runner->cancel();
    m_index->stop();
    // The results window calls back into this object; it goes first.
    delete m_results.data();
}

void SearchSubsystem::setDefaults()
{
    // The design captions; the interface language replaces them at start-up.
    setCaptionIfEmpty(m_tab.chkSrchNamaye, "جستجو در عناوين و فهرست ها");
    setCaptionIfEmpty(m_tab.chkSrchDsc, "جستجو در متن ها");
    setCaptionIfEmpty(m_tab.chkSrchSubDsc, "جستجو در زيرنويس ها");
    setCaptionIfEmpty(m_tab.optSrchRishe, "جستجوي ريشه اي");
    setCaptionIfEmpty(m_tab.optSrchPish, "جستجـــو با پيشوند");
    setCaptionIfEmpty(m_tab.optSrchPas, "جستجـــو با پـسـوند");
    setCaptionIfEmpty(m_tab.optSrchDaghigh, "جستجــوي دقيــــق");
    setCaptionIfEmpty(m_tab.chkSrchColor, "رنگي کردن کلمه مورد جستجو");
    setCaptionIfEmpty(m_tab.lblcolorOnvan, "رنگ نتيجه جستجو");
    setCaptionIfEmpty(m_tab.chkCategory, "تعيين گروههاي جستجو");
    setCaptionIfEmpty(m_tab.chkDomain, "تعيين محدوده جستجو");
    static const char *const titles[SearchPanels::kCount] = {
        "كجا جستجو شود ؟", "چگونه جستجو شود ؟", "موارد يافته شده رنگي شود؟",
        "تعيين گروههاي مورد جستجو", "تعيين محدوده جستجو"};
    for (int i = 0; i < SearchPanels::kCount; ++i)
        setCaptionIfEmpty(m_tab.lblPanelSrch[i], titles[i]);
    // A picture or text already on the label is kept.
    if (m_tab.imgSearch->pixmap().isNull() && m_tab.imgSearch->text().isEmpty())
        m_tab.imgSearch->setPixmap(magnifier());

    // These ticks give the same search as a default SearchOptions: titles only, in root mode.
    m_tab.chkSrchNamaye->setChecked(true);
    m_tab.chkSrchDsc->setChecked(false);
    m_tab.chkSrchSubDsc->setChecked(false);
    m_tab.optSrchRishe->setChecked(true);
    m_tab.chkSrchColor->setChecked(true);
    fillColorBox(*m_tab.cboColorDaghigh);
    m_tab.chkCategory->setChecked(false);
    // Hidden explicitly, because setChecked(false) on a box that is already clear emits no toggled
    // signal and chkCategoryClick would not run. The same holds for PanelSubDomain below.
    m_tab.ListCategory->hide();
    m_tab.chkDomain->setChecked(false);
    m_tab.PanelSubDomain->hide();
    applyPanels();
}

// ---- start-up and close -----------------------------------------------------------------

void SearchSubsystem::startupStep(StartupStep step)
{
    switch (step) {
    case StartupStep::SearchGroups:
        // The results window's occurrence list runs on the book connection, and compares
        // with the letters folded as the searches do.
        registerFoldFunction(m_window.state().ADOConnection1);
        FillSrchGroupArray();
        // Kept for chkDomainClick, which builds the domain tree at its first use, possibly after
        // the user has changed the language.
        m_startupLanguage = m_window.state().DefaultLangCod;
        openSearchIndex();
        break;
    case StartupStep::BackgroundNarration:
        // The content tree of the start-up language is up: the domain tree, built from
        // that language's file, shows its letters as the content tree did.
        m_domainTree->Items().setPersianLetters(m_window.state().PersianLetters);
        break;
    case StartupStep::TemplateLayout:
        // Panels the library switches off take no room; the others start folded.
        for (int i = 0; i < SearchPanels::kCount; ++i)
            m_panels.setShown(i, m_window.state().AppRec.PanelSrchShow[std::size_t(i)] != 0);
        m_panels.startUp();
        // m_panels holds only the state; the widgets follow it when applyPanels runs, so each
        // change of state needs this call after it.
        applyPanels();
        break;
    default:
        break;
    }
}

void SearchSubsystem::closeStep(CloseStep step)
{
    if (step != CloseStep::StopPageMovie)
        return;
    // Ended before the window is hidden, since the showResults hook would bring it up again for a
    // search that finished afterwards.
    m_runner->cancel();
    m_index->stop();
    m_results->hide();
}

void SearchSubsystem::FillSrchGroupArray()
{
    // The groups and the list are emptied together, so a failed read leaves nothing from an
    // earlier call and the rows keep matching m_groups.
    m_groups = {};
    m_tab.ListCategory->clear();
    try {
        // The qualifier picks the free function, which the member of the same name would hide.
        m_groups = search::FillSrchGroupArray(m_window.state().ADOConnection1);
    } catch (const db::DbError &) {
        // A library without search groups: the group list stays empty.
    }
    for (const QString &name : m_groups.names) {
        // Row i of the list stands for entry i of m_groups. searchScope passes the ticks on by
        // position alone, so the list must not be sorted or filtered.
        auto *item = new QListWidgetItem(name, m_tab.ListCategory);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // An item shows a box only once a check state is set, so the flag alone is not enough.
        item->setCheckState(Qt::Unchecked);
    }
    m_tab.chkCategory->setChecked(false);
    m_tab.ListCategory->hide();
}

void SearchSubsystem::openSearchIndex()
{
    const QString bookPath = m_window.state().ADOConnection1.path();
    // Without a book file there is nothing to index, and the runner is given no path either.
    if (bookPath.isEmpty())
        return;
    // The runner gets the path before the index is opened, so searches do not depend on the index
    // being ready.
    m_runner->setBookPath(bookPath);
    m_index->open(bookPath);
}

void SearchSubsystem::connectSkin(skin::SkinController &skin)
{
    skin.commands().setHandler(skin::CommandId::SrchResult, [this] { ImgSrchResultClick(); });
}

// ---- the search tab ---------------------------------------------------------------------

SearchOptions SearchSubsystem::searchPanel() const
{
    SearchOptions o;
    o.text = m_tab.txtSearch->text();
    // Root is what remains when none of the three tested buttons is on; optSrchRishe itself is not
    // read here.
    o.mode = m_tab.optSrchPish->isChecked()      ? SearchMode::Prefix
             : m_tab.optSrchPas->isChecked()     ? SearchMode::Suffix
             : m_tab.optSrchDaghigh->isChecked() ? SearchMode::Exact
                                                 : SearchMode::Root;
    o.kinds.titles = m_tab.chkSrchNamaye->isChecked();
    o.kinds.texts = m_tab.chkSrchDsc->isChecked();
    o.kinds.subtitles = m_tab.chkSrchSubDsc->isChecked();
    o.language = m_window.state().DefaultLangCod;
    return o;
}

SearchEngine SearchSubsystem::engine() const
{
    // Read from the library's record at each call rather than kept, so the setting in force
    // decides.
    return engineOfSetting(int(m_window.state().AppRec.SrchNoShakhes));
}

SearchScope SearchSubsystem::searchScope() const
{
    std::vector<bool> ticked;
    ticked.reserve(std::size_t(m_tab.ListCategory->count()));
    for (int i = 0; i < m_tab.ListCategory->count(); ++i)
        ticked.push_back(m_tab.ListCategory->item(i)->checkState() == Qt::Checked);
    const bool domainOn = m_tab.chkDomain->isChecked();
    // With domain limiting off the codes are not collected, so ticks left in the hidden tree have
    // no effect. The group ticks are always passed, together with the state of their box.
    return makeSearchScope(m_tab.chkCategory->isChecked(), m_groups, ticked, domainOn,
                           domainOn ? m_domain->checkedCodes() : std::vector<qint64>{});
}

void SearchSubsystem::imgSearchClick()
{
    const SearchOptions options = searchPanel();
    // Text of blanks only would be trimmed to nothing, and the root pattern would become "%%",
    // which every term matches.
    if (options.text.trimmed().isEmpty())
        return;
    m_session->imgSearchClick(options, engine(), searchScope());
}

void SearchSubsystem::ImgSrchResultClick()
{
    m_results->FormPrepare();
}

void SearchSubsystem::chkCategoryClick()
{
    m_tab.ListCategory->setVisible(m_tab.chkCategory->isChecked());
}

void SearchSubsystem::chkDomainClick()
{
    const bool on = m_tab.chkDomain->isChecked();
    m_tab.PanelSubDomain->setVisible(on);
    // Built once, from the start-up language's tree file, while the loading window shows.
    if (!on || m_domain->isBuilt() || m_loadingDepth > 0)
        return;
    showLoading();
    m_domainTree->hide();
    EventPump pump;
    // build turns a TreeFileError into a returned message, so the tree is shown and the loading
    // window closed in that case too.
    const QString error =
        m_domain->build(treeXmlFilePath(m_window.state().AppDir, m_startupLanguage), &pump);
    m_domainTree->show();
    closeLoading();
    // Reported only after closeLoading, so the message does not come up under the wait cursor this
    // build set.
    if (!error.isEmpty())
        ui::showError(&m_window, error);
}

void SearchSubsystem::imgPanelSrchClick(int panel)
{
    // A number outside 0 to kCount - 1 and a panel the library switched off are ignored, so a
    // panel that shows nothing cannot change its state.
    if (panel < 0 || panel >= SearchPanels::kCount || !m_panels.panel(panel).visible)
        return;
    m_panels.toggle(panel);
    applyPanels();
}

void SearchSubsystem::applyPanels()
{
    // The tab's layout stacks the panels; a folded panel shows its title only, a panel
    // switched off shows nothing.
    static const QPixmap open = panelMark(true);
    static const QPixmap closed = panelMark(false);
    for (int i = 0; i < SearchPanels::kCount; ++i) {
        const SearchPanels::Panel &p = m_panels.panel(i);
        // A switched-off panel counts as folded whatever isExpanded says, so its body disappears
        // together with its title.
        const bool expanded = p.visible && m_panels.isExpanded(i);
        m_tab.PanelSrchTitle[i]->setVisible(p.visible);
        m_tab.PanelSrch[i]->setVisible(expanded);
        m_tab.imgPanelSrch[i]->setPixmap(expanded ? open : closed);
    }
}

void SearchSubsystem::showLoading()
{
    // Calls may nest: each adds one to the depth and one cursor to Qt's stack of override cursors,
    // and closeLoading takes one of each away. Every showLoading thus needs its closeLoading, or
    // the wait cursor stays.
    ++m_loadingDepth;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The window functions are optional, and without them only the cursor changes.
    if (m_window.startupWindows().ShowLoadingWindow)
        m_window.startupWindows().ShowLoadingWindow(m_window);
}

void SearchSubsystem::closeLoading()
{
    // A close without a matching show does nothing. Otherwise the depth would fall below zero and
    // restoreOverrideCursor could remove a cursor set elsewhere.
    if (m_loadingDepth == 0)
        return;
    --m_loadingDepth;
    if (m_window.startupWindows().FreeLogoWindows)
        m_window.startupWindows().FreeLogoWindows(m_window);
    QGuiApplication::restoreOverrideCursor();
}

QColor SearchSubsystem::highlightColor() const
{
    // With no current item the data is an invalid QVariant. That, like an entry without a usable
    // colour, falls back to red, the colour the box starts on.
    const QVariant data = m_tab.cboColorDaghigh->currentData();
    return data.canConvert<QColor>() && data.value<QColor>().isValid() ? data.value<QColor>()
                                                                       : QColor(Qt::red);
}

void SearchSubsystem::placeIndexProgress()
{
    QWidget *tab = m_window.sidePanel().TabSheetSearch;
    const int height = m_indexProgress->sizeHint().height();
    m_indexProgress->setGeometry(0, qMax(0, tab->height() - height), tab->width(), height);
    m_indexProgress->raise();
}

bool SearchSubsystem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_window.sidePanel().TabSheetSearch) {
        placeIndexProgress();
        return QObject::eventFilter(watched, event);
    }
    for (int i = 0; i < SearchPanels::kCount; ++i) {
        if (watched != m_tab.lblPanelSrch[i])
            continue;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            auto *keyEvent = static_cast<QKeyEvent *>(event);
            const int key = keyEvent->key();
            if ((keyEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
                // The title takes the key before it becomes a command's shortcut (Space
                // plays elsewhere).
                if (event->type() == QEvent::ShortcutOverride)
                    event->accept();
                else
                    imgPanelSrchClick(i);
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The title with the focus is underlined: where Space would act shows.
            QFont font = m_tab.lblPanelSrch[i]->font();
            font.setUnderline(event->type() == QEvent::FocusIn);
            m_tab.lblPanelSrch[i]->setFont(font);
        }
    }
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    if (watched == m_tab.imgSearch) {
        imgSearchClick();
        return true;
    }
    for (int i = 0; i < SearchPanels::kCount; ++i) {
        if (watched == m_tab.PanelSrchTitle[i] || watched == m_tab.lblPanelSrch[i] ||
            watched == m_tab.imgPanelSrch[i]) {
            imgPanelSrchClick(i);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- what the results window asks -------------------------------------------------------

bool SearchSubsystem::fullTextSearch() const
{
    // The same test as engineOfSetting makes; the two must agree, or the results window would
    // treat the hits as those of the other engine.
    return m_window.state().AppRec.SrchNoShakhes == 1;
}

void SearchSubsystem::loadLanguageItems()
{
    m_language.LoadLanguageItems(QStringLiteral("frmSrchResult"));
}

ResultWindowLook SearchSubsystem::look() const
{
    // Gathered afresh at each call from the language items, the live widgets and the library's
    // record, so a change of language or template shows the next time the window asks.
    ResultWindowLook l;
    const LanguageItems &items = m_language.items();
    l.counts = {items.ResultCountPrefix, items.ResultCountMiddle, items.ResultCountSuffix};
    const controls::TLumoTreeView *tree = m_window.sidePanel().MainTree;
    l.treeColor = tree->palette().color(QPalette::Base);
    l.treeFont = tree->font();
    const AppRecord &r = m_window.state().AppRec;
    l.HeadPanelSrchColor = text::decodeStoredColor(r.HeadPanelSrchColor);
    l.PanelSrchColor = text::decodeStoredColor(r.PanelSrchColor);
    l.BackSrchColor = text::decodeStoredColor(r.BackSrchColor);
    // The caption of the first panel gives the font for the window's titles.
    l.titleFont = m_tab.lblPanelSrch[0]->font();
    l.persianLetters = m_window.state().PersianLetters;
    return l;
}

OccurrenceRows SearchSubsystem::runOccurrences(const SqlStatement &statement)
{
    // Runs on the book connection without going through the runner, so the rows are complete on
    // return. The statement calls vd_fold, which the SearchGroups step must have registered on
    // this connection.
    return runOccurrenceStatement(m_window.state().ADOConnection1, statement);
}

void SearchSubsystem::showPage(const QString &title, const QString &cod)
{
    // Selecting the node shows its page and records it in the history; a node already
    // selected (or not in the tree) has its page shown directly.
    if (!m_navigator.Select(m_navigator.GetNodeOfCod(cod)))
        m_display.Load_Dsc_And_SubDsc(title, cod, true);
}

void SearchSubsystem::highlightHits(const HighlightStrings &strings)
{
    // The boxes are read as they stand now, not as they were when the search ran, so ticking the
    // text box afterwards adds the text pane to the colouring. Only the strings come from the
    // caller.
    const SearchOptions panel = searchPanel();
    highlightPage(m_window.pageArea().RichDsc, m_window.pageArea().RichSubDsc, panel.kinds,
                  m_tab.chkSrchColor->isChecked(), strings, highlightColor());
}

void SearchSubsystem::showError(const QString &message)
{
    ui::showError(&m_window, message);
}

// ---- installing -------------------------------------------------------------------------

SearchSubsystem &installSearch(TfrmTree &window, InterfaceLanguage &language, PageDisplay &display,
                               TreeNavigator &navigator, skin::SkinController &skin)
{
    // The constructor makes the window the parent, so the window owns the object and the returned
    // reference is good only as long as the window lives.
    auto *search = new SearchSubsystem(window, language, display, navigator, defaultIndexFolder());
    search->connectSkin(skin);
    window.addSubsystem(search);
    return *search;
}

} // namespace vd::reader::search
