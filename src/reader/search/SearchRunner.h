#pragma once

#include "reader/search/SearchStatements.h"
#include "reader/search/SearchTypes.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

class QThread;

namespace vd::reader::search {

// Runs searches on a worker thread, each with a connection of its own, so the window
// stays responsive while a plain statement scans a large library. Starting a search
// stops the one still running; only the newest search reports.
class SearchRunner : public QObject
{
    Q_OBJECT
public:
    explicit SearchRunner(QObject *parent = nullptr);
    ~SearchRunner() override;

    void setBookPath(const QString &path) { m_bookPath = path; }
    QString bookPath() const { return m_bookPath; }
    // The ready search index, or empty to search with the plain statements.
    void setIndexPath(const QString &path) { m_indexPath = path; }
    QString indexPath() const { return m_indexPath; }
    bool hasIndex() const { return !m_indexPath.isEmpty(); }

    // Starts the plan and returns its number. A plan that runs nothing reports its empty
    // result at once (from the event loop, like every other result).
    quint64 start(const SearchPlan &plan);
    // Stops the running search; it reports nothing.
    void cancel();
    bool isRunning() const { return m_running != 0; }
    quint64 current() const { return m_current; }

    // Blocks until every worker has ended (for tests and closing).
    void waitForWorkers();

Q_SIGNALS:
    void finished(quint64 id, const vd::reader::search::ResultRows &rows);
    // `statement` is the text of the statement that failed.
    void failed(quint64 id, const QString &statement, const QString &message);
    // The index failed a search (which then ran plain): it should be rebuilt.
    void indexFailed();

private:
    struct Job;
    void deliver(const std::shared_ptr<Job> &job);

    QString m_bookPath;
    QString m_indexPath;
    quint64 m_next = 0;
    quint64 m_current = 0;
    int m_running = 0;
    std::shared_ptr<Job> m_job;
    std::vector<QThread *> m_threads;
};

} // namespace vd::reader::search
