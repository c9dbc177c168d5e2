#pragma once

#include <QString>

namespace vd::files {

// Stored references use backslashes and were written for a file system that ignores
// letter case. These helpers turn them into paths of this system.

// Backslashes become the separator ('/' inside Qt); nothing else changes.
QString fromStoredReference(const QString &reference);

// Joins a folder and a stored reference with one separator.
QString joinPath(const QString &folder, const QString &reference);

// The existing file or folder that `path` names: the exact path when it exists,
// otherwise the path whose every component matches without regard to case (an exact
// component is preferred at each step). Empty when nothing matches.
QString resolveExisting(const QString &path);

// As resolveExisting, but only files count.
QString resolveExistingFile(const QString &path);

// A program named with ".exe" is looked up without it on a system where programs have
// no such ending. Returns the existing program file or empty.
QString resolveProgram(const QString &path);

// True for a reference that names its own root instead of a place below a folder: "/x",
// "\\x", "\\\\server\\x", a drive ("C:\\x", "c:x") or an address ("file:///x").
bool isRootedReference(const QString &reference);

// Whether `path`, links followed, lies below `folder` (links followed too). The folder
// itself does not count.
bool liesInside(const QString &folder, const QString &path);

// The existing file that the stored `reference` names below `folder`, matched as
// resolveExisting matches, as its canonical path. Empty, as for a missing file, when the
// reference is rooted, when its ".." segments climb out of the folder, or when any name
// on the way below the folder is a symbolic link (or a junction or shortcut), wherever it
// points: what a library holds is its own files, and a link is a door to anywhere. The
// folder itself may be reached through links.
QString resolveFileInside(const QString &folder, const QString &reference);

// As resolveFileInside, for a folder.
QString resolveFolderInside(const QString &folder, const QString &reference);

// Whether `path` names a place below `folder` (taken as its canonical form) with no "."
// or ".." segment and no link on the way below the folder.
bool liesBelowWithoutLinks(const QString &folder, const QString &path);

// Whether a stored reference is an http or https address rather than a file.
bool isWebAddress(const QString &reference);

// Whether `path` is a program this system can start: on Windows by its ending (exe, com,
// bat, cmd); elsewhere an executable file that begins with an ELF header or "#!".
bool isProgramFile(const QString &path);

} // namespace vd::files
