#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>

namespace vd::db {

class Database;

// Files the reader derives from a library (the SQLite mirror of an Access database, the
// search index) are matched to their source twice: at start by a cheap stamp (size,
// time, first pages), and then by a digest of the whole file, which catches an edition
// copied over another with the same size and time.

// The XXH3 (128-bit) digest of the whole file as 32 hexadecimal digits, read in large
// blocks. Empty when `cancel` was set while reading. Throws DbError when the file cannot
// be read.
QByteArray fileDigest(const QString &path, const std::atomic_bool *cancel = nullptr);

// The digest a derived file of `path` is matched to: "xxh3:" and the whole file's digest;
// or, for an SQLite book database that carries its publisher's edition digest (table
// VdEdition) and lies on a medium that cannot be written, "edition:" and that digest,
// which spares reading a whole CD. `carried` Always takes a carried digest wherever the
// book lies (for callers that know the medium), Never reads the whole file in any case.
// Empty when cancelled.
// Throws DbError when the file cannot be read.
enum class CarriedDigest { OnReadOnlyMedium, Always, Never };
QByteArray sourceDigest(const QString &path,
                        CarriedDigest carried = CarriedDigest::OnReadOnlyMedium,
                        const std::atomic_bool *cancel = nullptr);

// The edition digest an SQLite book database carries (VdEdition.Digest); empty when it
// carries none or is not an SQLite file. Never throws.
QByteArray carriedEditionDigest(const QString &sqlitePath);

// Makes `book` (an SQLite book database, open for writing, every change committed) carry
// its edition digest: the XXH3 digest of the file as it stands before the table VdEdition
// is written. For publishers' tools; the digest then names this edition. Throws DbError.
void writeEditionDigest(const Database &book);

// The folder below which derived files go: <XDG cache>/VellaDex when it can be made and
// written; else a private temporary folder for this run (removed when the program ends);
// else (on Linux) such a folder in memory, on /dev/shm; else empty, and derived files are
// not made (the search runs without its index). A fallback is told once on standard
// error, since the work is repeated at the next start.
QString derivedFilesRoot();

// Where an optional derived file of one kind goes (derivedFilesRoot() + "/" + kind);
// empty when there is no such place.
QString derivedFilesFolder(const QString &kind);

// Whether `folder` can be created and a file written in it.
bool folderCanHoldFiles(const QString &folder);

} // namespace vd::db
