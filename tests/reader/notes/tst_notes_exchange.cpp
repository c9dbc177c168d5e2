// The notes file: export and import round trip, no duplicates, records of missing pages
// kept and listed, one transaction, refused documents; and the real vd_notes.

#include "NotesFixture.h"
#include "VdTest.h"
#include "reader/notes/NotesExchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace vd::reader;

namespace {

void fill(NotesRepository &repo)
{
    repo.addFavorite(QStringLiteral("12"), 2, QStringLiteral("Page twelve"), 1);
    repo.addFavorite(QStringLiteral("77"), 3, QStringLiteral("Gone page"), 0);
    repo.addFish(QStringLiteral("13"), 2, QStringLiteral("Page thirteen"),
                 QStringLiteral("two \"three\"\n"), 18, 11, 99);
    repo.addYaddasht(QStringLiteral("12"), 2, QStringLiteral("Page twelve"),
                     QStringLiteral("یادداشت\nدو سطر"), QStringLiteral("beta"), 18, 4, 1);
    repo.addYaddasht(QStringLiteral("88"), 2, QStringLiteral("Another gone"),
                     QStringLiteral("note"), QString(), 3, 0, 2);
}

std::vector<ExchangeRecord> withoutSerials(std::vector<ExchangeRecord> records)
{
    for (ExchangeRecord &e : records)
        e.record.SerialNo = 0;
    return records;
}

bool same(const std::vector<ExchangeRecord> &a, const std::vector<ExchangeRecord> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || !(a[i].record == b[i].record))
            return false;
    return true;
}

QString tool()
{
    return QStringLiteral(VD_BINARY_DIR "/bin/vd_notes");
}

struct Run
{
    int status = -1;
    QString out, err;
};

