/*
 * Carries favorites, excerpts and notes between a user database and a JSON document, and merges
 * them into a database without adding duplicates. exportDocument and readDocument share the same
 * section and field names. readDocument checks and normalizes each record, so what it returns has
 * padded codes and bounded positions. importRecords works in two passes: it first compares each
 * record with its page's present text, obtained through LibraryPages, and then inserts, in one
 * transaction, the records whose presenceKey is not yet known. BookPages supplies that text by
 * composing the page from the book database as the reader shows it, because stored positions count
 * characters of the displayed page.
 */
#include "reader/notes/NotesExchange.h"

#include "platform/db/Sqlite.h"
#include "platform/richtext/RtfReader.h"
#include "platform/text/DisplayText.h"
#include "platform/text/PersianLetters.h"
#include "reader/core/DataFiles.h"
#include "reader/core/ReaderData.h"
#include "reader/core/page/PageComposer.h"
#include "reader/core/page/PageFonts.h"
#include "reader/core/page/PageRecords.h"
#include "reader/notes/NoteMarks.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextDocument>
#include <algorithm>
#include <numeric>

namespace vd::reader {

namespace {

// readDocument refuses a document whose "format" differs from this, so a changed string shuts out
// files already exported.
constexpr const char *kFormat = "velladex-notes";
// Written into each export and also the highest version readDocument accepts. A missing or
// non-numeric version reads as 0 and is refused.
constexpr int kVersion = 1;

// These names are keys of the JSON document, used for both writing and reading. Renaming one makes
// readDocument skip that section of older files without an error, since a missing section is
// allowed.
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

// The order of the sections, and with it the order of the records that collectRecords and
// readDocument return. A kind left out here would be neither exported nor read.
constexpr UserRecordKind kKinds[] = {UserRecordKind::Favorite, UserRecordKind::Fish,
                                     UserRecordKind::Yaddasht};

// UserRecord::Text is stored under a different name for each kind: "FishDsc" for an excerpt, "Dsc"
// for a note, and not at all for a favorite. readDocument must mirror these conditions.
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

// A missing field and a null both give an empty text, so a caller that needs a value has to test
// for it, as readDocument does for "Cod". Any other type throws, with `where` telling which record
// is at fault.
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

// A missing field and a null count as 0, which matches the ifnull(..., 0) of the queries in
// presentKeys.
qint64 integerField(const QJsonObject &o, const char *name, const QString &where)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull())
        return 0;
    // The fallback for a value that is no number has a fraction itself, so it can never pass as a
    // whole number. 3.0 is accepted as 3, while 3.5 differs from its truncated value 3 and throws.
    const double d = v.toDouble(-1.5);
    // Integers only, in the range a stored column can hold.
    if (!v.isDouble() || d != double(qint64(d)) || d < -2147483648.0 || d > 2147483647.0)
        throw ExchangeError(
            QStringLiteral("%1: \"%2\" is not a whole number").arg(where, QLatin1String(name)));
    return qint64(d);
}

// A place or a length in a page: the reader's documents never reach kMaxPosition.
qint64 positionField(const QJsonObject &o, const char *name, const QString &where)
{
    const qint64 v = integerField(o, name, where);
    // Both ends are allowed: 0 and 268435456 (1 << 28) pass, 268435457 throws. A missing field
    // arrives as 0 and passes.
    if (v < 0 || v > NoteMarks::kMaxPosition)
        throw ExchangeError(QStringLiteral("%1: \"%2\" %3 is not a place in a page (0 to %4)")
                                .arg(where, QLatin1String(name))
                                .arg(v)
                                .arg(NoteMarks::kMaxPosition));
    return v;
}

QJsonObject libraryObject(const LibraryIdentity &library)
{
    return {{QStringLiteral("name"), library.name}, {QStringLiteral("root"), library.rootCod}};
}

} // namespace

