/*
 * Fills the shelf window with the libraries its sources report and starts a reader process for the
 * one chosen. refresh() gathers the entries into m_entries, and showEntries() draws them as rows
 * that carry their position in that list, so the two have to change together. A timer compares a
 * text stamp of the sources and calls refresh() when it differs. Opening goes through openEntry()
 * to start(), except for a CD, which a worker thread unpacks before cdPrepared() starts its
 * reader. Searches run over the same entries, and their result rows find the entry again by its
 * key, not by its position.
 */
#include "reader/shelf/windows/TfrmShelf.h"

#include "platform/events/EventPump.h"
#include "platform/sysconfig/SystemSettings.h"
#include "reader/shelf/CdReading.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtMath>

namespace vd::reader::shelf {

namespace {

// The line of an entry keeps the entry's position in m_entries.
constexpr int kRowRole = Qt::UserRole + 1;
// A result row keeps its library's entry and its page.
constexpr int kEntryRole = Qt::UserRole + 2;
// Set on result rows but not on the library rows above them; openResult() takes an empty code as
// the sign of a row that has no page.
constexpr int kCodeRole = Qt::UserRole + 3;

// Qt keeps override cursors on a stack, so each set needs its own restore. Tying the pair to a
// scope keeps them matched on any way out, also when a CD being unpacked has put its own wait
// cursor on the stack.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The options keep the two pointers as they are given, so both objects have to live as long as the
// window that uses the options. The demo's places are derived from the folder of the reader
// program: for /opt/x/reader they are looked up from /opt/x.
ShelfOptions ShelfOptions::standard(const QString &readerProgram,
                                    const sysconfig::SystemSettings *installations,
                                    const RecentLibraries *recent)
{
    ShelfOptions options;
    options.readerProgram = readerProgram;
    const QString programDir = QFileInfo(readerProgram).absolutePath();
    options.sources.installations = installations;
    options.sources.recent = recent;
    options.sources.media = MediaRoots::standard();
    options.sources.demoFolder = standardDemoFolder(programDir);
    options.sources.demoLauncher = standardDemoLauncher(programDir);
    options.sources.dataHome = userDataHome();
    options.texts = ShelfTexts::forDesktop();
    return options;
}

// `recent` is kept as a reference and must outlive the window. Entries are removed and hidden
// through it, while refresh() reads through m_options.sources.recent; a removal therefore shows in
// the list when both are the same object.
TfrmShelf::TfrmShelf(ShelfOptions options, RecentLibraries &recent, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_recent(recent)
{
    setObjectName(QStringLiteral("frmShelf"));
    // Read from the member: `options` has been moved from by now and its texts can no longer be
    // relied on.
    const ShelfTexts &t = m_options.texts;
    setWindowTitle(t.windowTitle);
    setLayoutDirection(t.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setAcceptDrops(true);
    resize(720, 520);

    ListLibraries = new QListWidget(this);
    ListLibraries->setObjectName(QStringLiteral("ListLibraries"));
    ListLibraries->setIconSize(QSize(48, 48));
    // Each line of an entry on a line of its own, a line too long for the list elided in
    // its middle (the whole text is the row's tooltip), and each row as high as its lines
    // are laid out (entrySize): a list that wraps its rows measured them at one width and
    // painted them at another, which cut the last line ("continue at") off.
    ListLibraries->setWordWrap(false);
    ListLibraries->setTextElideMode(Qt::ElideMiddle);
    ListLibraries->setAccessibleName(t.windowTitle);
    lblEmpty = new QLabel(t.empty, this);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->setWordWrap(true);
    lblEmpty->setAlignment(Qt::AlignCenter);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);

    auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    cmdOpen = button(QStringLiteral("cmdOpen"), t.open);
    // The empty argument takes the place of %1, so that no raw marker can show. The page's title
    // is put in by ListLibrariesSelectionChanged().
    cmdContinue = button(QStringLiteral("cmdContinue"), t.continueAt.arg(QString()));
    cmdInstall = button(QStringLiteral("cmdInstall"), t.install);
    cmdOpenFolder = button(QStringLiteral("cmdOpenFolder"), t.openFolder);
    cmdRemove = button(QStringLiteral("cmdRemove"), t.remove);
    cmdOpen->setDefault(true);

    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setPlaceholderText(t.searchPlaceholder);
    txtSearch->setAccessibleName(t.searchPlaceholder);
    txtSearch->setClearButtonEnabled(true);
    cboSrchMode = new QComboBox(this);
    cboSrchMode->setObjectName(QStringLiteral("cboSrchMode"));
    // The position in this box is cast to search::SearchMode when Enter is pressed, so the order
    // of the captions has to follow the values of that enum.
    for (const QString &mode : t.modes)
        cboSrchMode->addItem(mode);
    TreeResults = new QTreeWidget(this);
    TreeResults->setObjectName(QStringLiteral("TreeResults"));
    TreeResults->setColumnCount(2);
    TreeResults->setHeaderHidden(true);
    TreeResults->setRootIsDecorated(true);
    TreeResults->setUniformRowHeights(true);
    TreeResults->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TreeResults->hide();

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdOpen, cmdContinue, cmdInstall, cmdRemove})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdOpenFolder);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(cboSrchMode);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    // The results, the list and the "empty" label share the height equally, but a hidden widget
    // takes no room. The list and the label are shown in turn, so the results tree gets half of
    // the space while a search is on view.
    layout->addWidget(TreeResults, 1);
    layout->addWidget(ListLibraries, 1);
    layout->addWidget(lblEmpty, 1);
    layout->addLayout(buttons);
    layout->addWidget(lblMessage);

