// The search index's life: built once, used while it names the book as it is, rebuilt
// when the book changed or the file is damaged, never left half-written; the background
// service and the worker that runs searches and replaces a running one.

#include "SearchFixture.h"
#include "SearchLibrary.h"
#include "platform/db/DerivedFiles.h"
#include "reader/search/SearchExecution.h"
#include "reader/search/SearchIndex.h"
#include "reader/search/SearchIndexService.h"
#include "reader/search/SearchRunner.h"
#include "reader/search/SearchSession.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

using namespace vd::reader::search;

// Runs the index builder, its checks, the background service and the search runner against real
// SQLite files in temporary directories. A test makes its own book and cache, so the tests share
// no state and can run in any order. The pattern is to bring an index to a known state, change the
// book or the index on disk, and then look at the state that is reported and the rows that a
// search returns. Rows are compared with those of the plain statement on the same book, which
// serves as the reference. Service and runner work asynchronously, so their results are read from
// signal spies after the event loop has run.
class SearchIndexTest : public QObject
{
    Q_OBJECT

    static SearchOptions travel()
    {
        return {QStringLiteral("سفر"), SearchMode::Root, {true, true, true}, 99};
    }

private Q_SLOTS:
    // The runner's finished signal carries ResultRows, and QSignalSpy keeps arguments as QVariant,
    // so the type has to be known to the meta-object system before a test sets up its first spy.
    void initTestCase() { qRegisterMetaType<ResultRows>(); }

    void rebuiltWhenTheBookChanges()
    {
        SearchFixture fixture;
        QTemporaryDir cache;
        // The returned path depends only on the cache directory and the book's path, not on the
        // book's content. That is why a rebuild later in this test lands on the same path and
        // replaces the old file.
        const QString path = ensureSearchIndex(fixture.bookPath(), cache.path());
        QCOMPARE(path, indexPathFor(cache.path(), fixture.bookPath()));
        QCOMPARE(checkSearchIndex(path, bookKeyOf(fixture.bookPath()), true), IndexState::Ready);

        // A new page with the word: the old index must not be trusted.
        vd::db::Database::open(fixture.bookPath(), vd::db::Database::Mode::ReadWrite)
            .execute(
                QString::fromUtf8("INSERT INTO BookTree (Cod, LevelId, Name, LangCod, BookCod, Dsc)"
                                  " VALUES ('0000000012', 2, 'New', 0, '0000000002', 'سفر')"));
        // The key is computed again here from the changed book. The index still holds the earlier
        // one, so the mismatch alone makes it Stale, although the file itself is intact.
        QCOMPARE(checkSearchIndex(path, bookKeyOf(fixture.bookPath())), IndexState::Stale);
        QCOMPARE(ensureSearchIndex(fixture.bookPath(), cache.path()), path);
        QCOMPARE(checkSearchIndex(path, bookKeyOf(fixture.bookPath()), true), IndexState::Ready);
        const vd::db::Database db = openSearchConnection(fixture.bookPath(), path);
        // The new page has a row in BookTree but none in Shakhes, so the search has to be the one
        // that reads the pages themselves. The last argument asks for the plan that goes through
        // the index.
        const ResultRows rows = runPlan(db, SearchWithoutShakhes(travel(), {}, true));
        // Looks for the one new page instead of counting rows, because the fixture's own pages
        // already hold this word.
        QVERIFY(std::any_of(rows.begin(), rows.end(), [](const ResultRow &r) {
            return r.Cod == QLatin1String("0000000012");
        }));
    }

