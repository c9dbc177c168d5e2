// What matches a derived file (an Access mirror, a search index) to its source: the whole
// file's XXH3 digest, or the edition digest a publisher's book carries; and where derived
// files go when the user's cache folder cannot be written.

#include "VdTestCore.h"
#include "platform/db/DerivedFiles.h"
#include "platform/db/Sqlite.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vd::db;

namespace {

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestDerivedFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeFileDigest()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
        // More than one read block, changed in one byte near the end.
        QByteArray bytes(9 * 1024 * 1024 + 17, 'x');
        writeAll(a, bytes);
        bytes[bytes.size() - 3] = 'y';
        writeAll(b, bytes);
        const QByteArray da = fileDigest(a);
        QCOMPARE(da.size(), 32);
        QCOMPARE(fileDigest(a), da);
        QVERIFY(fileDigest(b) != da);
        QCOMPARE(sourceDigest(a, CarriedDigest::Never), QByteArrayLiteral("xxh3:") + da);
        // XXH3-128 of nothing, as xxHash's own test vectors give it.
        writeAll(dir.filePath(QStringLiteral("empty")), {});
        QCOMPARE(fileDigest(dir.filePath(QStringLiteral("empty"))),
                 QByteArrayLiteral("99aa06d3014798d86001c324468d497f"));

        const std::atomic_bool cancelled{true};
        QCOMPARE(fileDigest(a, &cancelled), QByteArray());
        QVERIFY_THROWS_EXCEPTION(DbError, fileDigest(dir.filePath(QStringLiteral("missing"))));
    }

    // A publisher's tool names the edition in the book; where the book lies on a medium
    // that cannot be written that name stands for the whole file. A malformed name does
    // not count.
    void carriedEditionDigest_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("carried");
        QTest::newRow("written by the tool") << QString() << true;
        QTest::newRow("upper case digits")
            << QStringLiteral("0123456789ABCDEF0123456789ABCDEF") << true;
        QTest::newRow("too short") << QStringLiteral("abc") << false;
        QTest::newRow("not hexadecimal")
            << QStringLiteral("zz23456789abcdef0123456789abcdef") << false;
    }
    void carriedEditionDigest()
    {
        QFETCH(QString, stored);
        QFETCH(bool, carried);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VellaDex.vdb"));
        QByteArray before;
        {
            const Database book = Database::open(path, Database::Mode::Create);
            book.execute(QStringLiteral("CREATE TABLE BookTree (Cod TEXT, Dsc TEXT)"));
            before = fileDigest(path);
            writeEditionDigest(book);
            if (!stored.isEmpty()) {
                Statement s = book.prepare(QStringLiteral("UPDATE VdEdition SET Digest = ?1"));
                s.bind(1, stored);
                s.exec();
            }
        }
        const QByteArray expected = stored.isEmpty() ? before : stored.toLower().toLatin1();
        QCOMPARE(vd::db::carriedEditionDigest(path), carried ? expected : QByteArray());
        QCOMPARE(sourceDigest(path, CarriedDigest::Always),
                 carried ? QByteArrayLiteral("edition:") + expected
                         : QByteArrayLiteral("xxh3:") + fileDigest(path));
        QCOMPARE(sourceDigest(path, CarriedDigest::Never),
                 QByteArrayLiteral("xxh3:") + fileDigest(path));
        // On this (writable) disk the whole file counts.
        QCOMPARE(sourceDigest(path), QByteArrayLiteral("xxh3:") + fileDigest(path));
    }

    // The user's cache when it can be written; else one folder for the whole run.
    void derivedFilesGoWhereTheyCan()
    {
        QTemporaryDir home;
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
        QCOMPARE(derivedFilesRoot(), home.filePath(QStringLiteral("cache/VellaDex")));
        QCOMPARE(derivedFilesFolder(QStringLiteral("search")),
                 home.filePath(QStringLiteral("cache/VellaDex/search")));

        writeAll(home.filePath(QStringLiteral("file")), "x");
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("file/below")).toUtf8());
        const QString run = derivedFilesRoot();
        QVERIFY(!run.isEmpty());
        QVERIFY(!run.startsWith(home.path()));
        QVERIFY(folderCanHoldFiles(run));
        QCOMPARE(derivedFilesRoot(), run);
        QVERIFY(!folderCanHoldFiles(home.filePath(QStringLiteral("file/below"))));
    }
};

VD_TEST_GUILESS_MAIN(TestDerivedFiles)
#include "tst_derived_files.moc"