    connect(ListLibraries, &QListWidget::itemActivated, this,
            &TfrmShelf::ListLibrariesDoubleClicked);
    connect(ListLibraries, &QListWidget::currentRowChanged, this,
            &TfrmShelf::ListLibrariesSelectionChanged);
    connect(cmdOpen, &QPushButton::clicked, this, &TfrmShelf::cmdOpenClick);
    connect(cmdContinue, &QPushButton::clicked, this, &TfrmShelf::cmdContinueClick);
    connect(cmdInstall, &QPushButton::clicked, this, &TfrmShelf::cmdInstallClick);
    connect(cmdOpenFolder, &QPushButton::clicked, this, &TfrmShelf::cmdOpenFolderClick);
    connect(cmdRemove, &QPushButton::clicked, this, &TfrmShelf::cmdRemoveClick);
    // Brings the end of a reader process back to the window, which reports a failed exit and looks
    // at the sources at once.
    connect(&m_starter, &ReaderStarter::finished, this, &TfrmShelf::readerFinished);
    connect(txtSearch, &QLineEdit::returnPressed, this, &TfrmShelf::txtSearchReturnPressed);
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        // An emptied box gives the list its room back.
        if (text.trimmed().isEmpty()) {
            m_search.cancel();
            TreeResults->clear();
            TreeResults->hide();
        }
    });
    connect(&m_search, &CrossSearch::libraryDone, this, &TfrmShelf::searchLibraryDone);
    connect(&m_search, &CrossSearch::finished, this, &TfrmShelf::searchFinished);
    connect(TreeResults, &QTreeWidget::itemActivated, this, &TfrmShelf::TreeResultsActivated);

    // Media come and go, and the readers note the libraries they open and the pages they
    // show: both are looked at again now and then, and the list is rebuilt only when one
    // of them changed.
    TimerRefresh = new QTimer(this);
    // The interval comes from the options, 2000 ms unless the caller sets another.
    TimerRefresh->setInterval(m_options.refreshMs);
    connect(TimerRefresh, &QTimer::timeout, this, &TfrmShelf::TimerRefreshTimer);
    TimerRefresh->start();

    // Last, because it fills and shows widgets that must all exist by now. It emits entriesChanged
    // before the caller has the finished window, so a caller that connects afterwards reads
    // entries() for the first list.
    refresh();
}

// A std::thread destroyed while joinable ends the program, and the worker posts its result to this
// object. The destructor therefore waits until the unpacking is over, however long that takes.
TfrmShelf::~TfrmShelf()
{
    if (m_unpacker.joinable())
        m_unpacker.join();
    // Still true when cdPrepared() has not run. Its queued call is dropped together with the
    // window, so the wait cursor set by openEntry() has to be taken back here.
    if (m_unpacking)
        QApplication::restoreOverrideCursor();
}

