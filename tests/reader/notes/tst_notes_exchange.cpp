// The notes file: export and import round trip, no duplicates, records of missing pages
// kept and listed, passages re-anchored in a new edition, the library a file belongs to,
// one transaction, refused documents; and the real vd_notes on editions of a library.

#include "NotesFixture.h"
#include "VdTest.h"
#include "reader/notes/NotesExchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace vd::reader;

namespace {

// Puts five records into a user database: two favourites, one excerpt and two notes. Pages 12 and
// 13 exist in a NotesLibrary, 77 and 88 do not, so a test that imports these records meets both
// present and missing pages. The counts and the order of the calls matter: roundTrip and
// commandLine expect exactly these five.
void fill(NotesRepository &repo)
{
    repo.addFavorite(QStringLiteral("12"), 2, QStringLiteral("Page twelve"), 1);
    repo.addFavorite(QStringLiteral("77"), 3, QStringLiteral("Gone page"), 0);
    // Quotation marks and a line end in the passage make the JSON writer and reader escape and
    // restore them.
    repo.addFish(QStringLiteral("13"), 2, QStringLiteral("Page thirteen"),
                 QStringLiteral("two \"three\"\n"), 18, 11, 99);
    repo.addYaddasht(QStringLiteral("12"), 2, QStringLiteral("Page twelve"),
                     QStringLiteral("یادداشت\nدو سطر"), QStringLiteral("beta"), 18, 4, 1);
    // An empty passage with length 0 is a note made at the caret, with no text selected.
    repo.addYaddasht(QStringLiteral("88"), 2, QStringLiteral("Another gone"),
                     QStringLiteral("note"), QString(), 3, 0, 2);
}

// Each user database gives its own serial numbers, so records from two of them can only be
// compared with the numbers set to 0. The vector is taken by value, so the caller's records keep
// theirs.
std::vector<ExchangeRecord> withoutSerials(std::vector<ExchangeRecord> records)
{
    for (ExchangeRecord &e : records)
        e.record.SerialNo = 0;
    return records;
}

// Compares in order, position by position: the same records in another order are not the same. The
// kind is checked apart because it is held beside the record, not in it.
bool same(const std::vector<ExchangeRecord> &a, const std::vector<ExchangeRecord> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || !(a[i].record == b[i].record))
            return false;
    return true;
}

// The vd_notes program from the build tree, so these tests need it to be built first.
QString tool()
{
    return QStringLiteral(VD_BINARY_DIR "/bin/vd_notes");
}

struct Run
{
    // Stays -1 unless the program ended by itself. The tests expect 0, 1 or 2, so a crash or a
    // timeout fails them.
    int status = -1;
    QString out, err;
};

