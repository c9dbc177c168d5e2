#pragma once

#include "platform/db/DatabaseFile.h"

#include <QByteArray>
#include <QString>

namespace vd::db::access {

// What the first page of an Access (Jet 3 or Jet 4) file says about the file. Part of
// that page is masked with a fixed key stream; Jet 4 masks its password field once more
// with the file's creation date. Reading it needs no Access engine, so the password is
// checked before any page of the file reaches libmdb.
struct JetHeader
{
    FileKind kind = FileKind::Unknown;
    int pageSize = 0;        // 2048 for Jet 3, 4096 for Jet 4
    quint16 codePage = 0;    // the code page the file declares for its 8-bit texts
    quint32 encodingKey = 0; // non-zero when the pages are encrypted
    double created = 0;      // creation date (Jet 4), days since 30 December 1899
    QString password;        // the database password, empty when there is none

    bool isEncrypted() const { return encodingKey != 0; }
};

// Smallest file that can hold a Jet database: its header page and the catalogue.
inline constexpr qint64 kJetMinimumPages = 3;

// Parses the first page (at least 128 bytes of it). Throws DbError with the reason when
// the bytes are not a Jet header.
JetHeader parseJetHeader(const QByteArray &firstPage);

// Reads and parses the header of a file, and checks that the file is whole: at least a
// few pages and a whole number of them. Throws DbError with the reason otherwise.
JetHeader readJetHeader(const QString &path);

// True when `password` opens a file with this header, compared as Jet compares it
// (exactly, up to the field's length).
bool jetPasswordMatches(const JetHeader &header, const QString &password);

// Throws DbError when the file is encrypted or `password` does not open it.
void checkJetAccess(const QString &path, const JetHeader &header, const QString &password);

// The reverse of parsing, for tests and tools that make header pages: a masked first page
// of the given kind carrying `password`.
QByteArray makeJetHeaderPage(FileKind kind, const QString &password, double created = 38000.5,
                             quint32 encodingKey = 0);

} // namespace vd::db::access