// Joins all that can change the list into one text, one part per line, for comparison with
// m_stamp. A recent library enters as folder and last page, such as "/books/a|12"; when its reader
// moves to page 13 the text differs, and the "continue at" line is renewed. The order counts too:
// the same parts in another order are a change.
QString TfrmShelf::sourcesStamp() const
{
    // The libraries on each medium, not only the media: a library copied onto a stick
    // that stays in shows too. A look costs a few file tests per folder of a medium's top.
    QStringList parts;
    if (m_options.sources.media) {
        for (const QString &volume : mountedVolumes(*m_options.sources.media)) {
            parts << volume;
            for (const FoundOnVolume &found : findOnVolume(volume))
                parts << found.folder;
        }
    }
    // Without a list of recent libraries the loop runs over an empty one; media and installations
    // are optional in the same way.
    for (const RecentLibrary &recent :
         m_options.sources.recent ? m_options.sources.recent->entries() : QList<RecentLibrary>())
        parts << recent.folder + QLatin1Char('|') + recent.lastCode;
    if (m_options.sources.recent)
        parts << m_options.sources.recent->hidden();
    if (m_options.sources.installations)
        parts << m_options.sources.installations->subkeys(
            QStringLiteral("Software\\Tarvanlab\\VellaDex"));
    return parts.join(QLatin1Char('\n'));
}

// Comparing first matters because a refresh clears and refills the list widget. readerFinished()
// uses this path as well.
void TfrmShelf::TimerRefreshTimer()
{
    if (sourcesStamp() != m_stamp)
        refresh();
}

// Builds the new list beside the old one. Entries are matched by key with those shown before, so
// that a library's databases are read once and not at each change of a medium. An entry whose name
// is still empty is described again.
void TfrmShelf::refresh()
{
    WaitCursor wait;
    // Taken before the sources are gathered: a change that comes in between then differs from the
    // stamp at the next timer tick and leads to another refresh. Taken afterwards, it would go
    // unnoticed.
    m_stamp = sourcesStamp();
    QList<ShelfEntry> entries = gatherShelf(m_options.sources);
    // Names come from each library's databases: the window keeps answering meanwhile.
    events::EventPump pump;
    for (ShelfEntry &entry : entries) {
        // A library read before keeps what was read of it.
        auto known = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                  [&](const ShelfEntry &e) { return e.key() == entry.key(); });
        if (known != m_entries.cend() && !known->name.isEmpty()) {
            entry.name = known->name;
            entry.iconFile = known->iconFile;
            entry.languages = known->languages;
            entry.readable = known->readable;
            entry.error = known->error;
        } else {
            describe(entry);
        }
        pump.tick();
    }
    // Replaced in one step after the loop: a click handled during a tick still finds the entries
    // that belong to the rows on screen.
    m_entries = entries;
    showEntries();
    Q_EMIT entriesChanged();
}

// Gives two to four lines: the name, the details, then the reason when the library can't be read,
// then the page to continue at. A CD at /media/cd with two languages gets its caption, the folder
// and "English, Persian" on the second line. entrySize() splits the text at the same line breaks
// to measure the row.
QString TfrmShelf::describeLine(const ShelfEntry &entry) const
{
    const ShelfTexts &t = m_options.texts;
    QString kind;
    switch (entry.kind) {
    case ShelfEntry::Kind::Installed:
        kind = t.installed;
        break;
    case ShelfEntry::Kind::Recent:
        kind = t.opened;
        break;
    case ShelfEntry::Kind::Library:
        kind = t.onMedium;
        break;
    case ShelfEntry::Kind::Cd:
        kind = t.cd;
        break;
    case ShelfEntry::Kind::Demo:
        kind = t.demo;
        break;
    }
    QStringList lines{entry.name};
    // The folder isolated left to right: in a Persian line its slashes would otherwise
    // move to the wrong ends ("tmp/books/" for "/tmp/books").
    QString details = kind + QStringLiteral(" \u2014 ") + QChar(0x2066) +
                      QDir::toNativeSeparators(entry.folder) + QChar(0x2069);
    if (!entry.languages.isEmpty())
        details += QStringLiteral(" \u2014 ") +
                   t.languages.arg(entry.languages.join(t.rightToLeft ? QStringLiteral("، ")
                                                                      : QStringLiteral(", ")));
    lines << details;
    // Both tests are needed: an unreadable library without a reason would otherwise get a caption
    // with nothing in its place.
    if (!entry.readable && !entry.error.isEmpty())
        lines << t.unreadable.arg(entry.error);
    if (entry.canContinue())
        lines << t.continueAt.arg(entry.lastTitle);
    return lines.join(QLatin1Char('\n'));
}

