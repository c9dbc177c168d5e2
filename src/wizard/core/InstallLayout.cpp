/*
 * Builds the settings keys and program paths that identify an installation. Product names are
 * trimmed before they enter a key, so stray blanks around a configured name do not lead to a
 * different key.
 */
#include "wizard/core/InstallLayout.h"

#include "platform/files/PathResolver.h"
#include "platform/shell/CommandLine.h"

namespace vd::setup {

QString productKey(const QString &nameEnglish)
{
    return QStringLiteral("Software\\Tarvanlab\\VellaDex\\") + nameEnglish.trimmed();
}

QString uninstallKey(const QString &nameEnglish)
{
    return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
           nameEnglish.trimmed();
}

QString platformProgramName(const QString &storedName)
{
#ifdef Q_OS_WIN
    return storedName;
#else
    // The four characters cut are the extension in whatever letter case: "UnInstall.EXE" becomes
    // "UnInstall".
    if (storedName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return storedName.left(storedName.size() - 4);
    return storedName;
#endif
}

QString programIn(const QString &folder, const QString &storedName)
{
    const QString found = files::resolveProgram(files::joinPath(folder, storedName));
    if (!found.isEmpty())
        return found;
    return files::joinPath(folder, platformProgramName(storedName));
}

QString quotedPath(const QString &path)
{
    const QString quoted = shell::quoteWindowsArgument(path);
    // The quoting helper may hand a path back bare, so quotes are added here; a result that
    // already has them is kept, as a second pair would break the argument.
    return quoted.startsWith(QLatin1Char('"')) ? quoted
                                               : QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace vd::setup
