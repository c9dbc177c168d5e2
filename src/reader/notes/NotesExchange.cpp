/*
 * Moves a user's favourites, excerpts and notes between the database and a JSON document. On the
 * way out, collectRecords() reads them and exportDocument() writes one list per kind; on the way
 * in, parseDocument() checks the whole document before importRecords() stores what the database
 * does not have yet. A malformed document ends in an ExchangeError and a database failure during
 * import in the error made by notesErrorOf(). Page codes are compared in their PadLeft() form
 * throughout.
 */
#include "reader/notes/NotesExchange.h"

#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace vd::reader {

namespace {

constexpr const char *kFormat = "velladex-notes";
constexpr int kVersion = 1;

// These names are the list keys in the file, used for both writing and reading, so changing one
// makes existing files lose that list on import: an unknown key is passed over without an error.
const char *sectionOf(UserRecordKind kind)
{
    switch (kind) {
    case UserRecordKind::Favorite:
        return "favorites";
    case UserRecordKind::Fish:
        return "excerpts";
    case UserRecordKind::Yaddasht:
        break;
    }
    return "notes";
}

// Sets the order in which records are collected and parsed.
constexpr UserRecordKind kKinds[] = {UserRecordKind::Favorite, UserRecordKind::Fish,
                                     UserRecordKind::Yaddasht};

// parseDocument() reads the same field names back, so the two must change together. Favourites
// carry neither a text nor a position, and the record's Text goes under a different name for
// excerpts than for notes.
QJsonObject objectOf(const ExchangeRecord &e)
{
    const UserRecord &r = e.record;
    QJsonObject o{{QStringLiteral("Cod"), r.Cod},
                  {QStringLiteral("LevelId"), r.LevelId},
                  {QStringLiteral("Name"), r.Name},
                  {QStringLiteral("LangCod"), r.LangCod}};
    if (e.kind == UserRecordKind::Fish)
        o.insert(QStringLiteral("FishDsc"), r.Text);
    if (e.kind == UserRecordKind::Yaddasht) {
        o.insert(QStringLiteral("Dsc"), r.Text);
        o.insert(QStringLiteral("DscFish"), r.DscFish);
    }
    if (e.kind != UserRecordKind::Favorite) {
        o.insert(QStringLiteral("StartPos"), r.StartPos);
        o.insert(QStringLiteral("LenFish"), r.LenFish);
    }
    return o;
}

// A missing or null field counts as empty; any other type is an error rather than being converted,
// so a number 5 is refused where "5" is accepted. The caller's `where`, such as notes[2], leads
// the message.
QString textField(const QJsonObject &o, const char *name, const QString &where)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        throw ExchangeError(
            QStringLiteral("%1: \"%2\" is not a text").arg(where, QLatin1String(name)));
    return v.toString();
}

qint64 integerField(const QJsonObject &o, const char *name, const QString &where)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull())
        return 0;
    // The fallback for a value that is not a number is itself not whole, so it cannot pass for a
    // valid entry. 2.0 is accepted as 2, while 2.5 is refused.
    const double d = v.toDouble(-1.5);
    // Integers only, in the range a stored column and a page position can hold.
    if (!v.isDouble() || d != double(qint64(d)) || d < -2147483648.0 || d > 2147483647.0)
        throw ExchangeError(
            QStringLiteral("%1: \"%2\" is not a whole number").arg(where, QLatin1String(name)));
    return qint64(d);
}

} // namespace

std::vector<ExchangeRecord> collectRecords(const NotesRepository &repository)
{
    std::vector<ExchangeRecord> out;
    for (UserRecordKind kind : kKinds)
        for (UserRecord &r : repository.all(kind))
            out.push_back({kind, std::move(r)});
    return out;
}

