#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace vd::db::access {

// libmdb reads Access files in a helper process: vd_access_import, or the reader program
// itself, started with this first argument, then "book" or "user", the Access file and
// the SQLite file to write.
inline constexpr char kImportArgument[] = "--access-import";

// The helper's last line on its error output, before the reason it failed.
inline constexpr char kImportFailed[] = "import failed: ";

// How the reader runs the helper.
struct ImportHelperOptions
{
    // The program to start; empty means vd_access_import beside the running program, or
    // the reader (VellaDexRead) there when the helper is missing.
    QString program;
    // Arguments placed before the import's own (lets a test run a stand-in).
    QStringList leadingArguments;
    // A helper that reports nothing for this long is taken to hang and is stopped.
    std::chrono::milliseconds stallTimeout{60000};
    // Rows copied so far and in all, as the helper reports them.
    std::function<void(qint64 done, qint64 total)> progress;
};

QString defaultImportProgram();

// Runs the helper and waits for it in an event loop, so the interface stays alive. Throws
// DbError with the reason when it fails, crashes, hangs or cannot start.
void runImportHelper(const QString &kind, const QString &source, const QString &target,
                     const ImportHelperOptions &options);

// The helper's side: the whole import command. `arguments` are those after
// kImportArgument. Returns the process exit status.
int importCommandMain(const QStringList &arguments);

} // namespace vd::db::access
