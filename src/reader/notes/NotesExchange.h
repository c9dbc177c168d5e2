#pragma once

#include "reader/notes/NotesRepository.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace vd::reader {

// A reader's favourites, excerpts and notes as one JSON document, to move them to
// another machine or to a new edition of the library:
//
//   { "format": "velladex-notes", "version": 1,
//     "favorites": [ { "Cod": "0000000012", "LevelId": 2, "Name": "…", "LangCod": 1 } ],
//     "excerpts":  [ { …, "FishDsc": "…", "StartPos": 10, "LenFish": 4 } ],
//     "notes":     [ { …, "Dsc": "…", "DscFish": "…", "StartPos": 10, "LenFish": 4 } ] }
//
// SerialNo is not carried: the receiving database numbers the rows itself.
struct ExchangeRecord
{
    UserRecordKind kind;
    UserRecord record;
};

// Every record of the user database, favourites first, each kind by SerialNo.
std::vector<ExchangeRecord> collectRecords(const NotesRepository &repository);
QByteArray exportDocument(const std::vector<ExchangeRecord> &records);

// Reads a document; throws ExchangeError on anything that is not one.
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

// Whether a page code exists in the library; records of missing pages are still kept.
using PageExists = std::function<bool(const QString &cod)>;

struct ImportResult
{
    int added = 0;
    int alreadyPresent = 0;
    std::vector<ExchangeRecord> missingPages; // added or present, whose page is gone
};

// Adds the records that are not yet present, all in one transaction: a failure adds
// none. A record is present when its table holds a row with the same code, language,
// text and position (favourites: the title; excerpts: the excerpt and its place; notes:
// the note, its passage and its place). Throws NotesError.
ImportResult importRecords(const db::Database &user, const std::vector<ExchangeRecord> &records,
                           const PageExists &pageExists);

// The records among `records` whose page does not exist.
std::vector<ExchangeRecord> recordsOfMissingPages(const std::vector<ExchangeRecord> &records,
                                                  const PageExists &pageExists);

// The page codes of a book database (BookTree.Cod, ten digits), for PageExists.
std::function<bool(const QString &)> bookPageLookup(const db::Database &book);

// One line naming a record, for reports: kind, code, title.
QString describeRecord(const ExchangeRecord &record);

} // namespace vd::reader
