#pragma once

#include "reader/shelf/CdReading.h"
#include "reader/shelf/CrossSearch.h"
#include "reader/shelf/ReaderStarter.h"
#include "reader/shelf/ShelfCatalog.h"
#include "reader/shelf/ShelfTexts.h"

#include <QWidget>
#include <thread>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace vd::reader::shelf {

// Where the shelf window looks and what it starts; the program's own places by default.
struct ShelfOptions
{
    ShelfSources sources;
    QString readerProgram; // the reader that opens library folders
    ShelfTexts texts;
    int refreshMs = 2000; // how often media and the list of libraries are looked at again

    // This machine: its installations, the user's recent libraries, its media, the
    // package's demo beside `readerProgram`.
    static ShelfOptions standard(const QString &readerProgram,
                                 const sysconfig::SystemSettings *installations,
                                 const RecentLibraries *recent);
};

// The window shown when the reader is started without a library: the libraries of this
// machine and its media, each opened in a reader of its own.
class TfrmShelf : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmShelf(ShelfOptions options, RecentLibraries &recent, QWidget *parent = nullptr);
    ~TfrmShelf() override;

    // Room around an entry's lines in its row.
    static constexpr int kEntryMargin = 4;

    const QList<ShelfEntry> &entries() const { return m_entries; }
    ReaderStarter &starter() { return m_starter; }
    QListWidget *list() const { return ListLibraries; }

    // The entry's reader, from its start or (continueReading) at its last page. A CD is
    // read without installing: unpacked first (the first time) while the window goes on,
    // its reader started when that is done. False when nothing could be started (said in
    // the window).
    bool openEntry(int row, bool continueReading);
    bool installEntry(int row);
    // Opens a folder (or book database) the user chose or dropped.
    bool openPath(const QString &path);
    void removeEntry(int row);
    // Searches every library listed for `text` (the search box's Enter).
    void searchAll(const QString &text, search::SearchMode mode);
    bool searching() const { return m_search.isRunning(); }
    QTreeWidget *results() const { return TreeResults; }
    // Opens the reader of a result row's library at its page with the hits coloured.
    bool openResult(QTreeWidgetItem *row);
    // Reads the sources again and shows what changed.
    void refresh();
    QString message() const;

signals:
    void entriesChanged();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void ListLibrariesDoubleClicked(QListWidgetItem *item);
    void ListLibrariesSelectionChanged();
    void cmdOpenClick();
    void cmdContinueClick();
    void cmdInstallClick();
    void cmdOpenFolderClick();
    void cmdRemoveClick();
    void TimerRefreshTimer();
    void readerFinished(const QString &label, int exitCode);
    void cdPrepared(const QString &key, const CdReadingResult &result, bool continueReading);
    void txtSearchReturnPressed();
    void searchLibraryDone(const LibraryResults &results);
    void searchFinished();
    void TreeResultsActivated(QTreeWidgetItem *item);

    void showEntries();
    void say(const QString &text);
    bool start(const LaunchCommand &command, const QString &label);
    QString describeLine(const ShelfEntry &entry) const;
    // A row of the list: its lines as laid out, beside the icon, with a margin around.
    QSize entrySize(const QString &text) const;
    QString sourcesStamp() const;
    int currentRow() const;

    ShelfOptions m_options;
    RecentLibraries &m_recent;
    ReaderStarter m_starter;
    QList<ShelfEntry> m_entries;
    QString m_stamp;
    CrossSearch m_search;
    std::thread m_unpacker; // a CD being made readable
    bool m_unpacking = false;
    std::vector<QString> m_searchKeys; // the entry of each library searched
    QString m_searchText;
    search::SearchMode m_searchMode = search::SearchMode::Root;

    QListWidget *ListLibraries = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdContinue = nullptr;
    QPushButton *cmdInstall = nullptr;
    QPushButton *cmdOpenFolder = nullptr;
    QPushButton *cmdRemove = nullptr;
    QLabel *lblMessage = nullptr;
    QLineEdit *txtSearch = nullptr;
    QComboBox *cboSrchMode = nullptr;
    QTreeWidget *TreeResults = nullptr;
    QLabel *lblEmpty = nullptr;
    QTimer *TimerRefresh = nullptr;
};

} // namespace vd::reader::shelf
