// Searching every library at once: vd_search --all over three generated libraries on a
// medium gives exactly the union of vd_search on each, grouped by library; the workers
// report a library that cannot be searched without holding the others back, and a search
// replaced by another never reports.
#include "SearchLibrary.h"
#include "ShelfFixture.h"
#include "VdTestCore.h"
#include "reader/shelf/CrossSearch.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace vd::reader::shelf;

namespace {

// The preprocessor joins the build directory to the rest of the path, so the test runs the
// vd_search of its own build, which has to exist before the test starts.
QString program()
{
    return QStringLiteral(VD_BINARY_DIR "/bin/vd_search");
}

// Lines of a run that must succeed.
QStringList run(const QStringList &arguments)
{
    QProcess search;
    search.start(program(), arguments);
    // The order matters: waitForFinished also returns false when the program could not be started,
    // and an exit code means something only after a normal exit.
    if (!search.waitForFinished(300000) || search.exitStatus() != QProcess::NormalExit ||
        search.exitCode() != 0) {
        qWarning() << arguments << search.readAllStandardError();
        // A failed run must not look like a search without hits, which is an empty list. This line
        // has no tabs, so the count of seven columns fails on it, as does the comparison with the
        // expected rows.
        return {QStringLiteral("<failed>")};
    }
    // Skipping empty parts drops the piece after the last line break, so a run without output
    // gives an empty list.
    return QString::fromUtf8(search.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The libraries are generated once, before the first test, and the tests just read them. A slot
// that changed one would alter what the others find.
class TestShelfSearch : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QStringList m_libraries;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Programs started later inherit these variables, so they must be set before the first
        // run. They point --all to the test's own settings and stick instead of those of the
        // machine.
        qputenv("VELLADEX_SETTINGS_DIR", m_dir.filePath(QStringLiteral("settings")).toUtf8());
        qputenv("VELLADEX_MEDIA_ROOTS", m_dir.filePath(QStringLiteral("media/stick")).toUtf8());
        for (int i = 0; i < 3; ++i) {
            const QString folder = m_dir.filePath(QStringLiteral("media/stick/lib%1").arg(i));
            vd::tools::SearchLibraryParams params;
            // Different seeds and sizes make the libraries differ: 2, 3 and 4 books of 25 pages,
            // so 50, 75 and 100 pages. Rows credited to the wrong library would then show.
            params.seed = 31 + quint32(i);
            params.books = 2 + i;
            params.pagesPerBook = 25;
            params.password = QStringLiteral("Lib%1").arg(i);
            vd::tools::writeSearchLibrary(folder, params);
            // A folder without Template is not recognised as a library, and --all would pass it
            // over.
            QDir().mkpath(folder + QStringLiteral("/Template"));
            m_libraries << folder;
        }
    }

    void unionOfEachLibrary_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("options");
        const QStringList words = vd::tools::searchLibrarySampleWords();
        // Guards the at() calls below, which go up to index 2.
        QVERIFY(words.size() >= 3);
        QTest::newRow("root, titles texts subtitles") << words.at(0) << QStringList{};
        QTest::newRow("prefix") << words.at(1) << QStringList{"--mode", "prefix"};
        QTest::newRow("exact, texts only")
            << words.at(2) << QStringList{"--mode", "exact", "--kinds", "2"};
        QTest::newRow("suffix, all languages, without index")
            << words.at(0) << QStringList{"--mode", "suffix", "--lang", "99", "--plain"};
        QTest::newRow("index terms") << words.at(1) << QStringList{"--engine", "index"};
    }
    void unionOfEachLibrary()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, options);
        // Word and options are the same as in the single runs, so any difference in the rows comes
        // from searching the libraries together.
        const QStringList all = run(QStringList{"--all", word} + options);
        QStringList expected;
        int librariesWithRows = 0;
        for (const QString &library : m_libraries) {
            QStringList one = QStringList{library, word} + options;
            // Where a row does not set the engine or the kinds, the single run is told outright
            // what --all uses by default. Otherwise the two sides could be searching for different
            // things.
            if (!options.contains(QStringLiteral("--engine")))
                one << QStringLiteral("--engine") << QStringLiteral("text");
            if (!options.contains(QStringLiteral("--kinds")))
                one << QStringLiteral("--kinds") << QStringLiteral("1,2,3");
            const QStringList lines = run(one);
            librariesWithRows += lines.isEmpty() ? 0 : 1;
            for (const QString &line : lines) {
                // A single library's line has seven columns. The first, fourth and fifth are kept
                // and the library's folder is put in front, which gives the four columns of a line
                // from --all.
                const QStringList c = line.split(QLatin1Char('\t'));
                QCOMPARE(c.size(), 7);
                expected << QStringList{library, c.at(0), c.at(3), c.at(4)}.join(QLatin1Char('\t'));
            }
        }
        // With hits in one library alone, the comparison would say nothing about joining results.
        QVERIFY2(librariesWithRows >= 2, "the word should be found in more than one library");
        // Grouped: each library's rows stand together.
        QStringList order;
        // A library is noted whenever it differs from the one on the line before. For lines from
        // A, A, B, A the last one fails, because A is already in the list but is no longer its
        // last entry.
        for (const QString &line : all) {
            const QString library = line.section(QLatin1Char('\t'), 0, 0);
            if (order.isEmpty() || order.last() != library) {
                QVERIFY2(!order.contains(library), qPrintable(library));
                order << library;
            }
        }
        // Both sides are sorted because the order of the rows is not part of this comparison.
        // Repeated rows still count, since the lists must match in length.
        QStringList sortedAll = all;
        sortedAll.sort();
        expected.sort();
        QCOMPARE(sortedAll, expected);
    }

    void wrongUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Reading m_libraries here works because initTestCase has run before the rows are made.
        QTest::newRow("a library as well") << QStringList{"--all", m_libraries.at(0), "x"};
        QTest::newRow("no text") << QStringList{"--all"};
        QTest::newRow("subject index") << QStringList{"--all", "x", "--subject-index", "begins"};
    }
    void wrongUse()
    {
        QFETCH(QStringList, arguments);
        QProcess search;
        search.start(program(), arguments);
        QVERIFY(search.waitForFinished(60000));
        // Wrong use has an exit code of its own and prints nothing to standard output, so a
        // calling script cannot mistake it for a search without hits.
        QCOMPARE(search.exitCode(), 2);
        QVERIFY(search.readAllStandardOutput().isEmpty());
    }

    // In the shelf's process: every library reports once; a broken one says why and the
    // others still come; a search replaced by another never reports.
    void workers()
    {
        // Lies outside the stick, so the runs with --all never come across it.
        const QString broken = m_dir.filePath(QStringLiteral("broken"));
        vd::test::makeLayout(broken, {QStringLiteral("Data/"), QStringLiteral("Template/")});
        vd::test::writeFile(broken + QStringLiteral("/VellaDex.vdb"), "not a database");
        vd::test::writeFile(broken + QStringLiteral("/VellaDexUser.vdb"), "nor this");
        std::vector<SearchTarget> targets;
        for (const QString &library : m_libraries)
            targets.push_back({library, QFileInfo(library).fileName()});
        // A result names its target by its position in this vector, so the broken library is
        // number 3, after the three good ones.
        targets.push_back({broken, QStringLiteral("broken")});

        CrossSearchOptions options;
        options.text = vd::tools::searchLibrarySampleWords().at(0);
        options.index = CrossSearchOptions::Index::None;
        CrossSearch search;
        QSignalSpy done(&search, &CrossSearch::libraryDone);
        QSignalSpy finished(&search, &CrossSearch::finished);
        CrossSearchOptions other = options;
        other.text = QStringLiteral("zzzznothing");
        search.start(targets, other);
        // Both calls come before the event loop runs again, so any report of the first search
        // would still reach the spies and raise the counts checked below.
        search.start(targets, options); // replaces the first
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.size(), 1);
        // Four targets, four reports. Together with the check below that no target comes twice,
        // this proves that every library reported, the broken one included.
        QCOMPARE(done.size(), int(targets.size()));
        QList<int> seen;
        for (const QList<QVariant> &signal : done) {
            const auto results = signal.at(0).value<LibraryResults>();
            QVERIFY(!seen.contains(results.target));
            seen << results.target;
            const SearchTarget &target = targets.at(size_t(results.target));
            QCOMPARE(results.library, target.library);
            if (target.name == QLatin1String("broken")) {
                QVERIFY(!results.error.isEmpty());
                QVERIFY(results.rows.empty());
            } else {
                // The replaced search looked for another text, so rows of its own slipping in here
                // would differ from those of a direct search with the current options.
                QVERIFY2(results.error.isEmpty(), qPrintable(results.error));
                // The same rows as the library searched alone.
                QVERIFY(results.rows == searchLibrary(target, options).rows);
            }
        }
    }
};

VD_TEST_GUILESS_MAIN(TestShelfSearch)
#include "tst_shelf_search.moc"
