#pragma once

// What the movie player's private URL scheme may serve, and nothing else:
//   vdplayer://player/page/<name>        the player page, its script and qwebchannel.js
//   vdplayer://player/ruffle/<name>      the files of the Ruffle player (one flat folder)
//   vdplayer://player/v/<site>/<path>    files inside the folder of the movie that the view
//                                        with that site token shows
// A site token is random and belongs to one view; it names the folder of that view's
// current movie. Paths never leave their folder: "." and ".." segments, backslashes and
// symbolic links that point outside are refused, and below a movie's folder every link.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

namespace vd::web {

inline constexpr char kPlayerScheme[] = "vdplayer";
inline constexpr char kPlayerHost[] = "player";

class PlayerFiles
{
public:
    struct Reply
    {
        enum Status { Ok, NotFound, Denied };
        Status status = NotFound;
        QByteArray mimeType;
        QString filePath; // the file to send, when data is empty
        QByteArray data;  // the bytes to send instead of a file (pages, rewritten movies)
    };

    static PlayerFiles &instance();

    // The folder holding ruffle.js and its chunks and wasm files. Defaults to "ruffle"
    // beside the program, or $VELLADEX_RUFFLE_DIR.
    QString ruffleDir() const;
    void setRuffleDir(const QString &dir);
    bool ruffleAvailable() const;

    QString newSite();
    void removeSite(const QString &site);
    // The view of `site` now shows `moviePath`; its folder becomes what the site serves.
    // stopAtEnd: serve the movie itself with a stop action on its last frame.
    // Returns the URL the player loads the movie from.
    QUrl setMovie(const QString &site, const QString &moviePath, bool stopAtEnd);
    void clearMovie(const QString &site);

    Reply resolve(const QUrl &url) const;

    static QUrl pageUrl();
    static QByteArray mimeTypeFor(const QString &fileName);

private:
    PlayerFiles() = default;
    struct Site
    {
        QString folder;    // canonical
        QString movieName; // file name of the movie inside folder
        bool stopAtEnd = false;
    };
    // noLinks: a link below the folder is refused even when it points inside.
    Reply serveFromFolder(const QString &folder, const QStringList &segments, bool noLinks) const;
    QHash<QString, Site> m_sites;
    mutable QString m_ruffleDir;
};

} // namespace vd::web
