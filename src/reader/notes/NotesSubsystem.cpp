/*
 * Joins the user's saved pages, excerpts and notes to the reader's main window and answers the
 * notes' questions about the page on show. Construction only connects signals; the parts that use
 * the user database are made at the LanguageItems step, and TemplateLayout then sets what depends
 * on the template. Signals and toolbar commands can come before that, so their handlers test for
 * null parts. A page arrives in two stages: a hook keeps the composed body, then pageShown lets
 * the notes work on the laid-out document.
 */
#include "reader/notes/NotesSubsystem.h"

#include "controls/fit/ElidingPushButton.h"
#include "platform/db/Sqlite.h"
#include "platform/files/OutputFile.h"
#include "platform/text/StoredColor.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/lang/InterfaceLanguage.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/notes/NotesReport.h"
#include "reader/notes/TPanelUtility.h"
#include "reader/notes/TfrmUserList.h"
#include "reader/notes/TfrmWordEditor.h"
#include "reader/notes/UserNotes.h"
#include "reader/notes/UserRecordTabs.h"
#include "reader/skin/SkinController.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

namespace vd::reader {

namespace {

// Position of the utilities tab in myPageControl. tabChanged() compares the signal's index with
// it, so it must follow the order in which the window adds its tabs.
constexpr int kUtilityTab = 6;

} // namespace

NotesSubsystem::NotesSubsystem(TfrmTree &window, PageDisplay &display, TreeNavigator &navigator,
                               InterfaceLanguage &language, skin::SkinController &skin)
    : QObject(&window), m_window(window), m_display(display), m_navigator(navigator),
      m_language(language), m_skin(skin)
{
    setObjectName(QStringLiteral("NotesSubsystem"));
    // The markers go into the displayed document once it is laid out (never into the
    // page's rich text), so the display's own hook only keeps the body it composed: the
    // markers of an empty page are not shown.
    m_display.setInsertYadDashtPosition([this](const QString &body) {
        // currentBody() hands out this copy. The text goes back unchanged, so keeping it has no
        // effect on what the display shows.
        m_body = body;
        return body;
    });
    connect(&m_display, &PageDisplay::pageShown, this, [this] { pageDisplayed(); });
    connect(&m_window.state(), &ReaderState::languageChanged, this,
            &NotesSubsystem::languageChanged);
    // A new template can bring other background colours, so the defaults are worked out again.
    // Before create() there is no utilities tab to give them to; create() computes its own when it
    // makes one.
    connect(&m_window.state(), &ReaderState::templateChanged, this, [this] {
        if (m_utility)
            m_utility->setDefaults(currentDefaults());
    });
}

NotesSubsystem::~NotesSubsystem() = default;

// ---- the parts ------------------------------------------------------------------------------

void NotesSubsystem::create()
{
    // m_notes doubles as the sign that the parts exist. A second run would build a second set of
    // them and connect the tab signal twice.
    if (m_notes)
        return;
    ReaderState &state = m_window.state();
    const UserTabWidgets &user = m_window.userTabs();

    // The note editor, made once and shown modally by the notes.
    m_editor = new TfrmWordEditor(&m_window);
    // languageChanged() applies the editor's texts again under this same name, so the strings must
    // stay equal.
    m_language.registerWindow(QStringLiteral("frmWordEditor"), m_editor);
    m_language.LoadLanguageItems(QStringLiteral("frmWordEditor"));

    // These objects come from the window's user tabs and are passed on as they are; the pane
    // handlers below open the menu through m_notes.
    UserNotes::Menu menu;
    menu.PopupMenuUser = user.PopupMenuUser;
    menu.cmdInsFish = user.cmdInsFish;
    menu.cmdInsFavorite = user.cmdInsFavorite;
    menu.cmdInsYaddasht = user.cmdInsYaddasht;
    menu.chkYaddashtOn = user.chkYaddashtOn;
    menu.cmdshajare = user.cmdshajare;
    // Must exist before the tabs and the list windows, whose constructors take *m_notes.
    m_notes = new UserNotes(state.ADOConnectionUser, *this, *m_editor, menu, this);
    m_notes->setLanguageItems(&m_language.items());

    // The page texts' context menu.
    const PageAreaControls &page = m_window.pageArea();
    for (QTextEdit *pane : {page.RichDsc, page.RichBook}) {
        if (!pane)
            continue;
        // The custom policy replaces the text pane's built-in menu with a signal. QTextEdit is a
        // scroll area, and Qt reports the position for those in viewport coordinates, so it is
        // mapped through the viewport; mapping it through the pane would shift the menu by the
        // pane's frame.
        pane->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pane, &QWidget::customContextMenuRequested, this, [this, pane](const QPoint &at) {
            m_notes->PopupMenuUser->popup(pane->viewport()->mapToGlobal(at));
        });
    }

