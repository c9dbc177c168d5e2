#pragma once

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vd::db {
class Database;
class Statement;
} // namespace vd::db

namespace vd::reader {

// The three kinds of personal records of the user database.
enum class UserRecordKind { Favorite, Fish, Yaddasht };

// The table a kind lives in.
QString tableOf(UserRecordKind kind);

// One row of Favorites, Fish or YadDasht. `Text` is FishDsc of an excerpt and Dsc of a
// note; `DscFish` is the passage a note is attached to. Favourites leave the passage
// fields empty.
struct UserRecord
{
    qint64 SerialNo = 0;
    QString Cod; // ten digits
    qint64 LevelId = 0;
    QString Name;
    QString Text;
    QString DscFish;
    qint64 StartPos = 0;
    qint64 LenFish = 0;
    qint64 LangCod = 0;
    friend bool operator==(const UserRecord &, const UserRecord &) = default;
};

// A write or read of the user database that failed. `reason` tells the cases a reader can
// do something about (a read-only medium, a full disk) from the rest; `message` is the
// text shown to the user, `detail` the engine's own words.
class NotesError : public std::runtime_error
{
public:
    enum class Reason { ReadOnly, DiskFull, Other };
    NotesError(Reason reason, QString message, QString detail);
    Reason reason() const { return m_reason; }
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

private:
    Reason m_reason;
    QString m_message;
    QString m_detail;
};

// Favourites, excerpts and notes in the user database. Every write is one transaction on
// a connection with synchronous=FULL, so a record the user was told about survives a
// crash or a power cut, and a write cut short leaves nothing behind. Every failure
// becomes a NotesError and leaves the file as it was.
class NotesRepository
{
public:
    explicit NotesRepository(const db::Database &user);

    // Each returns the new record's SerialNo. Codes are stored in their ten-digit form;
    // titles are trimmed, texts stored as given.
    qint64 addFavorite(const QString &cod, qint64 levelId, const QString &title, qint64 langCod);
    qint64 addFish(const QString &cod, qint64 levelId, const QString &title,
                   const QString &selected, qint64 startPos, qint64 length, qint64 langCod);
    qint64 addYaddasht(const QString &cod, qint64 levelId, const QString &title,
                       const QString &note, const QString &selected, qint64 startPos, qint64 length,
                       qint64 langCod);
    // Any kind, with every column as given (imports).
    qint64 add(UserRecordKind kind, const UserRecord &record);

    // The rows a list shows in language `langCod`: those of language 0 and those of
    // `langCod`. Texts come trimmed on both sides, in the order of their SerialNo.
    std::vector<UserRecord> list(UserRecordKind kind, qint64 langCod) const;
    // Every row of a kind, untrimmed (exports).
    std::vector<UserRecord> all(UserRecordKind kind) const;
    // The notes of one page in every language, by StartPos (the page's markers).
    std::vector<UserRecord> pageNotes(const QString &cod) const;
    std::optional<UserRecord> find(UserRecordKind kind, qint64 serialNo) const;

    // The note text of a note; false when there is no such row.
    bool updateNote(qint64 serialNo, const QString &note);
    // False when there is no such row.
    bool remove(UserRecordKind kind, qint64 serialNo);

    const db::Database &database() const { return m_user; }

private:
    const db::Database &m_user;
};

// Inserts one row inside the caller's transaction; returns its SerialNo. Throws
// db::DbError.
qint64 insertUserRecord(const db::Database &user, UserRecordKind kind, const UserRecord &record);
// The same with a statement made once for many rows of one kind.
db::Statement prepareUserRecordInsert(const db::Database &user, UserRecordKind kind);
void insertUserRecord(db::Statement &insert, UserRecordKind kind, const UserRecord &record);

// Turns an engine error into the reader's message: a read-only medium and a full disk
// get their own texts.
NotesError notesErrorOf(const QString &engineMessage);

// The messages of the two cases the reader names.
QString readOnlyUserDatabaseMessage();
QString fullDiskMessage();

} // namespace vd::reader
