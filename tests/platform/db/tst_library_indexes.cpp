/*
 * Checks that book libraries get their indexes and that page lookups use them. Each test opens a
 * new database file, builds the schema or only its tables, then asks missingBookIndexes() what is
 * lacking before or after createBookIndexes(). The last test reads SQLite's own query plan, so it
 * proves the use of an index and not just its presence.
 */
#include "VdTest.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"

#include <QTemporaryDir>

using namespace vd::db;

namespace {

// Keeps the order of the input, so comparing two results also compares the order of the
// definitions.
QStringList names(const std::vector<IndexDef> &indexes)
{
    QStringList out;
    for (const IndexDef &index : indexes)
        out << QLatin1String(index.name);
    return out;
}

// EXPLAIN QUERY PLAN describes the query without running it, one row per step with the text in
// "detail". The SQL passed in must have a parameter ?1.
QString planOf(const Database &db, const QString &sql)
{
    Statement plan = db.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    plan.bind(1, QStringLiteral("0000000007"));
    QStringList steps;
    while (plan.next())
        steps << plan.rawText(u"detail");
    return steps.join(QLatin1Char('\n'));
}

} // namespace

class TestLibraryIndexes : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Raised before use, so the files are book1.vdb, book2.vdb and so on, and no test or data row
    // sees another's tables.
    int m_files = 0;

    Database create()
    {
        return Database::open(m_dir.filePath(QStringLiteral("book%1.vdb").arg(++m_files)),
                              Database::Mode::Create);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void createdLibraryHasEveryIndex()
    {
        Database db = create();
        createBookSchema(db);
        QCOMPARE(names(missingBookIndexes(db)), QStringList{});
        // Asks SQLite's catalogue directly, so the check does not rest on missingBookIndexes()
        // alone and also catches an index made on the wrong table.
        for (const IndexDef &index : bookIndexes()) {
            Statement s = db.prepare(QStringLiteral(
                "SELECT tbl_name FROM sqlite_master WHERE type='index' AND name=?1"));
            s.bind(1, QString::fromLatin1(index.name));
            QVERIFY2(s.next(), index.name);
            QCOMPARE(s.rawText(0), QString::fromLatin1(index.table));
        }
    }

    // A bulk importer makes the tables, inserts, then builds the indexes once.
    void indexesAfterTheRows()
    {
        Database db = create();
        createTables(db, bookTables());
        // With tables only, every index is reported, in definition order.
        QCOMPARE(names(missingBookIndexes(db)), names(bookIndexes()));
        // Both rows have the same Cod; a unique index on it could not be built over them.
        db.execute(QStringLiteral(
            "INSERT INTO BookTree (Cod, LevelId, SortIndex) VALUES ('0000000007', 1, 0),"
            " ('0000000007', 1, 1)"));
        createBookIndexes(db); // a repeated code is another tool's fault, not a failed import
        QCOMPARE(names(missingBookIndexes(db)), QStringList{});
        createBookIndexes(db); // and running it again changes nothing
        QCOMPARE(names(missingBookIndexes(db)), QStringList{});
    }

    // A library from another tool: its own index names count, a key that only starts
    // like the wanted one does not, and a table it left out needs none.
    void indexesOfAnotherTool()
    {
        Database db = create();
        createTables(db, bookTables());
        // SQLite ignores case in column names, so "cod" serves for Cod. The index named "partial"
        // has just LevelId as its key, which does not satisfy BookTreeOrder. "wider" leads with
        // Cod, so it can answer a lookup by Cod alone and BookTreeAdvancedCod is not needed.
        db.execute(QStringLiteral("DROP TABLE BookTreeFile;"
                                  "CREATE INDEX theirs ON BookTree (cod);"
                                  "CREATE INDEX partial ON BookTree (LevelId);"
                                  "CREATE INDEX wider ON BookTreeAdvanced (Cod, SoundPath)"));
        const QStringList missing = names(missingBookIndexes(db));
        QVERIFY(!missing.contains(QLatin1String("BookTreeCod")));
        QVERIFY(missing.contains(QLatin1String("BookTreeOrder")));
        QVERIFY(!missing.contains(QLatin1String("BookTreeAdvancedCod")));
        QVERIFY(!missing.contains(QLatin1String("BookTreeFileCod")));
        QVERIFY(missing.contains(QLatin1String("BookTreeBookNameCod")));
        // Has to pass over the dropped table, as an index on it could not be created.
        createBookIndexes(db);
        QCOMPARE(names(missingBookIndexes(db)), QStringList{});
    }

    // Every page display looks its rows up by code: through an index, never a scan.
    void pageLookupsUseTheirIndex_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("index");
        // The selected columns lie outside the index key; if the index held them all, SQLite would
        // report a COVERING INDEX and the text compared below would not match.
        QTest::newRow("texts") << "SELECT Dsc,SubDsc FROM BookTree WHERE Cod=?1"
                               << "BookTreeCod";
        QTest::newRow("advanced") << "SELECT SoundPath FROM BookTreeAdvanced WHERE Cod=?1"
                                  << "BookTreeAdvancedCod";
        QTest::newRow("file") << "SELECT FilePath FROM BookTreeFile WHERE Cod=?1"
                              << "BookTreeFileCod";
        QTest::newRow("book") << "SELECT Nam FROM BookTreeBookName WHERE Cod=?1"
                              << "BookTreeBookNameCod";
    }
    void pageLookupsUseTheirIndex()
    {
        QFETCH(QString, sql);
        QFETCH(QString, index);
        Database db = create();
        createBookSchema(db);
        const QString plan = planOf(db, sql);
        // For the first row the plan must contain "USING INDEX BookTreeCod (Cod=?)". A full read
        // of the table would show as a SCAN step without that text.
        QVERIFY2(plan.contains(QStringLiteral("USING INDEX %1 (Cod=?)").arg(index)),
                 qPrintable(plan));
    }
};

VD_TEST_MAIN(TestLibraryIndexes)
#include "tst_library_indexes.moc"
