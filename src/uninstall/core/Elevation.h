#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vd::uninstall {

// A machine-wide installation is removed with administrator rights. Where the desktop has
// a way of asking for them (pkexec, which asks through the desktop's polkit agent), the
// uninstaller starts itself again through it; pkexec clears the environment, so the
// display's variables are handed on explicitly.

// The command that runs `program` for `folder` through pkexec, or an empty list when
// there is no pkexec, no display to ask on, or the process is an administrator already.
QStringList elevatedCommand(const QString &program, const QString &folder);

// Runs elevatedCommand() and waits; its exit status, or nullopt when there was no way to
// ask or the rights were not given (the caller then says that they are needed).
std::optional<int> runElevated(const QString &folder);

} // namespace vd::uninstall