void TfrmShelf::showEntries()
{
    const QString selected = currentRow() >= 0 ? m_entries.value(currentRow()).key() : QString();
    ListLibraries->clear();
    // The first row is the fallback. With no entries, -1 leaves the list without a current item,
    // currentRow() then returns -1, and the buttons that need an entry are switched off.
    int select = m_entries.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        const ShelfEntry &entry = m_entries.at(i);
        // Constructing the item with the list as its parent adds it there and hands it over; the
        // next clear() deletes it.
        auto *item = new QListWidgetItem(describeLine(entry), ListLibraries);
        item->setToolTip(item->text());
        item->setSizeHint(entrySize(item->text()));
        QIcon icon(entry.iconFile);
        if (entry.iconFile.isEmpty() || icon.isNull())
            icon = windowIcon();
        item->setIcon(icon);
        // This number is an index into m_entries and holds just as long as that list keeps its
        // order, which is why the rows are built anew after an entry is added or the list is
        // replaced.
        item->setData(kRowRole, i);
        if (entry.key() == selected)
            select = i;
    }
    ListLibraries->setCurrentRow(select);
    ListLibraries->setVisible(!m_entries.isEmpty());
    lblEmpty->setVisible(m_entries.isEmpty());
    // Called directly because the widget signals a change of row only when the number differs. An
    // empty list that stays at -1 would leave the buttons in their old state.
    ListLibrariesSelectionChanged();
}

QSize TfrmShelf::entrySize(const QString &text) const
{
    // Laid out as painted: each line in the height of the fonts that draw its letters.
    int width = 0, height = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // No width is set for the line, so it is measured unbroken, as the list paints it with
        // word wrap off.
        QTextLayout layout(line, ListLibraries->font());
        layout.beginLayout();
        QTextLine shaped = layout.createLine();
        layout.endLayout();
        if (!shaped.isValid())
            continue;
        // Rounded up, since a fraction cut off here would be missing from the row when it is
        // painted.
        width = qMax(width, qCeil(shaped.naturalTextWidth()));
        height += qCeil(shaped.height());
    }
    const QSize icon = ListLibraries->iconSize();
    return {width + icon.width() + 4 * kEntryMargin,
            qMax(height, icon.height()) + 2 * kEntryMargin};
}

// Returns the position stored in the item, or -1 without a current item. Callers check it against
// m_entries before they use it.
int TfrmShelf::currentRow() const
{
    const QListWidgetItem *item = ListLibraries ? ListLibraries->currentItem() : nullptr;
    return item ? item->data(kRowRole).toInt() : -1;
}

// Brings the buttons in line with the selected entry. It also runs while the list is being cleared
// or filled, so a row outside m_entries counts as no selection.
void TfrmShelf::ListLibrariesSelectionChanged()
{
    const int row = currentRow();
    const bool any = row >= 0 && row < m_entries.size();
    const ShelfEntry *entry = any ? &m_entries.at(row) : nullptr;
    const ShelfTexts &t = m_options.texts;
    cmdOpen->setEnabled(any);
    cmdRemove->setEnabled(any);
    const bool cd = entry && entry->kind == ShelfEntry::Kind::Cd;
    cmdOpen->setText(cd ? t.readWithoutInstalling : t.open);
    cmdInstall->setVisible(cd);
    // `cd` implies that `entry` is set, so the short circuit guards the dereference. The button
    // stays visible but disabled on a CD that gives no valid install command.
    cmdInstall->setEnabled(cd && installCommand(*entry).isValid());
    cmdContinue->setVisible(entry && entry->canContinue());
    if (entry && entry->canContinue())
        cmdContinue->setText(t.continueAt.arg(entry->lastTitle));
}

