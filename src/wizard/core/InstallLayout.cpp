/*
 * Derives the settings keys, program names and quoted paths of an installed product, and tells
 * whether it is registered for another folder. For that, registeredElsewhere reads InstallPath
 * under productKey and leaves the comparison to sameFolder, which tries the cleaned paths first
 * and the link-resolved ones second.
 */
#include "wizard/core/InstallLayout.h"

#include "platform/files/PathResolver.h"
#include "platform/shell/CommandLine.h"

#include <QDir>
#include <QFileInfo>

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
    // Case is ignored, so "Reader.EXE" becomes "Reader" as well.
    if (storedName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return storedName.left(storedName.size() - 4);
    return storedName;
#endif
}

QString programIn(const QString &folder, const QString &storedName)
{
    // A program that is found wins, with the path it was found under; the fallback is only a name
    // and need not exist on disk.
    const QString found = files::resolveProgram(files::joinPath(folder, storedName));
    if (!found.isEmpty())
        return found;
    return files::joinPath(folder, platformProgramName(storedName));
}

namespace {

QString cleanFolder(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path.trimmed()));
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')) &&
           !clean.endsWith(QLatin1String(":/")))
        clean.chop(1);
    return clean;
}

} // namespace

bool sameFolder(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
    const QString left = cleanFolder(a);
    const QString right = cleanFolder(b);
    // An empty path names no folder, so two empty paths are not the same one.
    if (left.isEmpty() || right.isEmpty())
        return false;
    if (left.compare(right, kCase) == 0)
        return true;
    // canonicalFilePath is empty for a missing folder; without the test for that, two different
    // missing folders would compare as equal.
    const QString canonicalLeft = QFileInfo(left).canonicalFilePath();
    return !canonicalLeft.isEmpty() &&
           canonicalLeft.compare(QFileInfo(right).canonicalFilePath(), kCase) == 0;
}

QString registeredElsewhere(const sysconfig::SystemSettings &settings, const QString &nameEnglish,
                            const QString &folder)
{
    const sysconfig::SettingsKey key = settings.openKey(productKey(nameEnglish));
    const QString registered =
        key.string(QStringLiteral("InstallPath")).value_or(QString()).trimmed();
    if (registered.isEmpty() || sameFolder(registered, folder))
        return {};
    return registered;
}

QString registeredElsewhereMessage(const QString &registered)
{
    // arg replaces every "%1" at once, so the path is passed a single time.
    return QStringLiteral("This product is already installed in \"%1\". Installing it here "
                          "registers this folder in its place; the installation in \"%1\" "
                          "stays and is removed with UnInstall \"%1\".")
        .arg(QDir::toNativeSeparators(registered));
}

QString quotedPath(const QString &path)
{
    // The quotes are added only when the result does not begin with one, so a path is never quoted
    // twice.
    const QString quoted = shell::quoteWindowsArgument(path);
    return quoted.startsWith(QLatin1Char('"')) ? quoted
                                               : QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace vd::setup
