#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QThread;

namespace vd::reader {

// The whole-file check of the copy the reader opened for its book database: at start the
// mirror of an Access book (or the indexed copy of an SQLite book) is taken on its cheap
// stamp, so that the window comes at once; this reads the whole book on a worker thread
// afterwards and says whether the copy was made from the book as it is now.
class LibraryCheck : public QObject
{
    Q_OBJECT
public:
    explicit LibraryCheck(QObject *parent = nullptr);
    ~LibraryCheck() override;

    // Starts checking that `openedPath` (a mirror in the cache) was made from `bookPath`
    // (stopping an earlier check). A book read as it is needs no check: nothing is started.
    void start(const QString &bookPath, const QString &openedPath);
    // Stops the check; no signal follows.
    void stop();
    bool isBusy() const { return m_thread != nullptr; }

Q_SIGNALS:
    // The copy is of another state of the book; `digest` is the book's as read now.
    void changed(const QByteArray &digest);
    void current();
    void failed(const QString &message);

private:
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
};

} // namespace vd::reader