// Each of the three lookups may find no row and then leaves its part as it was: the name may come
// from App alone, or stay empty, and so may the root.
LibraryIdentity libraryIdentity(const db::Database &book)
{
    LibraryIdentity id;
    int language = 0;
    {
        db::Statement s = book.prepare(QStringLiteral("SELECT AppName, LangCodDefault FROM App"));
        if (s.next()) {
            id.name = s.text(0).trimmed();
            language = int(s.integer(1));
        }
    }
    // The reader shows the project name of the language it starts in as the library's
    // name; the App row's own name stands when that language has none.
    {
        // Depends on the language read from App above; without an App row the language stays 0. A
        // blank project name counts as none and leaves the App name in place.
        db::Statement s =
            book.prepare(QStringLiteral("SELECT ProjectNam FROM Languages WHERE LangCod = ?1"));
        s.bind(1, language);
        if (s.next() && !s.text(0).trimmed().isEmpty())
            id.name = s.text(0).trimmed();
    }
    // Cod breaks ties of SortIndex, so the same book gives the same root each time. The code is
    // padded as readDocument pads it, which puts both identities in the same form.
    db::Statement root = book.prepare(QStringLiteral(
        "SELECT Cod FROM BookTree WHERE LevelId = 0 ORDER BY SortIndex, Cod LIMIT 1"));
    if (root.next())
        id.rootCod = PadLeft(root.text(0).trimmed());
    return id;
}

QString describeLibrary(const LibraryIdentity &library)
{
    if (library.isEmpty())
        return QStringLiteral("a library the file does not name");
    // Both texts go into one arg() call: chained calls would take a "%2" inside a library's name
    // for a placeholder.
    return QStringLiteral("\"%1\" (root %2)").arg(library.name, library.rootCod);
}

// The records come out grouped by kind in the order of kKinds, and within a kind in the order the
// repository gives.
std::vector<ExchangeRecord> collectRecords(const NotesRepository &repository)
{
    std::vector<ExchangeRecord> out;
    for (UserRecordKind kind : kKinds)
        for (UserRecord &r : repository.all(kind))
            out.push_back({kind, std::move(r)});
    return out;
}

