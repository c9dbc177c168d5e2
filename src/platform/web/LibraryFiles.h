#pragma once

// What the library pages' private URL scheme serves, and nothing else:
//   vdlibrary://library/<path>   files below the library folder
//   vdlibrary://datacd/<path>    files below the medium's DATACD tree
// Paths match without regard to case, as stored references do, and never leave their
// folder: "." and ".." segments, backslashes and links that lead out are refused. Folders
// are not listed, and the databases are never served, wherever they lie.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace vd::web {

inline constexpr char kLibraryScheme[] = "vdlibrary";
inline constexpr char kLibraryHost[] = "library";
inline constexpr char kDataCdHost[] = "datacd";

class LibraryFiles
{
public:
    struct Reply
    {
        enum Status { Ok, NotFound, Denied };
        Status status = NotFound;
        QByteArray mimeType;
        QString filePath;
    };

    static LibraryFiles &instance();

    // The two folders pages come from; either may be empty (nothing is served from it).
    void setRoots(const QString &libraryFolder, const QString &dataCdFolder);
    // Files never served (the book and user databases), in addition to every file that
    // begins like a database or its journal.
    void setWithheld(const QStringList &paths);

    // The address of a file below one of the roots; empty for any other file.
    QUrl urlFor(const QString &path) const;
    Reply resolve(const QUrl &url) const;

    static bool isLibraryUrl(const QUrl &url);

private:
    LibraryFiles() = default;
    QString m_library; // canonical
    QString m_dataCd;  // canonical
    QStringList m_withheld;
};

} // namespace vd::web
