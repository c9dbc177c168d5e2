#include "reader/core/LibraryCheck.h"

#include "platform/db/DerivedFiles.h"
#include "platform/db/Sqlite.h"
#include "platform/db/access/AccessLibrary.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace vd::reader {

LibraryCheck::LibraryCheck(QObject *parent) : QObject(parent) {}

LibraryCheck::~LibraryCheck()
{
    stop();
}

void LibraryCheck::stop()
{
    if (!m_thread)
        return;
    m_cancel->store(true);
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void LibraryCheck::start(const QString &bookPath, const QString &openedPath)
{
    stop();
    if (openedPath.isEmpty() ||
        QFileInfo(openedPath).absoluteFilePath() == QFileInfo(bookPath).absoluteFilePath())
        return;
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancel = cancel;
    QPointer<LibraryCheck> self(this);
    QThread *thread = QThread::create([self, cancel, bookPath, openedPath] {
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
            const QByteArray digest =
                db::sourceDigest(bookPath, db::CarriedDigest::OnReadOnlyMedium, cancel.get());
            if (digest.isEmpty())
                return; // stopped
            if (db::access::mirrorMatchesDigest(openedPath, digest))
                post([](LibraryCheck &c) { Q_EMIT c.current(); });
            else
                post([digest](LibraryCheck &c) { Q_EMIT c.changed(digest); });
        } catch (const db::DbError &error) {
            const QString message = error.message();
            post([message](LibraryCheck &c) { Q_EMIT c.failed(message); });
        }
    });
    m_thread = thread;
    QPointer<QThread> guard(thread);
    connect(thread, &QThread::finished, this, [this, guard] {
        QThread *finished = guard.data();
        if (finished && m_thread == finished) {
            m_thread = nullptr;
            finished->deleteLater();
        }
    });
    thread->start();
}

} // namespace vd::reader
