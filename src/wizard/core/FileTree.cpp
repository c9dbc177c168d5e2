/*
 * Creates folder chains, measures trees of files and copies them. Each tree walk keeps the folders
 * still to visit on a stack instead of recursing, and ends when the stack gives back an empty
 * path. The size, the count and the copy all pass over dot names and symbolic links to folders. A
 * copy counts its files first, on the same stack member it then walks with, so the count must be
 * finished before the copying starts. Links in the way at the destination are removed, not written
 * through.
 */
#include "wizard/core/FileTree.h"

#include "platform/events/EventPump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace vd::setup {

namespace {

// Hidden and system entries are asked for explicitly, since QDir leaves them out otherwise.
// Sorting by name keeps the order of a walk repeatable.
QFileInfoList entriesOf(const QString &folder)
{
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// On a folder this drops everything below it too, because it is never pushed.
bool skipped(const QFileInfo &entry)
{
    return entry.fileName().startsWith(QLatin1Char('.'));
}

// isDir() follows links, so the second test is what stops a walk from leaving the tree or circling
// through a link to a parent.
bool isFolder(const QFileInfo &entry)
{
    return entry.isDir() && !entry.isSymLink();
}

} // namespace

// Returns the first folder that could not be made, or an empty string on success. Only parts
// followed by a slash are created: "/opt/app/" makes /opt and /opt/app, while "/opt/app" makes
// just /opt.
QString MakeAllDir(const QString &path)
{
    const QString native = QDir::fromNativeSeparators(path);
    // The root ("/", "C:/", "//server/share/") is never created.
    qsizetype start = 0;
    // For "//srv/share/app/" the slashes after server and share are at 5 and 11, so the scan
    // starts at 12 and the first folder tried is "//srv/share/app".
    if (native.startsWith(QLatin1String("//"))) {
        const qsizetype server = native.indexOf(QLatin1Char('/'), 2);
        const qsizetype share = server < 0 ? -1 : native.indexOf(QLatin1Char('/'), server + 1);
        start = share < 0 ? native.size() : share + 1;
    } else if (native.size() >= 2 && native.at(1) == QLatin1Char(':')) {
        start = native.size() > 2 && native.at(2) == QLatin1Char('/') ? 3 : 2;
    } else if (native.startsWith(QLatin1Char('/'))) {
        start = 1;
    }
    for (qsizetype i = start; i < native.size(); ++i) {
        if (native.at(i) != QLatin1Char('/'))
            continue;
        const QString prefix = native.left(i);
        // A doubled slash gives a prefix that ends in one, such as "/a/" from "/a//b"; "/a" was
        // already handled.
        if (prefix.isEmpty() || prefix.endsWith(QLatin1Char('/')))
            continue;
        const QFileInfo info(prefix);
        if (info.isDir())
            continue;
        if (!QDir().mkdir(prefix))
            return prefix;
    }
    return {};
}

// True also when nothing is there or the path is no link. The link's target stays untouched.
bool removeLink(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink() && !info.isJunction())
        return true;
#ifdef Q_OS_WIN
    if (info.isDir())
        return QDir().rmdir(path);
#endif
    return QFile::remove(path);
}

// The parent must exist, as one level is made at most. `created` stays false for a folder that was
// already there; a plain file in the way is a failure.
bool ensureRealFolder(const QString &path, bool *created)
{
    if (created)
        *created = false;
    if (!removeLink(path))
        return false;
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists())
        return false;
    if (!QDir().mkdir(path))
        return false;
    if (created)
        *created = true;
    return true;
}

bool setArchiveOnly(const QString &path)
{
#ifdef Q_OS_WIN
    return SetFileAttributesW(
        reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
        FILE_ATTRIBUTE_ARCHIVE);
#else
    // Changing permissions would follow a link and alter its target, so links are refused.
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink())
        return false;
    return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
#endif
}

