#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

namespace vd::db {
class Database;
}

namespace vd::reader::search {

// The search index of a book database: trigram tables over the folded page fields (which
// pages hold each three letters, no positions: the statements still test every page it
// names) and a vocabulary of the distinct Shakhes terms with their rows. It lives in the user's
// cache folder, one file per book database, and names the book by its size, modification time and
// header bytes (checked at once) and by the digest of the whole file (checked in the background,
// and by the tools before they answer); an index of another state of the book is never used.

// Where index files go: <XDG cache>/VellaDex/search, or this run's own folder when the
// cache cannot be written; empty when nothing can be written (searches run without an
// index).
QString defaultIndexFolder();
// The index file of a book database in `folder`.
QString indexPathFor(const QString &folder, const QString &bookPath);
// The book database's size, time and header as one text; empty when the file is missing.
QString bookKeyOf(const QString &bookPath);

enum class IndexState { Missing, Stale, Damaged, Ready };

// Looks at an index file: made for `bookKey`, complete, of this format, (with
// `thorough`) passing SQLite's quick check, and (with a `bookDigest`, db::sourceDigest of
// the book) made from a book of that digest. Never throws.
IndexState checkSearchIndex(const QString &indexPath, const QString &bookKey, bool thorough = false,
                            const QByteArray &bookDigest = {});

// Progress of a build: units done of a total. Returning false cancels the build.
using BuildProgress = std::function<bool(qint64 done, qint64 total)>;

// Builds the index of the book database into `indexPath`: into a temporary file next to
// it, renamed over the old one only when complete, so a cancelled or failed build leaves
// no half index behind. Returns false when cancelled, by the progress callback or by
// `cancel`, which is also looked at while SQLite merges and indexes the tables (steps
// that report no progress of their own), so a build stops soon in any phase. Throws
// vd::db::DbError.
// `bookDigest` is the book's digest when the caller has just taken it (else it is taken
// here). Part files that killed builds left in the folder are removed first.
bool buildSearchIndex(const QString &bookPath, const QString &indexPath,
                      const BuildProgress &progress = {}, const std::atomic_bool *cancel = nullptr,
                      const QByteArray &bookDigest = {});

// Returns the path of a ready index of the book, made from the book as its whole file is
// now, building it first when it is missing, stale or damaged; empty when a build was
// cancelled or `folder` is empty. Throws vd::db::DbError.
QString ensureSearchIndex(const QString &bookPath, const QString &folder,
                          const BuildProgress &progress = {});

// The path of a ready index of the book: the shipped one when it is whole and made from
// this book, else the one in `folder` made from the book as its whole file is now; empty
// when there is none (missing, stale, damaged, or `folder` empty). Builds nothing: the
// digest of the book is read only when an index's cheap checks pass.
// Throws vd::db::DbError when the book cannot be read.
QString readySearchIndex(const QString &bookPath, const QString &folder);

// A publisher's index, shipped beside the book database (vd_makelibrary --search-index)
// and used read-only: `<book folder>/<book name>.vdx`. It names the book by its digests
// (the whole file's and the carried edition's), not by size and time, which a copy to a
// CD changes, and carries the digest of its own contents, so a damaged or altered file
// is treated as absent.
QString shippedIndexPathFor(const QString &bookPath);
// Builds the shipped index of the book (closed, complete) at `indexPath`. Throws
// vd::db::DbError.
void buildShippedSearchIndex(const QString &bookPath, const QString &indexPath);
// Ready only when the index is complete, of this format, made from a book of
// `bookDigest` (db::sourceDigest of the book, in either form) and its contents are as
// they were written. Never throws.
IndexState checkShippedSearchIndex(const QString &indexPath, const QByteArray &bookDigest);
// The digest of an index's contents: every table but Meta, row by row.
QByteArray indexContentDigest(const db::Database &index);

// Removes the part files in `folder` that no build is writing any more: their program
// has ended, or they have not been written to for an hour.
void removeStaleIndexParts(const QString &folder);

// Creates (when missing) the indexes of the book database that the search statements
// rely on for their joins and code tests; docs/library-format.md lists them. A book
// without them gives the same results, more slowly. The connection must be writable.
void createBookSearchIndexes(const db::Database &book);

// A connection for searching: the book database read-only with the fold function, and
// the index (when given) attached read-only under the schema the statements name.
// Throws vd::db::DbError.
db::Database openSearchConnection(const QString &bookPath, const QString &indexPath);

} // namespace vd::reader::search