// A kind without records still gets its section, as an empty list. An empty library identity is
// left out altogether, and readDocument takes the missing key as an unnamed library. Within a
// section the records keep their order in `records`.
QByteArray exportDocument(const std::vector<ExchangeRecord> &records,
                          const LibraryIdentity &library)
{
    QJsonObject root{{QStringLiteral("format"), QLatin1String(kFormat)},
                     {QStringLiteral("version"), kVersion}};
    if (!library.isEmpty())
        root.insert(QStringLiteral("library"), libraryObject(library));
    for (UserRecordKind kind : kKinds) {
        QJsonArray list;
        for (const ExchangeRecord &e : records)
            if (e.kind == kind)
                list.append(objectOf(e));
        root.insert(QLatin1String(sectionOf(kind)), list);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// All or nothing: the first fault throws ExchangeError and no partial list is returned. Keys that
// are not looked up here are ignored.
ExchangeDocument readDocument(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ExchangeError(QStringLiteral("not a JSON document (%1 at offset %2)")
                                .arg(error.errorString())
                                .arg(error.offset));
    const QJsonObject root = doc.object();
    // object() gives an empty object when the document is an array, so reading it ahead of this
    // test does no harm.
    if (!doc.isObject() ||
        root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        throw ExchangeError(
            QStringLiteral("not a notes file (no \"format\": \"%1\")").arg(QLatin1String(kFormat)));
    const int version = root.value(QStringLiteral("version")).toInt(0);
    if (version < 1 || version > kVersion)
        throw ExchangeError(QStringLiteral("notes file version %1 is not supported").arg(version));

    ExchangeDocument out;
    const QJsonValue library = root.value(QStringLiteral("library"));
    if (!library.isUndefined() && !library.isNull()) {
        if (!library.isObject())
            throw ExchangeError(QStringLiteral("\"library\" is not a library's name and root"));
        const QJsonObject o = library.toObject();
        out.library.name = textField(o, "name", QStringLiteral("library")).trimmed();
        const QString rootCod = textField(o, "root", QStringLiteral("library")).trimmed();
        // An empty root is not passed through PadLeft, so that a library without a root is not
        // given a code.
        out.library.rootCod = rootCod.isEmpty() ? QString() : PadLeft(rootCod);
    }
    for (UserRecordKind kind : kKinds) {
        const QString section = QLatin1String(sectionOf(kind));
        const QJsonValue value = root.value(section);
        // Only an absent section is skipped. A null one is not a list and throws below.
        if (value.isUndefined())
            continue;
        if (!value.isArray())
            throw ExchangeError(QStringLiteral("\"%1\" is not a list").arg(section));
        const QJsonArray list = value.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Names the record in messages, counted from 0, such as "notes[2]". Once the code and
            // title are known they are appended, so the later checks also name the page.
            QString where = QStringLiteral("%1[%2]").arg(section).arg(i);
            if (!list.at(i).isObject())
                throw ExchangeError(QStringLiteral("%1 is not a record").arg(where));
            const QJsonObject o = list.at(i).toObject();
            ExchangeRecord e{kind, {}};
            UserRecord &r = e.record;
            r.Cod = textField(o, "Cod", where).trimmed();
            // Digits only: a sign, a space or a letter inside would be padded into a code
            // that names no page ("+6" became "00000000+6").
            const bool digits = !r.Cod.isEmpty() && r.Cod.size() <= 10 &&
                                std::all_of(r.Cod.cbegin(), r.Cod.cend(), [](QChar c) {
                                    // Only ASCII digits pass; QChar::isDigit would also let
                                    // through digits of other scripts.
                                    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                                });
            // The length test comes first and keeps the conversion from overflowing: ten digits
            // always fit a 64-bit number. A code of 2000000 is accepted, 2000001 is not.
            if (!digits || r.Cod.toLongLong() > 2000000)
                throw ExchangeError(QStringLiteral("%1: \"Cod\" is not a page code").arg(where));
            // "6" and "0000000006" become the same code from here on. importRecords compares codes
            // as strings, to sort them and to tell whether two records share a page.
            r.Cod = PadLeft(r.Cod);
            r.Name = textField(o, "Name", where);
            where += QStringLiteral(" (page %1 \"%2\")").arg(r.Cod, r.Name.trimmed());
            r.LevelId = integerField(o, "LevelId", where);
            r.LangCod = integerField(o, "LangCod", where);
            if (kind == UserRecordKind::Fish)
                r.Text = textField(o, "FishDsc", where);
            if (kind == UserRecordKind::Yaddasht) {
                r.Text = textField(o, "Dsc", where);
                r.DscFish = textField(o, "DscFish", where);
            }
            if (kind != UserRecordKind::Favorite) {
                r.StartPos = positionField(o, "StartPos", where);
                r.LenFish = positionField(o, "LenFish", where);
            }
            // JSON can carry a NUL as an escape. Fields that the record's kind does not have are
            // still empty here and pass.
            for (const QString *text : {&r.Name, &r.Text, &r.DscFish})
                if (text->contains(QChar(0)))
                    throw ExchangeError(
                        QStringLiteral("%1: a text holds a NUL character").arg(where));
            out.records.push_back(std::move(e));
        }
    }
    return out;
}

// For callers with no use for the library's identity; the checks and exceptions are those of
// readDocument.
std::vector<ExchangeRecord> parseDocument(const QByteArray &json)
{
    return readDocument(json).records;
}

namespace {

// One line end for paragraph and line ends, one letter each for yeh and kaf: the
// selection that made a record and a page read again give them alike. Length kept.
QString comparable(QString text)
{
    // Each character is replaced by exactly one other, so an index found in the result is also
    // valid in the original text. anchorOf relies on this when it stores such an index as the new
    // start. A "\r\n" therefore becomes two line ends, not one.
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0x2029: // paragraph end
        case 0x2028: // line end
        case u'\r':
            c = QLatin1Char('\n');
            break;
        case 0x064a: // Arabic yeh
            c = QChar(0x06cc);
            break;
        case 0x0643: // Arabic kaf
            c = QChar(0x06a9);
            break;
        default:
            break;
        }
    }
    return text;
}

// A record's fields compared by the duplicate check, each with its length so that no
// text can pass for two.
QString presenceKey(UserRecordKind kind, const QString &cod, qint64 langCod, const QString &text,
                    qint64 startPos, qint64 lenFish, const QString &dscFish)
{
    // An excerpt on page 6, language 0, text "ab", start 5, length 2 gives, after the kind's
    // digit, "10:00000000060:2:ab5:2:". The number before each text tells how far it reaches, so a
    // colon or digit inside a text cannot shift the borders between fields.
    QString key;
    const auto field = [&key](const QString &f) {
        key += QString::number(f.size());
        key += QLatin1Char(':');
        key += f;
    };
    key += QChar(u'0' + int(kind));
    field(PadLeft(cod));
    key += QString::number(langCod) + QLatin1Char(':');
    field(text);
    // A favorite has no place in its page, so its positions are left out of the comparison.
    if (kind != UserRecordKind::Favorite)
        key += QString::number(startPos) + QLatin1Char(':') + QString::number(lenFish) +
               QLatin1Char(':');
    if (kind == UserRecordKind::Yaddasht)
        field(dscFish);
    return key;
}

// A favorite is compared by its title, the other kinds by their text. For those, two records that
// differ only in Name count as the same, and LevelId is not compared for any kind.
QString presenceKey(const ExchangeRecord &e)
{
    const UserRecord &r = e.record;
    return presenceKey(e.kind, r.Cod, r.LangCod,
                       e.kind == UserRecordKind::Favorite ? r.Name : r.Text, r.StartPos, r.LenFish,
                       r.DscFish);
}

// What the user database holds already, read once per table.
QSet<QString> presentKeys(const db::Database &user)
{
    // NULL columns are read as 0 or an empty text, the values readDocument gives to missing
    // fields, so a row and a file record that lack the same field get equal keys. A field added to
    // presenceKey must be added to these queries too.
    QSet<QString> keys;
    {
        db::Statement s = user.prepare(
            QStringLiteral("SELECT Cod, ifnull(LangCod, 0), ifnull(Name, '') FROM Favorites"));
        while (s.next())
            keys.insert(presenceKey(UserRecordKind::Favorite, s.text(0), s.integer(1), s.rawText(2),
                                    0, 0, QString()));
    }
    {
        db::Statement s =
            user.prepare(QStringLiteral("SELECT Cod, ifnull(LangCod, 0), ifnull(FishDsc, ''), "
                                        "ifnull(StartPos, 0), ifnull(LenFish, 0) FROM Fish"));
        while (s.next())
            keys.insert(presenceKey(UserRecordKind::Fish, s.text(0), s.integer(1), s.rawText(2),
                                    s.integer(3), s.integer(4), QString()));
    }
    {
        db::Statement s = user.prepare(
            QStringLiteral("SELECT Cod, ifnull(LangCod, 0), ifnull(Dsc, ''), ifnull(StartPos, 0), "
                           "ifnull(LenFish, 0), ifnull(DscFish, '') FROM YadDasht"));
        while (s.next())
            keys.insert(presenceKey(UserRecordKind::Yaddasht, s.text(0), s.integer(1), s.rawText(2),
                                    s.integer(3), s.integer(4), s.rawText(5)));
    }
    return keys;
}

// Where a record's passage stands in its page now: its own place, another (re-anchored),
// or none (orphaned, with the reason).
struct Anchor
{
    // Kept is the default, so returning an empty Anchor means "leave the record as it is", not
    // "place it at 0". Only Moved gives `start` a meaning.
    enum Kind { Kept, Moved, Orphaned } kind = Kept;
    qint64 start = 0;
    QString reason;
};

// The stored place wins if the passage still stands there, even when it also occurs elsewhere.
// Otherwise the occurrence nearest to the stored place is taken. With occurrences at 10 and 30, a
// StartPos of 18 is 8 and 12 away and moves to 10; a StartPos of 20 is 10 away from both, so the
// record is orphaned rather than guessed at.
Anchor anchorOf(const ExchangeRecord &e, const QString &pageText)
{
    const UserRecord &r = e.record;
    const QString passage = passageOf(e);
    // Without a passage there is nothing to look for, so only the place itself is tested. A start
    // equal to the page's length is still valid: it is the end of the page.
    if (passage.isEmpty()) {
        if (e.kind == UserRecordKind::Favorite || r.StartPos <= pageText.size())
            return {};
        return {Anchor::Orphaned, 0, QStringLiteral("its place lies beyond the page's end")};
    }
    if (passageMatches(pageText, r.StartPos, r.LenFish, passage))
        return {};
    const QString page = comparable(pageText);
    const QString wanted = comparable(passage);
    qint64 best = -1, bestDistance = 0;
    bool tie = false;
    // The search goes on one character after each hit, not after its end, so overlapping
    // occurrences count too: "aa" is found in "aaa" at 0 and at 1.
    for (qsizetype at = page.indexOf(wanted); at >= 0; at = page.indexOf(wanted, at + 1)) {
        const qint64 distance = qAbs(qint64(at) - r.StartPos);
        if (best < 0 || distance < bestDistance) {
            best = at;
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance) {
            // Equal distances mean one occurrence before the stored place and one after it.
            tie = true;
        }
    }
    if (best < 0)
        return {Anchor::Orphaned, 0, QStringLiteral("its passage is no longer on the page")};
    if (tie)
        return {Anchor::Orphaned, 0,
                QStringLiteral("its passage stands twice on the page, as near to its place")};
    return {Anchor::Moved, best, {}};
}

} // namespace

