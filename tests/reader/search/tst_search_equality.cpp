// The search index must never change a result: over a generated library, every search
// of a table (both engines, every mode, kind boxes, languages including 99, scopes,
// Persian and Latin texts, quotes, LIKE wildcards, one- and two-letter texts) gives the
// same multiset of rows through the index as through the plain statement.

#include "SearchLibrary.h"
#include "platform/db/Sqlite.h"
#include "reader/search/SearchExecution.h"
#include "reader/search/SearchIndex.h"
#include "reader/search/SearchStatements.h"

#include <QtTest>
#include <algorithm>

using namespace vd::reader::search;

// Lets the enums travel through QVariant, which carries the columns of a test table from
// sameRows_data to sameRows.
Q_DECLARE_METATYPE(SearchMode)
Q_DECLARE_METATYPE(SearchEngine)

class SearchEqualityTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_book;
    // Opened without an index path, this connection supplies the expected rows. Both connections
    // are declared after m_dir and so are destroyed before the folder is removed.
    vd::db::Database m_plain;
    vd::db::Database m_indexed;
    // Both counters add up over all data rows and are judged only in cleanupTestCase.
    int m_indexedPlans = 0;
    int m_nonEmpty = 0;

private Q_SLOTS:
    void initTestCase()
    {
        vd::tools::SearchLibraryParams params;
        params.books = 6;
        params.pagesPerBook = 50;
        params.vocabulary = 250;
        vd::tools::writeSearchLibrary(m_dir.path(), params);
        m_book = m_dir.path() + QStringLiteral("/VellaDex.vdb");
        // An empty path means that no index could be had. The check below then fails initTestCase,
        // and Qt Test runs none of the comparisons.
        const QString index = ensureSearchIndex(m_book, m_dir.path() + QStringLiteral("/cache"));
        QVERIFY(!index.isEmpty());
        m_plain = openSearchConnection(m_book, QString());
        m_indexed = openSearchConnection(m_book, index);
    }

    void sameRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SearchEngine>("engine");
        QTest::addColumn<SearchMode>("mode");
        QStringList texts = vd::tools::searchLibrarySampleWords();
        // The accented words probe case folding: SQLite's LIKE folds only ASCII letters by
        // default, so é and É differ while LAIR still matches lair. An index that folded more or
        // less than that would return other rows.
        texts << QStringLiteral("ک%ب") << QStringLiteral("%") << QStringLiteral("_")
              << QStringLiteral("ب") << QStringLiteral("تا") << QStringLiteral("BOOK")
              << QStringLiteral("ook") << QStringLiteral("کتاب یاری") << QStringLiteral("'")
              << QStringLiteral("\"") << QStringLiteral("éclair") << QStringLiteral("ÉCLAIR")
              << QStringLiteral("LAIR");
        const std::pair<SearchEngine, const char *> engines[] = {
            {SearchEngine::IndexTerms, "index"}, {SearchEngine::FullText, "text"}};
        const std::pair<SearchMode, const char *> modes[] = {{SearchMode::Root, "root"},
                                                             {SearchMode::Prefix, "prefix"},
                                                             {SearchMode::Suffix, "suffix"},
                                                             {SearchMode::Exact, "exact"}};
        // Each text makes 2 engines x 4 modes = 8 rows, so the 13 texts added above give 104. The
        // text is passed as an argument and not as the format, so its percent sign stays literal
        // in the row name.
        for (const QString &text : texts)
            for (const auto &[engine, engineName] : engines)
                for (const auto &[mode, modeName] : modes)
                    QTest::addRow("%s %s %s", qPrintable(text), engineName, modeName)
                        << text << engine << mode;
    }

    void sameRows()
    {
        QFETCH(QString, text);
        QFETCH(SearchEngine, engine);
        QFETCH(SearchMode, mode);

        // The order is titles, texts, subtitles. The last set has every box off, which finds
        // nothing in index terms but still searches SearchKey in full text.
        const SearchKinds kindSets[] = {
            {true, false, false}, {false, true, false}, {true, true, true}, {false, false, false}};
        SearchScope none;
        SearchScope groups;
        groups.groupsOn = true;
        groups.groupCodes = {QStringLiteral("2"), QStringLiteral("3")};
        SearchScope branch;
        branch.domainOn = true;
        std::vector<qint64> codes;
        // Codes 40 to 140 merge into one range. The 34 codes from 200 to 299 in steps of 3 have
        // gaps and stay single, so the branch has 35 ranges.
        for (qint64 c = 40; c <= 140; ++c)
            codes.push_back(c);
        for (qint64 c = 200; c <= 300; c += 3)
            codes.push_back(c);
        branch.ranges = mergeCodeRanges(codes);

        for (const SearchKinds &kinds : kindSets) {
            // Only the full-text engine has language conditions.
            const std::vector<int> languages =
                engine == SearchEngine::FullText ? std::vector<int>{1, 2, 99} : std::vector<int>{1};
            for (int language : languages) {
                for (const SearchScope *scope : {&none, &groups, &branch}) {
                    const SearchOptions options{text, mode, kinds, language};
                    const SearchPlan plain = buildSearch(engine, options, *scope, false);
                    const SearchPlan indexed = buildSearch(engine, options, *scope, true);
                    // A plan may decline the index although it was asked for, so the plan itself
                    // is asked which way it took.
                    m_indexedPlans += indexed.indexed ? 1 : 0;
                    ResultRows expected = runPlan(m_plain, plain);
                    bool indexFailed = false;
                    ResultRows actual = runPlan(m_indexed, indexed, &indexFailed);
                    // runPlan falls back to the plain statement when the index fails, and would
                    // then return the right rows. Without this check a broken index would pass the
                    // comparison.
                    QVERIFY(!indexFailed);
                    // The two statements may deliver rows in different orders. Sorting removes
                    // that difference but keeps duplicates, so a row returned twice by one side
                    // still fails.
                    std::sort(expected.begin(), expected.end());
                    std::sort(actual.begin(), actual.end());
                    // This comes before QCOMPARE because a failed QCOMPARE leaves the function at
                    // once.
                    if (actual != expected)
                        qWarning("kinds %d%d%d language %d: %zu rows through the index, %zu plain",
                                 kinds.titles, kinds.texts, kinds.subtitles, language,
                                 actual.size(), expected.size());
                    QCOMPARE(actual, expected);
                    m_nonEmpty += expected.empty() ? 0 : 1;
                    // Only the index-term engine counts hits; every result row of a
                    // search is one page.
                    if (engine == SearchEngine::IndexTerms && !expected.empty())
                        QVERIFY(expected.front().CountSrch >= 1);
                }
            }
        }
    }

    void cleanupTestCase()
    {
        // The table must exercise the index and find things, or it proves nothing.
        QVERIFY(m_indexedPlans > 500);
        QVERIFY(m_nonEmpty > 500);
    }
};

// The test class is defined in this source file, so the moc output has to be included after it. No
// GUI is needed, only a core application.
QTEST_GUILESS_MAIN(SearchEqualityTest)
#include "tst_search_equality.moc"
