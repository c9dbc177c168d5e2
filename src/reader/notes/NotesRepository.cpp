/*
 * Stores and reads the user's favourites, excerpts and notes, one SQLite table for each kind. The
 * add methods fill a UserRecord and pass it to add, which wraps the plain insert functions in a
 * transaction; reads select the columns of listColumns and decode them by position in recordOf, so
 * those two must change together. Repository methods run their database work through guarded,
 * which turns engine errors into NotesError. The free insert functions open no transaction and let
 * db::DbError through, so a caller can put many rows into one transaction of its own.
 */
#include "reader/notes/NotesRepository.h"

#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"

namespace vd::reader {

// The name is spliced into the SQL text, because SQLite can bind values but not table names.
QString tableOf(UserRecordKind kind)
{
    switch (kind) {
    case UserRecordKind::Favorite:
        return QStringLiteral("Favorites");
    case UserRecordKind::Fish:
        return QStringLiteral("Fish");
    case UserRecordKind::Yaddasht:
        break;
    }
    return QStringLiteral("YadDasht");
}

// The base class is initialised before the members, so message and detail are still whole when the
// combined text is made and are moved from only afterwards.
NotesError::NotesError(Reason reason, QString message, QString detail)
    : std::runtime_error((message + QLatin1String(": ") + detail).toStdString()), m_reason(reason),
      m_message(std::move(message)), m_detail(std::move(detail))
{}

QString readOnlyUserDatabaseMessage()
{
    return QStringLiteral("بانک اطلاعات كاربر فقط خواندني است؛ تغيير ذخيره نشد");
}

QString fullDiskMessage()
{
    return QStringLiteral("ديسک پر است؛ تغيير ذخيره نشد");
}

// The case is told from the wording, in lower case so that capitals don't matter: "attempt to
// write a readonly database" gives ReadOnly, "database or disk is full" gives DiskFull. Anything
// else is Other, with the engine's words kept as detail.
NotesError notesErrorOf(const QString &engineMessage)
{
    const QString m = engineMessage.toLower();
    // SQLite's own texts for SQLITE_READONLY and SQLITE_FULL; a medium that refuses the
    // journal file says it cannot open it.
    if (m.contains(QLatin1String("readonly")) || m.contains(QLatin1String("read-only")) ||
        m.contains(QLatin1String("unable to open database file")))
        return {NotesError::Reason::ReadOnly, readOnlyUserDatabaseMessage(), engineMessage};
    if (m.contains(QLatin1String("disk is full")) || m.contains(QLatin1String("no space")))
        return {NotesError::Reason::DiskFull, fullDiskMessage(), engineMessage};
    return {NotesError::Reason::Other, QStringLiteral("اشکال در بانک اطلاعات كاربر"),
            engineMessage};
}

namespace {

// Runs work and hands back its result by value. Only db::DbError is translated, other exceptions
// pass unchanged. A transaction opened inside work has already gone out of scope when the handler
// runs.
template <typename F> auto guarded(F &&work)
{
    try {
        return work();
    } catch (const db::DbError &error) {
        throw notesErrorOf(error.message());
    }
}

// The select list for a kind, in the order recordOf reads it. Trimmed excerpts, for example, give
// SerialNo, Cod, LevelId, Name, trim(FishDsc) AS FishDsc, StartPos, LenFish. LangCod is left out;
// callers that need it append it at the end.
QString listColumns(UserRecordKind kind, bool trimmed)
{
    // SQLite's trim with one argument strips spaces only, so line ends around a text stay.
    const auto t = [trimmed](const char *column, const char *as) {
        return trimmed
                   ? QStringLiteral("trim(%1) AS %2").arg(QLatin1String(column), QLatin1String(as))
                   : QStringLiteral("%1 AS %2").arg(QLatin1String(column), QLatin1String(as));
    };
    QString columns = QStringLiteral("SerialNo, Cod, LevelId, Name");
    switch (kind) {
    case UserRecordKind::Favorite:
        break;
    case UserRecordKind::Fish:
        columns += QStringLiteral(", %1, StartPos, LenFish").arg(t("FishDsc", "FishDsc"));
        break;
    case UserRecordKind::Yaddasht:
        // The passage comes right after the note text here, although the insert statement for
        // notes puts it last.
        columns += QStringLiteral(", %1, %2, StartPos, LenFish")
                       .arg(t("Dsc", "YaddashtDsc"), t("DscFish", "DscFish"));
        break;
    }
    return columns;
}

// Gives the text as stored, with an SQL NULL read as an empty string.
QString rawAt(const db::Statement &s, int column)
{
    const QVariant v = s.value(column);
    return v.isNull() ? QString() : v.toString();
}

// Columns by position, in the order listColumns gives them: lists of thousands of rows
// would spend most of their time looking names up.
UserRecord recordOf(UserRecordKind kind, const db::Statement &s)
{
    // LangCod keeps its default 0 here, whatever the row holds, unless the caller fills it in
    // afterwards.
    UserRecord r;
    r.SerialNo = s.integer(0);
    r.Cod = rawAt(s, 1);
    r.LevelId = s.integer(2);
    r.Name = rawAt(s, 3);
    switch (kind) {
    case UserRecordKind::Favorite:
        break;
    case UserRecordKind::Fish:
        r.Text = rawAt(s, 4);
        r.StartPos = s.integer(5);
        r.LenFish = s.integer(6);
        break;
    case UserRecordKind::Yaddasht:
        r.Text = rawAt(s, 4);
        r.DscFish = rawAt(s, 5);
        r.StartPos = s.integer(6);
        r.LenFish = s.integer(7);
        break;
    }
    return r;
}

} // namespace

// Keeps a reference, so the database object must outlive the repository. It must not be inside a
// transaction at this point, as SQLite refuses to change this setting then; such a failure leaves
// the constructor as a NotesError.
NotesRepository::NotesRepository(const db::Database &user) : m_user(user)
{
    // A connection opened elsewhere may not have asked for it; FULL is what makes a
    // confirmed record survive a power cut, not only a crash.
    guarded([&] {
        m_user.execute(QStringLiteral("PRAGMA synchronous=FULL"));
        return 0;
    });
}

// The parameter numbers are a contract with insertUserRecord: 1 to 4 are common to all kinds, 5 to
// 7 belong to excerpts and notes, 8 to notes. SerialNo is not among the columns, so the database
// assigns it.
db::Statement prepareUserRecordInsert(const db::Database &user, UserRecordKind kind)
{
    switch (kind) {
    case UserRecordKind::Favorite:
        return user.prepare(QStringLiteral(
            "INSERT INTO Favorites (Cod, LevelId, Name, LangCod) VALUES (?1, ?2, ?3, ?4)"));
    case UserRecordKind::Fish:
        return user.prepare(
            QStringLiteral("INSERT INTO Fish (Cod, LevelId, Name, LangCod, FishDsc, StartPos, "
                           "LenFish) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    case UserRecordKind::Yaddasht:
        break;
    }
    return user.prepare(
        QStringLiteral("INSERT INTO YadDasht (Cod, LevelId, Name, LangCod, Dsc, StartPos, "
                       "LenFish, DscFish) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
}

// The statement must have been prepared for the same kind, since the kind decides how many
// parameters are bound: 4 for a favourite, 7 for an excerpt, 8 for a note. The record's own
// SerialNo is ignored.
void insertUserRecord(db::Statement &insert, UserRecordKind kind, const UserRecord &r)
{
    insert.bind(1, PadLeft(r.Cod)).bind(2, r.LevelId).bind(3, r.Name).bind(4, r.LangCod);
    if (kind != UserRecordKind::Favorite)
        insert.bind(5, r.Text).bind(6, r.StartPos).bind(7, r.LenFish);
    if (kind == UserRecordKind::Yaddasht)
        insert.bind(8, r.DscFish);
    insert.exec();
}

qint64 insertUserRecord(const db::Database &user, UserRecordKind kind, const UserRecord &r)
{
    db::Statement s = prepareUserRecordInsert(user, kind);
    insertUserRecord(s, kind, r);
    // Has to be read before anything else is inserted on this connection, as it tells of the
    // latest insert only.
    return user.lastInsertId();
}

qint64 NotesRepository::add(UserRecordKind kind, const UserRecord &r)
{
    return guarded([&] {
        db::Transaction transaction(m_user);
        // The number is fetched inside the transaction but reaches the caller only after the
        // commit has succeeded.
        const qint64 serial = insertUserRecord(m_user, kind, r);
        transaction.commit();
        return serial;
    });
}

// Trimming the title here and not in add lets imported records keep their titles as given. No
// check is made for a favourite of the same page.
qint64 NotesRepository::addFavorite(const QString &cod, qint64 levelId, const QString &title,
                                    qint64 langCod)
{
    UserRecord r;
    r.Cod = cod;
    r.LevelId = levelId;
    r.Name = title.trimmed();
    r.LangCod = langCod;
    return add(UserRecordKind::Favorite, r);
}

qint64 NotesRepository::addFish(const QString &cod, qint64 levelId, const QString &title,
                                const QString &selected, qint64 startPos, qint64 length,
                                qint64 langCod)
{
    UserRecord r;
    r.Cod = cod;
    r.LevelId = levelId;
    r.Name = title.trimmed();
    // For an excerpt the selected passage is the record's Text, and DscFish stays empty.
    r.Text = selected;
    r.StartPos = startPos;
    r.LenFish = length;
    r.LangCod = langCod;
    return add(UserRecordKind::Fish, r);
}

qint64 NotesRepository::addYaddasht(const QString &cod, qint64 levelId, const QString &title,
                                    const QString &note, const QString &selected, qint64 startPos,
                                    qint64 length, qint64 langCod)
{
    UserRecord r;
    r.Cod = cod;
    r.LevelId = levelId;
    r.Name = title.trimmed();
    // Text holds what the user wrote and DscFish the passage it is attached to, unlike an excerpt,
    // whose passage is in Text.
    r.Text = note;
    r.DscFish = selected;
    r.StartPos = startPos;
    r.LenFish = length;
    r.LangCod = langCod;
    return add(UserRecordKind::Yaddasht, r);
}

// With langCod 2, rows of language 0 and 2 come back and those of 1 do not. The rows returned have
// LangCod 0 whichever of the two they matched; use find or all where the language matters.
std::vector<UserRecord> NotesRepository::list(UserRecordKind kind, qint64 langCod) const
{
    return guarded([&] {
        db::Statement s = m_user.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE LangCod = 0 OR LangCod = ?1 ORDER BY SerialNo")
                .arg(listColumns(kind, true), tableOf(kind)));
        s.bind(1, langCod);
        std::vector<UserRecord> rows;
        while (s.next())
            rows.push_back(recordOf(kind, s));
        return rows;
    });
}

std::vector<UserRecord> NotesRepository::all(UserRecordKind kind) const
{
    return guarded([&] {
        // Appended last, so the positions recordOf relies on do not shift.
        QString columns = listColumns(kind, false) + QStringLiteral(", LangCod");
        db::Statement s = m_user.prepare(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY SerialNo").arg(columns, tableOf(kind)));
        std::vector<UserRecord> rows;
        while (s.next()) {
            UserRecord r = recordOf(kind, s);
            // Read by name because its position depends on the kind: 4 for favourites, 7 for
            // excerpts, 8 for notes.
            r.LangCod = s.integer(u"LangCod");
            rows.push_back(std::move(r));
        }
        return rows;
    });
}

std::vector<UserRecord> NotesRepository::pageNotes(const QString &cod) const
{
    return guarded([&] {
        // Notes that start at the same place come in the order of their SerialNo, which keeps
        // their sequence the same from one call to the next.
        db::Statement s = m_user.prepare(
            QStringLiteral("SELECT %1 FROM YadDasht WHERE Cod = ?1 ORDER BY StartPos, SerialNo")
                .arg(listColumns(UserRecordKind::Yaddasht, true)));
        // Stored codes are in ten-digit form, so the code asked for must be padded the same way to
        // match.
        s.bind(1, PadLeft(cod));
        std::vector<UserRecord> rows;
        while (s.next())
            rows.push_back(recordOf(UserRecordKind::Yaddasht, s));
        return rows;
    });
}

std::optional<UserRecord> NotesRepository::find(UserRecordKind kind, qint64 serialNo) const
{
    // The return type is spelled out because the two returns, an empty optional and a record,
    // would not deduce to one type.
    return guarded([&]() -> std::optional<UserRecord> {
        // Texts are selected untrimmed, so the caller gets the record exactly as stored, unlike a
        // row from list.
        db::Statement s =
            m_user.prepare(QStringLiteral("SELECT %1, LangCod FROM %2 WHERE SerialNo = ?1")
                               .arg(listColumns(kind, false), tableOf(kind)));
        s.bind(1, serialNo);
        if (!s.next())
            return std::nullopt;
        UserRecord r = recordOf(kind, s);
        r.LangCod = s.integer(u"LangCod");
        return r;
    });
}

// Changes the note's own text and nothing else; its passage, place and title stay as they were.
bool NotesRepository::updateNote(qint64 serialNo, const QString &note)
{
    return guarded([&] {
        db::Transaction transaction(m_user);
        db::Statement s =
            m_user.prepare(QStringLiteral("UPDATE YadDasht SET Dsc = ?1 WHERE SerialNo = ?2"));
        s.bind(1, note).bind(2, serialNo);
        s.exec();
        // SQLite counts the rows the condition matched, so saving an unchanged text still gives
        // true; 0 means no note has this number.
        const bool changed = m_user.changes() > 0;
        transaction.commit();
        return changed;
    });
}

// The number is looked up in the table of the given kind, so the kind must be the one the number
// was read with: tables number their rows separately, and the same number may stand for another
// record elsewhere.
bool NotesRepository::remove(UserRecordKind kind, qint64 serialNo)
{
    return guarded([&] {
        db::Transaction transaction(m_user);
        db::Statement s =
            m_user.prepare(QStringLiteral("DELETE FROM %1 WHERE SerialNo = ?1").arg(tableOf(kind)));
        s.bind(1, serialNo);
        s.exec();
        // Taken right after the delete, while the count still belongs to it. When no row matched,
        // the empty transaction is committed all the same and the result is false.
        const bool changed = m_user.changes() > 0;
        transaction.commit();
        return changed;
    });
}

} // namespace vd::reader
