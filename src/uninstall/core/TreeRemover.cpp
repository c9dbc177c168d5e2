#include "uninstall/core/TreeRemover.h"

#include "platform/events/EventPump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vd::uninstall {

namespace {

QFileInfoList entriesOf(const QString &folder)
{
    // System: broken links and other special entries are listed too.
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool isLink(const QFileInfo &entry)
{
    return entry.isSymLink() || entry.isJunction();
}

bool isRealFolder(const QFileInfo &entry)
{
    return entry.isDir() && !isLink(entry);
}

bool deleteEntry(const QFileInfo &entry)
{
    const QString path = entry.absoluteFilePath();
    if (isLink(entry)) {
#ifdef Q_OS_WIN
        // A link to a folder is removed as a folder, which removes the link alone.
        if (entry.isDir())
            return QDir().rmdir(path);
#endif
        return QFile::remove(path); // unlinks the link, never its target
    }
    setup::setArchiveOnly(path);
    return QFile::remove(path);
}

} // namespace

bool TreeRemover::kept(const QString &path) const
{
    if (keep.isEmpty())
        return false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (const QString &folder : keep) {
        const QString other = QFileInfo(folder).canonicalFilePath();
        if (!other.isEmpty() && other == canonical)
            return true;
    }
    return false;
}

TreeRemover::Result TreeRemover::DeleteDirectory(const QString &folder)
{
    Result result;
    const QFileInfo top(folder);
    if (folder.isEmpty() || !isRealFolder(top) || kept(folder))
        return result;
    events::EventPump eventPump([this] {
        if (pump)
            pump();
    });

    // First pass: the files.
    m_stack.clear();
    QString current = folder;
    while (!current.isEmpty()) {
        for (const QFileInfo &entry : entriesOf(current)) {
            if (entry.fileName().startsWith(QLatin1Char('.')))
                continue;
            if (isRealFolder(entry)) {
                if (!kept(entry.filePath()))
                    m_stack.Push(entry.filePath());
                continue;
            }
            if (deleteEntry(entry))
                ++result.filesDeleted;
            else
                ++result.filesFailed;
            eventPump.tick();
        }
        current = m_stack.Pop();
    }

    // Second pass: the folders that have no subfolder left.
    m_stack.clear();
    current = folder;
    while (!current.isEmpty()) {
        bool hasSubfolder = false;
        for (const QFileInfo &entry : entriesOf(current)) {
            if (!isRealFolder(entry))
                continue;
            hasSubfolder = true; // a "." folder or a kept one holds its parent in place
            if (!entry.fileName().startsWith(QLatin1Char('.')) && !kept(entry.filePath()))
                m_stack.Push(entry.filePath());
        }
        if (!hasSubfolder && QDir().rmdir(current))
            ++result.foldersRemoved;
        eventPump.tick();
        current = m_stack.Pop();
    }
    m_stack.clear();
    return result;
}

} // namespace vd::uninstall
