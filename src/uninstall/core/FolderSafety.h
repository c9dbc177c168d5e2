#pragma once

#include "wizard/core/FolderRules.h"

#include <QString>
#include <QStringList>

namespace vd::uninstall {

// The installation folder comes from a settings value that anything could have changed,
// so it is removed only when it is plainly one the installer made. The folders that never
// are, whatever they hold, are the installer's own rule (wizard/core/FolderRules.h).
using setup::ProtectedFolders;

// The verdict on an installation folder.
struct FolderVerdict
{
    enum class Kind {
        Remove,       // a folder the installer made: remove its tree
        Missing,      // nothing there: nothing to remove, the rest goes on
        NotAbsolute,  // a relative path (or an empty one) names no folder safely
        NotAFolder,   // a file or something else that is not a folder
        SymbolicLink, // the path is a link; following it would leave the tree
        Protected,    // a root, a system or home folder, or one that holds such a folder
        NotInstalled  // lacks the reader program or the Setup.ini copy
    };
    Kind kind = Kind::NotAbsolute;
    QString folder; // the path as given, for the message
    QString detail; // the protected folder, or the missing file

    bool refused() const { return kind != Kind::Remove && kind != Kind::Missing; }
};

// Looks at `installPath` without changing anything. A folder is removed only when it is
// absolute, a real folder (not a link), not protected (setup::isProtectedFolder), and
// holds the reader program (VellaDexRead.exe, or VellaDexRead where programs have no
// ending) and Setup.ini, names matched without regard to case.
FolderVerdict checkInstallFolder(const QString &installPath,
                                 const ProtectedFolders &protectedFolders);

// The message that names the folder and says why nothing was removed.
QString refusalMessage(const FolderVerdict &verdict);

} // namespace vd::uninstall
