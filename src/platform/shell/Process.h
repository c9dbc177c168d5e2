#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vd::shell {

// What the programs used to hand to the shell's execute call.
struct ProgramStart
{
    QString program;          // path; a name ending in ".exe" is found without it where
                              // programs have no such ending
    QString commandLine;      // parameters as one Windows command-line text
    QString workingDirectory; // empty: the current directory
    bool hidden = false;      // no window of its own (a console program gets none anyway)
};

// The program file `start.program` names, found case-insensitively; empty when missing.
QString resolveStartProgram(const QString &program);

// The parameters as this system's argument list (see splitWindowsCommandLine).
QStringList startArguments(const ProgramStart &start);

// Starts the program and waits for it to end while the event loop keeps running (windows
// repaint, timers fire). Returns the exit code, or nullopt when the program could not be
// started. When the application quits meanwhile, the wait ends and the program is
// stopped.
std::optional<int> runAndWait(const ProgramStart &start);

// Starts the program without waiting. False when it could not be started.
bool startDetached(const ProgramStart &start);

// Opens an address (http:, mailto:, …) or a local file with the desktop's default handler.
bool openAddress(const QString &address);
// Opens a folder in the desktop's file manager.
bool openFolder(const QString &folder);

} // namespace vd::shell
