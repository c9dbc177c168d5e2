// The command-line search as a publisher runs it: the real vd_search program on the
// fixture library, its output lines and its exit status.

#include "SearchFixture.h"
#include "reader/search/SearchIndex.h"

#include <QProcess>
#include <QtTest>

using vd::reader::search::readySearchIndex;

// Starts the built vd_search program as a child process for each search and judges it by exit
// status, output rows and error text. The searches go through run(), which gives the child a cache
// folder: the shared one, or a private one where a case depends on whether an index exists.
// Expected rows are mostly taken from a second run of the same query by another route, so index
// and plain answers are checked against each other. Some cases alter an index or a library through
// vd::db between runs, to show which route answered and how the program recovers.
class VdSearchTest : public QObject
{
    Q_OBJECT

    SearchFixture m_fixture{1}; // the book's setting picks the full-text engine
    // Lives as long as the test object, so an index built here by one slot can still be present
    // for later slots and data rows. A case that needs an empty cache, or damages its index, must
    // pass its own folder to run().
    QTemporaryDir m_cache;

    struct Run
    {
        // Stays outside the statuses the cases expect (0, 1 and 2), so a crashed child fails each
        // status comparison instead of passing as a refusal.
        int status = -1;
        // Output order is kept, but empty lines are dropped, so a stray blank line on standard
        // output goes unnoticed.
        QStringList lines;
        QString errors;
    };

    // An empty cache or temp means "not given": the first falls back to m_cache, the second leaves
    // the inherited TMPDIR alone. Arguments reach the program as a list without a shell, so blanks
    // and Persian text need no quoting.
    Run run(const QStringList &arguments, const QString &cache = {}, const QString &temp = {})
    {
        QProcess process;
        // The child's environment is a copy of the caller's with only these variables replaced;
        // starting from an empty one would also lose settings such as library search paths.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.isEmpty() ? m_cache.path() : cache);
        if (!temp.isEmpty())
            env.insert(QStringLiteral("TMPDIR"), temp);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_search"), arguments);
        // QVERIFY leaves its function with a bare return, which does not compile in a function
        // returning Run; the lambda gives it a void function to leave. A timeout after two minutes
        // is therefore recorded as a failure, but run() itself carries on.
        [&] { QVERIFY(process.waitForFinished(120000)); }();
        Run r;
        // exitCode() has meaning only after a normal exit, hence the separate value for a crash.
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.lines = QString::fromUtf8(process.readAllStandardOutput())
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.errors = QString::fromUtf8(process.readAllStandardError());
        return r;
    }

private Q_SLOTS:
    void indexTermsRows()
    {
        const Run r =
            run({m_fixture.dir.path(), QStringLiteral("سفر"), QStringLiteral("--engine"),
                 QStringLiteral("index"), QStringLiteral("--kinds"), QStringLiteral("1,2,3")});
        QCOMPARE(r.status, 0);
        // Comparing whole lists pins the number of rows as well as the seven tab-separated fields:
        // a second hit would fail here.
        QCOMPARE(r.lines, QStringList{QStringLiteral(
                              "0000000007\t2\tکتاب اول\tسفر\t... سفر ...\t2\tعنوان")});
    }