    // Another edition copied over the book with the same size, time and header (cp -p of
    // a book whose writer left the same change counter), different only past the first
    // 16 KB: the cheap key does not see it, the digest of the whole file does, and both
    // the tools' ensureSearchIndex and the reader's background service build the index
    // anew, so the new word is found.
    void editionWithTheSameSizeAndTimeIsSeen()
    {
        SearchFixture fixture;
        {
            // The inner scope closes this connection before the indexes are built and before the
            // file's bytes are edited directly below.
            auto book =
                vd::db::Database::open(fixture.bookPath(), vd::db::Database::Mode::ReadWrite);
            // Long pages first, so that the changed page lies far into the file.
            book.execute(QString::fromUtf8(
                "INSERT INTO BookTree (Cod, LevelId, Name, LangCod, BookCod, Dsc) VALUES "
                "('0000000012', 2, 'Long', 0, '0000000002', printf('%.40000c', 'x')),"
                "('0000000013', 2, 'Marked', 0, '0000000002', 'کاروان رسید')"));
        }
        // Both words have six letters of two bytes each, 12 bytes in UTF-8. The equal length keeps
        // the file size the same and also keeps the SQLite record valid, since a record stores the
        // byte length of its text.
        const QString before = QString::fromUtf8("کاروان");
        const QString after = QString::fromUtf8("سفرهای"); // as many UTF-8 bytes
        const SearchOptions findNew{after, SearchMode::Root, {true, true, true}, 99};
        // Opens a new connection on each call, so the answer comes from the file as it is at that
        // moment. An empty index path selects the plain statement, and any other path the indexed
        // one.
        auto pagesWithNewWord = [&](const QString &index) {
            const vd::db::Database db = openSearchConnection(fixture.bookPath(), index);
            QStringList codes;
            for (const ResultRow &r :
                 runPlan(db, SearchWithoutShakhes(findNew, {}, !index.isEmpty())))
                codes << r.Cod;
            return codes;
        };
        // Two caches, because ensureSearchIndex repairs the one it is given. The service must meet
        // an outdated index of its own later on, so that one is built separately, at the path
        // where the service will look.
        QTemporaryDir tools, reader;
        const QString path = ensureSearchIndex(fixture.bookPath(), tools.path());
        QVERIFY(
            buildSearchIndex(fixture.bookPath(), indexPathFor(reader.path(), fixture.bookPath())));
        // The word is not in the book yet. Without this check, finding it later would not prove
        // that the index had been renewed.
        QCOMPARE(pagesWithNewWord(path), QStringList());

        // Taken before the edit, to show afterwards that the key did not move.
        const QString key = bookKeyOf(fixture.bookPath());
        {
            QFile file(fixture.bookPath());
            // The modification time is saved before anything is written, since the write below
            // would replace it with the current time.
            const QDateTime modified = QFileInfo(file).lastModified();
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            const qsizetype at = bytes.indexOf(before.toUtf8());
            // Confirms the premise of the test. An edit within the first 16384 bytes might change
            // the cheap key, and the digest would then not be what is tested.
            QVERIFY(at > 16384);
            QCOMPARE(after.toUtf8().size(), before.toUtf8().size());
            bytes.replace(at, before.toUtf8().size(), after.toUtf8());
            // readAll left the position at the end of the file. Without going back to the start,
            // the write would append a second copy and change the size.
            QVERIFY(file.seek(0));
            file.write(bytes);
            file.close();
            // The file is closed first so that the buffered write reaches the disk, then opened
            // again because setFileTime needs an open file. Setting the time before that flush
            // would let the flush overwrite it.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        // Size, time and header are as before, so the key is equal and cannot reveal the edit.
        QCOMPARE(bookKeyOf(fixture.bookPath()), key);
        // The plain statement already finds the new word, which shows that the edited file is
        // still a readable database and that only the index is behind.
        QCOMPARE(pagesWithNewWord(QString()), QStringList{QStringLiteral("0000000013")});
        const QByteArray digest = vd::db::sourceDigest(fixture.bookPath());
        // The same index gives two answers: Ready when judged by the key, Stale once the digest of
        // the book's present bytes is passed as well. Callers that leave out the digest accept
        // this index.
        QCOMPARE(checkSearchIndex(path, key, true), IndexState::Ready);
        QCOMPARE(checkSearchIndex(path, key, true, digest), IndexState::Stale);

        // The tools' way: checked and rebuilt before the answer.
        QCOMPARE(ensureSearchIndex(fixture.bookPath(), tools.path()), path);
        QCOMPARE(pagesWithNewWord(path), QStringList{QStringLiteral("0000000013")});

        // The reader's way: accepted at once, checked and rebuilt in the background.
        SearchIndexService service(reader.path());
        QSignalSpy progress(&service, &SearchIndexService::progress);
        QSignalSpy ready(&service, &SearchIndexService::ready);
        service.open(fixture.bookPath());
        QTRY_COMPARE(ready.count(), 1);
        QVERIFY(!progress.isEmpty()); // built, not taken as it was
        QCOMPARE(pagesWithNewWord(service.readyPath()), QStringList{QStringLiteral("0000000013")});
        // The digest passed here is that of the edited book, so Ready means the service recorded
        // the new content and did not just keep a file whose key still matched.
        QCOMPARE(checkSearchIndex(service.readyPath(), key, true, digest), IndexState::Ready);
    }

    // Case is ignored for every letter, on both sides, by the plain statements and by the
    // index alike: "NAÏVE", "naïve" and "Naïve" find the same pages, in every mode and both
    // engines; a text that differs in more than case is not found.
    void caseIsIgnoredForEveryLetter_data()
    {
        // The two enums travel as int and are cast back where the search is built. Two engines and
        // four modes give eight rows.
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("mode");
        for (const SearchEngine e : {SearchEngine::IndexTerms, SearchEngine::FullText})
            for (const SearchMode m :
                 {SearchMode::Root, SearchMode::Prefix, SearchMode::Suffix, SearchMode::Exact})
                QTest::addRow("%s, mode %d", e == SearchEngine::FullText ? "full text" : "terms",
                              int(m))
                    << int(e) << int(m);
    }
    void caseIsIgnoredForEveryLetter()
    {
        QFETCH(int, engine);
        QFETCH(int, mode);
        SearchFixture fixture;
        {
            auto book =
                vd::db::Database::open(fixture.bookPath(), vd::db::Database::Mode::ReadWrite);
            // Page 13 has the word in mixed and small letters, page 14 in capitals, and page 15
            // only the spelling with a plain "i", which must not match. Among the terms, "NAÏVETÉ"
            // merely begins with the word and "unNaïve" merely ends with it, so the four modes
            // have different terms to tell apart.
            book.execute(QString::fromUtf8(
                "INSERT INTO BookTree (Cod, LevelId, Name, Type, LinkCod, LangCod, BookCod, Dsc) "
                "VALUES ('0000000013', 2, 'Naïve', 2, '', 0, '0000000010', 'a naïve reader'),"
                "('0000000014', 2, 'ART', 2, '', 0, '0000000010', 'NAÏVE ART'),"
                "('0000000015', 2, 'Other', 2, '', 0, '0000000010', 'naive without the diaeresis');"
                "INSERT INTO Shakhes (Cod, LevelId, Name, NameBefore, NameAfter, Kind) VALUES "
                "('0000000013', 2, 'Naïve', '', '', 1), ('0000000013', 2, 'naïve', 'a', 'reader', 2),"
                "('0000000014', 2, 'NAÏVE', '', 'ART', 2), ('0000000014', 2, 'NAÏVETÉ', '', '', 2),"
                "('0000000013', 2, 'unNaïve', '', '', 2);"));
        }
        QTemporaryDir cache;
        const QString index = ensureSearchIndex(fixture.bookPath(), cache.path());
        QVERIFY(!index.isEmpty());
        const vd::db::Database plain = openSearchConnection(fixture.bookPath(), QString());
        const vd::db::Database indexed = openSearchConnection(fixture.bookPath(), index);
        // Reduces a search to the set of pages it finds. Several terms of one page can match, so
        // page 13 may come up more than once, and the two plans need not return rows in the same
        // order. Sorting and removing duplicates makes the lists comparable.
        auto pages = [&](const QString &text, bool useIndex) {
            const SearchOptions o{text, SearchMode(mode), {true, true, true}, 99};
            QStringList codes;
            for (const ResultRow &r : runPlan(useIndex ? indexed : plain,
                                              buildSearch(SearchEngine(engine), o, {}, useIndex)))
                codes << r.Cod;
            codes.sort();
            codes.removeDuplicates();
            return codes;
        };
        // The small-letter search through the plain statement is the reference for the six
        // comparisons below, three spellings with and without the index. It must not be empty, or
        // six empty lists would pass as equal.
        const QStringList found = pages(QStringLiteral("naïve"), false);
        QVERIFY(!found.isEmpty());
        QVERIFY(!found.contains(QStringLiteral("0000000015")));
        for (const QString &text :
             {QStringLiteral("NAÏVE"), QStringLiteral("Naïve"), QStringLiteral("naïve")})
            for (const bool useIndex : {false, true})
                QVERIFY2(pages(text, useIndex) == found,
                         qPrintable(text + (useIndex ? " indexed: " : " plain: ") +
                                    pages(text, useIndex).join(',') + " / " + found.join(',')));
    }

    // Part files of builds that were killed go at the next build; one that a running build
    // is writing stays.
    void killedBuildsLeaveNoParts()
    {
        SearchFixture fixture;
        QTemporaryDir cache;
        const QString path = indexPathFor(cache.path(), fixture.bookPath());
        // A process that has already ended supplies the id of a build that no longer runs.
        // QProcess reports 0 once its process is gone, and the number 999999 is then used in the
        // file name instead.
        QProcess gone;
        gone.start(QStringLiteral("/bin/true"));
        QVERIFY(gone.waitForFinished());
        const QString dead = QStringLiteral("%1.%2-0000abcd.part")
                                 .arg(path)
                                 .arg(gone.processId() ? gone.processId() : 999999);
        // This part belongs to a different index in the same directory. It has to go too, so the
        // clean-up covers the whole cache and not just the parts of the index being built.
        const QString deadToo = cache.filePath(QStringLiteral("other.index.999999-00001234.part"));
        // Carries the id of the test process itself, which is certainly alive, so this part counts
        // as one being written. Removing it would pull the file away from under a running build.
        const QString running =
            QStringLiteral("%1.%2-00005678.part").arg(path).arg(QCoreApplication::applicationPid());
        // The temporary QFile creates an empty file and closes it at the end of the statement. The
        // name alone therefore decides what happens to a part, as none of the three has any
        // content.
        for (const QString &part : {dead, deadToo, running})
            QVERIFY(QFile(part).open(QIODevice::WriteOnly));
        QVERIFY(buildSearchIndex(fixture.bookPath(), path));
        QVERIFY(!QFile::exists(dead));
        QVERIFY(!QFile::exists(deadToo));
        QVERIFY(QFile::exists(running));
    }

    void damagedIndexIsRebuilt()
    {
        SearchFixture fixture;
        QTemporaryDir cache;
        const QString path = ensureSearchIndex(fixture.bookPath(), cache.path());
        const QString key = bookKeyOf(fixture.bookPath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        // Overwrites a quarter of the file from its middle: with 80000 bytes, those from 40000 to
        // 59999. The length and the first half stay as they were, so the damage shows only to a
        // check that looks further into the file.
        QVERIFY(file.seek(size / 2));
        file.write(QByteArray(int(size / 4), char(0x5A)));
        file.close();
        // The key passed is the right one, so the answer must be Damaged and not Stale. The file
        // does belong to this book.
        QCOMPARE(checkSearchIndex(path, key, true), IndexState::Damaged);

        QFile::remove(path);
        QVERIFY(QFile(path).open(QIODevice::WriteOnly)); // an empty file is no index either
        QCOMPARE(checkSearchIndex(path, key), IndexState::Damaged);
        // Neither a missing index nor an unusable file in its place needs clearing away by the
        // caller: the build replaces what lies at the path.
        QCOMPARE(ensureSearchIndex(fixture.bookPath(), cache.path()), path);
        QCOMPARE(checkSearchIndex(path, key, true), IndexState::Ready);
    }

    void cancelledBuildLeavesNothing()
    {
        SearchFixture fixture;
        QTemporaryDir cache;
        const QString path = indexPathFor(cache.path(), fixture.bookPath());
        // A callback that returns false stops the build at its first report, and the build then
        // returns false.
        QVERIFY(!buildSearchIndex(fixture.bookPath(), path, [](qint64, qint64) { return false; }));
        QVERIFY(!QFile::exists(path));
        // The whole directory is listed, not just the final path, so a part file left behind would
        // fail the test as well.
        QCOMPARE(QDir(cache.path()).entryList(QDir::Files), QStringList());
    }

    // The flag stops a build in any phase, also while the progress callback says go on
    // (the reader's close sets it while SQLite merges the tables, which reports nothing).
    void flagStopsTheBuild()
    {
        QTemporaryDir library;
        vd::tools::SearchLibraryParams params;
        params.books = 6;
        params.pagesPerBook = 100;
        vd::tools::writeSearchLibrary(library.path(), params);
        const QString book = library.filePath(QStringLiteral("VellaDex.vdb"));
        QTemporaryDir cache;
        const QString path = indexPathFor(cache.path(), book);

        std::atomic_bool cancel{true};
        // The flag is already set when the build begins, and no callback is given. The build must
        // therefore read the flag by itself and not only when it reports progress.
        QVERIFY(!buildSearchIndex(book, path, {}, &cancel));
        QCOMPARE(QDir(cache.path()).entryList(QDir::Files), QStringList());

        cancel = false;
        int reports = 0;
        // The callback sets the flag but returns true, so its return value asks for the build to
        // go on. The flag has to win over it.
        QVERIFY(!buildSearchIndex(
            book, path,
            [&](qint64, qint64) {
                ++reports;
                cancel = true;
                return true;
            },
            &cancel));
        // Exactly one report: at least one, or the flag would never have been set, and no second
        // one, because the build has to notice the flag before it reports again.
        QCOMPARE(reports, 1);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(cache.path()).entryList(QDir::Files), QStringList());

        // Left alone, the same build completes.
        cancel = false;
        // The same flag object is passed again, now cleared. The two stopped builds must leave
        // nothing behind that hinders this one.
        QVERIFY(buildSearchIndex(book, path, {}, &cancel));
        QCOMPARE(checkSearchIndex(path, bookKeyOf(book), true), IndexState::Ready);
    }

    // A publisher's index beside the book serves the reader and the tools as it is, with
    // nothing built, only when it is whole and made from this very book; otherwise it is
    // passed over (and the reader builds its own).
    void shippedIndex_data()
    {
        // Each row holds SQL to run on the book, SQL to run on the index, or neither, and whether
        // the index may still be used. Only the untouched pair expects true.
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("used");
        QTest::newRow("whole") << QString() << QString() << true;
        // One added space is enough. The book stays perfectly valid, but its bytes are no longer
        // those from which the index was made.
        QTest::newRow("another edition of the book")
            << QStringLiteral("UPDATE BookTree SET Name = Name || ' ' WHERE Cod = '0000000003'")
            << QString() << false;
        // In FTS5 the _data table holds the blocks of the full-text index. One zero byte is
        // appended to the block with the highest id, while the Meta table still describes a whole
        // index.
        QTest::newRow("a stored block altered")
            << QString()
            << QStringLiteral("UPDATE PageDsc_0_data SET block = block || x'00'"
                              " WHERE id = (SELECT max(id) FROM PageDsc_0_data)")
            << false;
        // This goes through an ordinary SQL insert, so the file remains a well-formed database.
        // The refusal has to come from comparing the content and not from a broken file structure.
        QTest::newRow("a term added")
            << QString()
            << QStringLiteral("INSERT INTO ShakhesWord (Name, FoldKey) VALUES ('x', 'x')") << false;
        QTest::newRow("not complete")
            << QString() << QStringLiteral("UPDATE Meta SET Value = '0' WHERE Key = 'complete'")
            << false;
        QTest::newRow("without its own digest")
            << QString() << QStringLiteral("DELETE FROM Meta WHERE Key = 'content'") << false;
        // The index itself is whole, but the digest it names is not that of the book beside it.
        QTest::newRow("of another book")
            << QString() << QStringLiteral("UPDATE Meta SET Value = 'xxh3:0' WHERE Key = 'digest'")
            << false;
    }
    void shippedIndex()
    {
        QFETCH(QString, book);
        QFETCH(QString, index);
        QFETCH(bool, used);
        SearchFixture fixture;
        const QString shipped = shippedIndexPathFor(fixture.bookPath());
        QCOMPARE(QFileInfo(shipped).fileName(), QStringLiteral("VellaDex.vdx"));
        // Built from the unchanged book before either statement runs. If the book were edited
        // first, the index would fit the edited book and the row would not show a mismatch.
        buildShippedSearchIndex(fixture.bookPath(), shipped);
        if (!book.isEmpty())
            vd::db::Database::open(fixture.bookPath(), vd::db::Database::Mode::ReadWrite)
                .execute(book);
        if (!index.isEmpty())
            vd::db::Database::open(shipped, vd::db::Database::Mode::ReadWrite).execute(index);

        // Taken after the edits, so it describes the book as the reader would find it.
        const QByteArray digest = vd::db::sourceDigest(fixture.bookPath());
        // Compared only with Ready, because the rows fail for different reasons and need not all
        // give the same state. What matters is whether the index is used.
        QCOMPARE(checkShippedSearchIndex(shipped, digest) == IndexState::Ready, used);
        // No cache directory is given, so there is no index of the reader's own to fall back on.
        // The answer is the shipped file or an empty path.
        QCOMPARE(readySearchIndex(fixture.bookPath(), QString()), used ? shipped : QString());

        QTemporaryDir cache;
        SearchIndexService service(cache.path());
        QSignalSpy ready(&service, &SearchIndexService::ready);
        service.open(fixture.bookPath());
        // The service becomes ready in both cases, either with the shipped file or after building
        // its own. The path and the content of the cache tell which of the two happened.
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(service.readyPath() == shipped, used);
        // The reader's own index only when the shipped one is passed over.
        QCOMPARE(QDir(cache.path()).entryList(QDir::Files).isEmpty(), used);
        QVERIFY(QFile::exists(shipped)); // never changed or removed

        if (used) {
            const vd::db::Database db = openSearchConnection(fixture.bookPath(), shipped);
            const vd::db::Database plainDb = openSearchConnection(fixture.bookPath(), QString());
            const SearchOptions options{
                QStringLiteral("سفر"), SearchMode::Root, {true, true, true}, 99};
            // runPlan falls back to the plain statement when the index fails, and the rows would
            // then be equal anyway. The flag proves that they really came through the shipped
            // index.
            bool failed = false;
            ResultRows indexed = runPlan(db, SearchWithoutShakhes(options, {}, true), &failed);
            ResultRows plain = runPlan(plainDb, SearchWithoutShakhes(options, {}));
            QVERIFY(!failed);
            std::sort(indexed.begin(), indexed.end());
            std::sort(plain.begin(), plain.end());
            QVERIFY(!plain.empty());
            QCOMPARE(indexed, plain);
        }
    }

    // The index only narrows the pages to test: an index that names pages which do not
    // hold the word (one that does not fit the book) adds no row.
    void indexNeverAddsARow()
    {
        SearchFixture fixture;
        QTemporaryDir cache;
        const QString path = ensureSearchIndex(fixture.bookPath(), cache.path());
        QVERIFY(!path.isEmpty());
        {
            // Every page's title "holds" the word, says the index.
            const vd::db::Database index =
                vd::db::Database::open(path, vd::db::Database::Mode::ReadWrite);
            const vd::db::Database book = openSearchConnection(fixture.bookPath(), QString());
            vd::db::Statement rows = book.prepare(QStringLiteral("SELECT rowid FROM BookTree"));
            // An entry belongs in the PageName table numbered by the remainder of its rowid. If
            // kPageShards were 4, page 7 would go to PageName_3. An entry in another table might
            // not be looked at for that page, and the test would then prove nothing.
            while (rows.next())
                index.execute(
                    QStringLiteral("INSERT INTO PageName_%1 (rowid, t) VALUES (%2, ' سفر ')")
                        .arg(rows.integer(0) % kPageShards)
                        .arg(rows.integer(0)));
        }
        const vd::db::Database db = openSearchConnection(fixture.bookPath(), path);
        const vd::db::Database plainDb = openSearchConnection(fixture.bookPath(), QString());
        // Only titles are searched, since the false entries were planted in the title tables
        // alone.
        const SearchOptions options{
            QStringLiteral("سفر"), SearchMode::Exact, {true, false, false}, 99};
        const SearchPlan plan = SearchWithoutShakhes(options, {}, true);
        // Makes sure that the plan does consult the index. A plain plan would never meet the false
        // entries and would pass without testing anything.
        QVERIFY(plan.indexed);
        ResultRows indexed = runPlan(db, plan);
        ResultRows plain = runPlan(plainDb, SearchWithoutShakhes(options, {}));
        std::sort(indexed.begin(), indexed.end());
        std::sort(plain.begin(), plain.end());
        QVERIFY(!plain.empty());
        QCOMPARE(indexed, plain);
    }

    void failingIndexFallsBackToPlain()
    {
        SearchFixture fixture;
        QTemporaryDir cache;
        // A database without the index's tables stands for an index gone bad.
        const QString broken = cache.path() + QStringLiteral("/broken.index");
        vd::db::Database::open(broken, vd::db::Database::Mode::Create)
            .execute(QStringLiteral("CREATE TABLE Meta (Key, Value)"));
        // Opening succeeds, since the file is a valid database. The failure appears only when the
        // statement asks for a table that is not there, and that is the case runPlan has to
        // handle.
        const vd::db::Database db = openSearchConnection(fixture.bookPath(), broken);
        const vd::db::Database plainDb = openSearchConnection(fixture.bookPath(), QString());
        const SearchPlan plan = SearchWithShakhes(travel(), {}, true);
        bool indexFailed = false;
        // The rows are compared without sorting: after the failure, both sides run the same plain
        // statement on the same book.
        QCOMPARE(runPlan(db, plan, &indexFailed),
                 runPlan(plainDb, SearchWithShakhes(travel(), {})));
        QVERIFY(indexFailed);

        SearchRunner runner;
        runner.setBookPath(fixture.bookPath());
        runner.setIndexPath(broken);
        QSignalSpy finished(&runner, &SearchRunner::finished);
        QSignalSpy indexSpy(&runner, &SearchRunner::indexFailed);
        SearchIndexService service(cache.path());
        QSignalSpy ready(&service, &SearchIndexService::ready);
        service.open(fixture.bookPath());
        QTRY_COMPARE(ready.count(), 1);
        // Ties the two together. The runner receives the index that is ready now, a failure
        // reported by the runner makes the service build again, and the runner then receives the
        // new one.
        keepSearchIndex(service, runner);
        QCOMPARE(runner.indexPath(), service.readyPath());
        // Put back after the line above, which had replaced it with the good index. Otherwise the
        // search would succeed and report no failure.
        runner.setIndexPath(broken);
        runner.start(plan);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(indexSpy.count(), 1);
        // The user still gets the one matching row. A failing index costs time but no results.
        QCOMPARE(finished.at(0).at(1).value<ResultRows>().size(), size_t(1));
        // The failure started a new build, which the runner then uses.
        QTRY_COMPARE(ready.count(), 2);
        QCOMPARE(runner.indexPath(), service.readyPath());
    }

    void serviceBuildsInTheBackground()
    {
        SearchFixture fixture;
        QTemporaryDir cache;
        SearchIndexService service(cache.path());
        QSignalSpy progress(&service, &SearchIndexService::progress);
        QSignalSpy ready(&service, &SearchIndexService::ready);
        service.open(fixture.bookPath());
        // open returns before there is an index. Until ready arrives, the path is empty, and an
        // empty path means searching without an index.
        QVERIFY(service.readyPath().isEmpty());
        QTRY_COMPARE(ready.count(), 1);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toInt(), 100);
        QCOMPARE(service.readyPath(), indexPathFor(cache.path(), fixture.bookPath()));

        // Opened again with a good index: ready without a build.
        SearchIndexService again(cache.path());
        QSignalSpy againProgress(&again, &SearchIndexService::progress);
        QSignalSpy againReady(&again, &SearchIndexService::ready);
        again.open(fixture.bookPath());
        QTRY_COMPARE(againReady.count(), 1);
        // Progress is reported only for a build, so no report at all shows that the existing file
        // was accepted.
        QCOMPARE(againProgress.count(), 0);

        // A rebuild on request reports progress again.
        again.rebuild();
        QTRY_COMPARE(againReady.count(), 2);
        QVERIFY(againProgress.count() > 0);
    }

