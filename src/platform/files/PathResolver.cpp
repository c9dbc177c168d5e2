/*
 * Turns references stored with backslashes and loose letter case into paths of this system, and
 * decides which of them stay below a given folder. Lookups try the exact path first, then walk it
 * one component at a time through matchComponent. The lookups confined to a folder refuse rooted
 * text and links, start from the folder's canonical path and check the canonical result once more.
 * The other functions tell whether a reference is rooted or a web address, and whether a file is a
 * program. Nothing is cached: each answer reflects the file system at the moment of the call.
 */
#include "platform/files/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace vd::files {

QString fromStoredReference(const QString &reference)
{
    QString path = reference;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString joinPath(const QString &folder, const QString &reference)
{
    QString base = fromStoredReference(folder);
    QString rest = fromStoredReference(reference);
    if (base.isEmpty())
        return rest;
    // Leading separators go, so even a reference written as rooted lands below the folder: "lib"
    // and "\a\b.txt" give "lib/a/b.txt". With an empty folder the reference has already been
    // returned, leading separators included.
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + rest;
}

namespace {

// `folder` must be empty or end with '/', because the name is appended to it directly. The folder
// is listed only when the exact name is not there, and a match from the listing carries the
// spelling on disk. If several entries differ only in case, the first one listed wins.
QString matchComponent(const QString &folder, const QString &name)
{
    const QString exact = folder + name;
    if (QFileInfo::exists(exact))
        return exact;
    // An empty folder means the current one; "." serves for the listing only, so the result stays
    // relative.
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    return {};
}

} // namespace

QString resolveExisting(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString wanted = QDir::cleanPath(fromStoredReference(path));
    if (QFileInfo::exists(wanted))
        return wanted;

    // Split off the root ("/", "C:/", "//server/") and walk the rest.
    QString current;
    QString rest = wanted;
    if (rest.startsWith(QLatin1String("//"))) {
        // The search starts after the two slashes: in "//server/share/a" it stops at index 8,
        // which leaves "//server/" as the root and "share/a" to walk.
        const qsizetype end = rest.indexOf(QLatin1Char('/'), 2);
        current = end < 0 ? rest : rest.left(end + 1);
        rest = end < 0 ? QString() : rest.mid(end + 1);
    } else if (rest.startsWith(QLatin1Char('/'))) {
        current = QStringLiteral("/");
        rest.remove(0, 1);
    } else if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':') && rest.at(0).isLetter()) {
        current = rest.left(2) + QLatin1Char('/');
        rest = rest.mid(rest.size() > 2 && rest.at(2) == QLatin1Char('/') ? 3 : 2);
    }

    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part == QLatin1String("."))
            continue;
        // cleanPath has already settled every ".." that follows a name, so those left lead a
        // relative path, as in "../Data/x". They are kept as they are, since the listing in
        // matchComponent leaves out "..".
        if (part == QLatin1String("..")) {
            current += QLatin1String("../");
            continue;
        }
        const QString found = matchComponent(current, part);
        if (found.isEmpty())
            return {};
        current = found;
        // matchComponent needs the trailing separator for the next step; the last component gets
        // none, so the result does not end in '/'.
        if (i + 1 < parts.size())
            current += QLatin1Char('/');
    }
    return current;
}

QString resolveExistingFile(const QString &path)
{
    const QString found = resolveExisting(path);
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

// A file that really has the ".exe" ending wins. Only after that fails are the four characters cut
// off, so "bin\Play.EXE" is looked up as "bin/Play", again without regard to case.
QString resolveProgram(const QString &path)
{
    const QString found = resolveExistingFile(path);
    if (!found.isEmpty())
        return found;
#ifndef Q_OS_WIN
    const QString wanted = fromStoredReference(path);
    if (wanted.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return resolveExistingFile(wanted.left(wanted.size() - 4));
#endif
    return {};
}

bool isRootedReference(const QString &reference)
{
    const QString text = reference.trimmed();
    if (text.isEmpty())
        return false;
    // Both separators are tested because the text is examined as stored, before any conversion.
    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('\\')))
        return true;
    // A drive ("C:") or an address scheme ("file:", "http:"): letters before a colon.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    if (!text.at(0).isLetter())
        return false;
    // The characters before the colon must fit a scheme name. "c:x" passes with nothing left to
    // check, while "a b:c" and "dir/x:y" fail at the space and the slash and count as relative.
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = text.at(i);
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') ||
              c == QLatin1Char('.')))
            return false;
    }
    return true;
}