    // The three tabs.
    m_tabs = new UserRecordTabs(*m_notes, {}, this);
    m_tabs->attach(UserRecordKind::Favorite,
                   {user.GridFavorite, user.cmdInsFavoriteTabsheet, user.cmdDeleteFavorite});
    m_tabs->attach(UserRecordKind::Fish,
                   {user.GridFish, user.cmdInsFishTabsheet, user.cmdDeleteFish});
    m_tabs->attach(UserRecordKind::Yaddasht,
                   {user.GridYaddasht, user.cmdInsYaddashtTabsheet, user.cmdDeleteYaddasht});
    connect(m_window.sidePanel().myPageControl, &QTabWidget::currentChanged, this,
            &NotesSubsystem::tabChanged);

    // The notes tab's export: the records written out to be read or printed.
    if (QWidget *bottom = user.PanelYaddashtBottom) {
        // Its whole caption shows, as the tabs' other buttons show theirs.
        m_exportButton = new controls::ElidingPushButton(bottom);
        m_exportButton->setText(exportButtonCaption());
        m_exportButton->setObjectName(QStringLiteral("cmdExportYaddasht"));
        m_exportButton->setAccessibleDescription(
            QStringLiteral("همه يادداشتها، فيشها و صفحات دلخواه را در يك پرونده HTML يا "
                           "Markdown براي خواندن و چاپ ذخيره مي‌كند"));
        if (bottom->layout())
            bottom->layout()->addWidget(m_exportButton);
        connect(m_exportButton, &QPushButton::clicked, this,
                &NotesSubsystem::cmdExportYaddashtClick);
    }

    // The list windows.
    m_lists[size_t(UserRecordKind::Favorite)] = new TfrmFavorite(*m_notes, &m_window);
    // The enum value is the array index, so the three kinds must lie between 0 and 2. listWindow()
    // and ImgShowClick() index the array the same way.
    m_lists[size_t(UserRecordKind::Fish)] = new TfrmFish(*m_notes, &m_window);
    m_lists[size_t(UserRecordKind::Yaddasht)] = new TfrmYaddasht(*m_notes, &m_window);
    // The callback below copies this pointer instead of capturing the subsystem, so it depends
    // only on the language object staying alive.
    InterfaceLanguage *language = &m_language;
    for (TfrmUserList *list : m_lists) {
        // The object name is the registration key, so the list window's constructor must have set
        // it by now.
        m_language.registerWindow(list->objectName(), list);
        list->setLoadLanguageItems(
            [language](const QString &name) { language->LoadLanguageItems(name); });
    }

    // The utilities tab. The defaults follow the template, known at its layout.
    m_utility = new TPanelUtility(m_window.utilityTab(), state.ADOConnectionUser, state.Fonts,
                                  m_display.Fonts, currentDefaults(), this);
    // The tab was given the display's own Fonts, so the signal carries no values: it only tells
    // the display to bring its pane backgrounds up to date.
    connect(m_utility, &TPanelUtility::fontsApplied, &m_display,
            &PageDisplay::applyPaneBackgrounds);
    // Passes the node that is already selected to the tree's change handler, so the page is built
    // again without the selection moving.
    connect(m_utility, &TPanelUtility::pageRebuildRequested, this,
            [this] { m_navigator.MainTreeChange(m_navigator.tree().Selected()); });
}

// Combines the App record's fonts and sizes with the template's two backgrounds. A template colour
// that does not decode to a valid one becomes white here, because ReadingPreferences::apply()
// falls back on these colours without testing them.
PreferenceDefaults NotesSubsystem::currentDefaults() const
{
    const QColor dsc = text::decodeStoredColor(m_skin.TemplateDscColor);
    const QColor sub = text::decodeStoredColor(m_skin.TemplateSubDscColor);
    return preferenceDefaults(m_window.state().AppRec, dsc.isValid() ? dsc : QColor(Qt::white),
                              sub.isValid() ? sub : QColor(Qt::white));
}