// The words taken from the page, as opposed to the user's own: an excerpt's passage is its Text,
// while a note keeps its passage in DscFish and its own words in Text.
QString passageOf(const ExchangeRecord &e)
{
    switch (e.kind) {
    case UserRecordKind::Favorite:
        break;
    case UserRecordKind::Fish:
        return e.record.Text;
    case UserRecordKind::Yaddasht:
        return e.record.DscFish;
    }
    return {};
}

// Spaces at both ends, the kind of line end and the Arabic or Persian form of yeh and kaf make no
// difference; case and inner spacing do.
bool samePassage(const QString &a, const QString &b)
{
    return comparable(a.trimmed()) == comparable(b.trimmed());
}

bool passageMatches(const QString &pageText, qint64 start, qint64 length, const QString &passage)
{
    Q_UNUSED(length); // the passage's own length: a stored length may have been cut
    // A start equal to the page's length passes, so that an empty passage may stand at the very
    // end. Since start is bounded here, the sum below cannot overflow. In a page of 5 characters a
    // passage of 3 fits at 2 but not at 3.
    if (start < 0 || start > pageText.size())
        return false;
    if (passage.isEmpty())
        return true;
    if (start + passage.size() > pageText.size())
        return false;
    return comparable(pageText.mid(qsizetype(start), passage.size())) == comparable(passage);
}

