/*
 * Keeps the lists of files and folders of an installation and converts them to text and back.
 * addFile, addFolder and fromText pass each path through normalised and isSafeRelativePath and
 * skip duplicates, so what they take in stays below the installation folder. read and write use
 * the fixed name kManifestName in that folder, and neither goes through a link standing there.
 */
#include "wizard/core/InstallManifest.h"

#include "wizard/core/FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace vd::setup {

namespace {

const QByteArray kLanguageLine = QByteArrayLiteral("# language: ");

QString normalised(const QString &relative)
{
    QString path = relative;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

bool isSafeRelativePath(const QString &relative)
{
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')))
        return false;
    // A drive path such as "C:/x" has no leading slash, yet on Windows it is not relative to the
    // installation folder.
    if (relative.size() >= 2 && relative.at(1) == QLatin1Char(':'))
        return false;
    for (const QChar c : relative) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\'))
            return false;
    }
    // The split keeps empty parts, so "a//b" is refused along with "a/../b", whose ".." could lead
    // out of the folder.
    for (const QString &part : relative.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// Looks at the top level only and ignores case: "velladexuser.vdb" matches,
// "data/VellaDexUser.vdb" does not.
bool isReaderOwnFile(const QString &relative)
{
    return !relative.contains(QLatin1Char('/')) &&
           relative.startsWith(QLatin1String("VellaDexUser"), Qt::CaseInsensitive);
}

void InstallManifest::addFile(const QString &relative)
{
    // A path of slashes alone becomes empty here and is then refused, so the installation folder
    // itself is never listed.
    const QString path = normalised(relative);
    if (isSafeRelativePath(path) && !files.contains(path))
        files.append(path);
}

void InstallManifest::addFolder(const QString &relative)
{
    const QString path = normalised(relative);
    if (isSafeRelativePath(path) && !folders.contains(path))
        folders.append(path);
}

void InstallManifest::merge(const InstallManifest &other)
{
    if (language.isEmpty())
        language = other.language;
    // The set makes lookups quick while the list keeps its order; inserting along the way also
    // drops duplicates within `other`.
    QSet<QString> haveFiles(files.cbegin(), files.cend());
    for (const QString &file : other.files) {
        if (!haveFiles.contains(file)) {
            files.append(file);
            haveFiles.insert(file);
        }
    }
    QSet<QString> haveFolders(folders.cbegin(), folders.cend());
    for (const QString &folder : other.folders) {
        if (!haveFolders.contains(folder)) {
            folders.append(folder);
            haveFolders.insert(folder);
        }
    }
}

QByteArray InstallManifest::toText() const
{
    QByteArray text = "# Made by the VellaDex installer; its uninstaller removes what is listed "
                      "here.\n# One path a line, relative to this folder; folders end with '/'.\n";
    // A line break inside the language would start a new line that fromText takes for a path, so
    // such a value is not written.
    if (!language.trimmed().isEmpty() && !language.contains(QLatin1Char('\n')))
        text += kLanguageLine + language.trimmed().toUtf8() + '\n';
    for (const QString &folder : folders)
        text += folder.toUtf8() + "/\n";
    for (const QString &file : files)
        text += file.toUtf8() + '\n';
    return text;
}

InstallManifest InstallManifest::fromText(const QByteArray &text)
{
    InstallManifest manifest;
    QSet<QString> seenFiles, seenFolders;
    for (const QByteArray &raw : text.split('\n')) {
        QByteArray line = raw;
        if (line.endsWith('\r'))
            line.chop(1);
        // Has to stand before the comment test, which would skip this line for its "#". The first
        // language that is not empty wins.
        if (line.startsWith(kLanguageLine) && manifest.language.isEmpty())
            manifest.language = QString::fromUtf8(line.mid(kLanguageLine.size())).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Must be read before normalised cuts the slash, the only mark that tells a folder from a
        // file.
        const bool folder = line.endsWith('/');
        const QString path = normalised(QString::fromUtf8(line));
        if (!isSafeRelativePath(path))
            continue;
        if (folder && !seenFolders.contains(path)) {
            manifest.folders.append(path);
            seenFolders.insert(path);
        } else if (!folder && !seenFiles.contains(path)) {
            manifest.files.append(path);
            seenFiles.insert(path);
        }
    }
    return manifest;
}

std::optional<InstallManifest> InstallManifest::read(const QString &installDir)
{
    const QString path = installDir + QLatin1Char('/') + kManifestName;
    const QFileInfo info(path);
    // isFile() follows links, so a link to a regular file has to be refused by a test of its own.
    if (info.isSymLink() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromText(file.readAll());
}

bool InstallManifest::write(const QString &installDir, QString *error) const
{
    const QString path = installDir + QLatin1Char('/') + kManifestName;
    // QSaveFile would write to the target of a link, so the link has to go first.
    if (!removeLink(path)) {
        if (error)
            *error = QStringLiteral("Cannot replace the link %1").arg(path);
        return false;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that commit puts in place, so an error in writing
    // leaves an earlier manifest as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(toText()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace vd::setup
