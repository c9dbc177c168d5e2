// The search index must never change a result: over a generated library, every search
// of a table (both engines, every mode, kind boxes, languages including 99, scopes,
// Persian and Latin texts, quotes, LIKE wildcards, one- and two-letter texts) gives the
// same multiset of rows through the index as through the plain statement; and the plain
// statements, which fold the page text only where that can change the answer and then
// without a function per row, give the rows of the statements that fold every row.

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
    vd::db::Database m_plain;
    vd::db::Database m_indexed;
    int m_indexedPlans = 0;
    int m_nonEmpty = 0;
    int m_foldingMatters = 0;

private Q_SLOTS:
    void initTestCase()
    {
        vd::tools::SearchLibraryParams params;
        params.books = 6;
        params.pagesPerBook = 50;
        params.vocabulary = 250;
        vd::tools::writeSearchLibrary(m_dir.path(), params);
        m_book = m_dir.path() + QStringLiteral("/VellaDex.vdb");
        {
            // Letters that fold from far away: the Kelvin sign to "k", the long s to "s",
            // the capital sharp s to "ß", "Ï" to "ï"; GLOB's own marks as text; and a NUL,
            // after which LIKE and GLOB read nothing.
            vd::db::Database book =
                vd::db::Database::open(m_book, vd::db::Database::Mode::ReadWrite);
            book.execute(QString::fromUtf8(R"SQL(
INSERT INTO BookTree (Cod, LevelId, Name, ParentCod, Type, SortIndex, LinkCod, LangCod, BookCod,
  Dsc, SubDsc, SearchKey) VALUES
  ('0000900001', 2, 'ᴋᴇʏ Key', '0000000001', 2, 1, '', 0, '0000000002',
   'the ſun and the sun: STRAẞE straße NAÏVE x*y [z] a?b', 'كيك کیک', 'OOK'),
  ('0000900002', 2, 'key KEY', '0000000001', 2, 2, '', 1, '0000000002',
   'Sun ﬀ naïve x_y' || char(0) || ' sun', NULL, 'K'),
  ('0000900003', 2, 'كتاب ياري', '0000000001', 2, 3, '0000900001', 2, '0000000002',
   'ΣΊΣΥΦΟΣ σίσυφος ς', 'Straße', NULL);
INSERT INTO Shakhes (Cod, LevelId, Name, NameBefore, NameAfter, Kind) VALUES
  ('0000900001', 2, 'Key', 'ᴋᴇʏ', '', 1), ('0000900001', 2, 'ſun', 'the', 'and', 2),
  ('0000900001', 2, 'STRAẞE', 'sun:', 'straße', 2), ('0000900001', 2, 'x*y', '', '', 2),
  ('0000900002', 2, 'KEY', 'key', '', 1), ('0000900002', 2, 'naïve', 'ﬀ', '', 2),
  ('0000900003', 2, 'ΣΊΣΥΦΟΣ', '', '', 2), ('0000900003', 2, 'ياري', 'كتاب', '', 1);
)SQL")
                             .replace(QStringLiteral("\\u212A"), QStringLiteral("\u212A")));
        }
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
        texts << QStringLiteral("ک%ب") << QStringLiteral("%") << QStringLiteral("_")
              << QStringLiteral("ب") << QStringLiteral("تا") << QStringLiteral("BOOK")
              << QStringLiteral("ook") << QStringLiteral("کتاب یاری") << QStringLiteral("'")
              << QStringLiteral("\"") << QStringLiteral("éclair") << QStringLiteral("ÉCLAIR")
              << QStringLiteral("LAIR") << QStringLiteral("key") << QStringLiteral("KEY")
              << QStringLiteral("\u212A") << QStringLiteral("sun") << QStringLiteral("ſun")
              << QStringLiteral("straße") << QStringLiteral("STRAẞE") << QStringLiteral("naïve")
              << QStringLiteral("NAÏVE") << QStringLiteral("x*y") << QStringLiteral("[z]")
              << QStringLiteral("a?b") << QStringLiteral("*") << QStringLiteral("?")
              << QStringLiteral("[") << QStringLiteral("σίσυφος") << QStringLiteral("ΣΊΣΥΦΟΣ")
              << QStringLiteral("کیک") << QStringLiteral("x_y") << QStringLiteral("k_y");
        const std::pair<SearchEngine, const char *> engines[] = {
            {SearchEngine::IndexTerms, "index"}, {SearchEngine::FullText, "text"}};
        const std::pair<SearchMode, const char *> modes[] = {{SearchMode::Root, "root"},
                                                             {SearchMode::Prefix, "prefix"},
                                                             {SearchMode::Suffix, "suffix"},
                                                             {SearchMode::Exact, "exact"}};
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

        const SearchKinds kindSets[] = {
            {true, false, false}, {false, true, false}, {true, true, true}, {false, false, false}};
        SearchScope none;
        SearchScope groups;
        groups.groupsOn = true;
        groups.groupCodes = {QStringLiteral("2"), QStringLiteral("3")};
        SearchScope branch;
        branch.domainOn = true;
        std::vector<qint64> codes;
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
                    m_indexedPlans += indexed.indexed ? 1 : 0;
                    ResultRows expected = runPlan(m_plain, plain);
                    ResultRows reference = runPlan(
                        m_plain, buildSearch(engine, options, *scope, false, Folding::Always));
                    std::sort(reference.begin(), reference.end());
                    bool indexFailed = false;
                    ResultRows actual = runPlan(m_indexed, indexed, &indexFailed);
                    QVERIFY(!indexFailed);
                    std::sort(expected.begin(), expected.end());
                    std::sort(actual.begin(), actual.end());
                    if (actual != expected)
                        qWarning("kinds %d%d%d language %d: %zu rows through the index, %zu plain",
                                 kinds.titles, kinds.texts, kinds.subtitles, language,
                                 actual.size(), expected.size());
                    QCOMPARE(actual, expected);
                    QCOMPARE(expected, reference);
                    ResultRows unfolded = runPlan(
                        m_plain, buildSearch(engine, options, *scope, false, Folding::None));
                    std::sort(unfolded.begin(), unfolded.end());
                    m_foldingMatters += unfolded != reference ? 1 : 0;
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
        // And searches whose rows the folding changes.
        qInfo("%d searches where folding changes the rows", m_foldingMatters);
        QVERIFY(m_foldingMatters > 100);
    }
};

// The test class is defined in this source file, so the moc output has to be included after it. No
// GUI is needed, only a core application.
QTEST_GUILESS_MAIN(SearchEqualityTest)
#include "tst_search_equality.moc"