// Orphaned and moved records are reported and still inserted, an orphan with its stored place
// unchanged. The reports are made before the duplicate check, so they may include records that are
// already present. Without `pages` no place is checked and both reports stay empty.
ImportResult importRecords(const db::Database &user, const std::vector<ExchangeRecord> &records,
                           const LibraryPages *pages)
{
    ImportResult result;
    // Each record placed on its page first; the pages are read in code order, each once.
    std::vector<ExchangeRecord> placed = records;
    if (pages) {
        // Indexes are sorted instead of records, so `placed` keeps the caller's order and the rows
        // are inserted in it. The title is the second sort key because the page's text is read
        // once for each pair of code and title.
        std::vector<size_t> order(records.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), [&records](size_t a, size_t b) {
            const UserRecord &x = records[a].record, &y = records[b].record;
            return x.Cod != y.Cod ? x.Cod < y.Cod : x.Name < y.Name;
        });
        // The page of the record before, its title and its text (read once it is needed).
        const ExchangeRecord *previous = nullptr;
        bool exists = false;
        std::optional<QString> text;
        for (const size_t i : order) {
            const ExchangeRecord &e = records[i];
            const bool samePage = previous && previous->record.Cod == e.record.Cod;
            if (!samePage)
                exists = pages->exists(e.record.Cod);
            // The title is part of the text that BookPages composes, so another title can shift
            // the places in it and the text must be read again, even for the same page.
            if (!samePage || previous->record.Name != e.record.Name)
                text.reset();
            previous = &e;
            if (!exists) {
                // This comes before favorites are skipped, so a favorite of a vanished page is
                // reported too. The -1 stands for no new place, and the closing true is set only
                // for a missing page, not for a lost passage.
                result.orphaned.push_back({e, -1, QStringLiteral("its page is gone"), true});
                continue;
            }
            if (e.kind == UserRecordKind::Favorite)
                continue;
            // Reached only for excerpts and notes, so a page that has only favorites is never
            // composed.
            if (!text)
                text = pages->text(e.record.Cod, e.record.Name);
            const Anchor anchor = anchorOf(e, *text);
            if (anchor.kind == Anchor::Moved) {
                // Only the copy to be inserted gets the new start. The report holds the record as
                // it came, with the new place beside it.
                placed[i].record.StartPos = anchor.start;
                result.reanchored.push_back({e, anchor.start, {}});
            } else if (anchor.kind == Anchor::Orphaned) {
                result.orphaned.push_back({e, -1, anchor.reason});
            }
        }
    }
    try {
        // The present keys are read inside the transaction that does the inserts, and commit is
        // reached only when all of them went through. After an error the counts are lost with the
        // result, as the function throws.
        db::Transaction transaction(user);
        QSet<QString> present = presentKeys(user);
        // Indexed by the number of the kind, so the kinds must lie in 0 to 2; a further kind needs
        // a larger array. Each statement is prepared when the first record of its kind is
        // inserted, then reused.
        std::optional<db::Statement> insert[3];
        for (const ExchangeRecord &e : placed) {
            // Made from the placed record, so a record that an earlier import moved is recognized
            // when the same file is imported again and its page has not changed.
            QString key = presenceKey(e);
            if (present.contains(key)) {
                ++result.alreadyPresent;
                continue;
            }
            std::optional<db::Statement> &statement = insert[int(e.kind)];
            if (!statement)
                statement = prepareUserRecordInsert(user, e.kind);
            insertUserRecord(*statement, e.kind, e.record);
            // A second copy of a record within the same import is then counted as already present
            // instead of being inserted twice.
            present.insert(std::move(key));
            ++result.added;
        }
        transaction.commit();
    } catch (const db::DbError &error) {
        // Only database errors raised by the inserting pass are turned into notes errors; what
        // reading the pages throws passes through as it is.
        throw notesErrorOf(error.message());
    }
    return result;
}

