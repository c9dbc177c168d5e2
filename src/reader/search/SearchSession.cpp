/*
 * Ties a search to the windows around it. A click builds a plan, shows the loading window and
 * starts the runner; the runner's finished or failed signal then passes through end() before
 * results or failure are shown. Separately, keepSearchIndex() links runner and index service so
 * that the index path follows the state of the index.
 */
#include "reader/search/SearchSession.h"

#include "reader/search/SearchIndexService.h"
#include "reader/search/SearchStatements.h"

namespace vd::reader::search {

void keepSearchIndex(SearchIndexService &service, SearchRunner &runner)
{
    QObject::connect(&service, &SearchIndexService::ready, &runner,
                     [&runner](const QString &path) { runner.setIndexPath(path); });
    QObject::connect(&runner, &SearchRunner::indexFailed, &service, [&service, &runner] {
        // Cleared before the rebuild, so searches started in the meantime are planned without the
        // index.
        runner.setIndexPath(QString());
        service.rebuild();
    });
    // The service may have become ready before the connection was made, and that signal will not
    // come again.
    if (!service.readyPath().isEmpty())
        runner.setIndexPath(service.readyPath());
}

SearchSession::SearchSession(SearchRunner &runner, Hooks hooks, QObject *parent)
    : QObject(parent), m_runner(runner), m_hooks(std::move(hooks))
{
    connect(&m_runner, &SearchRunner::finished, this, [this](quint64, const ResultRows &rows) {
        // Read before end(), whose hooks could start another search and change the flag.
        const bool show = m_showWindow;
        end();
        if (show && m_hooks.showResults)
            m_hooks.showResults(rows);
    });
    connect(&m_runner, &SearchRunner::failed, this,
            [this](quint64, const QString &statement, const QString &message) {
                end();
                if (m_hooks.showFailure)
                    m_hooks.showFailure(statement, message);
            });
}

bool SearchSession::imgSearchClick(const SearchOptions &options, SearchEngine engine,
                                   const SearchScope &scope)
{
    if (options.text.trimmed().isEmpty())
        return false;
    // A replaced search reports nothing, so its loading window stays open for the new one and is
    // closed once, by end().
    if (!m_searching && m_hooks.showLoading)
        m_hooks.showLoading();
    m_searching = true;
    const SearchPlan plan = buildSearch(engine, options, scope, m_runner.hasIndex());
    // The full-text search with nothing ticked in the domain shows no window at all.
    m_showWindow = !plan.runsNothing;
    m_runner.start(plan);
    return true;
}

void SearchSession::end()
{
    m_searching = false;
    if (m_hooks.closeLoading)
        m_hooks.closeLoading();
    if (m_hooks.enableResultsButton)
        m_hooks.enableResultsButton();
}

} // namespace vd::reader::search
