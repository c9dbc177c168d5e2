#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QThread;

namespace vd::reader::search {

// Keeps the search index of the open library: checks it in the background when the
// library opens, builds it there when it is missing, stale or damaged (reporting
// progress), and builds it again when a search found it failing. Until it is ready the
// searches use the plain statements.
class SearchIndexService : public QObject
{
    Q_OBJECT
public:
    explicit SearchIndexService(QString folder, QObject *parent = nullptr);
    ~SearchIndexService() override;

    // Starts looking after the index of this book database (stopping work for another).
    void open(const QString &bookPath);
    // The index failed a search: build it anew.
    void rebuild();
    // Stops any work; the index stays as it is on disk.
    void stop();

    QString readyPath() const { return m_ready; }
    bool isBusy() const { return m_thread != nullptr; }
    QString folder() const { return m_folder; }

Q_SIGNALS:
    // While building: percent done, 0..100.
    void progress(int percent);
    void ready(const QString &indexPath);
    void failed(const QString &message);

private:
    void startWork(bool forceBuild);

    QString m_folder;
    QString m_bookPath;
    QString m_ready;
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
};

} // namespace vd::reader::search
