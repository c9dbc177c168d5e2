#pragma once

#include "reader/search/SearchTypes.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace vd::reader::shelf {

// One library to search: its folder (or book database file) and how it is called.
struct SearchTarget
{
    QString library;
    QString name;
};

// What every library is searched for. The engine and the language are each library's own
// unless given (the full-text engine by default, and the language the library was read in).
struct CrossSearchOptions
{
    QString text;
    search::SearchMode mode = search::SearchMode::Root;
    search::SearchKinds kinds{true, true, true};
    std::optional<search::SearchEngine> engine = search::SearchEngine::FullText;
    std::optional<int> language;
    enum class Index {
        Existing, // a ready search index is used; none is built (the shelf: first rows fast)
        Build,    // built when missing or stale, as vd_search does
        None,     // the plain statements
    };
    Index index = Index::Existing;
};

struct LibraryResults
{
    int target = -1; // position in the list searched
    QString library;
    QString name;
    search::ResultRows rows;
    QString error; // the library could not be searched
    bool usedIndex = false;
};

// Searches one library with the reader's own statements and its search index. Never
// throws: a library that cannot be opened or searched says why in `error`.
LibraryResults searchLibrary(const SearchTarget &target, const CrossSearchOptions &options,
                             const std::atomic_bool *cancel = nullptr);

// Searches every library at once, one worker thread per library; each library's rows
// arrive together, as soon as that library is done, in the order the libraries finish.
class CrossSearch : public QObject
{
    Q_OBJECT
public:
    explicit CrossSearch(QObject *parent = nullptr);
    ~CrossSearch() override; // stops a search still running and waits for its workers

    // Stops any search still running, then starts this one.
    void start(const std::vector<SearchTarget> &targets, const CrossSearchOptions &options);
    void cancel();
    bool isRunning() const { return m_pending > 0; }

signals:
    void libraryDone(const vd::reader::shelf::LibraryResults &results);
    void finished();

private:
    void join();
    struct Run;
    std::shared_ptr<Run> m_run;
    std::vector<std::thread> m_workers;
    int m_pending = 0;
    quint64 m_generation = 0;
};

} // namespace vd::reader::shelf

Q_DECLARE_METATYPE(vd::reader::shelf::LibraryResults)