// An empty list without `pages` means that nothing was checked, not that all pages exist.
std::vector<ExchangeRecord> recordsOfMissingPages(const std::vector<ExchangeRecord> &records,
                                                  const LibraryPages *pages)
{
    std::vector<ExchangeRecord> out;
    if (!pages)
        return out;
    for (const ExchangeRecord &e : records)
        if (!pages->exists(e.record.Cod))
            out.push_back(e);
    return out;
}

namespace {

// Answers from the book database. Fonts, settings and the page tree are loaded once by the
// constructor, so exists() needs no query, while text() reads and composes the page anew on each
// call, which is why importRecords holds on to the last text.
class BookPages : public LibraryPages
{
public:
    explicit BookPages(const db::Database &book)
        : m_book(book), m_fontTable(FillFontArrayFromDataBase(book)),
          m_settings(SetinitAppRecord(book, m_fontTable)),
          m_fonts(makePageFonts(m_settings, m_fontTable))
    {
        db::Statement s =
            book.prepare(QStringLiteral("SELECT Cod, ifnull(LinkCod, ''), ifnull(Type, 0) "
                                        "FROM BookTree"));
        // Keyed by the padded code; a lookup must pad its code too, as exists() and text() do.
        while (s.next())
            m_nodes.insert(PadLeft(s.text(0).trimmed()), {s.text(1).trimmed(), s.integer(2)});
    }

