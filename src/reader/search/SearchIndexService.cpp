#include "reader/search/SearchIndexService.h"

#include "platform/db/DerivedFiles.h"
#include "platform/db/Sqlite.h"
#include "reader/search/SearchIndex.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace vd::reader::search {

SearchIndexService::SearchIndexService(QString folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder))
{}

SearchIndexService::~SearchIndexService()
{
    stop();
}

void SearchIndexService::open(const QString &bookPath)
{
    stop();
    m_bookPath = bookPath;
    m_ready.clear();
    // Nowhere to keep an index and none shipped: the searches use the plain statements.
    if (m_folder.isEmpty() && !QFileInfo(shippedIndexPathFor(bookPath)).isFile())
        return;
    startWork(false);
}

void SearchIndexService::rebuild()
{
    if (m_bookPath.isEmpty() || m_folder.isEmpty())
        return;
    stop();
    m_ready.clear();
    startWork(true);
}

void SearchIndexService::stop()
{
    if (!m_thread)
        return;
    // The flag goes up before the wait: wait() blocks the caller until the worker returns, and a
    // running build returns early only by seeing the flag.
    m_cancel->store(true);
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void SearchIndexService::startWork(bool forceBuild)
{
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancel = cancel;
    const QString bookPath = m_bookPath;
    const QString path = m_folder.isEmpty() ? QString() : indexPathFor(m_folder, bookPath);
    QPointer<SearchIndexService> self(this);
    QThread *thread = QThread::create([self, cancel, bookPath, path, forceBuild] {
        auto post = [self, cancel](auto call) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, cancel, call] {
                    if (self && !cancel->load())
                        call(*self);
                },
                Qt::QueuedConnection);
        };
        try {
            const QString key = bookKeyOf(bookPath);
            // The book's whole digest and a thorough look at the index cost a read of
            // each file, here in the background: an index of an edition copied over with
            // the same size and time is rebuilt.
            const QByteArray digest =
                db::sourceDigest(bookPath, db::CarriedDigest::OnReadOnlyMedium, cancel.get());
            if (digest.isEmpty())
                return; // stopped
            // A publisher's index of this very book is used as it is; one that is not
            // whole or belongs to another book is passed over.
            const QString shipped = shippedIndexPathFor(bookPath);
            if (!forceBuild && QFileInfo(shipped).isFile() &&
                checkShippedSearchIndex(shipped, digest) == IndexState::Ready) {
                post([shipped](SearchIndexService &s) {
                    s.m_ready = shipped;
                    Q_EMIT s.ready(shipped);
                });
                return;
            }
            if (path.isEmpty())
                return; // nowhere to build one
            if (!forceBuild && checkSearchIndex(path, key, true, digest) == IndexState::Ready) {
                post([path](SearchIndexService &s) {
                    s.m_ready = path;
                    Q_EMIT s.ready(path);
                });
                return;
            }
            int lastPercent = -1;
            const bool built = buildSearchIndex(
                bookPath, path,
                [&](qint64 done, qint64 total) {
                    const int percent = int(done * 100 / qMax<qint64>(total, 1));
                    if (percent != lastPercent) {
                        lastPercent = percent;
                        post([percent](SearchIndexService &s) { Q_EMIT s.progress(percent); });
                    }
                    return !cancel->load();
                },
                cancel.get(), digest);
            if (built)
                post([path](SearchIndexService &s) {
                    s.m_ready = path;
                    Q_EMIT s.ready(path);
                });
        } catch (const db::DbError &error) {
            const QString message = error.message();
            post([message](SearchIndexService &s) { Q_EMIT s.failed(message); });
        }
    });
    m_thread = thread;
    QPointer<QThread> guard(thread);
    connect(thread, &QThread::finished, this, [this, guard] {
        QThread *thread = guard.data();
        if (thread && m_thread == thread) {
            m_thread = nullptr;
            thread->deleteLater();
        }
    });
    thread->start();
}

} // namespace vd::reader::search
