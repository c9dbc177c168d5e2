// A SQLite book database that another tool wrote without the indexes the reader relies
// on is opened, after its password check, through an indexed copy in the cache: once per
// state of the file, never in place, and never for a library that has its indexes.

#include "VdTest.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/access/AccessLibrary.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vd::db;
using vd::db::access::JetMirrorImporter;
using vd::db::access::MirrorCache;

namespace {

// A book database with its tables and a few pages, indexes only when asked for.
void writeBook(const QString &path, bool withIndexes, const QString &password, int pages = 50)
{
    QFile::remove(path);
    Database db = Database::open(path, Database::Mode::Create);
    createTables(db, bookTables());
    if (withIndexes)
        createBookIndexes(db);
    Transaction tx(db);
    Statement s = db.prepare(QStringLiteral(
        "INSERT INTO BookTree (Cod, LevelId, Name, Dsc) VALUES (printf('%010d', ?1), 1, ?2, ?3)"));
    for (int i = 1; i <= pages; ++i)
        s.bind(1, i)
            .bind(2, QStringLiteral("صفحه %1").arg(i))
            .bind(3, QStringLiteral("متن"))
            .exec();
    tx.commit();
    setDatabasePassword(db, password);
}

QString dscOf(const Database &db, int code)
{
    Statement s = db.prepare(QStringLiteral("SELECT Name FROM BookTree WHERE Cod=?1"));
    s.bind(1, QStringLiteral("%1").arg(code, 10, 10, QLatin1Char('0')));
    return s.next() ? s.rawText(0) : QString();
}

} // namespace

class TestIndexedMirror : public QObject
{
    Q_OBJECT
    const QString kPassword = QStringLiteral("Pass#1");

private Q_SLOTS:
    // Another edition copied over the book with the same size, time and header, changed
    // past the first 16 KB: taken on its stamp where the caller checks later (the reader),
    // built anew where the whole file is checked (the tools, and the reader's reload).
    void editionWithTheSameSizeAndTimeIsSeen()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("VellaDex.vdb"));
        writeBook(book, false, kPassword, 2000);
        const MirrorCache plain(QStringLiteral("access"), dir.filePath("cache"));
        const MirrorCache indexed(QStringLiteral("indexed"), dir.filePath("cache"));
        const QString first = JetMirrorImporter({}, plain, indexed).indexedMirrorOf(book);
        QCOMPARE(dscOf(Database::openImmutable(first), 1900), QStringLiteral("صفحه 1900"));
        const vd::db::access::SourceStamp stamp = vd::db::access::stampOf(book);
        {
            QFile f(book);
            const QDateTime modified = QFileInfo(f).lastModified();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const QByteArray old = QStringLiteral("صفحه 1900").toUtf8();
            const qsizetype at = bytes.indexOf(old);
            QVERIFY(at > 16384);
            bytes.replace(at, old.size(), QStringLiteral("صفحه 1999").toUtf8());
            QVERIFY(f.seek(0));
            f.write(bytes);
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        QCOMPARE(vd::db::access::stampOf(book), stamp);
        JetMirrorImporter quick({}, plain, indexed, vd::db::access::SourceCheck::Stamp);
        QCOMPARE(quick.indexedMirrorOf(book), first);
        QVERIFY(quick.lastWasCached());
        const QString second = JetMirrorImporter({}, plain, indexed).indexedMirrorOf(book);
        QCOMPARE(dscOf(Database::openImmutable(second), 1900), QStringLiteral("صفحه 1999"));
    }

    void libraryWithoutIndexesIsReadThroughAnIndexedCopy()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("VellaDex.vdb"));
        writeBook(book, false, kPassword);
        const QByteArray before = [&] {
            QFile f(book);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        JetMirrorImporter importer({}, MirrorCache(QStringLiteral("access"), dir.filePath("cache")),
                                   MirrorCache(QStringLiteral("indexed"), dir.filePath("cache")));
        Database db = openBookDatabase(book, kPassword, &importer);
        QVERIFY(db.path() != book);
        QVERIFY(db.path().startsWith(dir.filePath("cache")));
        QVERIFY(!importer.lastWasCached());
        QVERIFY(missingBookIndexes(db).empty());
        QCOMPARE(dscOf(db, 37), QStringLiteral("صفحه 37"));
        // The page lookup uses its index in the copy.
        Statement plan =
            db.prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT Dsc FROM BookTree WHERE Cod=?1"));
        plan.bind(1, QStringLiteral("0000000007"));
        QVERIFY(plan.next());
        QVERIFY2(plan.rawText(u"detail").contains(QLatin1String("INDEX")),
                 qPrintable(plan.rawText(u"detail")));

        // The library itself is never changed.
        QFile f(book);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);

        // A second start finds the copy.
        const QString mirror = db.path();
        db.close();
        Database again = openBookDatabase(book, kPassword, &importer);
        QVERIFY(importer.lastWasCached());
        QCOMPARE(again.path(), mirror);
    }

    void changedLibraryIsCopiedAgain()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("VellaDex.vdb"));
        writeBook(book, false, kPassword, 10);
        JetMirrorImporter importer({}, MirrorCache(QStringLiteral("access"), dir.filePath("cache")),
                                   MirrorCache(QStringLiteral("indexed"), dir.filePath("cache")));
        {
            Database db = openBookDatabase(book, kPassword, &importer);
        }
        writeBook(book, false, kPassword, 80);
        Database db = openBookDatabase(book, kPassword, &importer);
        QVERIFY(!importer.lastWasCached());
        QCOMPARE(dscOf(db, 80), QStringLiteral("صفحه 80"));
    }

    void passwordIsCheckedOnTheLibraryFirst()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("VellaDex.vdb"));
        writeBook(book, false, kPassword);
        JetMirrorImporter importer({}, MirrorCache(QStringLiteral("access"), dir.filePath("cache")),
                                   MirrorCache(QStringLiteral("indexed"), dir.filePath("cache")));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 openBookDatabase(book, QStringLiteral("wrong"), &importer));
        // Nothing was copied for a refused password.
        QVERIFY(QDir(dir.filePath("cache/indexed")).isEmpty());
    }

    void indexedLibraryIsReadAsItIs()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("VellaDex.vdb"));
        writeBook(book, true, kPassword);
        JetMirrorImporter importer({}, MirrorCache(QStringLiteral("access"), dir.filePath("cache")),
                                   MirrorCache(QStringLiteral("indexed"), dir.filePath("cache")));
        Database db = openBookDatabase(book, kPassword, &importer);
        QCOMPARE(QFileInfo(db.path()).canonicalFilePath(), QFileInfo(book).canonicalFilePath());
        // Without an importer an index-less library still opens as it is.
        writeBook(book, false, kPassword);
        Database plain = openBookDatabase(book, kPassword);
        QCOMPARE(QFileInfo(plain.path()).canonicalFilePath(), QFileInfo(book).canonicalFilePath());
    }
};

VD_TEST_MAIN(TestIndexedMirror)
#include "tst_indexed_mirror.moc"
