#pragma once

#include "wizard/core/FileTree.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vd::uninstall {

// Removes an installed tree in two passes, the way the uninstaller always has:
// 1. from the folder down, every file is made writable and deleted; names beginning with
//    "." are left alone, folders and files alike;
// 2. from the folder down again, every folder without a subfolder (other than ones
//    beginning with ".") is removed, ignoring failures.
// So one run removes only the leaves: a folder that had subfolders, the top folder
// included, stays behind empty.
//
// Symbolic links (and junctions) are deleted as entries and never followed, so nothing
// outside the tree is touched. Folders in `keep` (the uninstaller's own) are neither
// entered nor removed. The stack grows as needed; between entries `pump` runs at a
// bounded rate (events::EventPump).
class TreeRemover
{
public:
    std::function<void()> pump;
    QStringList keep;

    struct Result
    {
        int filesDeleted = 0;
        int filesFailed = 0; // skipped without a word, as before
        int foldersRemoved = 0;
    };
    Result DeleteDirectory(const QString &folder);

    setup::DirectoryStack &stack() { return m_stack; }

private:
    bool kept(const QString &path) const;

    setup::DirectoryStack m_stack;
};

} // namespace vd::uninstall