// Activating a row opens the library from its start; its last page is reached through the continue
// button.
void TfrmShelf::ListLibrariesDoubleClicked(QListWidgetItem *item)
{
    openEntry(item->data(kRowRole).toInt(), false);
}

void TfrmShelf::cmdOpenClick()
{
    openEntry(currentRow(), false);
}

void TfrmShelf::cmdContinueClick()
{
    openEntry(currentRow(), true);
}

void TfrmShelf::cmdInstallClick()
{
    installEntry(currentRow());
}

void TfrmShelf::cmdRemoveClick()
{
    removeEntry(currentRow());
}

void TfrmShelf::cmdOpenFolderClick()
{
    const QString folder = QFileDialog::getExistingDirectory(this, m_options.texts.openFolder);
    if (!folder.isEmpty())
        openPath(folder);
}

void TfrmShelf::say(const QString &text)
{
    lblMessage->setText(text);
}

QString TfrmShelf::message() const
{
    return lblMessage->text();
}

// The common way out for readers and installers. An invalid command isn't handed to the starter
// but reported like a failed start. Success empties the message line, which also removes the note
// that a CD is being unpacked.
bool TfrmShelf::start(const LaunchCommand &command, const QString &label)
{
    QString error;
    if (!command.isValid() || !m_starter.start(command, label, &error)) {
        say(m_options.texts.cannotStart.arg(QDir::toNativeSeparators(command.program)));
        return false;
    }
    say(QString());
    return true;
}

// For a CD, true means that unpacking has begun, not that a reader runs; a failure after that
// shows in the message line through cdPrepared(). For the other kinds it is the result of the
// start itself.
bool TfrmShelf::openEntry(int row, bool continueReading)
{
    if (row < 0 || row >= m_entries.size())
        return false;
    const ShelfEntry &entry = m_entries.at(row);
    if (entry.kind == ShelfEntry::Kind::Cd) {
        if (m_unpacking)
            return false; // one CD at a time
        // Unpacking a cabinet and copying trees from a CD takes a while: off the window's
        // thread, with the wait cursor, the window answering meanwhile.
        m_unpacking = true;
        // Paired with the restore in cdPrepared(), or in the destructor if the window closes
        // first; m_unpacking tells which of them still has to do it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        say(m_options.texts.unpacking);
        // Assigning to a std::thread that is still joinable ends the program, so an earlier worker
        // is joined first.
        if (m_unpacker.joinable())
            m_unpacker.join();
        // The worker gets copies of the key and the folders. `entry` refers into m_entries, which
        // the timer may replace on the window's thread while the CD is still being read.
        m_unpacker = std::thread([this, key = entry.key(), cd = entry.folder,
                                  home = m_options.sources.dataHome, continueReading] {
            const CdReadingResult result = prepareCdForReading(cd, home);
            // Queued to the window's thread, because cdPrepared() touches widgets and joins the
            // worker, and a thread can't join itself.
            QMetaObject::invokeMethod(
                this,
                [this, key, result, continueReading] { cdPrepared(key, result, continueReading); },
                Qt::QueuedConnection);
        });
        return true;
    }
    return start(openCommand(entry, m_options.readerProgram, continueReading), entry.name);
}

// Runs on the window's thread as the second half of openEntry(). The worker has posted this call
// as its last step, so the join hardly waits. Flag and cursor are reset before the result is
// looked at, so that another CD can be opened after a failure too.
void TfrmShelf::cdPrepared(const QString &key, const CdReadingResult &result, bool continueReading)
{
    if (m_unpacker.joinable())
        m_unpacker.join();
    m_unpacking = false;
    QApplication::restoreOverrideCursor();
    if (!result.ok) {
        say(m_options.texts.cannotReadCd.arg(result.error));
        return;
    }
    // The list may have been read again meanwhile: the entry is found by its folder.
    for (ShelfEntry &entry : m_entries) {
        if (entry.key() == key) {
            // Noted on the listed entry itself, where searchAll() looks to include the CD and
            // removeEntry() to clear its second folder.
            entry.readingFolder = result.folder;
            start(openCommand(entry, m_options.readerProgram, continueReading), entry.name);
            return;
        }
    }
}

