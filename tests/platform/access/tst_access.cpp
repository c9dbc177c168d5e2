/*
 * Runs the Access import, its mirror cache and the conversion of the user database against copies
 * of small fixture files, and checks results, error messages and what is left on disk. Book files
 * go through JetMirrorImporter, which hands the reading to a helper program and keeps an SQLite
 * mirror in a cache folder; user databases go through prepareUserDatabase, which converts or
 * copies them once. Damage is done by reading a copy into memory, changing bytes and writing it
 * back before the call under test. The tests share no state, so they can run singly and in any
 * order.
 */
#include "AccessFixture.h"

#include "platform/db/DatabaseFile.h"
#include "platform/db/DerivedFiles.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/access/AccessLibrary.h"
#include "platform/db/access/JetHeader.h"
#include "platform/db/access/JetImport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace vd::db;
using namespace vd::db::access;
using vd::test::copyJetFixture;
using vd::test::jetFixture;
using vd::test::kJetPassword;

namespace {

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty bytes, so a missing file shows up as a
    // difference in the caller's comparison.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    // The file is closed when this function returns, so the bytes are written out before the
    // caller opens the same path again. QVERIFY marks the test as failed but leaves only this
    // helper, not the test that called it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The rows of a table as mdb-json (mdbtools' own exporter) prints them, keys lower-cased.
QList<QVariantMap> exportedRows(const QString &file, const QString &table)
{
    // Gives an empty list when the program is missing, fails or takes more than 30 seconds, which
    // looks the same as a table without rows. Callers have to allow for that:
    // importsEveryTableAndColumn looks for the program first, serialNumbersKept compares only when
    // rows came back.
    QProcess p;
    p.start(QStringLiteral("mdb-json"), {file, table});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QList<QVariantMap> rows;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        // Each output line is one JSON object for one row. A column that the exporter leaves out
        // has no key here, and the comparison reads that as null.
        QVariantMap row;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        for (auto it = o.begin(); it != o.end(); ++it)
            row.insert(it.key().toLower(), it.value().toVariant());
        rows << row;
    }
    return rows;
}

// Stand-ins for a helper that crashes or hangs: a shell that ignores the import's
// arguments.
ImportHelperOptions shellHelper(const QString &script,
                                std::chrono::milliseconds stall = std::chrono::seconds(60))
{
    // Runs as `sh -c script sh ...`: the word after the script becomes $0, so the arguments that
    // the import adds behind it land in $1 and up, where the scripts do not look. A script that
    // needs no arguments of its own can therefore stand in for the helper.
    ImportHelperOptions o;
    o.program = QStringLiteral("/bin/sh");
    o.leadingArguments = {QStringLiteral("-c"), script, QStringLiteral("sh")};
    o.stallTimeout = stall;
    return o;
}

QStringList leftovers(const QString &folder)
{
    // Hidden files are listed too, so a partial build under a dotted name would also be found. A
    // folder that does not exist gives an empty list, which fits an import that failed before it
    // made one.
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

} // namespace