    void secondSearchReplacesTheFirst()
    {
        SearchFixture fixture;
        SearchRunner runner;
        runner.setBookPath(fixture.bookPath());
        QSignalSpy finished(&runner, &SearchRunner::finished);
        const quint64 first = runner.start(SearchWithShakhes(travel(), {}));
        SearchOptions book{QStringLiteral("book"), SearchMode::Root, {true, true, true}, 1};
        // Started at once, without returning to the event loop, so the first search has had no
        // chance to deliver its result. Each start gives its own number, by which a receiver can
        // tell whose rows have arrived.
        const quint64 second = runner.start(SearchWithShakhes(book, {}));
        QVERIFY(second != first);
        QTRY_VERIFY(!runner.isRunning());
        // The replaced search ends in silence. If it reported as well, its rows could overwrite
        // those of the newer one.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<quint64>(), second);
        const ResultRows rows = finished.at(0).at(1).value<ResultRows>();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows.front().Cod, QStringLiteral("0000000004"));
    }

    void longSearchIsStopped()
    {
        SearchFixture fixture;
        SearchRunner runner;
        runner.setBookPath(fixture.bookPath());
        QSignalSpy finished(&runner, &SearchRunner::finished);
        QSignalSpy failed(&runner, &SearchRunner::failed);
        // A statement that would run for a very long time.
        SearchPlan endless;
        // The recursion has no end, and count(*) needs all of its rows before it can give one. The
        // search can thus not be stopped between two result rows; the running statement itself has
        // to be interrupted. The seven columns match the shape of a result row.
        endless.plain.sql =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
                           " SELECT '', 0, '', '', '', count(*), '' FROM n");
        endless.statement = endless.plain;
        runner.start(endless);
        runner.cancel();
        // A minute instead of the usual five seconds of QTRY_VERIFY, so that a slow machine does
        // not fail the test. The statement would never end by itself, so coming to rest proves the
        // stop.
        QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), 60000);
        // Cancelling is neither a result nor an error, so no signal is sent that would open a
        // window or a failure box.
        QCOMPARE(finished.count(), 0);
        QCOMPARE(failed.count(), 0);
    }

    void failureReportsTheStatement()
    {
        SearchFixture fixture;
        SearchRunner runner;
        runner.setBookPath(fixture.bookPath());
        QSignalSpy failed(&runner, &SearchRunner::failed);
        SearchPlan bad;
        bad.plain.sql = QStringLiteral("SELECT * FROM NoSuchTable");
        bad.statement = bad.plain;
        runner.start(bad);
        QTRY_COMPARE(failed.count(), 1);
        // The signal carries the statement as its second argument and SQLite's message, which
        // names the missing table, as its third.
        QCOMPARE(failed.at(0).at(1).toString(), bad.plain.sql);
        QVERIFY(failed.at(0).at(2).toString().contains(QLatin1String("NoSuchTable")));
    }

    void startingASearch()
    {
        SearchFixture fixture;
        SearchRunner runner;
        runner.setBookPath(fixture.bookPath());
        // The callbacks write their names into one list, so the test checks their order as well as
        // whether they were called.
        QStringList events;
        ResultRows shown;
        SearchSession session(
            runner, {[&] { events << QStringLiteral("loading"); },
                     [&] { events << QStringLiteral("closed"); },
                     [&](const ResultRows &rows) {
                         events << QStringLiteral("results");
                         shown = rows;
                     },
                     [&](const QString &, const QString &) { events << QStringLiteral("failure"); },
                     [&] { events << QStringLiteral("button"); }});
        // A text of blanks counts as empty. The call returns false and no callback runs, so
        // windows that are already open stay as they are.
        QVERIFY(!session.imgSearchClick({QStringLiteral("  "), SearchMode::Root, {}, 1},
                                        SearchEngine::IndexTerms, {}));
        QVERIFY(events.isEmpty());

        QVERIFY(session.imgSearchClick(travel(), SearchEngine::IndexTerms, {}));
        QVERIFY(session.isSearching());
        QTRY_VERIFY(!session.isSearching());
        // The button is released before the results are shown, and in the failing case below
        // before the failure box.
        QCOMPARE(events, QStringList({QStringLiteral("loading"), QStringLiteral("closed"),
                                      QStringLiteral("button"), QStringLiteral("results")}));
        QCOMPARE(shown.size(), size_t(1));

        // The full-text search with nothing ticked in the domain shows no window.
        events.clear();
        // With the domain switched on and no ranges given, no page can match. This differs from a
        // default scope, which restricts nothing.
        SearchScope nothing;
        nothing.domainOn = true;
        QVERIFY(session.imgSearchClick(travel(), SearchEngine::FullText, nothing));
        QTRY_VERIFY(!session.isSearching());
        QCOMPARE(events, QStringList({QStringLiteral("loading"), QStringLiteral("closed"),
                                      QStringLiteral("button")}));
        // The index-term search shows the window with no rows.
        events.clear();
        QVERIFY(session.imgSearchClick(travel(), SearchEngine::IndexTerms, nothing));
        QTRY_VERIFY(!session.isSearching());
        QCOMPARE(events.last(), QStringLiteral("results"));
        // shown still held the one row of the first search, so being empty now means that the
        // callback was really handed an empty result.
        QVERIFY(shown.empty());

        // A failing statement: the failure box, no results window.
        events.clear();
        // The runner is idle here, so its book can be exchanged. The next search takes the new
        // path, which leads to no file.
        runner.setBookPath(fixture.dir.path() + QStringLiteral("/missing.vdb"));
        QVERIFY(session.imgSearchClick(travel(), SearchEngine::IndexTerms, {}));
        QTRY_VERIFY(!session.isSearching());
        QCOMPARE(events, QStringList({QStringLiteral("loading"), QStringLiteral("closed"),
                                      QStringLiteral("button"), QStringLiteral("failure")}));
    }

    void indexedPlanWithoutAnIndexRunsPlain()
    {
        SearchFixture fixture;
        SearchRunner runner;
        runner.setBookPath(fixture.bookPath());
        QSignalSpy finished(&runner, &SearchRunner::finished);
        QSignalSpy indexSpy(&runner, &SearchRunner::indexFailed);
        // The plan was made for an index, but the runner was never given one. It has to use the
        // plain statement that the plan also carries.
        runner.start(SearchWithShakhes(travel(), {}, true));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(1).value<ResultRows>().size(), size_t(1));
        // Having no index is not a failure of the index. Reporting one would start a needless
        // rebuild wherever keepSearchIndex links the runner to a service.
        QCOMPARE(indexSpy.count(), 0);
    }

    void fullTextWithNothingTickedReportsNoRows()
    {
        SearchFixture fixture;
        SearchRunner runner;
        runner.setBookPath(fixture.bookPath());
        QSignalSpy finished(&runner, &SearchRunner::finished);
        SearchScope scope;
        scope.domainOn = true;
        // The runner reports an empty result like any other. Leaving out the window for a
        // full-text search is decided by SearchSession, not here.
        runner.start(SearchWithoutShakhes(travel(), scope));
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(finished.at(0).at(1).value<ResultRows>().empty());
    }
};

// Creates a QCoreApplication without a GUI. The tests need its event loop to receive the signals
// of the service and the runner. The moc file is included below because a class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SearchIndexTest)
#include "tst_search_index.moc"
