/*
 * Maps files under two root folders, the library and the data CD, to URLs of the library scheme
 * and back. setRoots and setWithheld store canonical paths that urlFor and resolve read later, so
 * the roots have to be set first. resolve narrows step by step through scheme, host, path
 * segments, the file inside its root, the withheld list and the file's first bytes. urlFor does
 * not consult the withheld list, so a URL it returns can still be denied by resolve.
 */
#include "platform/web/LibraryFiles.h"

#include "platform/files/PathResolver.h"
#include "platform/web/PlayerFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vd::web {

namespace {

QString canonicalFolder(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return {};
    const QFileInfo info(folder);
    // A folder that does not exist gives an empty root, which the lookups treat as not set.
    return info.isDir() ? info.canonicalFilePath() : QString();
}

QString relativeInside(const QString &folder, const QString &canonicalPath)
{
    if (folder.isEmpty() || !files::liesInside(folder, canonicalPath))
        return {};
    return QDir(folder).relativeFilePath(canonicalPath);
}

bool safeSegment(const QString &s)
{
    return !s.isEmpty() && s != u"." && s != u".." && !s.contains(u'\\') && !s.contains(u'/') &&
           !s.contains(QChar(0)) && !s.contains(u':');
}

// A database, its rollback journal or its write-ahead log: never a page's business.
bool looksLikeDatabase(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened counts as a database, so resolve denies it.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // The furthest comparison covers bytes 4 to 18, so 20 bytes are enough; a shorter file simply
    // fails to match.
    const QByteArray head = file.read(20);
    static const QByteArray journal = QByteArray::fromHex("d9d505f920a163d7");
    return head.startsWith(QByteArrayLiteral("SQLite format 3")) ||
           head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB") ||
           head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB") || head.startsWith(journal) ||
           head.startsWith(QByteArray::fromHex("377f0682")) ||
           head.startsWith(QByteArray::fromHex("377f0683"));
}

} // namespace

LibraryFiles &LibraryFiles::instance()
{
    static LibraryFiles files;
    return files;
}

void LibraryFiles::setRoots(const QString &libraryFolder, const QString &dataCdFolder)
{
    m_library = canonicalFolder(libraryFolder);
    m_dataCd = canonicalFolder(dataCdFolder);
}

void LibraryFiles::setWithheld(const QStringList &paths)
{
    m_withheld.clear();
    for (const QString &p : paths) {
        // The canonical path of a missing file is empty, so a file created after this call is not
        // withheld until the list is set again.
        const QString real = QFileInfo(p).canonicalFilePath();
        if (!real.isEmpty())
            m_withheld << real;
    }
}

bool LibraryFiles::isLibraryUrl(const QUrl &url)
{
    return url.scheme() == QLatin1String(kLibraryScheme);
}

QUrl LibraryFiles::urlFor(const QString &path) const
{
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return {};
    QString host = QLatin1String(kLibraryHost);
    // The library is tried first, so a file that lies under both roots gets the library host.
    QString relative = relativeInside(m_library, real);
    if (relative.isEmpty()) {
        host = QLatin1String(kDataCdHost);
        relative = relativeInside(m_dataCd, real);
    }
    if (relative.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QLatin1String(kLibraryScheme));
    url.setHost(host);
    url.setPath(u'/' + relative);
    return url;
}

LibraryFiles::Reply LibraryFiles::resolve(const QUrl &url) const
{
    Reply denied;
    denied.status = Reply::Denied;
    if (!isLibraryUrl(url))
        return denied;
    QString root;
    if (url.host() == QLatin1String(kLibraryHost))
        root = m_library;
    else if (url.host() == QLatin1String(kDataCdHost))
        root = m_dataCd;
    else
        return denied;
    if (root.isEmpty())
        return denied;
    // Decoding comes before the split, so the segment checks see the real characters: "%2E%2E" is
    // tested as "..".
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/'))
        return denied;
    // An empty segment is refused, so "/", "/a//b" and "/a/" are all denied.
    const QStringList segments = path.mid(1).split(u'/');
    for (const QString &s : segments) {
        if (!safeSegment(s))
            return denied;
    }
    Reply r;
    // Case-insensitive, links followed, inside the root only; folders are no files.
    const QString real = files::resolveFileInside(root, segments.join(u'/'));
    if (real.isEmpty()) {
        // Something exists under that name but did not resolve to a file inside the root, a folder
        // for example; otherwise r keeps its initial status.
        if (QFileInfo::exists(root + u'/' + segments.join(u'/')))
            r.status = Reply::Denied;
        return r;
    }
    if (m_withheld.contains(real) || looksLikeDatabase(real))
        return denied;
    r.status = Reply::Ok;
    r.filePath = real;
    r.mimeType = PlayerFiles::mimeTypeFor(real);
    return r;
}

} // namespace vd::web