void NotesSubsystem::startupStep(StartupStep step)
{
    switch (step) {
    case StartupStep::LanguageItems:
        create();
        break;
    case StartupStep::TemplateLayout: {
        // Without the LanguageItems step there is no m_utility to fill, so the layout step is
        // passed over.
        if (!m_notes)
            break;
        // The stored preferences are applied at start; the tab's controls are filled
        // the first time it is shown.
        m_utility->fillFontLists();
        m_utility->DscColorBox->setNames(m_window.state().InterfaceLocale);
        m_utility->SubDscColorBox->setNames(m_window.state().InterfaceLocale);
        // The defaults must be set before SetinitPreferences(): they stand in for stored choices
        // that cannot be used, and the ones given in create() were computed before the template's
        // layout was known.
        m_utility->setDefaults(currentDefaults());
        m_utility->SetinitPreferences();
        QTabBar *bar = m_window.sidePanel().myPageControl->tabBar();
        const AppRecord &app = m_window.state().AppRec;
        // Only the value 1 shows a tab; 0 or 2 hides it. The utilities tab has no such switch and
        // is shown in each case.
        bar->setTabVisible(UserRecordTabs::kFavoriteTab, app.ShowFavorite == 1);
        bar->setTabVisible(UserRecordTabs::kFishTab, app.ShowFish == 1);
        bar->setTabVisible(UserRecordTabs::kYaddashtTab, app.ShowYaddasht == 1);
        bar->setTabVisible(kUtilityTab, true);
        break;
    }
    default:
        break;
    }
}

void NotesSubsystem::tabChanged(int index)
{
    if (!m_tabs)
        return;
    // The record tabs are told of each change, also when the utilities tab was chosen, so they can
    // react to being left as well as to being opened.
    m_tabs->myPageControlChange(index);
    if (index == kUtilityTab)
        m_utility->tabShown();
}

void NotesSubsystem::languageChanged()
{
    // The signal is connected in the constructor, so the language can change before create() has
    // made the tabs. Nothing is lost then, as create() loads the editor's texts itself.
    if (!m_tabs)
        return;
    // The lists follow the new language; the editor takes its texts.
    m_tabs->languageChanged(m_window.sidePanel().myPageControl->currentIndex());
    m_language.apply(QStringLiteral("frmWordEditor"));
    if (m_utility) {
        // The colour boxes list their colours by name, so the names are set again for the new
        // locale.
        m_utility->DscColorBox->setNames(m_window.state().InterfaceLocale);
        m_utility->SubDscColorBox->setNames(m_window.state().InterfaceLocale);
    }
}

// ---- the page -------------------------------------------------------------------------------

void NotesSubsystem::pageDisplayed()
{
    QTextEdit *pane = pageText();
    // The message belonged to the page before. It is hidden ahead of the early returns, so it goes
    // away even when the text pane keeps its old document.
    if (m_statusLine)
        m_statusLine->hide();
    if (!m_notes || !pane)
        return;
    // A book, a file or a heading leaves the page text pane as it was, markers and all.
    if (pane->document() == m_markedDocument)
        return;
    // A changed document pointer is what tells a newly laid-out page from one the pane merely
    // kept; marking a kept one again would repeat the work on it. The pointer is remembered only
    // after the notes have run. As a QPointer it turns null when the document is deleted, so a new
    // document at the same address is not taken for the old one.
    m_notes->pageShown();
    m_markedDocument = pane->document();
}

QString NotesSubsystem::currentCod() const
{
    // With no current node the code is empty whatever CurrentCod still holds, and currentLevelId()
    // reads an empty code as no page.
    return m_display.CurrentNode.isNull() ? QString() : m_display.CurrentCod;
}

QString NotesSubsystem::currentTitle() const
{
    return m_display.CurrentTitle;
}

qint64 NotesSubsystem::currentLevelId() const
{
    // The page's own level in the book; the lists store it and never read it back.
    const QString cod = currentCod();
    if (cod.isEmpty())
        return 0;
    try {
        db::Statement s = m_window.state().ADOConnection1.prepare(
            QStringLiteral("SELECT LevelId FROM BookTree WHERE Cod = ?1"));
        s.bind(1, cod);
        return s.next() ? s.integer(0) : 0;
    } catch (const db::DbError &) {
        // A failed query gives 0, as do an empty code and a code with no row in BookTree. The
        // caller cannot tell these apart, and a database error here does not stop it.
        return 0;
    }
}