Run run(const QStringList &args)
{
    QProcess p;
    p.start(tool(), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TestNotesExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip()
    {
        NotesLibrary a, b;
        const auto userA = a.openUser();
        NotesRepository repoA(userA);
        fill(repoA);
        const std::vector<ExchangeRecord> exported = collectRecords(repoA);
        QCOMPARE(exported.size(), size_t(5));
        const QByteArray json = exportDocument(exported);
        QVERIFY(same(parseDocument(json), withoutSerials(exported)));

        const auto userB = b.openUser();
        NotesRepository repoB(userB);
        repoB.addFavorite(QStringLiteral("13"), 2, QStringLiteral("already here"), 1);
        const auto pages =
            bookPageLookup(vd::db::Database::open(b.bookPath(), vd::db::Database::Mode::ReadOnly));
        const ImportResult first = importRecords(userB, parseDocument(json), pages);
        QCOMPARE(first.added, 5);
        QCOMPARE(first.alreadyPresent, 0);
        // Kept, and listed: the two records whose pages this library lacks.
        QCOMPARE(first.missingPages.size(), size_t(2));
        QCOMPARE(first.missingPages[0].record.Cod, QStringLiteral("0000000077"));
        QCOMPARE(first.missingPages[1].record.Cod, QStringLiteral("0000000088"));

        std::vector<ExchangeRecord> inB = withoutSerials(collectRecords(repoB));
        QCOMPARE(inB.size(), size_t(6));
        inB.erase(inB.begin()); // the one that was there before
        QVERIFY(same(inB, withoutSerials(exported)));

        // A second import adds nothing.
        const ImportResult second = importRecords(userB, parseDocument(json), pages);
        QCOMPARE(second.added, 0);
        QCOMPARE(second.alreadyPresent, 5);
        QCOMPARE(collectRecords(repoB).size(), size_t(6));
    }

    // Present means same table, code, language, text and position; anything else differs.
    void duplicates_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("added");
        QTest::newRow("identical") << QString() << false;
        QTest::newRow("other language") << QStringLiteral("LangCod") << true;
        QTest::newRow("other code") << QStringLiteral("Cod") << true;
        QTest::newRow("other text") << QStringLiteral("Dsc") << true;
        QTest::newRow("other position") << QStringLiteral("StartPos") << true;
        QTest::newRow("other level only") << QStringLiteral("LevelId") << false;
    }
    void duplicates()
    {
        QFETCH(QString, field);
        QFETCH(bool, added);
        NotesLibrary lib;
        const auto user = lib.openUser();
        NotesRepository repo(user);
        repo.addYaddasht(QStringLiteral("12"), 2, QStringLiteral("t"), QStringLiteral("n"),
                         QStringLiteral("p"), 5, 1, 1);
        QJsonObject doc = QJsonDocument::fromJson(exportDocument(collectRecords(repo))).object();
        QJsonArray notes = doc.value(QStringLiteral("notes")).toArray();
        QJsonObject note = notes.at(0).toObject();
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
        QCOMPARE(r.added, added ? 2 : 1);
        QCOMPARE(repo.all(UserRecordKind::Yaddasht).size(), size_t(added ? 2 : 1));
    }

    // A file that names one record twice (the code once short, once in its ten digits)
    // adds it once: what the import added is present for the rest of the file.
    void sameRecordTwiceInTheFile()
    {
        NotesLibrary lib;
        const auto user = lib.openUser();
        const QJsonObject favourite{{"Cod", "12"}, {"Name", "Page twelve"}, {"LangCod", 1}};
        QJsonObject again = favourite;
        again.insert(QStringLiteral("Cod"), QStringLiteral("0000000012"));
        const QJsonObject doc{{"format", "velladex-notes"},
                              {"version", 1},
                              {"favorites", QJsonArray{favourite, again}}};
        const ImportResult r = importRecords(user, parseDocument(QJsonDocument(doc).toJson()), {});
        QCOMPARE(r.added, 1);
        QCOMPARE(r.alreadyPresent, 1);
        QCOMPARE(NotesRepository(user).all(UserRecordKind::Favorite).size(), size_t(1));
    }

    // A file that fails part way adds nothing.
    void importIsOneTransaction()
    {
        NotesLibrary source, target;
        const auto userS = source.openUser();
        NotesRepository repoS(userS);
        for (int i = 0; i < 200; ++i)
            repoS.addYaddasht(QStringLiteral("12"), 2, QStringLiteral("t"),
                              QString(400, QChar(u'ن')) + QString::number(i), QString(), i, 0, 1);
        const auto records = collectRecords(repoS);
        const auto userT = target.openUser();
        vd::db::Statement pages = userT.prepare(QStringLiteral("PRAGMA page_count"));
        QVERIFY(pages.next());
        userT.execute(QStringLiteral("PRAGMA max_page_count=%1").arg(pages.integer(0) + 8));
        try {
            importRecords(userT, records, {});
            QFAIL("the import fitted");
        } catch (const NotesError &e) {
            QCOMPARE(e.reason(), NotesError::Reason::DiskFull);
        }
        QVERIFY(NotesRepository(userT).all(UserRecordKind::Yaddasht).empty());
    }

    void refusedDocuments_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not json") << QByteArray("{\"format\": ");
        QTest::newRow("no format") << QByteArray("{\"version\": 1, \"notes\": []}");
        QTest::newRow("newer version")
            << QByteArray("{\"format\": \"velladex-notes\", \"version\": 2}");
        QTest::newRow("notes not a list")
            << QByteArray("{\"format\": \"velladex-notes\", \"version\": 1, \"notes\": {}}");
        QTest::newRow("code not a number") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"favorites\": [{\"Cod\": \"x1\"}]}");
        QTest::newRow("code beyond the tree") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"favorites\": [{\"Cod\": "
            "\"2000001\"}]}");
        QTest::newRow("position not whole") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"excerpts\": [{\"Cod\": \"1\", "
            "\"StartPos\": 1.5}]}");
        QTest::newRow("text not a text") << QByteArray(
            "{\"format\": \"velladex-notes\", \"version\": 1, \"notes\": [{\"Cod\": \"1\", "
            "\"Dsc\": 5}]}");
    }
    void refusedDocuments()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ExchangeError, parseDocument(json));
    }

    // The real program, as a user starts it.
    void commandLine()
    {
        NotesLibrary a, b;
        {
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
        QVERIFY2(r.err.contains(QStringLiteral("page missing: favourite of page 0000000077")),
                 qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("page missing: note of page 0000000088")));

        r = run({QStringLiteral("import"), b.dir.path(), file});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QStringLiteral("imported 5 records (0 already present)")),
                 qPrintable(r.out));
        QCOMPARE(r.err.count(QStringLiteral("page missing")), 2);
        r = run({QStringLiteral("import"), b.dir.path(), file});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains(QStringLiteral("imported 0 records (5 already present)")));
        {
            const auto userA = a.openUser(), userB = b.openUser();
            QVERIFY(same(withoutSerials(collectRecords(NotesRepository(userA))),
                         withoutSerials(collectRecords(NotesRepository(userB)))));
        }
    }

    void commandLineFailures_data()
    {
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
        QTest::newRow("no user database")
            << QStringList{"export", "@lib/Data", "@file"} << 1 << QStringLiteral("user database");
    }
    void commandLineFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        NotesLibrary lib;
        for (QString &a : args)
            a.replace(QStringLiteral("@lib"), lib.dir.path())
                .replace(QStringLiteral("@file"), lib.path(QStringLiteral("out.json")));
        const Run r = run(args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

VD_TEST_MAIN(TestNotesExchange)
#include "tst_notes_exchange.moc"
