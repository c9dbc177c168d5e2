#pragma once

#include "reader/notes/NotesRepository.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vd::reader {

// A reader's favourites, excerpts and notes as one JSON document, to move them to
// another machine or to a new edition of the library:
//
//   { "format": "velladex-notes", "version": 1,
//     "library": { "name": "…", "root": "0000000001" },
//     "favorites": [ { "Cod": "0000000012", "LevelId": 2, "Name": "…", "LangCod": 1 } ],
//     "excerpts":  [ { …, "FishDsc": "…", "StartPos": 10, "LenFish": 4 } ],
//     "notes":     [ { …, "Dsc": "…", "DscFish": "…", "StartPos": 10, "LenFish": 4 } ] }
//
// SerialNo is not carried: the receiving database numbers the rows itself. "library"
// names the library the records were made in (files written before it was carried have
// none).
struct ExchangeRecord
{
    UserRecordKind kind;
    UserRecord record;
};

// Which library a notes file belongs to: its name (App.AppName as its default language
// gives it) and the code of its content tree's root. A new edition keeps both.
struct LibraryIdentity
{
    QString name;
    QString rootCod; // ten digits
    bool isEmpty() const { return name.isEmpty() && rootCod.isEmpty(); }
    friend bool operator==(const LibraryIdentity &, const LibraryIdentity &) = default;
};
// Reads it from a book database; throws db::DbError.
LibraryIdentity libraryIdentity(const db::Database &book);
// "name" (root 0000000001), for messages.
QString describeLibrary(const LibraryIdentity &library);

struct ExchangeDocument
{
    LibraryIdentity library; // empty in a file that names none
    std::vector<ExchangeRecord> records;
};

// Every record of the user database, favourites first, each kind by SerialNo.
std::vector<ExchangeRecord> collectRecords(const NotesRepository &repository);
QByteArray exportDocument(const std::vector<ExchangeRecord> &records,
                          const LibraryIdentity &library = {});

// Reads a document; throws ExchangeError on anything that is not one, naming the record
// that is not a record: a code that is not digits, a position or length outside a page,
// a text holding a NUL character.
ExchangeDocument readDocument(const QByteArray &json);
// The records of readDocument.
std::vector<ExchangeRecord> parseDocument(const QByteArray &json);

class ExchangeError : public std::runtime_error
{
public:
    explicit ExchangeError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The pages of the library records go into: whether a page exists, and the text its
// pane shows when a record of it is opened (title paragraph first: StartPos counts in
// it, one character per paragraph end, as the reader's pane does).
class LibraryPages
{
public:
    virtual ~LibraryPages() = default;
    virtual bool exists(const QString &cod) const = 0;
    // Empty when the page shows no text (a book, a file, a heading).
    virtual QString text(const QString &cod, const QString &title) const = 0;
};

// Whether a passage stored with a record still stands at its place in a page's text.
// Paragraph and line ends compare as one line end, Arabic and Persian yeh and kaf as
// the same letters, as the selection that made the record gives them.
bool passageMatches(const QString &pageText, qint64 start, qint64 length, const QString &passage);
// Whether two passages are the same words, the lists' trimmed text counting as the
// stored one; compared as passageMatches compares.
bool samePassage(const QString &a, const QString &b);
// The stored passage of an excerpt (its text) or a note (its selected text).
QString passageOf(const ExchangeRecord &record);

// A record that was moved to its passage's new place, or could not be placed.
struct AnchorChange
{
    ExchangeRecord record; // as the file gave it
    qint64 newStart = -1;  // re-anchored: the passage's place now; orphaned: -1
    QString reason;        // orphaned: why
    bool pageGone = false; // orphaned because the library has no such page
};

struct ImportResult
{
    int added = 0;
    int alreadyPresent = 0;
    std::vector<AnchorChange> reanchored; // added or present at the passage's new place
    std::vector<AnchorChange> orphaned;   // kept as the file gave them
};

// Checks each record against the library's pages and adds those not yet present, all in
// one transaction: a failure adds none. A passage found at its place stays; found
// elsewhere on its page (the nearest to its old place, and only when no other is as
// near) the record moves there; not found, or its page gone, the record is kept as it was
// and counted orphaned. Without pages nothing is checked. A record is present when its
// table holds a row with the same code, language, text and position (favourites: the
// title; excerpts: the excerpt and its place; notes: the note, its passage and its
// place); the check reads each table once. Throws NotesError.
ImportResult importRecords(const db::Database &user, const std::vector<ExchangeRecord> &records,
                           const LibraryPages *pages);

// The records among `records` whose page does not exist.
std::vector<ExchangeRecord> recordsOfMissingPages(const std::vector<ExchangeRecord> &records,
                                                  const LibraryPages *pages);

// The pages of a book database as the reader shows them: the page text composed and read
// as the page display does, with the title a record is opened with. Reads BookTree's
// codes at once and each page's text the first time it is asked for; throws db::DbError.
std::unique_ptr<LibraryPages> bookPages(const db::Database &book);

// One line naming a record, for reports: kind, code, title.
QString describeRecord(const ExchangeRecord &record);

} // namespace vd::reader