// Qt Test calls each private slot as a test and feeds it the rows of the slot with the same name
// and `_data`, where there is one. The tests that change a file do so in a QTemporaryDir of their
// own, which is removed when the test ends.
class TestAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs this before the other slots and skips them all when it fails, so a helper
        // that was not built gives one clear message instead of a failure in most tests.
        QVERIFY2(QFileInfo::exists(defaultImportProgram()), "the import helper is built");
    }

    // ---- header and password ---------------------------------------------------------

    void passwordCheck_data()
    {
        // The wrong passwords differ from the right one in one way each: a letter, the case, one
        // character too many, one too few. A file without a password accepts only the empty one;
        // giving it some other password is refused as well.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("opens");
        const QString book = QStringLiteral("book-small-pw-Ab3x.vdb");
        const QString user = QStringLiteral("user-small.vdb");
        QTest::newRow("right") << book << kJetPassword << true;
        QTest::newRow("wrong") << book << QStringLiteral("Ab3#y") << false;
        QTest::newRow("other case") << book << QStringLiteral("ab3#X") << false;
        QTest::newRow("none") << book << QString() << false;
        QTest::newRow("longer") << book << QStringLiteral("Ab3#xx") << false;
        QTest::newRow("prefix") << book << QStringLiteral("Ab3#") << false;
        QTest::newRow("unprotected, none") << user << QString() << true;
        QTest::newRow("unprotected, some") << user << kJetPassword << false;
    }
    void passwordCheck()
    {
        QFETCH(QString, file);
        QFETCH(QString, password);
        QFETCH(bool, opens);
        // Only the header is read here, so these rows need neither the helper nor a cache.
        const JetHeader h = readJetHeader(jetFixture(file));
        QCOMPARE(h.kind, FileKind::Jet4);
        QCOMPARE(h.pageSize, 4096);
        QVERIFY(!h.isEncrypted());
        QCOMPARE(jetPasswordMatches(h, password), opens);
        // The yes-or-no answer and the check that throws must agree: what jetPasswordMatches
        // refuses, checkJetAccess must refuse too, with a message that names the password as the
        // reason.
        if (!opens) {
            try {
                checkJetAccess(file, h, password);
                QFAIL("a wrong password was accepted");
            } catch (const DbError &e) {
                QVERIFY2(e.message().contains(QLatin1String("wrong password")),
                         qPrintable(e.message()));
            }
        }
    }

    // The header writer masks a password exactly as the other program did; Jet 3 then
    // differs only by its shorter field of code-page bytes without the date mask.
    void headerPages()
    {
        const QByteArray fixture = readAll(jetFixture(QStringLiteral("book-small-pw-Ab3x.vdb")));
        const JetHeader original = parseJetHeader(fixture.left(4096));
        // The creation time comes from the fixture because the Jet 4 mask depends on it: with
        // another time the same password would give other bytes, and the comparison of the 40
        // bytes from 0x42 would fail.
        const QByteArray made = makeJetHeaderPage(FileKind::Jet4, kJetPassword, original.created);
        QCOMPARE(made.mid(0x42, 40), fixture.mid(0x42, 40));
        QCOMPARE(parseJetHeader(made).password, kJetPassword);

        // Persian and Latin letters together, so the password has to survive the trip into
        // code-page bytes and back. Its first word alone must not match, nor may the empty
        // password.
        const QString persian = QStringLiteral("رمز x");
        const JetHeader jet3 = parseJetHeader(makeJetHeaderPage(FileKind::Jet3, persian));
        QCOMPARE(jet3.kind, FileKind::Jet3);
        QCOMPARE(jet3.pageSize, 2048);
        QCOMPARE(jet3.password, persian);
        QVERIFY(jetPasswordMatches(jet3, persian));
        QVERIFY(!jetPasswordMatches(jet3, QStringLiteral("رمز")));
        QVERIFY(!jetPasswordMatches(jet3, QString()));
        // A header made without a password must read back as unprotected, so the mask alone is not
        // taken for a password.
        QVERIFY(jetPasswordMatches(parseJetHeader(makeJetHeaderPage(FileKind::Jet3, {})), {}));

        // A Jet 3 file is recognised as one and checked before libmdb sees it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VellaDex.vdb"));
        // The header page and four zeroed pages make five whole Jet 3 pages, 5 x 2048 = 10240
        // bytes, so the size is right for the format.
        writeAll(path, makeJetHeaderPage(FileKind::Jet3, persian) + QByteArray(2048 * 4, '\0'));
        QCOMPARE(detectFileKind(path), FileKind::Jet3);
        JetMirrorImporter importer({}, MirrorCache(QStringLiteral("t"), dir.filePath("cache")));
        QVERIFY_THROWS_EXCEPTION(DbError, importer.mirrorOf(path, QStringLiteral("other")));
    }

    void badFiles_data()
    {
        // `damage` is a word and, for some, a number that badFiles splits at the space: `cut 100`
        // keeps the first 100 bytes, `scramble 4096` overwrites from byte 4096 on. `reason` is a
        // piece of text that the error message must contain.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut inside the header") << "cut 100"
                                               << "header page";
        // With pages of 4096 bytes this leaves exactly the header page, and the next row leaves
        // the header and one more.
        QTest::newRow("header page only") << "cut 4096"
                                          << "no data page";
        QTest::newRow("cut to two pages") << "cut 8192"
                                          << "truncated";
        // 300000 / 4096 is about 73.2, so the file ends inside its 74th page and the size alone
        // gives the damage away.
        QTest::newRow("cut inside a page") << "cut 300000"
                                           << "truncated";
        // 65536 is 16 x 4096 and 327680 is 80 x 4096. Both files end on a page boundary, so they
        // are expected to fail as damaged, when pages that are referred to turn out to be absent,
        // and not as truncated.
        QTest::newRow("cut after sixteen whole pages") << "cut 65536"
                                                       << "damaged";
        QTest::newRow("last pages missing") << "cut 327680"
                                            << "damaged";
        QTest::newRow("not an Access file") << "garbage"
                                            << "not an Access database";
        QTest::newRow("Access 2010 format") << "version 3"
                                            << "not supported";
        QTest::newRow("encrypted") << "encrypt"
                                   << "encrypted";
        // Byte 4096 is the start of the second page, so the header stays readable and the password
        // still matches. 40960 leaves the first ten pages whole, and the damage begins with the
        // eleventh.
        QTest::newRow("catalogue destroyed") << "scramble 4096"
                                             << "damaged";
        QTest::newRow("data pages destroyed") << "scramble 40960"
                                              << "damaged";
    }
    void badFiles()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VellaDex.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), path));
        QByteArray bytes = readAll(path);
        const QStringList words = damage.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("cut")) {
            bytes.truncate(words[1].toInt());
        } else if (words[0] == QLatin1String("garbage")) {
            // The size stays that of a real book, so the file must be refused for its contents.
            bytes.fill('x');
        } else if (words[0] == QLatin1String("version")) {
            bytes[0x14] = char(words[1].toInt());
        } else if (words[0] == QLatin1String("encrypt")) {
            bytes[0x3E] = char(bytes[0x3E] ^ 0x5A); // the masked key no longer unmasks to 0
        } else if (words[0] == QLatin1String("scramble")) {
            // A fixed start value gives the same bytes on each run, so a failure can be repeated.
            // The top byte is taken because the low bits of such a generator repeat after a few
            // steps.
            quint32 x = 12345;
            for (qsizetype i = words[1].toInt(); i < bytes.size(); ++i) {
                x = x * 1103515245u + 12345u;
                bytes[i] = char(x >> 24);
            }
        }
        writeAll(path, bytes);

        const QString cacheRoot = dir.filePath(QStringLiteral("cache"));
        // The cache lies in the test's own folder and starts empty, so no mirror from an earlier
        // run can answer for the bad file.
        JetMirrorImporter importer({}, MirrorCache(QStringLiteral("access"), cacheRoot));
        try {
            importer.mirrorOf(path, kJetPassword);
            QFAIL("a bad file was opened");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        // A refused file must leave neither a finished mirror, which a later call could take for a
        // good one, nor a partial build.
        QVERIFY(!QFileInfo::exists(importer.cache().mirrorPath(path)));
        QCOMPARE(leftovers(importer.cache().folder()), QStringList());
    }

    // ---- the import ------------------------------------------------------------------

    // Every table and column of the library format, compared row by row and value by value
    // with what mdbtools' own exporter reads from the same file.
    void importsEveryTableAndColumn()
    {
        // Without the exporter exportedRows gives empty lists, and the first table with rows would
        // fail as if the import had invented them.
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-json")).isEmpty())
            QSKIP("mdb-json (Debian package mdbtools, installed by the set-up) is missing");
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("book.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), source));
        const QString mirrorPath = dir.filePath(QStringLiteral("m.sqlite"));
        // Starting at -1 lets a first report of 0 count as progress. A total above 0 at the end
        // also shows that the callback ran at all.
        qint64 lastDone = -1, lastTotal = 0;
        bool monotonic = true;
        // Calls the import directly, without the importer's cache and without handing over a
        // password, so what is checked below is the reading of the tables alone. Progress may
        // stand still between reports but not go back, and must end at the total.
        importJetFile(source, mirrorPath, bookTables(), [&](qint64 done, qint64 total) {
            monotonic = monotonic && done >= lastDone;
            lastDone = done;
            lastTotal = total;
        });
        QVERIFY(monotonic);
        QVERIFY(lastTotal > 0);
        QCOMPARE(lastDone, lastTotal);
        const Database mirror = Database::open(mirrorPath, Database::Mode::ReadOnly);

        int tablesWithRows = 0;
        for (const TableDef &table : bookTables()) {
            const QString name = QString::fromLatin1(table.name);
            QVERIFY2(mirror.hasTable(name), qPrintable(name));
            const QList<QVariantMap> expected = exportedRows(source, name);
            // Row i of the mirror is compared with row i of the exporter, so the order matters as
            // well as the values: rows written in another order than the source holds them would
            // fail here.
            Statement rows =
                mirror.prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
            int i = 0;
            while (rows.next()) {
                // Catches a row too many before `expected[i]` is read past the end. A row too few
                // is caught by the count after the loop.
                QVERIFY2(i < expected.size(), qPrintable(name));
                const QVariantMap &want = expected[i];
                // Goes by the declared columns, so each of them must exist in the mirror, even
                // where the exporter has no value for it.
                for (const ColumnDef &c : table.columns) {
                    const QString column = QString::fromLatin1(c.name);
                    const int at = rows.columnIndex(column);
                    QVERIFY2(at >= 0, qPrintable(name + QLatin1Char('.') + column));
                    const QVariant want1 = want.value(column.toLower());
                    const QString where = QStringLiteral("%1.%2 row %3").arg(name, column).arg(i);
                    // No value from the exporter means null in the source. The mirror must hold
                    // null too, not an empty text or a 0.
                    if (!want1.isValid()) {
                        QVERIFY2(rows.isNull(at), qPrintable(where));
                        continue;
                    }
                    switch (c.type) {
                    case ColumnType::Integer:
                    case ColumnType::Serial:
                        // SQLite stores a type with each value, so a number kept as text would
                        // still convert to the right number. Checking the type first tells the two
                        // apart.
                        QCOMPARE(rows.value(at).typeId(), QMetaType::LongLong);
                        QCOMPARE(rows.value(at).toLongLong(), want1.toLongLong());
                        break;
                    case ColumnType::Code:
                        QCOMPARE(rows.value(at).typeId(), QMetaType::QString);
                        // A code is kept as text of ten digits with leading zeros, while the
                        // exporter's value is compared as a number: 4 in the source has to become
                        // 0000000004. The length check is needed because the numeric comparison
                        // would also accept a plain 4.
                        QCOMPARE(rows.value(at).toString().size(), 10);
                        QCOMPARE(rows.value(at).toString().toLongLong(), want1.toLongLong());
                        break;
                    case ColumnType::Text:
                    case ColumnType::Memo:
                        QCOMPARE(rows.value(at).toString(), want1.toString());
                        break;
                    case ColumnType::Picture:
                        // The exporter prints binary data as an object whose `$binary` key holds
                        // base64 text. The mirror must hold exactly the decoded bytes.
                        QCOMPARE(rows.value(at).toByteArray(),
                                 QByteArray::fromBase64(
                                     want1.toMap().value(QStringLiteral("$binary")).toByteArray()));
                        break;
                    }
                }
                ++i;
            }
            QCOMPARE(i, int(expected.size()));
            // Adds 1 for a table with at least one row. Without this count the test would also
            // pass if both sides read nothing.
            tablesWithRows += i > 0;
        }
        QVERIFY(tablesWithRows >= 14); // all but the two empty tables of the fixture
        // The page lookups and the tree order go through indexes, as in a library this
        // system writes.
        QCOMPARE(missingBookIndexes(mirror).size(), size_t(0));
    }

    void persianTextAndPictures()
    {
        // The expected values are written out here, so text and pictures are checked even where
        // mdb-json is missing.
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("book.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), source));
        const QString mPath = dir.filePath(QStringLiteral("m.sqlite"));
        importJetFile(source, mPath, bookTables());
        const Database m = Database::open(mPath, Database::Mode::ReadOnly);

        Statement page = m.prepare(QStringLiteral("SELECT Name, Dsc FROM BookTree WHERE Cod=?1"));
        // The code is bound as text with its leading zeros; as the number 4 it would be another
        // value than the one stored.
        page.bind(1, QStringLiteral("0000000004"));
        QVERIFY(page.next());
        QCOMPARE(page.rawText(u"Name"), QStringLiteral("صفحه 4"));
        // The doubled backslash is C++ spelling for a single one: the formatting word is stored in
        // the text as it is, not turned into a line break.
        QCOMPARE(page.rawText(u"Dsc"), QStringLiteral("این متن صفحه 4 است \\par سطر دوم"));
        Statement app = m.prepare(QStringLiteral("SELECT AppName, HomeTreeCod FROM App"));
        QVERIFY(app.next());
        QCOMPARE(app.rawText(u"AppName"), QStringLiteral("کتابخانه آزمون"));
        QCOMPARE(app.rawText(u"HomeTreeCod"), QStringLiteral("0000000105"));

        Statement icons = m.prepare(QStringLiteral("SELECT IconIndex, IconPic FROM TreeIcon"));
        int count = 0;
        while (icons.next()) {
            QImage image;
            // Qt recognises the picture format from the bytes themselves, so this fails if the
            // stored bytes do not begin where the picture does.
            QVERIFY(image.loadFromData(icons.blob(u"IconPic")));
            QCOMPARE(image.size(), QSize(20, 20));
            ++count;
        }
        QCOMPARE(count, 4);
    }

    void olePictures_data()
    {
        // `stored` is what the database field holds, `picture` what unwrapOlePicture must return
        // for it. Bytes without a wrapper must come back unchanged.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("picture");
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bmp, png;
        QBuffer b(&bmp), p(&png);
        image.save(&b, "BMP");
        image.save(&p, "PNG");
        // Access's OLE object header (signature, header length, kind, names), then the
        // OLE 1 stream of a Paintbrush picture with the bitmap file inside.
        auto wrapped = [](const QByteArray &file) {
            // The length is given because the bytes contain zeros: without it QByteArray would
            // stop at the first one.
            QByteArray h("\x15\x1C\x2F\x00\x02\x00\x00\x00\x07\x00\x0D\x00\x14\x00\x1B\x00"
                         "\xFF\xFF\xFF\xFF",
                         20);
            // The 20 bytes above and 27 bytes of names make 47, which is 0x2F, the header length
            // written into the header itself. The resize keeps to that length if the names are
            // changed.
            h += QByteArray("Bitmap\0Paintbrush Picture\0Paint.Picture\0", 41).left(27);
            h.resize(0x2F, '\0');
            QByteArray ole("\x01\x05\x00\x00\x02\x00\x00\x00\x07\x00\x00\x00PBrush\0"
                           "\x00\x00\x00\x00\x00\x00\x00\x00",
                           27);
            QByteArray size(4, '\0');
            // The size field is written lowest byte first whatever the byte order of the machine,
            // and it must match the picture: the data follows it directly.
            qToLittleEndian<quint32>(quint32(file.size()), size.data());
            return h + ole + size + file + QByteArray("\x01\x05\x00\x00\x00\x00\x00\x00", 8);
        };
        QTest::newRow("plain bitmap") << bmp << bmp;
        QTest::newRow("plain PNG") << png << png;
        QTest::newRow("bitmap in an OLE object") << wrapped(bmp) << bmp;
        // Dropping the last 8 bytes removes what `wrapped` adds after the file, so here the
        // picture runs to the very end of the stored bytes and must still be found whole.
        QTest::newRow("PNG in an OLE object") << wrapped(png).left(wrapped(png).size() - 8) << png;
        // When the wrapper holds nothing that is known as a picture, the stored bytes are returned
        // as they were, wrapper included.
        QTest::newRow("OLE object without a picture") << wrapped("xyz") << wrapped("xyz");
    }
    void olePictures()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, picture);
        QCOMPARE(unwrapOlePicture(stored), picture);
    }

    // An automatic number keeps its value, gaps and all, and new rows count on from it.
    void serialNumbersKept()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("book.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), source));
        const QString mPath = dir.filePath(QStringLiteral("m.sqlite"));
        // The import makes the tables it is given, so one declared table is enough here. The
        // Serial type is what marks the column as an automatic number.
        const std::vector<TableDef> declared{{"Namaye",
                                              {{"NamayeCod", ColumnType::Serial},
                                               {"Cod", ColumnType::Code},
                                               {"LevelId", ColumnType::Integer},
                                               {"Name", ColumnType::Text}}}};
        importJetFile(source, mPath, declared);
        // Opened for writing because the test adds a row below.
        const Database m = Database::open(mPath, Database::Mode::ReadWrite);
        QList<qint64> kept;
        Statement s = m.prepare(QStringLiteral("SELECT NamayeCod FROM Namaye ORDER BY rowid"));
        while (s.next())
            kept << s.integer(0);
        QList<qint64> original;
        for (const QVariantMap &row : exportedRows(source, QStringLiteral("Namaye")))
            original << row.value(QStringLiteral("namayecod")).toLongLong();
        // Skipped when the exporter gave nothing, for instance because it is not installed. The
        // count and the next number are checked in either case.
        if (!original.isEmpty())
            QCOMPARE(kept, original);
        // Has to come before the insert check: the largest element of an empty list does not exist
        // and must not be read.
        QCOMPARE(kept.size(), 50);
        // The insert leaves NamayeCod out, so the database has to choose it. It must be one more
        // than the highest number kept, not the row count plus one and not a number from a gap.
        m.execute(QStringLiteral("INSERT INTO Namaye (Name) VALUES ('new')"));
        QCOMPARE(m.lastInsertId(), *std::max_element(kept.begin(), kept.end()) + 1);
    }

    // Bytes changed at random all over the data pages: the import ends with a mirror or
    // with the reason, and neither libmdb nor this program's reading of its rows crashes
    // or hangs on them.
    void randomDamage_data()
    {
        // Each seed is a row of its own with the seed in its name, so one that fails can be run
        // again alone with the same damage.
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 24; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void randomDamage()
    {
        QFETCH(quint32, seed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VellaDex.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), path));
        QByteArray bytes = readAll(path);
        quint32 x = seed;
        // Position and new value both come from this generator, so a seed fixes the whole damage.
        // The shift drops the lowest bits, which are the least random.
        auto next = [&x] {
            x = x * 1664525u + 1013904223u;
            return x >> 8;
        };
        // The remainder is taken over the size without the first page and 4096 is added, so the
        // header stays whole and the file gets past the password check. At most 300 bytes change,
        // since a position can come up twice.
        for (int i = 0; i < 300; ++i)
            bytes[4096 + qsizetype(next() % quint32(bytes.size() - 4096))] = char(next());
        writeAll(path, bytes);
        ImportHelperOptions options;
        // A helper that makes no progress for 20 seconds is given up, so a hang costs one row and
        // not the whole run.
        options.stallTimeout = std::chrono::seconds(20);
        JetMirrorImporter importer(
            options, MirrorCache(QStringLiteral("access"), dir.filePath(QStringLiteral("cache"))));
        // Both endings are right: a database that opens and has its main table, or an error that
        // calls the file damaged. An error with another reason fails, and no partial build may be
        // left in either case.
        try {
            const Database m = openBookDatabase(path, kJetPassword, &importer);
            QVERIFY(m.hasTable(QStringLiteral("BookTree")));
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("damaged")), qPrintable(e.message()));
        }
        QCOMPARE(leftovers(importer.cache().folder()), QStringList());
    }

    // ---- the mirror ------------------------------------------------------------------

    void mirrorIsCachedAndRebuilt()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("VellaDex.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), source));
        ImportHelperOptions options;
        qint64 lastDone = 0, lastTotal = 0;
        // The callback keeps references to the two counters, which are declared before the
        // importer and so outlive it.
        options.progress = [&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
        };
        JetMirrorImporter importer(
            options, MirrorCache(QStringLiteral("access"), dir.filePath(QStringLiteral("cache"))));
        auto bookTreeRows = [](const QString &path) {
            Statement s = Database::open(path, Database::Mode::ReadOnly)
                              .prepare(QStringLiteral("SELECT count(*) FROM BookTree"));
            s.next();
            return s.integer(0);
        };

        // lastWasCached speaks of the latest mirrorOf call, so it has to be read after each call
        // and before the next.
        const QString first = importer.mirrorOf(source, kJetPassword);
        QVERIFY(!importer.lastWasCached());
        QCOMPARE(first, importer.cache().mirrorPath(source));
        QCOMPARE(bookTreeRows(first), 105);
        // The total must cover at least the 105 rows of BookTree, so progress is counted in steps
        // fine enough to follow the rows.
        QVERIFY(lastTotal >= 105);
        QCOMPARE(lastDone, lastTotal);

        QCOMPARE(importer.mirrorOf(source, kJetPassword), first);
        QVERIFY(importer.lastWasCached());
        // The cached mirror still needs the password.
        QVERIFY_THROWS_EXCEPTION(DbError, importer.mirrorOf(source, QStringLiteral("nope")));

        // A source that changed (its time) is mirrored again.
        {
            // The contents stay the same and the time goes back by an hour, so the mirror has to
            // be rebuilt for a time that differs and not only for one that is newer.
            QFile f(source);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
        }
        // Set back to 0 so that a value above 0 afterwards can only come from a new import.
        lastDone = 0;
        QCOMPARE(importer.mirrorOf(source, kJetPassword), first);
        QVERIFY(!importer.lastWasCached());
        QVERIFY(lastDone > 0);
        // The order around && matters: the call has to run before its lastWasCached is read.
        QVERIFY(importer.mirrorOf(source, kJetPassword) == first && importer.lastWasCached());

        // A mirror damaged in the cache is not used but rebuilt.
        const QByteArray whole = readAll(first);
        // Half a file, a page of zeros and an empty file. The empty one is the subtle case: SQLite
        // opens it without complaint as a database with no tables, so opening alone does not show
        // that a mirror is good.
        for (const QByteArray &damaged :
             {whole.left(whole.size() / 2), QByteArray(4096, '\0'), QByteArray()}) {
            writeAll(first, damaged);
            QCOMPARE(importer.mirrorOf(source, kJetPassword), first);
            QVERIFY(!importer.lastWasCached());
            QCOMPARE(bookTreeRows(first), 105);
        }
        // A mirror stamped for another file state is stale.
        {
            // The source is untouched and the mirror is a whole database; only the size recorded
            // in it is off by one. The inner block closes the database before the importer looks
            // at the file.
            const Database m = Database::open(first, Database::Mode::ReadWrite);
            m.execute(QStringLiteral("UPDATE VdMirror SET Size = Size + 1"));
        }
        importer.mirrorOf(source, kJetPassword);
        QVERIFY(!importer.lastWasCached());
        QCOMPARE(leftovers(importer.cache().folder()), QStringList());
    }

    // A build that a killed reader left behind is cleared by the next build; one that
    // may still be running in another reader is not.
    void staleTemporaryFiles()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("VellaDex.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), source));
        JetMirrorImporter importer(
            {}, MirrorCache(QStringLiteral("access"), dir.filePath(QStringLiteral("cache"))));
        QDir().mkpath(importer.cache().folder());
        // Both names are the mirror's own path with an ending in .part, so they differ for the
        // importer only in age: one is set back by a day, the other was written just now.
        const QString stale = importer.cache().mirrorPath(source) + QStringLiteral("-old.part");
        const QString running = importer.cache().mirrorPath(source) + QStringLiteral("-new.part");
        for (const QString &p : {stale, running})
            writeAll(p, "x");
        {
            QFile f(stale);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                  QFileDevice::FileModificationTime));
        }
        // No mirror exists yet, so this call has to build one, and the build does the clearing.
        importer.mirrorOf(source, kJetPassword);
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(running));
    }

    // An edition copied over the first with the same size and time, changed only past the
    // first pages: the cheap stamp takes the old mirror (the reader's start, which checks
    // the whole file later), the whole-file check sees the change and builds the mirror
    // anew from the new text.
    void editionWithTheSameSizeAndTimeIsSeen()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("VellaDex.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), source));
        const MirrorCache cache(QStringLiteral("access"), dir.filePath(QStringLiteral("cache")));
        // Gives an empty text when the page is missing, so the checks on its contents fail instead
        // of reading a row that is not there.
        auto pageFour = [](const QString &mirror) {
            Statement s = Database::openImmutable(mirror).prepare(
                QStringLiteral("SELECT Dsc FROM BookTree WHERE Cod = '0000000004'"));
            return s.next() ? s.rawText(0) : QString();
        };
        const QString first = JetMirrorImporter({}, cache).mirrorOf(source, kJetPassword);
        QVERIFY(pageFour(first).contains(QStringLiteral("صفحه 4")));
        // Taken before the edit and compared after it: only if the stamp stays equal does the rest
        // of the test show what the cheap check misses and the whole check finds.
        const SourceStamp stamp = stampOf(source);
        QVERIFY(vd::test::editJetPageFourInPlace(source));
        QCOMPARE(stampOf(source), stamp);

        // Uses the same cache as the first importer, so it finds that mirror and, going by the
        // stamp alone, keeps it.
        JetMirrorImporter quick({}, cache, MirrorCache(QStringLiteral("indexed")),
                                SourceCheck::Stamp);
        QCOMPARE(quick.mirrorOf(source, kJetPassword), first);
        QVERIFY(quick.lastWasCached());
        // The digest covers the whole file, so it no longer fits the old mirror although size and
        // time do.
        QVERIFY(!mirrorMatchesDigest(first, sourceDigest(source)));

        // Without a SourceCheck argument the importer checks the whole file. It shares the cache
        // too, so it has to reject a mirror that the stamp would accept.
        JetMirrorImporter whole({}, cache);
        const QString second = whole.mirrorOf(source, kJetPassword);
        QVERIFY(!whole.lastWasCached());
        QVERIFY2(pageFour(second).contains(QStringLiteral("صفحه 9")), qPrintable(pageFour(second)));
        QVERIFY(mirrorMatchesDigest(second, sourceDigest(source)));
        // From then on the mirror is current: the next whole check keeps it.
        whole.mirrorOf(source, kJetPassword);
        QVERIFY(whole.lastWasCached());
    }

    // Where the small helper was not installed, the reader program does its work.
    void readerStandsInForTheHelper()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("VellaDex.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), source));
        ImportHelperOptions options;
        // The reader program is looked for in the folder of this test program, so it has to be
        // built there. It gets no leading arguments and must understand the import's own ones.
        options.program = QCoreApplication::applicationDirPath() + QStringLiteral("/VellaDexRead");
        JetMirrorImporter importer(
            options, MirrorCache(QStringLiteral("access"), dir.filePath(QStringLiteral("cache"))));
        const Database m = openBookDatabase(source, kJetPassword, &importer);
        Statement s = m.prepare(QStringLiteral("SELECT count(*) FROM Shakhes"));
        QVERIFY(s.next());
        QCOMPARE(s.integer(0), 91);
    }

    void helperFailures_data()
    {
        // An empty script stands for a program that does not exist. The time limit is 60 seconds
        // except in the row that hangs, so the other rows must fail for their own reason and not
        // for lack of progress.
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<QString>("reason");
        // $$ is the shell's own process number, so the helper itself ends by the signal. The three
        // signals must give three different messages: a crash, an unexpected end, and a stop that
        // was asked for.
        QTest::newRow("crash") << "kill -SEGV $$" << 60000 << "crashed";
        QTest::newRow("killed") << "kill -KILL $$" << 60000 << "ended unexpectedly";
        QTest::newRow("stopped") << "kill -TERM $$" << 60000 << "the next start reads";
        // exec puts sleep in the shell's place, so the process that gets stopped is the one that
        // sleeps. It would run for 60 seconds but may stay silent for only 300 milliseconds.
        QTest::newRow("hang") << "exec sleep 60" << 300 << "stopped making progress";
        QTest::newRow("fails") << "echo 'import failed: the disk is full' >&2; exit 1" << 60000
                               << "the disk is full";
        // 5000 lines of 31 bytes are about 155,000 bytes, more than the 64 KB a Linux pipe usually
        // holds, so the error output has to be read while the helper runs or the helper would
        // block. One more warning follows the reason, so taking the last line of the output would
        // give the wrong text.
        QTest::newRow("fails after many warnings")
            << "i=0; while [ $i -lt 5000 ]; do echo 'error: reading page 14 failed.' >&2; "
               "i=$((i+1)); done; echo 'import failed: the file is damaged' >&2; "
               "echo 'error: reading page 15 failed.' >&2; exit 1"
            << 60000 << "the file is damaged";
        QTest::newRow("missing program") << "" << 60000 << "cannot be started";
    }
    void helperFailures()
    {
#ifdef Q_OS_WIN
        QSKIP("the stand-in helpers are POSIX shell scripts");
#endif
        QFETCH(QString, script);
        QFETCH(int, stallMs);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("VellaDex.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), source));
        ImportHelperOptions options = shellHelper(script, std::chrono::milliseconds(stallMs));
        // Only the program is replaced; the shell arguments stay but are not used, since nothing
        // starts.
        if (script.isEmpty())
            options.program = dir.filePath(QStringLiteral("no-such-program"));
        JetMirrorImporter importer(
            options, MirrorCache(QStringLiteral("access"), dir.filePath(QStringLiteral("cache"))));
        try {
            importer.mirrorOf(source, kJetPassword);
            QFAIL("a failed import was taken for a mirror");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        // Whatever way the helper ended, the cache must look as if no import had been tried.
        QVERIFY(!QFileInfo::exists(importer.cache().mirrorPath(source)));
        QCOMPARE(leftovers(importer.cache().folder()), QStringList());
    }

    // ---- the user database -----------------------------------------------------------

    void userDatabaseMigratesOnce()
    {
        QTemporaryDir dir;
        const QString user = dir.filePath(QStringLiteral("VellaDexUser.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("user-small.vdb"), user));
        const QByteArray original = readAll(user);
        const QString dataRoot = dir.filePath(QStringLiteral("data"));

        // The empty password fits because this fixture is unprotected.
        const UserDatabaseMigration first = prepareUserDatabase(user, {}, dataRoot);
        QVERIFY(first.migrated);
        // The converted database takes over the old file's name, so whoever opens that path finds
        // SQLite there. The Access file is kept next to it under another name, byte for byte.
        QCOMPARE(first.path, user);
        QCOMPARE(detectFileKind(user), FileKind::Sqlite);
        QCOMPARE(first.keptOriginal, dir.filePath(QStringLiteral("VellaDexUser.access.vdb")));
        QCOMPARE(readAll(first.keptOriginal), original);

        {
            const Database db = openUserDatabase(user);
            for (const TableDef &t : userTables())
                QVERIFY2(db.hasTable(QString::fromLatin1(t.name)), t.name);
            Statement s = db.prepare(QStringLiteral(
                "SELECT SerialCod, ActiveInterfaceCod, DefaultLangCod, DefaultColor FROM Setting"));
            QVERIFY(s.next());
            QCOMPARE(s.text(u"SerialCod"), QString());
            QCOMPARE(s.integer(u"ActiveInterfaceCod"), 1);
            QCOMPARE(s.integer(u"DefaultLangCod"), 1);
            QCOMPARE(s.integer(u"DefaultColor"), 1);
            // The settings table must hold exactly one row.
            QVERIFY(!s.next());
            // The keys count on as the reader adds rows.
            db.execute(QStringLiteral(
                "INSERT INTO Favorites (Cod, LevelId, Name, LangCod) VALUES ('0000000004', 3, "
                "'x', 1)"));
            // The fixture has no favourites, so the first key given out is 1.
            QCOMPARE(db.lastInsertId(), 1);
        }

        // The path now holds an SQLite file, so there is nothing left to convert. Two files in the
        // folder, the database and the kept original, show that no second copy was made, and the
        // data folder was not needed at all.
        const UserDatabaseMigration second = prepareUserDatabase(user, {}, dataRoot);
        QVERIFY(!second.migrated);
        QCOMPARE(second.path, user);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QVERIFY(!QFileInfo::exists(dataRoot));
    }

    void userDatabaseOfAReadOnlyLibrary()
    {
        QTemporaryDir dir;
        const QString user = dir.filePath(QStringLiteral("lib/VellaDexUser.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("user-small.vdb"), user));
        const QByteArray original = readAll(user);
        const QString dataRoot = dir.filePath(QStringLiteral("data"));
        // Answers that no path can be written, whatever the real permissions are, so the test also
        // holds for a user such as root, whom permissions do not stop.
        auto readOnly = [](const QString &) { return false; };

        const UserDatabaseMigration first = prepareUserDatabase(user, {}, dataRoot, readOnly);
        QVERIFY(first.migrated);
        // Nothing is renamed in a library that cannot be written, so there is no kept original to
        // report: the source file itself stays as it was.
        QVERIFY(first.keptOriginal.isEmpty());
        // The slash makes sure the path lies inside the data folder and does not merely begin with
        // the same letters.
        QVERIFY(first.path.startsWith(dataRoot + QLatin1Char('/')));
        QCOMPARE(QFileInfo(first.path).fileName(), QStringLiteral("VellaDexUser.vdb"));
        QCOMPARE(detectFileKind(first.path), FileKind::Sqlite);
        QCOMPARE(readAll(user), original);
        QCOMPARE(QDir(QFileInfo(user).path()).entryList(QDir::Files).size(), 1);
        // This row is the proof for the second call: if the database were converted again over the
        // first result, the count at the end would be 0 and not 1.
        writeUserRow(first.path);

        const UserDatabaseMigration second = prepareUserDatabase(user, {}, dataRoot, readOnly);
        QVERIFY(!second.migrated);
        QCOMPARE(second.path, first.path);
        Statement s =
            openUserDatabase(second.path).prepare(QStringLiteral("SELECT count(*) FROM Favorites"));
        QVERIFY(s.next());
        QCOMPARE(s.integer(0), 1); // what the reader wrote is still there
    }

    // An SQLite user database the user may not write (a CD, a system folder such as the
    // package's demo) is copied once into the user's data folder, and that copy is used.
    void sqliteUserDatabaseOfAReadOnlyLibrary()
    {
        QTemporaryDir dir;
        const QString converted = dir.filePath(QStringLiteral("convert/VellaDexUser.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("user-small.vdb"), converted));
        // Makes the SQLite file for this test by converting the fixture in a folder of its own.
        // Only the result is copied to `lib`, without the kept Access file.
        QVERIFY(
            prepareUserDatabase(converted, {}, dir.filePath(QStringLiteral("unused"))).migrated);
        const QString user = dir.filePath(QStringLiteral("lib/VellaDexUser.vdb"));
        QVERIFY(QDir().mkpath(QFileInfo(user).path()));
        QVERIFY(QFile::copy(converted, user));
        const QByteArray original = readAll(user);
        const QString dataRoot = dir.filePath(QStringLiteral("data"));
        auto readOnly = [](const QString &) { return false; };

        // A writable library's database is used where it is.
        QCOMPARE(prepareUserDatabase(user, {}, dataRoot).path, user);
        QVERIFY(!QFileInfo::exists(dataRoot));

        const UserDatabaseMigration first = prepareUserDatabase(user, {}, dataRoot, readOnly);
        // The file is SQLite already, so placing a copy in the data folder does not count as a
        // migration, though the path changes.
        QVERIFY(!first.migrated);
        QVERIFY(first.path.startsWith(dataRoot + QLatin1Char('/')));
        QCOMPARE(detectFileKind(first.path), FileKind::Sqlite);
        writeUserRow(first.path); // no "readonly database"
        QCOMPARE(readAll(user), original);

        // The copy made by the first call must be found and used again; copying the library's file
        // once more would lose the row just written.
        const UserDatabaseMigration second = prepareUserDatabase(user, {}, dataRoot, readOnly);
        QCOMPARE(second.path, first.path);
        Statement s =
            openUserDatabase(second.path).prepare(QStringLiteral("SELECT count(*) FROM Favorites"));
        QVERIFY(s.next());
        QCOMPARE(s.integer(0), 1); // what the reader wrote is still there
    }

    void userDatabaseThatCannotBeRead_data()
    {
        // The three kinds of damage are worked out in userDatabaseThatCannotBeRead; anything other
        // than `scramble` and `encrypt` is taken as the cut.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("pages destroyed") << "scramble"
                                         << "damaged";
        QTest::newRow("encrypted") << "encrypt"
                                   << "encrypted";
        QTest::newRow("truncated") << "cut"
                                   << "truncated";
    }
    void userDatabaseThatCannotBeRead()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString user = dir.filePath(QStringLiteral("VellaDexUser.vdb"));
        QVERIFY(copyJetFixture(QStringLiteral("user-small.vdb"), user));
        QByteArray bytes = readAll(user);
        // The scramble keeps the size and the header page and fills the rest with one byte, so the
        // failure has to come from the pages. The encrypt case changes a single bit of the byte
        // that badFiles changes too. The cut leaves two pages, 8192 bytes.
        if (damage == QLatin1String("scramble"))
            bytes.replace(4096, bytes.size() - 4096, QByteArray(bytes.size() - 4096, '\x5A'));
        else if (damage == QLatin1String("encrypt"))
            bytes[0x3E] = char(bytes[0x3E] ^ 0x01);
        else
            bytes.truncate(8192);
        writeAll(user, bytes);
        // Converting the file and reading it through a mirror must refuse it for the same reason.
        // The second round uses the same file, so it also depends on the first having left it
        // alone.
        for (const bool readOnly : {false, true}) {
            try {
                if (readOnly)
                    readOnlyUserDatabase(
                        user, {}, dir.filePath(QStringLiteral("d")),
                        MirrorCache(QStringLiteral("user"), dir.filePath(QStringLiteral("cache"))));
                else
                    prepareUserDatabase(user, {}, dir.filePath(QStringLiteral("d")));
                QFAIL("a bad user database was converted");
            } catch (const DbError &e) {
                QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            }
        }
        QCOMPARE(readAll(user), bytes);
        // Only files are listed, so the folders for data and cache do not count. A kept original
        // or a half-written conversion beside the database would show up here, hidden or not.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"VellaDexUser.vdb"});
    }

private:
    static void writeUserRow(const QString &path)
    {
        // The row has no key of its own, so the database gives it one. The connection is a
        // temporary that ends with this statement, so the row is stored before the caller prepares
        // the database again.
        openUserDatabase(path).execute(QStringLiteral("INSERT INTO Favorites (Cod, LevelId, Name, "
                                                      "LangCod) VALUES ('0000000004', 3, 'x', 1)"));
    }
};

int main(int argc, char **argv)
{
    // Made before the tests run because applicationDirPath needs an application object. One
    // without a GUI is enough, as QImage reads and writes pictures without a display.
    QCoreApplication app(argc, argv);
    TestAccess tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_access.moc"