qint64 NotesSubsystem::languageCode() const
{
    return m_window.state().DefaultLangCod;
}

QTextEdit *NotesSubsystem::pageText() const
{
    return m_window.pageArea().RichDsc;
}

bool NotesSubsystem::pageTextVisible() const
{
    QWidget *panel = m_window.pageArea().PanelLeft;
    // isVisible() is also false while a parent is hidden, so a panel that is itself shown inside a
    // hidden window does not count.
    return panel && panel->isVisible();
}

bool NotesSubsystem::showPage(const QString &title, const QString &cod)
{
    // An unknown code returns false before the selection or the page is touched, so the caller can
    // report it with the old page still in place.
    const controls::TLumoTreeNode node = m_navigator.GetNodeOfCod(cod);
    if (node.isNull())
        return false;
    // The node is selected without showing its page twice: the record's title and code
    // show it, and the history records it as a click on the tree would.
    if (!(m_navigator.tree().Selected() == node)) {
        // While attached, Select() would show the page through the tree's change handler, and
        // Load_Dsc_And_SubDsc() below would then show it again. The earlier state is put back
        // rather than plain true, so a caller that had already detached the handler finds it still
        // detached.
        const bool attached = m_navigator.changeAttached();
        m_navigator.setChangeAttached(false);
        m_navigator.Select(node);
        m_navigator.setChangeAttached(attached);
        // Reached only when the selection moved, so opening a record of the node already selected
        // adds no history entry.
        m_navigator.Push(node);
    }
    m_display.Load_Dsc_And_SubDsc(title, cod, true);
    return true;
}

void NotesSubsystem::reloadPage()
{
    m_display.refresh();
}

QWidget *NotesSubsystem::window() const
{
    return &m_window;
}

QString NotesSubsystem::exportButtonCaption()
{
    return QStringLiteral("ذخيره براي خواندن و چاپ");
}

// Asks for a name, builds the whole report in memory and only then writes it, so a failure while
// reading the records never touches the chosen file.
void NotesSubsystem::cmdExportYaddashtClick()
{
    const ReaderState &state = m_window.state();
    QFileDialog dialog(&m_window, exportButtonCaption());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString html = QStringLiteral("HTML (*.html *.htm)");
    const QString markdown = QStringLiteral("Markdown (*.md *.markdown)");
    dialog.setNameFilters({html, markdown});
    dialog.setDefaultSuffix(QStringLiteral("html"));
    // Keeps the ending added to a bare name in step with the filter: "notes" becomes notes.md
    // under the Markdown filter and notes.html under the other.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, markdown](const QString &f) {
        dialog.setDefaultSuffix(f == markdown ? QStringLiteral("md") : QStringLiteral("html"));
    });
    // Cancelling ends quietly. The test for an empty list is needed because constFirst() requires
    // an element.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The final name decides the format, not the filter: NOTES.MD saved under the HTML filter is
    // written as Markdown, and notes.txt as HTML.
    const bool asMarkdown = suffix == QLatin1String("md") || suffix == QLatin1String("markdown");
    QByteArray bytes;
    try {
        // The records come from the user database; the outline and the library's identity are read
        // from the library's own connection.
        const std::vector<ExchangeRecord> records =
            collectRecords(NotesRepository(state.ADOConnectionUser));
        const NotesOutline outline = notesOutline(state.ADOConnection1, records);
        const LibraryIdentity library = libraryIdentity(state.ADOConnection1);
        bytes = (asMarkdown ? notesMarkdown(records, outline, library)
                            : notesHtml(records, outline, library))
                    .toUtf8();
    } catch (const NotesError &e) {
        ui::showError(&m_window, e.message());
        return;
    } catch (const db::DbError &e) {
        ui::showError(&m_window, e.message());
        return;
    }
    QString reason;
    if (!writeNotesReport(file, bytes, &reason))
        ui::showError(&m_window, QStringLiteral("%1: %2").arg(file, reason));
}

