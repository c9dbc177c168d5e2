/*
 * Runs each search as a job shared between the runner and a worker thread. start() cancels the
 * previous job, copies the plan and paths into a new one and launches the worker, which fills in
 * the outcome and queues deliver() back to the runner's thread. There the job's number and cancel
 * flag decide whether the outcome is reported. A cancelled worker is not waited for, so several
 * threads can be alive at once.
 */
#include "reader/search/SearchRunner.h"

#include "platform/db/Sqlite.h"
#include "reader/search/SearchExecution.h"
#include "reader/search/SearchIndex.h"

#include <sqlite3.h>

#include <QMetaObject>
#include <QThread>

namespace vd::reader::search {

struct SearchRunner::Job
{
    quint64 id = 0;
    SearchPlan plan;
    QString bookPath;
    QString indexPath;
    std::atomic_bool cancel{false};
    // Written by the worker before it hands the job back.
    ResultRows rows;
    bool ok = false;
    bool indexFailed = false;
    QString failedStatement;
    QString message;
};

namespace {

int stopWhenCancelled(void *flag)
{
    return static_cast<std::atomic_bool *>(flag)->load() ? 1 : 0;
}

} // namespace

SearchRunner::SearchRunner(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<ResultRows>();
}

SearchRunner::~SearchRunner()
{
    // The workers use this object to queue their results, so each must have ended before the
    // runner goes. Results still queued by then are dropped with the object.
    cancel();
    for (QThread *thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

quint64 SearchRunner::start(const SearchPlan &plan)
{
    // Paths and plan are copied into the job below, so later calls to the setters do not touch a
    // search already started.
    cancel();
    auto job = std::make_shared<Job>();
    job->id = ++m_next;
    job->plan = plan;
    job->bookPath = m_bookPath;
    job->indexPath = plan.indexed ? m_indexPath : QString();
    // A plan made for an index that has gone meanwhile runs plain; that is no failure of
    // the index.
    if (job->indexPath.isEmpty())
        job->plan.indexed = false;
    m_current = job->id;
    m_job = job;
    // Counts jobs not yet delivered, cancelled ones included, so isRunning() can stay true for a
    // while after cancel().
    ++m_running;

    if (plan.runsNothing) {
        job->ok = true;
        QMetaObject::invokeMethod(
            this, [this, job] { deliver(job); }, Qt::QueuedConnection);
        return job->id;
    }

    QThread *thread = QThread::create([this, job] {
        try {
            // The connection is created and closed within the worker. The progress handler's
            // pointer into the job stays valid because the lambda holds a share of the job.
            db::Database db = openSearchConnection(job->bookPath, job->indexPath);
            // Looked at every thousand virtual-machine steps: a replaced search ends soon.
            sqlite3_progress_handler(db.handle(), 1000, stopWhenCancelled, &job->cancel);
            bool indexFailed = false;
            job->rows = runPlan(db, job->plan, &indexFailed, &job->cancel);
            job->indexFailed = indexFailed;
            job->ok = true;
        } catch (const db::DbError &error) {
            job->message = error.message();
            job->failedStatement = job->plan.plain.sql;
        } catch (const std::exception &error) {
            job->message = QString::fromLocal8Bit(error.what());
            job->failedStatement = job->plan.plain.sql;
        }
        QMetaObject::invokeMethod(
            this, [this, job] { deliver(job); }, Qt::QueuedConnection);
    });
    m_threads.push_back(thread);
    connect(thread, &QThread::finished, this, [this, thread] {
        std::erase(m_threads, thread);
        thread->deleteLater();
    });
    thread->start();
    return job->id;
}

void SearchRunner::deliver(const std::shared_ptr<Job> &job)
{
    --m_running;
    // Reported even for a cancelled or replaced job, since a failing index concerns later searches
    // too.
    if (job->indexFailed)
        Q_EMIT indexFailed();
    if (job->cancel.load() || job->id != m_current)
        return;
    m_job.reset();
    if (job->ok)
        Q_EMIT finished(job->id, job->rows);
    else
        Q_EMIT failed(job->id, job->failedStatement, job->message);
}

void SearchRunner::cancel()
{
    if (m_job)
        m_job->cancel.store(true);
    m_job.reset();
    // Numbers start at 1, so 0 matches no job and a result already queued is dropped by deliver().
    m_current = 0;
}

void SearchRunner::waitForWorkers()
{
    // Waiting does not run the event loop, so results of the ended workers are still queued when
    // this returns.
    for (QThread *thread : std::vector<QThread *>(m_threads))
        thread->wait();
}

} // namespace vd::reader::search
