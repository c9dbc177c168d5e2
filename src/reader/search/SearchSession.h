#pragma once

#include "reader/search/SearchRunner.h"
#include "reader/search/SearchScope.h"
#include "reader/search/SearchTypes.h"

#include <QObject>
#include <functional>

namespace vd::reader::search {

class SearchIndexService;

// Lets the runner search through the index once the service has it ready, and has the
// service build it anew (the runner searching plain meanwhile) when it failed a search.
void keepSearchIndex(SearchIndexService &service, SearchRunner &runner);

// What starting a search (imgSearchClick, Enter in txtSearch) does around the worker:
// the loading window and wait cursor while it runs, then the results window, or the
// failure box whose text is the statement; and the toolbar's search-results button
// enabled after every search. The reader supplies the hooks.
class SearchSession : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void()> showLoading;  // loading window and wait cursor
        std::function<void()> closeLoading; // both restored
        // Query1 gets the rows and the results window is prepared and shown.
        std::function<void(const ResultRows &rows)> showResults;
        // The previous results are lost; the box shows the statement, titled "خطا".
        std::function<void(const QString &statement, const QString &message)> showFailure;
        std::function<void()> enableResultsButton;
    };

    SearchSession(SearchRunner &runner, Hooks hooks, QObject *parent = nullptr);

    // Starts a search; false (and nothing happens) when the trimmed text is empty. A
    // search started meanwhile replaces this one.
    bool imgSearchClick(const SearchOptions &options, SearchEngine engine,
                        const SearchScope &scope);
    bool isSearching() const { return m_searching; }

private:
    void end();

    SearchRunner &m_runner;
    Hooks m_hooks;
    bool m_searching = false;
    bool m_showWindow = true;
};

} // namespace vd::reader::search