QByteArray exportDocument(const std::vector<ExchangeRecord> &records)
{
    QJsonObject root{{QStringLiteral("format"), QLatin1String(kFormat)},
                     {QStringLiteral("version"), kVersion}};
    // Every kind gets its list, even an empty one, so an export without records still parses.
    for (UserRecordKind kind : kKinds) {
        QJsonArray list;
        for (const ExchangeRecord &e : records)
            if (e.kind == kind)
                list.append(objectOf(e));
        root.insert(QLatin1String(sectionOf(kind)), list);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::vector<ExchangeRecord> parseDocument(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ExchangeError(QStringLiteral("not a JSON document (%1 at offset %2)")
                                .arg(error.errorString())
                                .arg(error.offset));
    // object() is empty when the document is an array, so the test below covers that case as well
    // as a wrong or missing format name.
    const QJsonObject root = doc.object();
    if (!doc.isObject() ||
        root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        throw ExchangeError(
            QStringLiteral("not a notes file (no \"format\": \"%1\")").arg(QLatin1String(kFormat)));
    // A version that is missing or not a whole number, such as the string "1", becomes 0 and is
    // refused like one newer than kVersion.
    const int version = root.value(QStringLiteral("version")).toInt(0);
    if (version < 1 || version > kVersion)
        throw ExchangeError(QStringLiteral("notes file version %1 is not supported").arg(version));

    std::vector<ExchangeRecord> out;
    for (UserRecordKind kind : kKinds) {
        const QString section = QLatin1String(sectionOf(kind));
        const QJsonValue value = root.value(section);
        // A missing list is allowed, so a file may hold notes alone; a list key with another type
        // of value, null included, is an error.
        if (value.isUndefined())
            continue;
        if (!value.isArray())
            throw ExchangeError(QStringLiteral("\"%1\" is not a list").arg(section));
        const QJsonArray list = value.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            // The index counts from 0, so the first note is reported as notes[0].
            const QString where = QStringLiteral("%1[%2]").arg(section).arg(i);
            if (!list.at(i).isObject())
                throw ExchangeError(QStringLiteral("%1 is not a record").arg(where));
            const QJsonObject o = list.at(i).toObject();
            ExchangeRecord e{kind, {}};
            UserRecord &r = e.record;
            // Unlike the other fields, the code is required: a missing one becomes an empty text,
            // which does not convert to a number and is refused below.
            r.Cod = textField(o, "Cod", where).trimmed();
            bool numeric = false;
            const qint64 code = r.Cod.toLongLong(&numeric);
            if (!numeric || code < 0 || code > 2000000)
                throw ExchangeError(QStringLiteral("%1: \"Cod\" is not a page code").arg(where));
            // Padded only after the number check, so that differently written codes for one page,
            // such as "12" and " 12 ", end up the same.
            r.Cod = PadLeft(r.Cod);
            r.LevelId = integerField(o, "LevelId", where);
            r.Name = textField(o, "Name", where);
            r.LangCod = integerField(o, "LangCod", where);
            if (kind == UserRecordKind::Fish)
                r.Text = textField(o, "FishDsc", where);
            if (kind == UserRecordKind::Yaddasht) {
                r.Text = textField(o, "Dsc", where);
                r.DscFish = textField(o, "DscFish", where);
            }
            if (kind != UserRecordKind::Favorite) {
                r.StartPos = integerField(o, "StartPos", where);
                r.LenFish = integerField(o, "LenFish", where);
            }
            // Records are handed over only if all of them parse: a later bad one throws and the
            // caller gets none.
            out.push_back(std::move(e));
        }
    }
    return out;
}

namespace {

// Tells whether an equal record is already stored. LevelId is not compared for any kind, and Name
// only for favourites, so an excerpt that differs just in its name counts as present.
bool isPresent(const db::Database &user, const ExchangeRecord &e)
{
    const UserRecord &r = e.record;
    db::Statement s;
    switch (e.kind) {
    case UserRecordKind::Favorite:
        // In SQL a comparison with NULL is never true, so ifnull() lets a stored NULL match an
        // empty text or a 0.
        s = user.prepare(QStringLiteral("SELECT 1 FROM Favorites WHERE Cod = ?1 AND LangCod = ?2 "
                                        "AND ifnull(Name, '') = ?3 LIMIT 1"));
        s.bind(3, r.Name);
        break;
    case UserRecordKind::Fish:
        s = user.prepare(QStringLiteral(
            "SELECT 1 FROM Fish WHERE Cod = ?1 AND LangCod = ?2 AND ifnull(FishDsc, '') = ?3 "
            "AND ifnull(StartPos, 0) = ?4 AND ifnull(LenFish, 0) = ?5 LIMIT 1"));
        s.bind(3, r.Text).bind(4, r.StartPos).bind(5, r.LenFish);
        break;
    case UserRecordKind::Yaddasht:
        s = user.prepare(QStringLiteral(
            "SELECT 1 FROM YadDasht WHERE Cod = ?1 AND LangCod = ?2 AND ifnull(Dsc, '') = ?3 "
            "AND ifnull(StartPos, 0) = ?4 AND ifnull(LenFish, 0) = ?5 "
            "AND ifnull(DscFish, '') = ?6 LIMIT 1"));
        s.bind(3, r.Text).bind(4, r.StartPos).bind(5, r.LenFish).bind(6, r.DscFish);
        break;
    }
    // Parameters 1 and 2 mean the same in all three queries, which is why they are bound once
    // here; a new query must keep that numbering.
    s.bind(1, PadLeft(r.Cod)).bind(2, r.LangCod);
    return s.next();
}

} // namespace

ImportResult importRecords(const db::Database &user, const std::vector<ExchangeRecord> &records,
                           const PageExists &pageExists)
{
    ImportResult result;
    try {
        db::Transaction transaction(user);
        for (const ExchangeRecord &e : records) {
            // The lookup runs on the same connection inside the transaction, so it also sees rows
            // added earlier in this loop, not just those from before the import.
            if (isPresent(user, e)) {
                ++result.alreadyPresent;
            } else {
                insertUserRecord(user, e.kind, e.record);
                ++result.added;
            }
        }
        // Reached only when every record went through; an error on any of them leaves the block
        // before the commit.
        transaction.commit();
    } catch (const db::DbError &error) {
        throw notesErrorOf(error.message());
    }
    // Missing pages do not hold a record back: it has been stored by now and is only reported. The
    // list covers all given records, including those already present.
    result.missingPages = recordsOfMissingPages(records, pageExists);
    return result;
}

std::vector<ExchangeRecord> recordsOfMissingPages(const std::vector<ExchangeRecord> &records,
                                                  const PageExists &pageExists)
{
    std::vector<ExchangeRecord> out;
    // Without a lookup function nothing can be checked, and the empty result then does not mean
    // that every page exists.
    if (!pageExists)
        return out;
    for (const ExchangeRecord &e : records)
        if (!pageExists(e.record.Cod))
            out.push_back(e);
    return out;
}

std::function<bool(const QString &)> bookPageLookup(const db::Database &book)
{
    QSet<QString> codes;
    db::Statement s = book.prepare(QStringLiteral("SELECT Cod FROM BookTree"));
    while (s.next())
        codes.insert(PadLeft(s.text(0)));
    // The returned function owns its set of codes, so it needs neither the database nor a query
    // per record, but it does not see pages added later.
    return [codes = std::move(codes)](const QString &cod) { return codes.contains(PadLeft(cod)); };
}

QString describeRecord(const ExchangeRecord &e)
{
    const char *kind = e.kind == UserRecordKind::Favorite ? "favourite"
                       : e.kind == UserRecordKind::Fish   ? "excerpt"
                                                          : "note";
    // All three texts go in with one arg() call, so a "%1" inside a record's name is left as it
    // is; chained calls would replace it.
    return QStringLiteral("%1 of page %2 \"%3\"")
        .arg(QLatin1String(kind), e.record.Cod, e.record.Name.trimmed());
}

} // namespace vd::reader
