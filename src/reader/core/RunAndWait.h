#pragma once

#include <QString>
#include <QStringList>

namespace vd::reader {

// Starts a program and waits for it to end while the window keeps handling its events.
// The program name may be a stored one ending in ".exe"; where programs carry no such
// ending it is looked up without it. Returns false when the program cannot be started.
// The wait also ends when the application is quitting.
bool RunAndWait(const QString &program, const QStringList &parameters = {},
                const QString &folder = {});

// Ends every wait of RunAndWait in progress: the programs waited for are stopped (asked
// first, then killed) and the waits return. For a reader told to end while it waits.
void abortRunAndWait();

} // namespace vd::reader