    // A missing index is not waited for: the plain statements answer and nothing is
    // built. --build-index builds it, and the searches after it use it (an index that
    // then fails a search says so, which only an index in use can).
    void missingIndexIsNotWaitedFor()
    {
        QTemporaryDir cache;
        // The folder need not exist yet. Listing a folder that is not there gives an empty list,
        // so the check after the first run accepts both "never made" and "made but empty".
        const QDir folder(cache.path() + QStringLiteral("/VellaDex/search"));
        const QStringList arguments{m_fixture.dir.path(),      QStringLiteral("سفر"),
                                    QStringLiteral("--kinds"), QStringLiteral("1,2,3"),
                                    QStringLiteral("--lang"),  QStringLiteral("99")};
        const Run first = run(arguments, cache.path());
        QCOMPARE(first.status, 0);
        // Later runs are compared with these rows, and without this check two empty outputs would
        // count as agreement.
        QVERIFY(!first.lines.isEmpty());
        QVERIFY2(!first.errors.contains(QLatin1String("building")), qPrintable(first.errors));
        QCOMPARE(folder.entryList(QDir::Files), QStringList());

        const Run built =
            run(arguments + QStringList{QStringLiteral("--build-index")}, cache.path());
        QCOMPARE(built.status, 0);
        QVERIFY(built.errors.contains(QLatin1String("building the search index")));
        // Compared without sorting, so for this query the index must give the same order as the
        // plain statements, not just the same rows.
        QCOMPARE(built.lines, first.lines);
        const QStringList files = folder.entryList(QDir::Files);
        // Exactly one file makes files.first() below certain to be the index, and shows that the
        // build left no side files next to it.
        QCOMPARE(files.size(), 1);

        const Run indexed = run(arguments, cache.path());
        QCOMPARE(indexed.status, 0);
        QVERIFY(!indexed.errors.contains(QLatin1String("building")));
        QCOMPARE(indexed.lines, first.lines);
        vd::db::Database::open(folder.filePath(files.first()), vd::db::Database::Mode::ReadWrite)
            .execute(QStringLiteral("DROP TABLE PageName_0_data"));
        // The damaged index costs a message on standard error, not the search: status and rows
        // stay those of the first run.
        const Run failing = run(arguments, cache.path());
        QCOMPARE(failing.status, 0);
        QVERIFY2(failing.errors.contains(QLatin1String("search index failed")),
                 qPrintable(failing.errors));
        QCOMPARE(failing.lines, first.lines);
    }

    void defaultEngineAndLanguageFromTheLibrary()
    {
        // Full text (SrchNoShakhes 1), language 1 (stored), titles only: page 7's title.
        const Run r =
            run({m_fixture.dir.path(), QStringLiteral("سفر"), QStringLiteral("--mode=exact")});
        // The command line names no engine, kinds or language, so the row below depends on the
        // defaults. It also covers the --mode=exact spelling; other cases pass an option's value
        // as a separate argument.
        QCOMPARE(r.status, 0);
        QCOMPARE(r.lines,
                 QStringList{QStringLiteral("0000000007\t2\tکتاب اول\tسفر\t......\t1\tعنوان")});
    }

