/*
 * Searches one or many libraries with the same options and hands the rows back library by library.
 * searchLibrary does the work synchronously and turns database errors into text; CrossSearch runs
 * it on one thread per target and posts each result to its own thread, where the signals are
 * emitted. The pending count and the generation number are touched in the object's thread alone,
 * so they need no lock. The cancel flag is the one thing shared with running workers, and it is
 * atomic.
 */
#include "reader/shelf/CrossSearch.h"

#include "platform/db/Sqlite.h"
#include "reader/search/SearchExecution.h"
#include "reader/search/SearchIndex.h"
#include "reader/search/SearchLibrary.h"
#include "reader/search/SearchScope.h"
#include "reader/search/SearchStatements.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>

namespace vd::reader::shelf {

using namespace vd::reader::search;

LibraryResults searchLibrary(const SearchTarget &target, const CrossSearchOptions &options,
                             const std::atomic_bool *cancel)
{
    LibraryResults results;
    results.library = target.library;
    results.name = target.name;
    try {
        const SearchLibrary library = openSearchLibrary(target.library);
        SearchOptions search;
        search.text = options.text;
        search.mode = options.mode;
        search.kinds = options.kinds;
        search.language = options.language.value_or(library.DefaultLangCod);
        // The options hold the full-text engine by default, so the library's own setting counts
        // only when the caller clears the engine.
        const SearchEngine engine = options.engine.value_or(engineOfSetting(library.SrchNoShakhes));

        QString indexPath;
        switch (options.index) {
        case CrossSearchOptions::Index::Existing: {
            const QString path = indexPathFor(defaultIndexFolder(), library.bookPath);
            // An index that is not ready for this very book leaves indexPath empty, and from here
            // on an empty path means the plain statements.
            if (checkSearchIndex(path, bookKeyOf(library.bookPath)) == IndexState::Ready)
                indexPath = path;
            break;
        }
        case CrossSearchOptions::Index::Build:
            // The index only makes the search faster: without it the plain statements
            // give the same rows.
            try {
                indexPath = ensureSearchIndex(library.bookPath, defaultIndexFolder());
            } catch (const db::DbError &) {
                indexPath.clear();
            }
            break;
        case CrossSearchOptions::Index::None:
            break;
        }
        // The plan and the connection below must agree on the index, so both are derived from
        // indexPath.
        const SearchPlan plan = buildSearch(engine, search, SearchScope{}, !indexPath.isEmpty());
        bool indexFailed = false;
        {
            // The inner block closes the connection before the index file may be deleted, since
            // Windows refuses to remove an open file.
            const db::Database db = openSearchConnection(library.bookPath, indexPath);
            results.rows = runPlan(db, plan, &indexFailed, cancel);
        }
        // An index that fails a search is never trusted again: the next search builds it.
        if (indexFailed)
            QFile::remove(indexPath);
        results.usedIndex = !indexPath.isEmpty() && !indexFailed;
    } catch (const db::DbError &error) {
        // Rows are dropped so that an error does not arrive with a partial list.
        results.rows.clear();
        results.error = error.message();
    }
    return results;
}

// Each start makes a new one. Workers share its ownership, so raising the flag of an old search
// cannot stop a newer one.
struct CrossSearch::Run
{
    std::atomic_bool cancel{false};
};

CrossSearch::CrossSearch(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<LibraryResults>();
}

CrossSearch::~CrossSearch()
{
    // Cancelling first lets the workers stop early. They must be joined before the members go, as
    // destroying a joinable std::thread ends the program.
    cancel();
    join();
}

void CrossSearch::cancel()
{
    if (m_run)
        m_run->cancel = true;
    // Does not wait for the workers. isRunning() turns false at once, and the new generation makes
    // results already queued from this search count as stale.
    m_pending = 0;
    ++m_generation;
}

void CrossSearch::join()
{
    for (std::thread &worker : m_workers)
        worker.join();
    m_workers.clear();
}

void CrossSearch::start(const std::vector<SearchTarget> &targets, const CrossSearchOptions &options)
{
    // Blocks until the previous workers have ended. The generation is read after cancel() has
    // raised it: a first search gets 1, the next 2, and a late delivery marked 1 is then ignored.
    cancel();
    join();
    m_run = std::make_shared<Run>();
    m_pending = int(targets.size());
    const quint64 generation = m_generation;
    if (targets.empty()) {
        // Queued, so that finished arrives after start() has returned, as it does when there are
        // targets.
        QMetaObject::invokeMethod(this, &CrossSearch::finished, Qt::QueuedConnection);
        return;
    }
    QPointer<CrossSearch> self(this);
    for (size_t i = 0; i < targets.size(); ++i) {
        m_workers.emplace_back([self, run = m_run, target = targets.at(i), options, i, generation] {
            LibraryResults results = searchLibrary(target, options, &run->cancel);
            results.target = int(i);
            if (run->cancel)
                return;
            // Into the object's thread; a search replaced meanwhile is dropped there.
            QMetaObject::invokeMethod(
                self.data(),
                [self, results = std::move(results), generation] {
                    if (!self || self->m_generation != generation)
                        return;
                    Q_EMIT self->libraryDone(results);
                    if (--self->m_pending == 0)
                        Q_EMIT self->finished();
                },
                Qt::QueuedConnection);
        });
    }
}

} // namespace vd::reader::shelf
