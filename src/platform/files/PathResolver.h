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

} // namespace vd::files