    // Each row's options go unchanged to both runs of plainAndIndexedAgree(), so they must be
    // valid with --build-index and with --plain, and must find something in the fixture.
    void plainAndIndexedAgree_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("texts, all languages")
            << QStringList{QStringLiteral("--kinds"), QStringLiteral("2"), QStringLiteral("--lang"),
                           QStringLiteral("99")};
        QTest::newRow("prefix, language 2") << QStringList{
            QStringLiteral("--kinds"), QStringLiteral("1,2"),    QStringLiteral("--lang"),
            QStringLiteral("2"),       QStringLiteral("--mode"), QStringLiteral("prefix")};
        QTest::newRow("index terms")
            << QStringList{QStringLiteral("--engine"), QStringLiteral("index"),
                           QStringLiteral("--kinds"), QStringLiteral("1,2,3")};
    }

    void plainAndIndexedAgree()
    {
        QFETCH(QStringList, options);
        const QStringList base{m_fixture.dir.path(), QStringLiteral("سفر")};
        // Uses the shared cache, so the index may already be there from an earlier data row.
        Run indexed = run(base + options + QStringList{QStringLiteral("--build-index")});
        Run plain = run(base + options + QStringList{QStringLiteral("--plain")});
        QCOMPARE(indexed.status, 0);
        QCOMPARE(plain.status, 0);
        QVERIFY(!plain.lines.isEmpty());
        // The two routes may list these rows in different orders, so both sides are sorted first.
        // Duplicates still count: a row given twice by one side and once by the other fails.
        indexed.lines.sort();
        plain.lines.sort();
        QCOMPARE(indexed.lines, plain.lines);
    }

    void failures_data()
    {
        // Status 2 stands for a command line that is refused, 1 for a library that cannot be
        // found. The rows expecting 2 name a library that exists, leaving the arguments as the
        // only cause.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("no text") << QStringList{m_fixture.dir.path()} << 2;
        QTest::newRow("blank text") << QStringList{m_fixture.dir.path(), QStringLiteral("  ")} << 2;
        QTest::newRow("unknown option")
            << QStringList{m_fixture.dir.path(), QStringLiteral("x"), QStringLiteral("--fast")}
            << 2;
        QTest::newRow("bad mode") << QStringList{m_fixture.dir.path(), QStringLiteral("x"),
                                                 QStringLiteral("--mode"), QStringLiteral("fuzzy")}
                                  << 2;
        // Kind 1 is accepted in other cases, so this row shows that one bad entry refuses the
        // whole list instead of being skipped.
        QTest::newRow("bad kinds") << QStringList{m_fixture.dir.path(), QStringLiteral("x"),
                                                  QStringLiteral("--kinds"), QStringLiteral("1,4")}
                                   << 2;
        // Each of the two options is accepted alone in other cases; only the pair is refused.
        QTest::newRow("plain and build")
            << QStringList{m_fixture.dir.path(), QStringLiteral("x"), QStringLiteral("--plain"),
                           QStringLiteral("--build-index")}
            << 2;
        // The option must stay last in the list, or the next argument would be taken as its value.
        QTest::newRow("missing value")
            << QStringList{m_fixture.dir.path(), QStringLiteral("x"), QStringLiteral("--lang")}
            << 2;
        QTest::newRow("no library")
            << QStringList{m_fixture.dir.path() + QStringLiteral("/none"), QStringLiteral("x")}
            << 1;
    }

    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        const Run r = run(arguments);
        QCOMPARE(r.status, status);
        // A refused run must keep standard output empty, so that a caller reading rows never takes
        // a message for a result; the reason goes to standard error.
        QVERIFY(r.lines.isEmpty());
        QVERIFY(!r.errors.isEmpty());
    }

    void missingLibraryIsNamed()
    {
        const QString missing = m_fixture.dir.path() + QStringLiteral("/none");
        const Run r = run({missing, QStringLiteral("x")});
        QCOMPARE(r.status, 1);
        // The path must appear in the message exactly as it was given.
        QVERIFY2(r.errors.contains(QStringLiteral("no library")) && r.errors.contains(missing),
                 qPrintable(r.errors));
    }

    // A cache folder that cannot hold the index (a file, or a folder below a file, which
    // holds for root too): the index goes to a folder of this run, removed at its end,
    // and stderr says once that the next start builds it again. The rows are the plain
    // statements' rows; --plain runs as well. Nothing can be written at all (the
    // temporary folder is no folder either): the plain statements answer.
    void unusableCacheSearchesPlain_data()
    {
        // A suffix for the path of a plain file: empty gives <folder>/file as the cache, "/below"
        // gives <folder>/file/below, which cannot be created because its parent is no folder.
        QTest::addColumn<QString>("cacheBelowFile");
        QTest::addColumn<bool>("tempUsable");
        QTest::newRow("cache is a file") << QString() << true;
        QTest::newRow("cache below a file") << QStringLiteral("/below") << true;
        QTest::newRow("nothing writable") << QString() << false;
    }
    void unusableCacheSearchesPlain()
    {
        QFETCH(QString, cacheBelowFile);
        QFETCH(bool, tempUsable);
        QTemporaryDir other;
        const QString notAFolder = other.filePath(QStringLiteral("file"));
        QFile file(notAFolder);
        // Opening for writing creates the file. It has to exist before the runs, or the program
        // could make a folder at that path and the cache would be usable after all.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QStringList arguments{m_fixture.dir.path(),      QStringLiteral("سفر"),
                                    QStringLiteral("--kinds"), QStringLiteral("1,2,3"),
                                    QStringLiteral("--lang"),  QStringLiteral("99")};
        const QString cache = notAFolder + cacheBelowFile;
        // With tempUsable false, TMPDIR names the same plain file as the cache path, which closes
        // both places to the program.
        const QString temp = tempUsable ? other.filePath(QStringLiteral("tmp")) : notAFolder;
        QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("tmp"))));
        for (const QStringList &extra : {QStringList{QStringLiteral("--build-index")},
                                         QStringList{QStringLiteral("--plain")}}) {
            Run cacheless = run(arguments + extra, cache, temp);
            QCOMPARE(cacheless.status, 0);
            // The count must be exactly one, for --plain as well as for --build-index: repeating
            // the warning fails just as leaving it out does.
            QCOMPARE(cacheless.errors.count(QLatin1String("the next start")), 1);
            QVERIFY2(cacheless.errors.contains(QLatin1String("cannot be written")),
                     qPrintable(cacheless.errors));
            // The run's own folder went with the run.
            QCOMPARE(QDir(temp).entryList({QStringLiteral("velladex-run-*")},
                                          QDir::AllEntries | QDir::Hidden),
                     QStringList());
            // With TMPDIR naming a file, the listing above is empty whatever happened, so the
            // folder's path is taken from the program's own message. From "in memory (/dev/shm/x)
            // ..." the first section() keeps what follows the opening parenthesis and the second
            // cuts at the closing one, leaving /dev/shm/x.
            if (!tempUsable && cacheless.errors.contains(QLatin1String("in memory ("))) {
                // Linux's memory file system took the run's folder; it went with the run.
                const QString said = cacheless.errors.section(QStringLiteral("in memory ("), 1)
                                         .section(QLatin1Char(')'), 0, 0);
                QVERIFY(said.startsWith(QStringLiteral("/dev/shm/")));
                QVERIFY(!QFileInfo::exists(said));
            }
            // The reference run uses the shared cache and the normal temporary folder, so only the
            // unusable places differ between the two outputs.
            Run plain = run(arguments + QStringList{QStringLiteral("--plain")});
            QVERIFY(!plain.lines.isEmpty());
            QCOMPARE(cacheless.lines, plain.lines);
        }
    }

    // An index that passes the look at its tables but fails the search: the rows come
    // from the plain statement, and the index is not used again but built anew.
    void failingIndexIsNotTrustedAgain()
    {
        // A private cache, because this case damages the index and expects the program to delete
        // it.
        QTemporaryDir cache;
        const QStringList arguments{m_fixture.dir.path(),      QStringLiteral("سفر"),
                                    QStringLiteral("--kinds"), QStringLiteral("1,2,3"),
                                    QStringLiteral("--lang"),  QStringLiteral("99")};
        const Run first =
            run(arguments + QStringList{QStringLiteral("--build-index")}, cache.path());
        QCOMPARE(first.status, 0);
        const QDir folder(cache.path() + QStringLiteral("/VellaDex/search"));
        const QStringList files = folder.entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString index = folder.filePath(files.first());
        // The page-title table's stored terms go: the table is there, its searches fail.
        vd::db::Database::open(index, vd::db::Database::Mode::ReadWrite)
            .execute(QStringLiteral("DROP TABLE PageName_0_data"));

        const Run failing = run(arguments, cache.path());
        QCOMPARE(failing.status, 0);
        QVERIFY2(failing.errors.contains(QLatin1String("search index failed")),
                 qPrintable(failing.errors));
        QCOMPARE(failing.lines, first.lines);
        // The failing run itself must have removed the file; otherwise each later search would
        // meet the same broken index.
        QVERIFY(!QFile::exists(index));

        // With the index gone and no --build-index, this run has nothing to fail on and answers
        // from the plain statements.
        const Run again = run(arguments, cache.path());
        QCOMPARE(again.status, 0);
        QVERIFY(!again.errors.contains(QLatin1String("failed")));
        QCOMPARE(again.lines, first.lines);
        const Run rebuilt =
            run(arguments + QStringList{QStringLiteral("--build-index")}, cache.path());
        QCOMPARE(rebuilt.status, 0);
        // The message proves a new build, since a usable index left in the cache would have been
        // taken without one.
        QVERIFY(rebuilt.errors.contains(QLatin1String("building the search index")));
        QCOMPARE(rebuilt.lines, first.lines);
    }

    // A publisher's library made with --search-index carries its index: vd_search uses it
    // (an altered copy fails no search but is passed over) and builds nothing.
    void shippedIndexServes()
    {
        QTemporaryDir out;
        const QString library = out.filePath(QStringLiteral("lib"));
        QProcess make;
        make.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_makelibrary"),
                   {QStringLiteral("--search-index"), QStringLiteral(VD_SOURCE_DIR "/samples/demo"),
                    library, QStringLiteral(VD_BINARY_DIR)});
        QVERIFY(make.waitForFinished(120000));
        // The tool's error text serves as the failure message, so a broken library build explains
        // itself in the test log.
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
        const QString index = library + QStringLiteral("/VellaDex.vdx");
        QVERIFY(QFile::exists(index));
        const QString book = library + QStringLiteral("/VellaDex.vdb");
        // Asked directly in this process, the lookup must choose the index lying beside the book;
        // the searches below then run with an empty cache, where no other index can be found.
        QCOMPARE(readySearchIndex(book, QString()), index);

        QTemporaryDir cache;
        // The engine is named here instead of being left to the demo library's own setting.
        const QStringList arguments{library,
                                    QStringLiteral("خانگی"),
                                    QStringLiteral("--engine"),
                                    QStringLiteral("text"),
                                    QStringLiteral("--kinds"),
                                    QStringLiteral("1,2,3"),
                                    QStringLiteral("--lang"),
                                    QStringLiteral("99")};
        const Run shipped = run(arguments, cache.path());
        QCOMPARE(shipped.status, 0);
        const Run plain = run(arguments + QStringList{QStringLiteral("--plain")}, cache.path());
        QVERIFY(!plain.lines.isEmpty());
        QCOMPARE(shipped.lines, plain.lines);
        // Either outcome shows that nothing was built: the cache folder was never made, or it
        // holds no file.
        QVERIFY(!QDir(cache.path() + QStringLiteral("/VellaDex/search")).exists() ||
                QDir(cache.path() + QStringLiteral("/VellaDex/search"))
                    .entryList(QDir::Files)
                    .isEmpty());

        // An index whose stored terms went is passed over, never trusted: the search does
        // not even fail through it.
        vd::db::Database::open(index, vd::db::Database::Mode::ReadWrite)
            .execute(QStringLiteral("DROP TABLE PageName_0_data"));
        // The same call that returned the shipped index now returns an empty path, so the damage
        // is noticed before any search is tried.
        QCOMPARE(readySearchIndex(book, QString()), QString());
        const Run altered = run(arguments, cache.path());
        QCOMPARE(altered.status, 0);
        QVERIFY2(!altered.errors.contains(QLatin1String("failed")), qPrintable(altered.errors));
        QCOMPARE(altered.lines, plain.lines);
        // Unlike a broken index in the cache, which failingIndexIsNotTrustedAgain() expects to be
        // deleted, the library's own file stays where it is.
        QVERIFY(QFile::exists(index));
    }

    void wrongPasswordIsRefused()
    {
        // A fixture of its own, because the update below changes the user database and m_fixture
        // is shared by the other slots.
        SearchFixture other;
        vd::db::Database::open(other.userPath(), vd::db::Database::Mode::ReadWrite)
            .execute(QStringLiteral("UPDATE Setting SET SerialCod = 'VDnotitVD'"));
        const Run r = run({other.dir.path(), QStringLiteral("سفر")});
        // A missing library gives status 1 too, so the word in the error text is what tells this
        // refusal apart.
        QCOMPARE(r.status, 1);
        QVERIFY(r.errors.contains(QLatin1String("password")));
    }
};

// Supplies a main() with a QCoreApplication, so the tests need no display. The .moc include after
// it is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(VdSearchTest)
#include "tst_vd_search.moc"