// On failure the reason is written without a null test, so the caller must pass a valid pointer.
// On success it is left untouched.
bool NotesSubsystem::writeNotesReport(const QString &file, const QByteArray &bytes, QString *reason)
{
    // Whole or not at all, never through a link, into a device or into the library: a
    // failed write leaves what was there.
    files::OutputFile target(file);
    // The order matters: commit() is reached only when write() took every byte. If 4096 of 10000
    // bytes were accepted, the counts differ and the target is never committed.
    if (target.open() && target.device()->write(bytes) == bytes.size() && target.commit())
        return true;
    *reason = target.errorString();
    return false;
}

void NotesSubsystem::showStatus(const QString &text)
{
    QTextEdit *pane = pageText();
    if (!pane)
        return;
    // A line along the foot of the page text, over it, until the next page is shown.
    if (!m_statusLine) {
        // Made at the first message and reused after that; pageDisplayed() only hides it. The pane
        // is its parent, so it is placed in the pane's coordinates.
        m_statusLine = new QLabel(pane);
        m_statusLine->setObjectName(QStringLiteral("lblPageStatus"));
        m_statusLine->setAccessibleDescription(QStringLiteral("پيام صفحه"));
        m_statusLine->setAutoFillBackground(true);
        m_statusLine->setLayoutDirection(Qt::RightToLeft);
        m_statusLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_statusLine->setContentsMargins(6, 2, 6, 2);
        m_statusLine->setFrameShape(QFrame::StyledPanel);
    }
    m_statusLine->setText(text);
    m_statusLine->setAccessibleName(text);
    // The height depends on the text, so it is asked for after setText(). In a pane 600 high, a
    // hint of 24 puts the line at y = 576. Position and width are taken from the pane's size anew
    // at each message.
    const int height = m_statusLine->sizeHint().height();
    m_statusLine->setGeometry(0, pane->height() - height, pane->width(), height);
    m_statusLine->show();
    // The pane's viewport is a sibling of the label, and raising keeps the label above it.
    m_statusLine->raise();
}

// ---- commands -------------------------------------------------------------------------------

void NotesSubsystem::ImgShowClick(UserRecordKind kind)
{
    // The entries are null until create() has run, so a command given earlier does nothing.
    if (TfrmUserList *list = m_lists[size_t(kind)])
        list->FormPrepare();
}

void NotesSubsystem::connectSkin(skin::SkinController &skin)
{
    using skin::CommandId;
    skin::CommandRegistry &commands = skin.commands();
    // installNotes() sets these handlers before the start-up steps have made the notes, so m_notes
    // is tested when the command runs, not when it is registered.
    commands.setHandler(CommandId::InsFavorite, [this] {
        if (m_notes)
            m_notes->cmdInsFavoriteClick();
    });
    commands.setHandler(CommandId::InsFish, [this] {
        if (m_notes)
            m_notes->cmdInsFishClick();
    });
    commands.setHandler(CommandId::InsYaddasht, [this] {
        if (m_notes)
            m_notes->cmdInsYaddashtClick();
    });
    // From a movie the record is added once the movie's event has returned: the message
    // and the note editor are modal, and a movie's event must not wait on the user.
    for (CommandId id : {CommandId::InsFavorite, CommandId::InsFish, CommandId::InsYaddasht})
        commands.setWordHandler(id, [this, &commands, id](QObject *) {
            // A zero timer fires once control is back in the event loop, and with this object as
            // its context it is dropped if the object is destroyed first. The handler is looked up
            // at that moment, so the word command runs whatever is then registered for the id, or
            // nothing if there is none.
            QTimer::singleShot(0, this, [&commands, id] {
                if (const auto &run = commands.handler(id))
                    run(nullptr);
            });
        });
    commands.setHandler(CommandId::ShowFavorite,
                        [this] { ImgShowClick(UserRecordKind::Favorite); });
    commands.setHandler(CommandId::ShowFish, [this] { ImgShowClick(UserRecordKind::Fish); });
    commands.setHandler(CommandId::ShowYaddasht,
                        [this] { ImgShowClick(UserRecordKind::Yaddasht); });
}

NotesSubsystem &installNotes(TfrmTree &window, PageDisplay &display, TreeNavigator &navigator,
                             InterfaceLanguage &language, skin::SkinController &skin)
{
    // The constructor makes the window its parent, so the window deletes the object and the
    // returned reference is good for as long as the window lives.
    auto *notes = new NotesSubsystem(window, display, navigator, language, skin);
    notes->connectSkin(skin);
    window.addSubsystem(notes);
    return *notes;
}

} // namespace vd::reader