bool copyFileReplacing(const QString &source, const QString &destination, QString *error)
{
    auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile in(source);
    // Tested before the old destination is removed, so a missing source leaves that file in place.
    if (!QFileInfo(source).isFile())
        return failed(QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(source)));
    const QFileInfo target(destination);
    // exists() is false for a link whose target is gone, hence the separate link test.
    if (target.exists() || target.isSymLink()) {
        setArchiveOnly(destination);
        if (!QFile::remove(destination))
            return failed(
                QStringLiteral("%1 cannot be replaced").arg(QDir::toNativeSeparators(destination)));
    }
    if (!in.open(QIODevice::ReadOnly))
        return failed(in.errorString());
    // Copied block by block so that a failing write says why (no space left, ...); a
    // partial copy is removed again.
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failed(out.errorString());
    constexpr qint64 kBlock = 1 << 20;
    QByteArray block;
    while (!in.atEnd()) {
        block = in.read(kBlock);
        // An empty block before the end of the file means that reading failed.
        if (block.isEmpty() && !in.atEnd()) {
            const QString why = in.errorString();
            out.close();
            QFile::remove(destination);
            return failed(why);
        }
        // A short write is retried with the rest: the next one fails with the reason.
        qint64 written = 0;
        while (written < block.size()) {
            const qint64 n = out.write(block.constData() + written, block.size() - written);
            if (n <= 0)
                break;
            written += n;
        }
        if (written != block.size()) {
            const QString why = out.errorString();
            out.close();
            QFile::remove(destination);
            return failed(why);
        }
    }
    out.close();
    // An error left after closing also makes the copy a failure.
    if (out.error() != QFileDevice::NoError) {
        const QString why = out.errorString();
        QFile::remove(destination);
        return failed(why);
    }
    // A read-only source would pass its mode on; the next call gives the owner write permission
    // again.
    QFile::setPermissions(destination, QFileInfo(source).permissions());
    setArchiveOnly(destination);
    return true;
}

qint64 treeBytes(const QString &folder)
{
    qint64 total = 0;
    DirectoryStack stack;
    QString current = folder;
    while (!current.isEmpty()) {
        for (const QFileInfo &entry : entriesOf(current)) {
            if (skipped(entry))
                continue;
            if (isFolder(entry))
                stack.Push(entry.filePath());
            else if (entry.isFile() && !entry.isSymLink())
                total += entry.size();
        }
        current = stack.Pop();
    }
    return total;
}

int TreeCopier::CountDirectoryFile(const QString &folder)
{
    int count = 0;
    m_stack.clear();
    QString current = folder;
    while (!current.isEmpty()) {
        for (const QFileInfo &entry : entriesOf(current)) {
            if (skipped(entry))
                continue;
            // Links to files count as well, matching what CopyDirectory attempts.
            if (isFolder(entry))
                m_stack.Push(entry.filePath());
            else if (!entry.isDir())
                ++count;
        }
        current = m_stack.Pop();
    }
    return count;
}

// `destination` itself must already exist: only folders below it are created. One failed file is
// counted and the copy goes on, but a folder that cannot be made ends it.
TreeCopier::Result TreeCopier::CopyDirectory(const QString &source, const QString &destination)
{
    Result result;
    const int total = CountDirectoryFile(source);
    if (fileRange)
        fileRange(total);
    int done = 0;
    if (fileProgress)
        fileProgress(0);

    // A run that stopped at a folder error leaves paths behind, which must not leak into this one.
    m_stack.clear();
    events::EventPump eventPump([this] {
        if (pump)
            pump();
    });
    QString from = source;
    QString to = destination;
    while (!from.isEmpty()) {
        for (const QFileInfo &entry : entriesOf(from)) {
            if (skipped(entry))
                continue;
            const QString target = to + QLatin1Char('/') + entry.fileName();
            if (isFolder(entry)) {
                bool created = false;
                if (!ensureRealFolder(target, &created)) {
                    result.folderError = target;
                    if (fileProgress)
                        fileProgress(0);
                    return result;
                }
                if (created)
                    result.folders.append(target);
                // Holds folders that existed before too, unlike `folders`; parents come before
                // their children.
                result.walked.append(target);
                m_stack.Push(entry.filePath());
                m_stack.Push(target);
                continue;
            }
            if (entry.isDir())
                continue; // a link to a folder
            if (copyFileReplacing(entry.filePath(), target)) {
                ++result.copied;
                result.files.append(target);
            } else
                ++result.failed;
            eventPump.tick();
            // Failed files advance the progress too, so 10 files with one failure still reach 10.
            if (fileProgress)
                fileProgress(++done);
        }
        // Popped in the reverse of the pushing order: target first, then source.
        to = m_stack.Pop();
        from = m_stack.Pop();
    }
    if (fileProgress)
        fileProgress(0);
    return result;
}

} // namespace vd::setup