// Refuses rows that are not a CD without a message. A CD without a valid install command gets as
// far as start(), which reports it.
bool TfrmShelf::installEntry(int row)
{
    if (row < 0 || row >= m_entries.size() || m_entries.at(row).kind != ShelfEntry::Kind::Cd)
        return false;
    return start(installCommand(m_entries.at(row)), m_entries.at(row).name);
}

// Takes three kinds of path: a product CD, which joins the list and is opened like any listed one;
// a library folder; and a book database file. The CD test comes first, as a CD is to be unpacked
// before a reader can open it.
bool TfrmShelf::openPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && isProductCd(path)) {
        ShelfEntry cd;
        cd.kind = ShelfEntry::Kind::Cd;
        cd.folder = QDir::cleanPath(info.absoluteFilePath());
        describe(cd);
        m_entries.append(cd);
        showEntries();
        // The entry was appended, so its row is the last one: with four entries now listed it is
        // row 3.
        return openEntry(int(m_entries.size()) - 1, false);
    }
    // A folder without Data or Template may still open (the reader says what is missing):
    // only one without a book database is refused here.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    // A chosen file is itself the book database and its folder is the library: /books/x.db gives
    // the folder /books and is passed on by name below, so that the reader opens this file and not
    // one it would pick in the folder.
    const QString bookDb = info.isDir() ? bookDatabaseIn(folder) : info.absoluteFilePath();
    if (bookDb.isEmpty() || !QFileInfo(bookDb).isFile()) {
        say(m_options.texts.notLibrary.arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const LaunchCommand command = info.isDir()
                                      ? readerCommand(m_options.readerProgram, folder)
                                      : readerCommand(m_options.readerProgram, folder, bookDb);
    // The folder's own name serves as the label, which readerFinished() shows if the reader fails.
    return start(command, QFileInfo(folder).fileName());
}

void TfrmShelf::removeEntry(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    // A copy, since refresh() below replaces the list that a reference would point into.
    const ShelfEntry entry = m_entries.at(row);
    // Off the list only: the library's files stay where they are.
    m_recent.remove(entry.folder);
    // A CD is read from a folder of its own, so the recent list may hold it under that path as
    // well.
    if (!entry.readingFolder.isEmpty())
        m_recent.remove(entry.readingFolder);
    // The other kinds are found again by looking at the machine and its media, so they must be
    // marked as hidden to stay away. A recent entry is gone once it has left the recent list.
    if (entry.kind != ShelfEntry::Kind::Recent)
        m_recent.hide(entry.folder);
    refresh();
}

// An exit status of 0 leaves the message line as it is. The sources are compared at once instead
// of at the next tick of the timer, and the list is rebuilt only if they differ.
void TfrmShelf::readerFinished(const QString &label, int exitCode)
{
    if (exitCode != 0)
        say(m_options.texts.readerFailed.arg(label).arg(exitCode));
    // What the reader noted (the library, its last page) shows at once.
    TimerRefreshTimer();
}

void TfrmShelf::txtSearchReturnPressed()
{
    searchAll(txtSearch->text(), search::SearchMode(cboSrchMode->currentIndex()));
}

// The running search is cancelled before the keys are replaced, because its results are positions
// in m_searchKeys and would point at the wrong libraries afterwards. Blank text ends the search
// and hides the tree.
void TfrmShelf::searchAll(const QString &text, search::SearchMode mode)
{
    m_search.cancel();
    TreeResults->clear();
    if (text.trimmed().isEmpty()) {
        TreeResults->hide();
        return;
    }
    // Kept for openResult(), so that a page opened later is coloured for the search that found it,
    // even if the box or the mode has been changed since.
    m_searchText = text;
    m_searchMode = mode;
    std::vector<SearchTarget> targets;
    m_searchKeys.clear();
    for (const ShelfEntry &entry : std::as_const(m_entries)) {
        QString library = entry.bookDb.isEmpty() ? entry.folder : entry.bookDb;
        if (entry.kind == ShelfEntry::Kind::Cd) {
            // A CD's book database is in its cabinet: searched once it was read.
            if (entry.readingFolder.isEmpty() || !isLibraryFolder(entry.readingFolder))
                continue;
            library = entry.readingFolder;
        }
        // Target and key are added together and share one position. With a library, a CD not yet
        // read and another library listed, the second library is target 1 though its row is 2;
        // m_searchKeys.at(1) still names it.
        targets.push_back({library, entry.name});
        m_searchKeys.push_back(entry.key());
    }
    CrossSearchOptions options;
    options.text = text;
    options.mode = mode;
    TreeResults->show();
    say(m_options.texts.searching);
    m_search.start(targets, options);
}

// Adds one library's results as a group of rows. A library with neither hits nor an error gets no
// group, which searchFinished() relies on to tell whether anything was found.
void TfrmShelf::searchLibraryDone(const LibraryResults &results)
{
    if (results.rows.empty() && results.error.isEmpty())
        return;
    const QString key = m_searchKeys.at(size_t(results.target));
    auto *group = new QTreeWidgetItem(TreeResults);
    group->setText(0, m_options.texts.resultsOf.arg(results.name).arg(results.rows.size()));
    group->setFirstColumnSpanned(true);
    // Replaces the caption with the count by the reason; rows that came along with an error are
    // still listed below it.
    if (!results.error.isEmpty())
        group->setText(0, results.name + QStringLiteral(": ") +
                              m_options.texts.unreadable.arg(results.error));
    for (const search::ResultRow &row : results.rows) {
        auto *item = new QTreeWidgetItem(group);
        item->setText(0, row.TitleName.trimmed());
        item->setText(1, row.ShortDsc.trimmed());
        // The key stays with the row because the list may be rebuilt while results are shown, and
        // a position would then mean another entry.
        item->setData(0, kEntryRole, key);
        item->setData(0, kCodeRole, row.Cod);
    }
    group->setExpanded(true);
}

// Takes the "searching" note away. A library that reported an error has a group too, so the "no
// results" text appears when there is neither a hit nor an error.
void TfrmShelf::searchFinished()
{
    say(TreeResults->topLevelItemCount() == 0 ? m_options.texts.noResults : QString());
}

void TfrmShelf::TreeResultsActivated(QTreeWidgetItem *item)
{
    openResult(item);
}

// Returns false without a message for a null row, for a library's own row, which has no code, and
// for a library that has left the list since the search.
bool TfrmShelf::openResult(QTreeWidgetItem *row)
{
    if (!row || row->data(0, kCodeRole).toString().isEmpty())
        return false;
    const QString key = row->data(0, kEntryRole).toString();
    const auto entry = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [&](const ShelfEntry &e) { return e.key() == key; });
    if (entry == m_entries.cend())
        return false;
    // The result's page is put into a copy as its last page, so that the ordinary continue command
    // leads there while the listed entry keeps the page it was really left at.
    ShelfEntry atPage = *entry;
    atPage.lastCode = row->data(0, kCodeRole).toString();
    LaunchCommand command = openCommand(atPage, m_options.readerProgram, true);
    // Only a reader started at the page colours its hits (the demo's own command takes
    // no page).
    if (command.arguments.contains(kPageOption))
        command.arguments << kFindOption << m_searchText << kFindModeOption
                          << findModeWord(m_searchMode);
    return start(command, entry->name);
}

// Accepting here is what lets the drop happen at all. Local and remote addresses are told apart in
// dropEvent().
void TfrmShelf::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmShelf::dropEvent(QDropEvent *event)
{
    // Each local path is opened in turn, so several dropped libraries start several readers. Each
    // attempt writes the same message line, and the last one's text remains.
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            openPath(url.toLocalFile());
    }
    event->acceptProposedAction();
}

} // namespace vd::reader::shelf
