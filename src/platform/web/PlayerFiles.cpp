/*
 * Turns a player URL into a reply that holds either bytes or the path of a file to send. A view
 * gets a token from newSite(), setMovie() ties it to a movie's folder, and resolve() looks the
 * token up for each request. resolve() checks scheme, host and every path segment before it
 * branches on the first segment to built-in pages, the Ruffle folder or a movie's folder. The two
 * folders share serveFromFolder(). Tokens and the Ruffle folder live in the one shared instance.
 */
#include "platform/web/PlayerFiles.h"

#include "platform/files/PathResolver.h"
#include "platform/web/SwfFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace vd::web {

namespace {

// Empty segments come from a doubled or trailing slash: "/ruffle/" splits into "ruffle" and "",
// and is refused.
bool safeSegment(const QString &s)
{
    return !s.isEmpty() && s != u"." && s != u".." && !s.contains(u'\\') && !s.contains(u'/') &&
           !s.contains(QChar(0)) && !s.contains(u':');
}

// The canonical path of `candidate` when it is a regular file inside the canonical `folder`.
QString insideFolder(const QString &folder, const QString &candidate)
{
    const QFileInfo fi(candidate);
    if (!fi.exists())
        return {};
    // Links are resolved first, so the prefix test sees where the file really lies. The added
    // slash keeps "/a/movies2/x" from passing as inside "/a/movies".
    const QString real = fi.canonicalFilePath();
    if (real.isEmpty() || !real.startsWith(folder + u'/'))
        return {};
    if (!QFileInfo(real).isFile())
        return {};
    return real;
}

QByteArray readResource(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

PlayerFiles &PlayerFiles::instance()
{
    static PlayerFiles files;
    return files;
}

QString PlayerFiles::ruffleDir() const
{
    // Worked out at first use and then kept, so later changes of the environment are not seen;
    // setting an empty folder makes the next call work it out again.
    if (m_ruffleDir.isEmpty()) {
        const QString env = qEnvironmentVariable("VELLADEX_RUFFLE_DIR");
        m_ruffleDir = !env.isEmpty()
                          ? env
                          : QCoreApplication::applicationDirPath() + QStringLiteral("/ruffle");
    }
    return m_ruffleDir;
}

void PlayerFiles::setRuffleDir(const QString &dir)
{
    m_ruffleDir = dir;
}

bool PlayerFiles::ruffleAvailable() const
{
    return QFileInfo(ruffleDir() + QStringLiteral("/ruffle.js")).isFile();
}

QString PlayerFiles::newSite()
{
    QString token;
    do {
        const quint64 a = QRandomGenerator::system()->generate64();
        const quint64 b = QRandomGenerator::system()->generate64();
        // Padding makes each token 32 hex digits: a value of 0xff becomes "00000000000000ff".
        token = QString::number(a, 16).rightJustified(16, u'0') +
                QString::number(b, 16).rightJustified(16, u'0');
    } while (m_sites.contains(token));
    // The folder is still empty, so resolve() denies this token until setMovie() is called.
    m_sites.insert(token, {});
    return token;
}

void PlayerFiles::removeSite(const QString &site)
{
    m_sites.remove(site);
}

QUrl PlayerFiles::setMovie(const QString &site, const QString &moviePath, bool stopAtEnd)
{
    const QFileInfo fi(moviePath);
    Site s;
    // Canonical, because insideFolder() compares it with canonical paths; empty when the folder
    // does not exist, and then the site serves nothing.
    s.folder = fi.absoluteDir().canonicalPath();
    s.movieName = fi.fileName();
    s.stopAtEnd = stopAtEnd;
    m_sites.insert(site, s);
    QUrl url;
    url.setScheme(QLatin1String(kPlayerScheme));
    url.setHost(QLatin1String(kPlayerHost));
    url.setPath(QStringLiteral("/v/%1/%2").arg(site, s.movieName));
    return url;
}

void PlayerFiles::clearMovie(const QString &site)
{
    // The test keeps a late call from bringing a removed token back.
    if (m_sites.contains(site))
        m_sites.insert(site, {});
}

QUrl PlayerFiles::pageUrl()
{
    return QUrl(QStringLiteral("vdplayer://player/page/player.html"));
}

QByteArray PlayerFiles::mimeTypeFor(const QString &fileName)
{
    // These types are fixed here so they do not depend on the MIME database; browsers compile
    // WebAssembly as it streams in only when it comes as application/wasm.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"swf" || suffix == u"spl")
        return "application/x-shockwave-flash";
    if (suffix == u"wasm")
        return "application/wasm";
    if (suffix == u"js")
        return "text/javascript";
    if (suffix == u"html" || suffix == u"htm")
        return "text/html";
    if (suffix == u"json" || suffix == u"map")
        return "application/json";
    static const QMimeDatabase db;
    return db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toLatin1();
}

PlayerFiles::Reply PlayerFiles::serveFromFolder(const QString &folder, const QStringList &segments,
                                                bool noLinks) const
{
    Reply r;
    // An empty folder would turn the candidate into a path from the file system's root.
    if (folder.isEmpty() || segments.isEmpty())
        return r;
    const QString candidate = folder + u'/' + segments.join(u'/');
    // A movie's folder is the library's: no name below it is a link, wherever it points.
    const QString real =
        noLinks && QFileInfo::exists(candidate) && !files::liesBelowWithoutLinks(folder, candidate)
            ? QString()
            : insideFolder(folder, candidate);
    // A directory also ends up here: it exists but is not a regular file, so it is denied, not
    // listed.
    if (real.isEmpty()) {
        // A name that exists but points elsewhere (a link out of the folder) is refused;
        // anything else is simply not there.
        if (QFileInfo::exists(folder + u'/' + segments.join(u'/')))
            r.status = Reply::Denied;
        return r;
    }
    r.status = Reply::Ok;
    r.filePath = real;
    r.mimeType = mimeTypeFor(real);
    return r;
}

PlayerFiles::Reply PlayerFiles::resolve(const QUrl &url) const
{
    Reply denied;
    denied.status = Reply::Denied;
    if (url.scheme() != QLatin1String(kPlayerScheme) || url.host() != QLatin1String(kPlayerHost))
        return denied;
    // Decoded before the split, so "%2e%2e" is checked as ".." and "%2F" separates segments like a
    // plain slash.
    QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(u'/'))
        return denied;
    const QStringList segments = path.mid(1).split(u'/');
    for (const QString &s : segments) {
        if (!safeSegment(s))
            return denied;
    }
    const QString area = segments.first();
    // Stays NotFound for a known area with the wrong number of segments; an unknown area is denied
    // at the end.
    Reply r;
    if (area == u"page") {
        if (segments.size() != 2)
            return r;
        const QString &name = segments[1];
        // Only these fixed names lead to a resource; the request cannot name another.
        QString resource;
        if (name == u"player.html" || name == u"player.js" || name == u"wasmshare.js")
            resource = QStringLiteral(":/vd/web/") + name;
        else if (name == u"qwebchannel.js")
            resource = QStringLiteral(":/qtwebchannel/qwebchannel.js");
        if (resource.isEmpty())
            return r;
        r.data = readResource(resource);
        // Empty data would tell the receiver to send filePath, which is not set for pages.
        if (r.data.isEmpty())
            return r;
        r.status = Reply::Ok;
        r.mimeType = mimeTypeFor(name);
        return r;
    }
    if (area == u"ruffle") {
        if (segments.size() != 2)
            return r;
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
        if (!plain.match(segments[1]).hasMatch())
            return denied;
        // Canonical for insideFolder(); a missing folder gives an empty string and so NotFound.
        const QString dir = QDir(ruffleDir()).canonicalPath();
        return serveFromFolder(dir, segments.mid(1), false);
    }
    if (area == u"v") {
        if (segments.size() < 3)
            return r;
        const auto it = m_sites.constFind(segments[1]);
        if (it == m_sites.constEnd() || it->folder.isEmpty())
            return denied;
        const QStringList rest = segments.mid(2);
        r = serveFromFolder(it->folder, rest, true);
        // Only the movie itself is rewritten; other files it loads from its folder go out as they
        // are.
        if (r.status == Reply::Ok && it->stopAtEnd && rest.size() == 1 &&
            rest[0] == it->movieName) {
            QFile f(r.filePath);
            // The size is checked before the file is read into memory.
            if (f.open(QIODevice::ReadOnly) && f.size() <= kMaxSwfBytes) {
                QByteArray stopped = swfStoppingAtEnd(f.readAll());
                // Empty for LZMA-compressed, ActionScript 3 or unreadable movies; filePath is
                // still set, so the file then goes out unchanged.
                if (!stopped.isEmpty())
                    r.data = std::move(stopped);
            }
        }
        return r;
    }
    return denied;
}

} // namespace vd::web