namespace {

Qt::CaseSensitivity fileNameCase()
{
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// Both arguments must be canonical, since this compares text only. An empty one, which
// canonicalFilePath gives for a path that does not exist, is never inside.
bool canonicalInside(const QString &canonicalFolder, const QString &canonicalPath)
{
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty())
        return false;
    // The closing separator keeps siblings apart: "/lib" becomes "/lib/", which "/library/x" does
    // not start with. A root such as "/" already ends in one.
    const QString prefix = canonicalFolder.endsWith(QLatin1Char('/'))
                               ? canonicalFolder
                               : canonicalFolder + QLatin1Char('/');
    return canonicalPath.size() > prefix.size() && canonicalPath.startsWith(prefix, fileNameCase());
}

} // namespace

bool liesInside(const QString &folder, const QString &path)
{
    return canonicalInside(QFileInfo(folder).canonicalFilePath(),
                           QFileInfo(path).canonicalFilePath());
}

namespace {

// A symbolic link, a junction or a shortcut: a name that stands for another place.
bool isLink(const QFileInfo &info)
{
    return info.isSymLink() || info.isJunction();
}

// The entry that the stored `reference` names below the canonical folder `base`, matched
// component by component as resolveExisting matches; empty when the reference climbs or
// roots itself, when a component is missing, or when any component is a link.
QString entryBelow(const QString &base, const QString &reference)
{
    const QString text = reference.trimmed();
    if (base.isEmpty() || text.isEmpty() || isRootedReference(text))
        return {};
    // ".." is settled on the text first, so that no step of the lookup leaves the folder.
    const QString relative = QDir::cleanPath(fromStoredReference(text));
    // A climb that outweighs the names before it survives cleaning: "a/../../x" becomes "../x" and
    // is refused, while "a/../b" becomes "b" and passes. A bare "." would be the folder itself,
    // not an entry below it.
    if (relative.isEmpty() || relative == QLatin1String(".") || relative == QLatin1String("..") ||
        relative.startsWith(QLatin1String("../")) || relative.startsWith(QLatin1Char('/')))
        return {};
    QString current = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i) == QLatin1String("."))
            continue;
        const QString found = matchComponent(current, parts.at(i));
        // The test comes before the walk goes deeper, so no folder is ever listed through a link.
        // The last component is tested too.
        if (found.isEmpty() || isLink(QFileInfo(found)))
            return {};
        current = found;
        if (i + 1 < parts.size())
            current += QLatin1Char('/');
    }
    return current;
}

} // namespace

QString resolveFileInside(const QString &folder, const QString &reference)
{
    // Starting from the canonical folder means that links in the folder's own path do not count,
    // only those below it.
    const QString found = entryBelow(QFileInfo(folder).canonicalFilePath(), reference);
    if (found.isEmpty() || !QFileInfo(found).isFile())
        return {};
    // No link on the way: the path found is the file's own, which the check confirms.
    const QString real = QFileInfo(found).canonicalFilePath();
    return liesInside(folder, real) ? real : QString();
}

QString resolveFolderInside(const QString &folder, const QString &reference)
{
    const QString found = entryBelow(QFileInfo(folder).canonicalFilePath(), reference);
    if (found.isEmpty() || !QFileInfo(found).isDir())
        return {};
    const QString real = QFileInfo(found).canonicalFilePath();
    return liesInside(folder, real) ? real : QString();
}

bool liesBelowWithoutLinks(const QString &folder, const QString &path)
{
    // The folder as given or as its canonical path: how the path was made is unknown.
    const QString wanted = fromStoredReference(path);
    QString base = QDir::cleanPath(fromStoredReference(folder));
    if (!wanted.startsWith(base + QLatin1Char('/'), fileNameCase()))
        base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty() || base == QLatin1String("/") ||
        !wanted.startsWith(base + QLatin1Char('/'), fileNameCase()) ||
        QFileInfo(base).canonicalFilePath().isEmpty())
        return false;
    // `wanted` was not cleaned, so "." and ".." segments are still there to be refused. For "/lib"
    // and "/lib/a/b.txt" the loop tests "/lib/a", then "/lib/a/b.txt".
    QString current = base;
    const QStringList parts =
        wanted.mid(base.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString &part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return false;
        current += QLatin1Char('/') + part;
        // A name that does not exist is not a link, so a path still to be created can pass; only
        // the folder has to exist.
        if (isLink(QFileInfo(current)))
            return false;
    }
    return true;
}

bool isWebAddress(const QString &reference)
{
    const QString text = reference.trimmed();
    if (!text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

bool isProgramFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
#ifdef Q_OS_WIN
    static const QStringList endings = {QStringLiteral("exe"), QStringLiteral("com"),
                                        QStringLiteral("bat"), QStringLiteral("cmd")};
    return endings.contains(info.suffix(), Qt::CaseInsensitive);
#else
    if (!info.isExecutable())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    // The literal is split because 'E' is a hexadecimal digit and would otherwise be read as part
    // of the \x7f escape. A file shorter than a signature simply does not match.
    return head.startsWith("\x7f"
                           "ELF") ||
           head.startsWith("#!");
#endif
}

} // namespace vd::files