    bool exists(const QString &cod) const override { return m_nodes.contains(PadLeft(cod)); }

    QString text(const QString &cod, const QString &title) const override
    {
        const auto node = m_nodes.constFind(PadLeft(cod));
        // Several cases give an empty text: an unknown code, a node that is no text page, content
        // that is not found, or rich text that cannot be read. anchorOf then orphans a record with
        // a passage and keeps one without a passage only if its place is 0.
        if (node == m_nodes.cend() || nodeKindOf(node->type) != NodeKind::TextPage)
            return {};
        const std::optional<PageTexts> texts =
            readPageTexts(m_book, contentCodOf(PadLeft(cod), node->linkCod).toLongLong());
        if (!texts)
            return {};
        // The page as the reader's pane holds it when the record is opened: its title is
        // the record's, shown as the display shows titles; zoom 1/1, no child list (it
        // follows the text and moves no place in it).
        const PageComposer composer{m_fonts, 1, 1, m_settings.LineSpace};
        const QString rtf = composer.dscDocument(text::displayLetters(text::labelText(title), true),
                                                 texts->Dsc, {});
        QTextDocument document;
        richtext::RtfReader::Options options;
        options.baseDirection = Qt::RightToLeft;
        options.persianLetters = true;
        if (!richtext::RtfReader::read(rtf, &document, options))
            return {};
        // The raw text has one character for each document position, paragraph ends included, so
        // its indexes can be compared with StartPos. Its paragraph separators are levelled later
        // by comparable.
        return document.toRawText();
    }

private:
    struct Node
    {
        QString linkCod;
        qint64 type = 0;
    };
    // Held by reference, so the database must outlive this object.
    const db::Database &m_book;
    // The next three members must stay in this order: they are initialized as declared, the
    // settings from the font table and the fonts from both.
    FontTable m_fontTable;
    AppRecord m_settings;
    PageFonts m_fonts;
    QHash<QString, Node> m_nodes;
};

} // namespace

// Building the object reads the whole BookTree, so one object is best used for a whole import. It
// refers to `book` for as long as it lives.
std::unique_ptr<LibraryPages> bookPages(const db::Database &book)
{
    return std::make_unique<BookPages>(book);
}

// The kind is worded for messages here and differs from the section names in the file: "favourite"
// against "favorites", for example.
QString describeRecord(const ExchangeRecord &e)
{
    const char *kind = e.kind == UserRecordKind::Favorite ? "favourite"
                       : e.kind == UserRecordKind::Fish   ? "excerpt"
                                                          : "note";
    return QStringLiteral("%1 of page %2 \"%3\"")
        .arg(QLatin1String(kind), e.record.Cod, e.record.Name.trimmed());
}

} // namespace vd::reader
