#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vd::setup {

// The last-in, first-out stack of folder paths the tree walks share. It grows as needed
// (the fixed 20000 and 200 entries of old are no limit here); popping an empty stack
// gives an empty string, which ends a walk.
class DirectoryStack
{
public:
    void Push(const QString &path) { m_paths.append(path); }
    QString Pop() { return m_paths.isEmpty() ? QString() : m_paths.takeLast(); }
    void clear() { m_paths.clear(); }
    bool isEmpty() const { return m_paths.isEmpty(); }
    qsizetype size() const { return m_paths.size(); }

private:
    QStringList m_paths;
};

// Creates every folder of `path` that is followed by a separator, from the root of the
// path on (not from its first three characters, which only fit "C:\"). The last
// component of a path without a trailing separator is not created. Returns the first
// folder that could not be created, or an empty string.
QString MakeAllDir(const QString &path);

// Removes a symbolic link (or junction) standing at `path`, never what it points to.
// True when no link stands there afterwards.
bool removeLink(const QString &path);

// Makes `path` a real folder: a link standing there is replaced by a new folder (so that
// nothing is written through it), a missing folder is made. False when a file stands
// there or the folder cannot be made. `created` tells whether a folder was made.
bool ensureRealFolder(const QString &path, bool *created = nullptr);

// Gives a file the meaning of "archive only": it becomes writable by its owner; other
// permission bits, execute bits included, stay. On Windows the attributes become
// FILE_ATTRIBUTE_ARCHIVE.
bool setArchiveOnly(const QString &path);

// Copies a file over an existing one (which is deleted first), keeping its permissions,
// then makes the copy archive-only. False when the copy failed; `error` then says why in
// the system's words ("No space left on device").
bool copyFileReplacing(const QString &source, const QString &destination, QString *error = nullptr);

// The bytes of every file a TreeCopier would copy from `folder`.
qint64 treeBytes(const QString &folder);

// Copies and counts folder trees the way the installer does: entries whose names begin
// with "." are skipped, folders are processed last-found first, symbolic links to
// folders are not followed. Between files the caller's `pump` runs at a bounded
// rate (events::EventPump), so windows stay responsive without an event round per file.
class TreeCopier
{
public:
    std::function<void()> pump;                  // process pending events
    std::function<void(int maximum)> fileRange;  // the file bar's range
    std::function<void(int value)> fileProgress; // the file bar's position

    // Number of files in the folder's whole tree.
    int CountDirectoryFile(const QString &folder);

    struct Result
    {
        int copied = 0;
        int failed = 0;      // files that could not be copied (not reported, as before)
        QString folderError; // a folder that could not be created; the copy stopped there
        QStringList files;   // destination paths written
        QStringList folders; // destination folders made
        // Every destination folder of the source's tree, made now or found standing (an
        // earlier, interrupted run may have made it).
        QStringList walked;
    };
    Result CopyDirectory(const QString &source, const QString &destination);

    DirectoryStack &stack() { return m_stack; }

private:
    DirectoryStack m_stack;
};

} // namespace vd::setup