// Runs vd_notes to its end and collects its exit code and both output streams. If it cannot start,
// or takes longer than 60 seconds, the result is the untouched Run: status -1 and empty texts. The
// QProcess then goes out of scope, which kills a program still running.
Run run(const QStringList &args)
{
    QProcess p;
    p.start(tool(), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    // An exit code means something only after a normal exit, so a crash is reported as -1.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A generated library in editions: four text pages, each a few sentences of its own.
struct Edition : NotesLibrary
{
    // arg() replaces every %1, so each sentence carries the page's number. A phrase such as "کوه
    // 13" therefore stands once on page 13 and on no other page, which leaves a moved passage
    // exactly one place to go.
    static QString body(int page)
    {
        return QStringLiteral(
                   "صفحه %1 از کتاب آزمایشی است. کلمه‌های این صفحه: باغ %1، کوه %1 و "
                   "رود %1. پایان صفحه %1.")
            .arg(page);
    }
    // `shifted`: page 13 gains a sentence at its start; `removed`: page 14 is gone.
    explicit Edition(const QString &shifted = QString(), bool removed = false)
    {
        for (int page : {12, 13, 14, 15}) {
            if (removed && page == 14)
                continue;
            // Only page 13 gets the extra sentence. With the default argument it is empty and the
            // page has its plain body.
            const QString text = (page == 13 ? shifted : QString()) + body(page);
            auto db = vd::db::Database::open(bookPath(), vd::db::Database::Mode::ReadWrite);
            // Codes are ten digits filled with zeros from the left: page 12 becomes 0000000012.
            const QString cod = QStringLiteral("%1").arg(page, 10, 10, QLatin1Char('0'));
            // NotesLibrary has already inserted pages 12 and 13 without text, so an old row is
            // deleted first, or those codes would stand twice in the tree.
            db.prepare(QStringLiteral("DELETE FROM BookTree WHERE Cod = ?1")).bind(1, cod).exec();
            // The pages hang directly under the root row that NotesLibrary inserts.
            // readableExports later moves some of them into books.
            vd::db::Statement s = db.prepare(QStringLiteral(
                "INSERT INTO BookTree (Cod, LevelId, Name, ParentCod, Type, LangCod, "
                "Dsc) VALUES (?1, 2, ?2, '0000000001', 2, 0, ?3)"));
            s.bind(1, cod).bind(2, QStringLiteral("Page %1").arg(page)).bind(3, text);
            s.exec();
        }
        if (removed)
            book(QStringLiteral("DELETE FROM BookTree WHERE Cod = '0000000014'"));
    }
    // The page's text as the reader shows it, and the place of a word in it.
    QString pageText(int page) const
    {
        const auto db = vd::db::Database::open(bookPath(), vd::db::Database::Mode::ReadOnly);
        // The title has to be the name the constructor stored, "Page 12" for page 12, since the
        // text includes the title paragraph and positions count from its start.
        return bookPages(db)->text(QStringLiteral("%1").arg(page, 10, 10, QLatin1Char('0')),
                                   QStringLiteral("Page %1").arg(page));
    }
};

} // namespace

// Qt Test runs each private slot as a test and takes the rows for it from the slot of the same
// name ending in _data. Every test makes its own libraries, so none depends on what another
// stored. Some call the exchange functions directly; commandLine, editionsRoundTrip,
// readableExports and commandLineFailures start the built program and judge it by its exit code,
// its output and what it stored.
class TestNotesExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Takes the records of library a through JSON and into library b, which already holds a
    // favourite of its own, then imports the same document once more. Checked on the way are the
    // parsed document, the counts, the list of orphans and the stored rows.
    void roundTrip()
    {
        NotesLibrary a, b;
        const auto userA = a.openUser();
        NotesRepository repoA(userA);
        fill(repoA);
        const std::vector<ExchangeRecord> exported = collectRecords(repoA);
        QCOMPARE(exported.size(), size_t(5));
        const QByteArray json = exportDocument(exported);
        // Parsed records carry no serial number, so the exported ones are compared without theirs.
        QVERIFY(same(parseDocument(json), withoutSerials(exported)));

        const auto userB = b.openUser();
        NotesRepository repoB(userB);
        // A record from before the import, to show that importing adds to the user's records and
        // does not replace them.
        repoB.addFavorite(QStringLiteral("13"), 2, QStringLiteral("already here"), 1);
        const auto bookB = vd::db::Database::open(b.bookPath(), vd::db::Database::Mode::ReadOnly);
        const auto pages = bookPages(bookB);
        // The page source lets the import look up each record's page and passage. Other tests pass
        // an empty one and get no such check.
        const ImportResult first = importRecords(userB, parseDocument(json), pages.get());
        QCOMPARE(first.added, 5);
        // Nothing was present although b had a favourite: that one is of page 13, while the file's
        // favourites are of pages 12 and 77.
        QCOMPARE(first.alreadyPresent, 0);
        // Kept, and listed: the two records whose pages this library lacks, and the two
        // whose passages its (empty) pages do not hold.
        QStringList orphans;
        for (const AnchorChange &c : first.orphaned)
            orphans << c.record.record.Cod + QLatin1Char(' ') + c.reason;
        // Sorted so that the comparison does not depend on the order in which the import lists
        // them.
        orphans.sort();
        QCOMPARE(orphans,
                 (QStringList{"0000000012 its passage is no longer on the page",
                              "0000000013 its passage is no longer on the page",
                              "0000000077 its page is gone", "0000000088 its page is gone"}));
        // Pages 12 and 13 have no text here, so a lost passage has no other place to move to.
        QVERIFY(first.reanchored.empty());

        std::vector<ExchangeRecord> inB = withoutSerials(collectRecords(repoB));
        // The five imported records and the one that was there before.
        QCOMPARE(inB.size(), size_t(6));
        inB.erase(inB.begin()); // the one that was there before
        // This holds only when the older favourite is listed first and the imported records follow
        // in the order of the export.
        QVERIFY(same(inB, withoutSerials(exported)));

        // A second import adds nothing.
        const ImportResult second = importRecords(userB, parseDocument(json), pages.get());
        QCOMPARE(second.added, 0);
        QCOMPARE(second.alreadyPresent, 5);
        QCOMPARE(collectRecords(repoB).size(), size_t(6));
    }

    // Present means same table, code, language, text and position; anything else differs.
    void duplicates_data()
    {
        // The name of the JSON field to change in the exported note, empty for no change, and
        // whether the changed note then counts as a new one.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("added");
        QTest::newRow("identical") << QString() << false;
        QTest::newRow("other language") << QStringLiteral("LangCod") << true;
        QTest::newRow("other code") << QStringLiteral("Cod") << true;
        QTest::newRow("other text") << QStringLiteral("Dsc") << true;
        QTest::newRow("other position") << QStringLiteral("StartPos") << true;
        // The level is not part of what identifies a record, so a note that differs only there is
        // present already.
        QTest::newRow("other level only") << QStringLiteral("LevelId") << false;
    }
    // Exports the one stored note, changes a single field in the JSON and imports the document
    // into the same database, so the outcome shows whether that field belongs to a record's
    // identity.
    void duplicates()
    {
        QFETCH(QString, field);
        QFETCH(bool, added);
        NotesLibrary lib;
        const auto user = lib.openUser();
        NotesRepository repo(user);
        repo.addYaddasht(QStringLiteral("12"), 2, QStringLiteral("t"), QStringLiteral("n"),
                         QStringLiteral("p"), 5, 1, 1);
        // QJson values are copies: changing the note does not touch the array, nor the array the
        // document, so both are put back below.
        QJsonObject doc = QJsonDocument::fromJson(exportDocument(collectRecords(repo))).object();
        QJsonArray notes = doc.value(QStringLiteral("notes")).toArray();
        QJsonObject note = notes.at(0).toObject();
        // The texts get a fixed other value. The numbers go up by one, for example StartPos from 5
        // to 6 or LangCod from 1 to 2.
        if (field == QLatin1String("Cod"))
            note.insert(field, QStringLiteral("13"));
        else if (field == QLatin1String("Dsc"))
            note.insert(field, QStringLiteral("n2"));
        else if (!field.isEmpty())
            note.insert(field, note.value(field).toInt() + 1);
        notes.replace(0, note);
        doc.insert(QStringLiteral("notes"), notes);
        // Favourites and excerpts are other tables: the same values there are no match.
        doc.insert(QStringLiteral("excerpts"), QJsonArray{QJsonObject{{"Cod", "0000000012"},
                                                                      {"FishDsc", "n"},
                                                                      {"LangCod", 1},
                                                                      {"StartPos", 5},
                                                                      {"LenFish", 1}}});
        const ImportResult r = importRecords(user, parseDocument(QJsonDocument(doc).toJson()), {});
        // The excerpt is new in every row and counts for one, so the total is 2 when the changed
        // note is added too and 1 when it is not.
        QCOMPARE(r.added, added ? 2 : 1);
        QCOMPARE(repo.all(UserRecordKind::Yaddasht).size(), size_t(added ? 2 : 1));
    }

    // A file that names one record twice (the code once short, once in its ten digits)
    // adds it once: what the import added is present for the rest of the file.
    void sameRecordTwiceInTheFile()
    {
        NotesLibrary lib;
        const auto user = lib.openUser();
        // Only the favourites list and a few fields are given: a document may leave out lists and
        // fields it has no values for.
        const QJsonObject favourite{{"Cod", "12"}, {"Name", "Page twelve"}, {"LangCod", 1}};
        QJsonObject again = favourite;
        again.insert(QStringLiteral("Cod"), QStringLiteral("0000000012"));
        const QJsonObject doc{{"format", "velladex-notes"},
                              {"version", 1},
                              {"favorites", QJsonArray{favourite, again}}};
        const ImportResult r = importRecords(user, parseDocument(QJsonDocument(doc).toJson()), {});
        QCOMPARE(r.added, 1);
        QCOMPARE(r.alreadyPresent, 1);
        // Read back from the table as well, since the counts alone would not show a second row.
        QCOMPARE(NotesRepository(user).all(UserRecordKind::Favorite).size(), size_t(1));
    }

    // A file that fails part way adds nothing.
    void importIsOneTransaction()
    {
        // Lets the database run full in the middle of an import and checks that none of the notes
        // written before that point remain.
        NotesLibrary source, target;
        const auto userS = source.openUser();
        NotesRepository repoS(userS);
        // The number at the end keeps the notes distinct, so none is passed over as present. At
        // two bytes a letter, 200 notes of 400 letters make at least 160,000 bytes, far more than
        // the space left below.
        for (int i = 0; i < 200; ++i)
            repoS.addYaddasht(QStringLiteral("12"), 2, QStringLiteral("t"),
                              QString(400, QChar(u'ن')) + QString::number(i), QString(), i, 0, 1);
        const auto records = collectRecords(repoS);
        const auto userT = target.openUser();
        vd::db::Statement pages = userT.prepare(QStringLiteral("PRAGMA page_count"));
        QVERIFY(pages.next());
        // Leaves room for eight more database pages. SQLite keeps this limit per connection, so it
        // has to be set on the connection the import uses. An insert beyond it fails as if the
        // disk were full.
        userT.execute(QStringLiteral("PRAGMA max_page_count=%1").arg(pages.integer(0) + 8));
        try {
            importRecords(userT, records, {});
            // Reaching this line means that all the notes fitted, so the limit above did not take
            // effect and the test would prove nothing.
            QFAIL("the import fitted");
        } catch (const NotesError &e) {
            QCOMPARE(e.reason(), NotesError::Reason::DiskFull);
        }
        QVERIFY(NotesRepository(userT).all(UserRecordKind::Yaddasht).empty());
    }

    void refusedDocuments_data()
    {
        // Each row breaks one rule in an otherwise short document. Rows with a record hold just
        // one, so its index in the list is 0, which refusedDocuments relies on.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not json") << QByteArray("{\"format\": ");
        QTest::newRow("no format") << QByteArray("{\"version\": 1, \"notes\": []}");
        // It holds no lists at all, so only the version number can be the reason for refusing it.
        QTest::newRow("newer version")
            << QByteArray("{\"format\": \"velladex-notes\", \"version\": 2}");
        QTest::newRow("notes not a list")
            << QByteArray("{\"format\": \"velladex-notes\", \"version\": 1, \"notes\": {}}");
        QTest::newRow("code not a number") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"favorites\": [{\"Cod\": \"x1\"}]}");
        QTest::newRow("code beyond the tree") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"favorites\": [{\"Cod\": "
            "\"2000001\"}]}");
        // JSON has a single number type, so a fraction has to be refused by the reader and not
        // silently cut to 1.
        QTest::newRow("position not whole") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"excerpts\": [{\"Cod\": \"1\", "
            "\"StartPos\": 1.5}]}");
        QTest::newRow("text not a text") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"notes\": [{\"Cod\": \"1\", "
            "\"Dsc\": 5}]}");
        // A code is digits; a sign or a space inside it names no page.
        QTest::newRow("code with a sign") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"favorites\": [{\"Cod\": "
            "\"+6\"}]}");
        QTest::newRow("code with a space inside") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"favorites\": [{\"Cod\": "
            "\"1 2\"}]}");
        QTest::newRow("negative code") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"favorites\": [{\"Cod\": "
            "\"-1\"}]}");
        // Places and lengths lie inside a page.
        QTest::newRow("negative position") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"excerpts\": [{\"Cod\": \"1\", "
            "\"StartPos\": -5, \"LenFish\": 2}]}");
        // The lowest 32-bit integer: changing its sign does not fit in 32 bits, so a check that
        // negates it would overflow.
        QTest::newRow("negative length") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"notes\": [{\"Cod\": \"1\", "
            "\"StartPos\": 5, \"LenFish\": -2147483648}]}");
        // Each number fits in 32 bits, but their sum, 4294967294, does not. A check that adds them
        // as int would overflow instead of seeing the end beyond any page.
        QTest::newRow("position at the end of int32") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"excerpts\": [{\"Cod\": \"1\", "
            "\"StartPos\": 2147483647, \"LenFish\": 2147483647}]}");
        // The doubled backslash puts the escape itself into the JSON, so the NUL appears only once
        // the parser has decoded the text.
        QTest::newRow("NUL in a note") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"notes\": [{\"Cod\": \"1\", "
            "\"Dsc\": \"a\\u0000b\"}]}");
        QTest::newRow("NUL in a title") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"favorites\": [{\"Cod\": "
            "\"1\", \"Name\": \"x\\u0000\"}]}");
    }
    void refusedDocuments()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ExchangeError, parseDocument(json));
        // The message names the record.
        try {
            // Parsed a second time because the macro above only checks the type of the exception
            // and does not hand it over.
            parseDocument(json);
        } catch (const ExchangeError &e) {
            // Only documents with a record in a list contain "[{". For the others there is no
            // record to name, so the message is not checked.
            if (json.contains("[{"))
                QVERIFY2(e.message().contains(QStringLiteral("[0]")), qPrintable(e.message()));
        }
    }

    // Passages checked against the page they belong to: at their place they stay, moved
    // they follow (the nearest place, when it is the only one as near), gone they are kept
    // as they were and counted orphaned.
    void reanchoring_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("passage");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QString>("outcome"); // kept, moved, orphaned
        QTest::addColumn<qint64>("storedStart");
        // Positions count from the title: T is at 0, the space at 1, the paragraph separator at 2
        // and the body starts at 3. So alpha is at 3, the first beta at 9, gamma at 14 and the
        // second beta at 20.
        const QString page = QStringLiteral("T \u2029alpha beta gamma beta delta");
        QTest::newRow("at its place") << page << "gamma" << qint64(14) << "kept" << qint64(14);
        // The 11 characters of "new words. " push gamma from 14 to 25.
        QTest::newRow("text shifted") << QStringLiteral("T \u2029new words. alpha beta gamma")
                                      << "gamma" << qint64(14) << "moved" << qint64(25);
        // From 19 the two places are 10 and 1 away, so the passage goes to the second beta at 20.
        QTest::newRow("nearest of two") << page << "beta" << qint64(19) << "moved" << qint64(20);
        // The places are 3 and 11, both 4 away from 7. Choosing one would be a guess, so the
        // record keeps its position and is an orphan.
        QTest::newRow("two as near") << QStringLiteral("T \u2029beta xx beta") << "beta"
                                     << qint64(7) << "orphaned" << qint64(7);
        QTest::newRow("passage gone") << page << "epsilon" << qint64(3) << "orphaned" << qint64(3);
        // The page has 30 characters. A position past the end does not make an orphan as long as
        // the passage is found.
        QTest::newRow("beyond the page's end")
            << page << "alpha" << qint64(900) << "moved" << qint64(3);
        // A line end in the stored passage matches the paragraph separator of the page.
        QTest::newRow("across a paragraph end") << QStringLiteral("T \u2029one\u2029two")
                                                << "one\ntwo" << qint64(3) << "kept" << qint64(3);
        // The page writes the last letter with the Persian yeh, the passage with the Arabic one.
        // They are different characters but count as the same letter when passages are compared.
        QTest::newRow("Arabic yeh for Persian")
            << QStringLiteral("T \u2029کتاب ادبی") << QStringLiteral("ادبي") << qint64(8) << "kept"
            << qint64(8);
        // With no passage to look for, the position alone decides: 10 lies within the 30
        // characters, 100 in the next row does not.
        QTest::newRow("caret note inside the page")
            << page << "" << qint64(10) << "kept" << qint64(10);
        QTest::newRow("caret note beyond the page")
            << page << "" << qint64(100) << "orphaned" << qint64(100);
    }
    // Imports a note and an excerpt with the same passage on page 12, plus a note on a page that
    // does not exist. It then compares the counts and stored positions with the row's outcome, and
    // imports the same records again.
    void reanchoring()
    {
        QFETCH(QString, page);
        QFETCH(QString, passage);
        QFETCH(qint64, start);
        QFETCH(QString, outcome);
        QFETCH(qint64, storedStart);
        // Stands in for the book: page 12 is the only one that exists and its text is the row's,
        // so positions can be given exactly, without a real library page.
        struct Pages : LibraryPages
        {
            QString page;
            bool exists(const QString &cod) const override
            {
                return cod == QLatin1String("0000000012");
            }
            QString text(const QString &, const QString &) const override { return page; }
        } pages;
        pages.page = page;
        NotesLibrary lib;
        const auto user = lib.openUser();
        ExchangeRecord note{UserRecordKind::Yaddasht, {}};
        note.record.Cod = QStringLiteral("0000000012");
        note.record.Name = QStringLiteral("T");
        note.record.Text = QStringLiteral("my note");
        note.record.DscFish = passage;
        note.record.StartPos = start;
        note.record.LenFish = passage.size();
        // An excerpt and a note keep the passage in different fields, so both kinds have to be
        // checked for each row.
        ExchangeRecord excerpt = note;
        excerpt.kind = UserRecordKind::Fish;
        excerpt.record.Text = passage;
        ExchangeRecord gone = note;
        gone.record.Cod = QStringLiteral("0000000077");
        // An excerpt is nothing but its passage, so there is none in the rows for a note at the
        // caret.
        const std::vector<ExchangeRecord> records =
            passage.isEmpty() ? std::vector<ExchangeRecord>{note, gone}
                              : std::vector<ExchangeRecord>{note, excerpt, gone};
        // The records on page 12, all but the last one: 2 with a passage, 1 without. The row's
        // outcome applies to these only.
        const int placed = int(records.size()) - 1;
        const ImportResult r = importRecords(user, records, &pages);
        // Orphans are added too: an import drops no record because its place is lost.
        QCOMPARE(r.added, int(records.size()));
        QCOMPARE(int(r.reanchored.size()), outcome == "moved" ? placed : 0);
        // The record of the missing page is an orphan in every row, hence the 1.
        QCOMPARE(int(r.orphaned.size()), 1 + (outcome == "orphaned" ? placed : 0));
        // Orphans are listed in the order of the records, and the one of the missing page was
        // given last.
        QCOMPARE(r.orphaned.back().record.record.Cod, QStringLiteral("0000000077"));
        const NotesRepository repo(user);
        std::vector<UserRecord> stored = repo.pageNotes(QStringLiteral("0000000012"));
        if (!passage.isEmpty())
            stored.push_back(repo.all(UserRecordKind::Fish).at(0));
        for (const UserRecord &row : stored) {
            QCOMPARE(row.StartPos, storedStart);
            // For an orphan the stored position is known not to hold the passage, and a caret note
            // has no passage to compare.
            if (outcome != "orphaned" && !passage.isEmpty())
                QVERIFY(passageMatches(page, row.StartPos, row.LenFish, passage));
        }
        // Imported again, the moved records are found where they went.
        const ImportResult again = importRecords(user, records, &pages);
        // The file still has the old positions. In the row "text shifted" it says 14 while the row
        // stored says 25, so the place has to be worked out before looking for a duplicate, or
        // each import would add another copy.
        QCOMPARE(again.added, 0);
        QCOMPARE(again.alreadyPresent, int(records.size()));
    }

    // The real program, as a user starts it.
    void commandLine()
    {
        NotesLibrary a, b;
        {
            // The inner block closes this connection before the program opens the same database.
            const auto user = a.openUser();
            NotesRepository repo(user);
            fill(repo);
        }
        const QTemporaryDir elsewhere; // an export is never written into a library
        const QString file = elsewhere.filePath(QStringLiteral("moved.json"));
        Run r = run({QStringLiteral("export"), a.dir.path(), file});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QStringLiteral("2 favourites, 1 excerpts, 2 notes")),
                 qPrintable(r.out));
        // Already the export names records whose page its own library lacks, on the error stream,
        // while the summary goes to standard output. It still succeeds.
        QVERIFY2(r.err.contains(QStringLiteral("page missing: favourite of page 0000000077")),
                 qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("page missing: note of page 0000000088")));

        r = run({QStringLiteral("import"), b.dir.path(), file});
        QCOMPARE(r.status, 0);
        // The four orphans are the records of pages 77 and 88 and the two whose passages are not
        // on the empty pages 12 and 13. Only the first two are reported as "page missing", hence
        // the count of 2 below.
        QVERIFY2(r.out.contains(QStringLiteral("5 added, 0 already present, 0 re-anchored, "
                                               "4 orphaned")),
                 qPrintable(r.out));
        QCOMPARE(r.err.count(QStringLiteral("page missing")), 2);
        r = run({QStringLiteral("import"), b.dir.path(), file});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QStringLiteral("0 added, 5 already present")), qPrintable(r.out));
        {
            const auto userA = a.openUser(), userB = b.openUser();
            // Equal in content and in order: nothing was lost or changed between the two
            // databases.
            QVERIFY(same(withoutSerials(collectRecords(NotesRepository(userA))),
                         withoutSerials(collectRecords(NotesRepository(userB)))));
        }
    }

    // The real vd_notes on editions of one library: the notes of the first edition moved
    // into one whose page 13 gained a sentence (its passages re-anchored), into one without
    // page 14 (its records kept and named as orphans), and refused by a library of
    // another name unless asked.
    void editionsRoundTrip()
    {
        // One export file is made from the first edition and imported into three others in turn,
        // so all the counts below refer to the same nine records: a favourite, a note and an
        // excerpt for each of pages 12, 13 and 14.
        Edition first;
        const QString prefix = QStringLiteral("جمله‌ای تازه در آغاز صفحه. ");
        Edition shifted(prefix), removed(QString(), true);
        {
            const auto user = first.openUser();
            NotesRepository repo(user);
            for (int page : {12, 13, 14}) {
                const QString cod = QStringLiteral("%1").arg(page, 10, 10, QLatin1Char('0'));
                const QString title = QStringLiteral("Page %1").arg(page);
                const QString text = first.pageText(page);
                const QString mountain = QStringLiteral("کوه %1").arg(page);
                const QString river = QStringLiteral("رود %1").arg(page);
                // Without this a phrase not found would give position -1, and the record would be
                // stored with it.
                QVERIFY(text.contains(mountain));
                repo.addFavorite(cod, 2, title, 1);
                // Positions are taken from the text of the first edition, so they are right there
                // and off by the new sentence on page 13 of the shifted one.
                repo.addYaddasht(cod, 2, title, QStringLiteral("یادداشت %1").arg(page), mountain,
                                 text.indexOf(mountain), mountain.size(), 1);
                repo.addFish(cod, 2, title, river, text.indexOf(river), river.size(), 1);
            }
        }
        const QTemporaryDir elsewhere; // an export is never written into a library
        const QString file = elsewhere.filePath(QStringLiteral("notes.json"));
        Run r = run({QStringLiteral("export"), first.dir.path(), file});
        QCOMPARE(r.status, 0);

        // Shifted text: both passages of page 13 move by the new sentence.
        r = run({QStringLiteral("import"), shifted.dir.path(), file});
        QCOMPARE(r.status, 0);
        // Two and not three: the favourite of page 13 has no passage to move.
        QVERIFY2(
            r.out.contains(QStringLiteral("9 added, 0 already present, 2 re-anchored, 0 orphaned")),
            qPrintable(r.out + r.err));
        QCOMPARE(r.err.count(QStringLiteral("re-anchored: ")), 2);
        {
            const auto user = shifted.openUser();
            const NotesRepository repo(user);
            std::vector<UserRecord> placed = repo.all(UserRecordKind::Fish);
            for (const UserRecord &n : repo.all(UserRecordKind::Yaddasht))
                placed.push_back(n);
            // Three excerpts and three notes. Favourites are left out as they have no position.
            QCOMPARE(placed.size(), size_t(6));
            for (const UserRecord &row : placed) {
                // A note keeps its passage in DscFish, beside its own text. The excerpts were
                // stored with the passage as their text and leave DscFish empty.
                const QString passage = row.DscFish.isEmpty() ? row.Text : row.DscFish;
                const QString text = shifted.pageText(row.Cod.right(2).toInt());
                // The place is checked in the text of the new edition, so a position that was
                // merely changed, but to the wrong place, fails.
                QVERIFY2(text.mid(int(row.StartPos), int(row.LenFish)) == passage,
                         qPrintable(row.Cod + ' ' + passage));
                // The new sentence stands before the whole body, so every passage on the page
                // moves by exactly its length.
                if (row.Cod == QLatin1String("0000000013"))
                    QCOMPARE(int(row.StartPos),
                             int(first.pageText(13).indexOf(passage)) + int(prefix.size()));
            }
        }
        // Again: present where they went.
        r = run({QStringLiteral("import"), shifted.dir.path(), file});
        QCOMPARE(r.status, 0);
        // Re-anchored counts the passages whose place had to be worked out, also when the record
        // then turns out to be present. So it is 2 again although nothing is added.
        QVERIFY2(r.out.contains(QStringLiteral("0 added, 9 already present, 2 re-anchored")),
                 qPrintable(r.out));

        // A page removed: its three records are kept and named.
        r = run({QStringLiteral("import"), removed.dir.path(), file});
        QCOMPARE(r.status, 0);
        // The favourite counts here too: with its page gone it is an orphan even without a
        // passage.
        QVERIFY2(
            r.out.contains(QStringLiteral("9 added, 0 already present, 0 re-anchored, 3 orphaned")),
            qPrintable(r.out + r.err));
        QCOMPARE(r.err.count(QStringLiteral("page missing: ")), 3);
        QVERIFY(r.err.contains(QStringLiteral("page missing: note of page 0000000014")));

        // Another library (another name, the same root): refused, nothing added.
        Edition other;
        other.book(QStringLiteral("UPDATE App SET AppName = 'Other library'"));
        other.book(QStringLiteral("UPDATE Languages SET ProjectNam = ''"));
        r = run({QStringLiteral("import"), other.dir.path(), file});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("not of this library")), qPrintable(r.err));
        // The refusal has to name the option that allows the import, which is used further down.
        QVERIFY2(r.err.contains(QStringLiteral("--into-other-library")), qPrintable(r.err));
        {
            const auto user = other.openUser();
            // Refused as a whole, before any record was stored.
            QVERIFY(collectRecords(NotesRepository(user)).empty());
        }
        r = run({QStringLiteral("import"), other.dir.path(), file,
                 QStringLiteral("--into-other-library")});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QStringLiteral("9 added")), qPrintable(r.out + r.err));
        // The file names the library it came from.
        QFile json(file);
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QJsonObject library =
            QJsonDocument::fromJson(json.readAll()).object().value("library").toObject();
        QCOMPARE(library.value("name").toString(), QStringLiteral("Demo"));
        QCOMPARE(library.value("root").toString(), QStringLiteral("0000000001"));
    }

    // The readable exports of the real vd_notes: every record under its book and page, in
    // the content tree's order (not the codes'), the passage quoted and the note after it,
    // each text in its own direction; records of pages the library lacks come last.
    void readableExports_data()
    {
        // Serves both as the value of --format and as the ending of the file's name.
        QTest::addColumn<QString>("format");
        QTest::newRow("html") << "html";
        QTest::newRow("markdown") << "markdown";
    }
    // Arranges the pages so that the tree's order differs from the order of the codes, stores one
    // record for each page and one for a missing page, and searches the exported file for what has
    // to be there and in which order.
    void readableExports()
    {
        QFETCH(QString, format);
        Edition lib;
        lib.book(QStringLiteral(
            "INSERT INTO BookTree (Cod, LevelId, Name, ParentCod, Type, LangCod, SortIndex) VALUES"
            " ('0000000005', 1, 'کتاب باغ', '0000000001', 1, 0, 1),"
            " ('0000000006', 1, 'Mountain book', '0000000001', 1, 0, 2)"));
        // Page 14 first in its book, then 12; page 13 in the second book.
        lib.book(QStringLiteral("UPDATE BookTree SET ParentCod = '0000000005', SortIndex = 2 "
                                "WHERE Cod = '0000000012'"));
        // Page 14 gets index 1 and page 12 index 2, so an export sorted by code would put them the
        // wrong way round.
        lib.book(QStringLiteral("UPDATE BookTree SET ParentCod = '0000000005', SortIndex = 1 "
                                "WHERE Cod = '0000000014'"));
        lib.book(QStringLiteral("UPDATE BookTree SET ParentCod = '0000000006' "
                                "WHERE Cod = '0000000013'"));
        {
            const auto user = lib.openUser();
            NotesRepository repo(user);
            // The markup and the line break in this note are there to be escaped and kept; each
            // format does it in its own way, checked below.
            repo.addYaddasht(QStringLiteral("12"), 2, QStringLiteral("Page 12"),
                             QStringLiteral("درباره باغ <b>مهم</b>\nسطر دوم"),
                             QStringLiteral("باغ 12"), 40, 6, 1);
            repo.addFish(QStringLiteral("13"), 2, QStringLiteral("Page 13"),
                         QStringLiteral("کوه 13"), 50, 6, 1);
            repo.addFavorite(QStringLiteral("14"), 2, QStringLiteral("Page 14"), 1);
            repo.addFavorite(QStringLiteral("77"), 2, QStringLiteral("Gone page"), 1);
        }
        const QTemporaryDir elsewhere; // an export is never written into a library
        const QString file = elsewhere.filePath(QStringLiteral("notes.") + format);
        const Run r = run(
            {QStringLiteral("export"), lib.dir.path(), file, QStringLiteral("--format"), format});
        QCOMPARE(r.status, 0);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Gives the first place of a text, or -1 when it is missing. The first check below asks
        // for a place of at least 0 and each later text has to stand after the one before, so the
        // chain also proves that all of them were found.
        const auto at = [&text](const QString &s) { return text.indexOf(s); };
        // The tree's order: the first book (page 14, then 12), the second (13), then the
        // pages that are gone.
        QVERIFY2(at("کتاب باغ") >= 0 && at("کتاب باغ") < at("Page 14"), qPrintable(text));
        QVERIFY(at("Page 14") < at("Page 12"));
        QVERIFY(at("Page 12") < at("Mountain book"));
        QVERIFY(at("Mountain book") < at("Page 13"));
        QVERIFY(at("Page 13") < at("Gone page"));
        QVERIFY(at("Gone page") > 0);
        if (format == "html") {
            QVERIFY(text.startsWith("<!DOCTYPE html>"));
            QVERIFY(text.contains("<html lang=\"fa\" dir=\"rtl\">"));
            // With dir set to auto the browser takes the direction from the text itself, so
            // Persian and English records can stand in one document.
            QVERIFY(text.contains("<blockquote dir=\"auto\">باغ 12</blockquote>"));
            // The note's own markup is text, its lines kept.
            QVERIFY(text.contains("درباره باغ &lt;b&gt;مهم&lt;/b&gt;<br>سطر دوم"));
            QVERIFY(text.contains("<h3 dir=\"auto\">Page 14</h3>"));
        } else {
            // Markdown has no attribute for direction, so a line of Persian begins with U+200F,
            // the right-to-left mark. The Latin heading "Page 14" below has none.
            QVERIFY(text.contains("> \u200fباغ 12\n"));
            // The backslashes keep Markdown from reading the angle brackets as HTML, and two
            // spaces at the end of a line make a line break.
            QVERIFY(text.contains("\u200fدرباره باغ \\<b\\>مهم\\</b\\>  \n\u200fسطر دوم  \n"));
            QVERIFY(text.contains("### Page 14\n"));
            QVERIFY(text.contains("## \u200fکتاب باغ\n"));
        }
        // Nothing else was written, and the database is as it was.
        QVERIFY2(r.out.contains(QStringLiteral("2 favourites, 1 excerpts, 1 notes")),
                 qPrintable(r.out));
    }

    void commandLineFailures_data()
    {
        // Status 2 is for a command line that is wrong in itself, 1 for a proper one whose work
        // could not be done. The names @lib and @file stand for paths that exist only once the
        // test has made its library.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no arguments") << QStringList{} << 2 << QStringLiteral("usage");
        QTest::newRow("unknown verb")
            << QStringList{"merge", "@lib", "@file"} << 2 << QStringLiteral("usage");
        QTest::newRow("no library") << QStringList{"export", "@lib/none", "@file"} << 1
                                    << QStringLiteral("not a library folder");
        QTest::newRow("no notes file") << QStringList{"import", "@lib", "@lib/none.json"} << 1
                                       << QStringLiteral("cannot read");
        QTest::newRow("not a notes file") << QStringList{"import", "@lib", "@lib/VellaDex.vdb"} << 1
                                          << QStringLiteral("not a JSON document");
        QTest::newRow("unknown format") << QStringList{"export", "@lib", "@file", "--format", "pdf"}
                                        << 2 << QStringLiteral("usage");
        // The file @file is never made, so status 2 and not 1 also shows that the options are
        // checked before anything is read.
        QTest::newRow("format on import")
            << QStringList{"import", "@lib", "@file", "--format", "html"} << 2
            << QStringLiteral("usage");
        QTest::newRow("no user database")
            << QStringList{"export", "@lib/Data", "@file"} << 1 << QStringLiteral("user database");
    }
    void commandLineFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        NotesLibrary lib;
        // The arguments fetched are the test's own copy, so the paths can be put in directly.
        // Replacing inside the text lets "@lib/none" become a path within the library folder.
        for (QString &a : args)
            a.replace(QStringLiteral("@lib"), lib.dir.path())
                .replace(QStringLiteral("@file"), lib.path(QStringLiteral("out.json")));
        const Run r = run(args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the output of
// moc has to be included here, after the class.
VD_TEST_MAIN(TestNotesExchange)
#include "tst_notes_exchange.moc"
