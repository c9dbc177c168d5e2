// Searches over the small fixture library whose results are written out here in full:
// both engines, every mode, the kind boxes, languages, links, groups and domain ranges,
// each through the plain statement and through the search index.

#include "SearchFixture.h"
#include "reader/search/SearchExecution.h"
#include "reader/search/SearchIndex.h"
#include "reader/search/SearchLibrary.h"
#include "reader/search/SearchStatements.h"

#include <QtTest>
#include <algorithm>

using namespace vd::reader::search;

// Needed to use these types as columns of the test tables, which store their values in QVariant.
Q_DECLARE_METATYPE(SearchMode)
Q_DECLARE_METATYPE(SearchKinds)
Q_DECLARE_METATYPE(SearchScope)

namespace {

// These labels are compared letter by letter with the kind column of the results. The subtitle
// label is spelled with the Arabic yeh, unlike the Persian yeh of the fixture's page text, so
// retyping it on a Persian keyboard would break the comparison.
const QString kTitle = QStringLiteral("عنوان");
const QString kText = QStringLiteral("شرح");
const QString kSubtitle = QStringLiteral("زيرنويس");
const QString kBook1 = QStringLiteral("کتاب اول");
const QString kBook2 = QStringLiteral("Second book");

// A full-text hit carries no context and no count: the context is six dots, the count 1 and the
// kind the title label, even when the word was found in the page text. Only the code, book and
// title differ between expected rows.
ResultRow fullTextRow(int cod, const QString &book, const QString &title)
{
    return {vd::reader::codeText(cod), 2, book, title, QStringLiteral("......"), 1, kTitle};
}

// Applied to expected and actual rows alike, so the tests do not depend on result order.
// Duplicates survive, so a page listed twice is still an error.
ResultRows sorted(ResultRows rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

SearchKinds kinds(bool titles, bool texts, bool subtitles)
{
    return {titles, texts, subtitles};
}

// An empty list is not the same as no scope: the group condition is on and no page can meet it,
// while a default SearchScope does not restrict the search.
SearchScope groups(QStringList codes)
{
    SearchScope scope;
    scope.groupsOn = true;
    scope.groupCodes = std::move(codes);
    return scope;
}

// Codes may come unsorted and repeated, since mergeCodeRanges puts them in order. With an empty
// list the domain is on without a range, the case of a tree with nothing ticked.
SearchScope domain(std::vector<qint64> codes)
{
    SearchScope scope;
    scope.domainOn = true;
    scope.ranges = mergeCodeRanges(std::move(codes));
    return scope;
}

} // namespace

// The tests share one fixture and one index, both made before the first search. Members are
// destroyed in reverse order, so the connections go before the folders that hold their files. Of
// these tests only opensLikeTheReader updates the fixture, and only its user file, which the
// searches here do not use.
class SearchFixtureTest : public QObject
{
    Q_OBJECT

    SearchFixture m_fixture;
    // Keeps the index apart from the library's own folder.
    QTemporaryDir m_cache;
    QString m_index;
    vd::db::Database m_plain;
    vd::db::Database m_indexed;

    // Builds and runs one search on the connection that suits the plan, and returns the rows
    // sorted for comparison.
    ResultRows run(SearchEngine engine, const SearchOptions &options, const SearchScope &scope,
                   bool indexed)
    {
        const SearchPlan plan = buildSearch(engine, options, scope, indexed);
        // An index-term plan has to use the index when asked, except when the domain has nothing
        // ticked; a full-text plan may decline it. QVERIFY contains a return without a value,
        // which would not compile in a function that returns rows, hence the void lambda. A
        // failure is recorded and the search still runs.
        if (indexed && engine == SearchEngine::IndexTerms && !scope.domainNothingChecked())
            [&] { QVERIFY(plan.indexed); }();
        return sorted(runPlan(indexed ? m_indexed : m_plain, plan));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_cache.isValid());
        // The index must exist before the second connection is opened with its path. An empty
        // result stops the whole test class here.
        m_index = ensureSearchIndex(m_fixture.bookPath(), m_cache.path());
        QVERIFY(!m_index.isEmpty());
        m_plain = openSearchConnection(m_fixture.bookPath(), QString());
        m_indexed = openSearchConnection(m_fixture.bookPath(), m_index);
    }

    // Expected contexts follow from the Shakhes rows: three dots, NameBefore, a blank, Name, a
    // blank, NameAfter, three dots. An empty or NULL neighbour leaves its blank behind, as in "...
    // Book one...".
    void indexTerms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SearchMode>("mode");
        QTest::addColumn<SearchKinds>("kinds");
        QTest::addColumn<SearchScope>("scope");
        QTest::addColumn<ResultRows>("expected");

        const SearchKinds all = kinds(true, true, true);
        // Three Shakhes rows of page 3 match, so the count is 3. Context and kind are each the
        // smallest of the group: the context beginning with آ sorts before those beginning with ا
        // and ز, and Kind 1, the title, is below 2 and 3.
        const ResultRow page3All{
            QStringLiteral("0000000003"),       2, kBook1, QStringLiteral("آغاز کتاب"),
            QStringLiteral("...آغاز كتاب ..."), 3, kTitle};
        // Page 7 has the word once as title and once in the text. The context without neighbours
        // is the smaller one, because a blank sorts before a letter.
        const ResultRow page7{QStringLiteral("0000000007"),  2, kBook1, QStringLiteral("سفر"),
                              QStringLiteral("... سفر ..."), 2, kTitle};

        // The Persian spelling finds the Arabic one too; the minimum context and kind.
        QTest::newRow("root, both spellings") << QStringLiteral("کتاب") << SearchMode::Root << all
                                              << SearchScope{} << ResultRows{page3All};
        // Surrounding blanks are dropped and the Arabic kaf is folded to match the Persian one.
        // The context in the result keeps the spelling stored in the row.
        QTest::newRow("typed with the Arabic kaf") << QStringLiteral(" كتاب ") << SearchMode::Root
                                                   << all << SearchScope{} << ResultRows{page3All};
        // Only the Kind 1 row of page 3 is left, so the count falls from 3 to 1.
        QTest::newRow("titles only")
            << QStringLiteral("کتاب") << SearchMode::Root << kinds(true, false, false)
            << SearchScope{}
            << ResultRows{{QStringLiteral("0000000003"), 2, kBook1, QStringLiteral("آغاز کتاب"),
                           QStringLiteral("...آغاز كتاب ..."), 1, kTitle}};
        // Prefix mode leaves out the whole word.
        QTest::newRow("prefix without the whole word")
            << QStringLiteral("کتاب") << SearchMode::Prefix << all << SearchScope{}
            << ResultRows{{QStringLiteral("0000000003"), 2, kBook1, QStringLiteral("آغاز کتاب"),
                           QStringLiteral("...زیرنویس کتابخانه ..."), 1, kSubtitle}};
        // Of page 4's words only notebook counts: Book is the whole word, and bookcase has the
        // text at its start.
        QTest::newRow("suffix without the whole word")
            << QStringLiteral("book") << SearchMode::Suffix << all << SearchScope{}
            << ResultRows{{QStringLiteral("0000000004"), 2, kBook1, QStringLiteral("Book one"),
                           QStringLiteral("...and notebook say..."), 1, kText}};
        QTest::newRow("exact ignores Latin case")
            << QStringLiteral("BOOK") << SearchMode::Exact << all << SearchScope{}
            << ResultRows{{QStringLiteral("0000000004"), 2, kBook1, QStringLiteral("Book one"),
                           QStringLiteral("... Book one..."), 1, kTitle}};
        QTest::newRow("apostrophe literally")
            << QStringLiteral("o'clock") << SearchMode::Root << all << SearchScope{}
            << ResultRows{{QStringLiteral("0000000004"), 2, kBook1, QStringLiteral("Book one"),
                           QStringLiteral("...at o'clock sharp..."), 1, kText}};
        // Exact mode in this engine takes the underscore as an ordinary character, so o'clock is
        // not found. The next row shows the same text matching in root mode.
        QTest::newRow("underscore is a wildcard") << QStringLiteral("o_clock") << SearchMode::Exact
                                                  << all << SearchScope{} << ResultRows{};
        QTest::newRow("underscore is a wildcard in root mode")
            << QStringLiteral("o_clock") << SearchMode::Root << all << SearchScope{}
            << ResultRows{{QStringLiteral("0000000004"), 2, kBook1, QStringLiteral("Book one"),
                           QStringLiteral("...at o'clock sharp..."), 1, kText}};
        QTest::newRow("percent is a wildcard") << QStringLiteral("س%ر") << SearchMode::Root << all
                                               << SearchScope{} << ResultRows{page7};
        QTest::newRow("minimum context and kind of a page")
            << QStringLiteral("سفر") << SearchMode::Exact << all << SearchScope{}
            << ResultRows{page7};
        QTest::newRow("all kind boxes unchecked")
            << QStringLiteral("کتاب") << SearchMode::Root << kinds(false, false, false)
            << SearchScope{} << ResultRows{};
        QTest::newRow("groups on, none ticked")
            << QStringLiteral("کتاب") << SearchMode::Root << all << groups({}) << ResultRows{};
        // Group 2 holds pages 4 and 7, while the word occurs only on page 3, which is in group 1.
        QTest::newRow("group of another page") << QStringLiteral("کتاب") << SearchMode::Root << all
                                               << groups({QStringLiteral("2")}) << ResultRows{};
        // Membership in one of the ticked groups is enough; page 3 is not in group 2.
        QTest::newRow("group of the page")
            << QStringLiteral("کتاب") << SearchMode::Root << all
            << groups({QStringLiteral("2"), QStringLiteral("1")}) << ResultRows{page3All};
        // The codes are given out of order on purpose of the range test: they become 5..7 and
        // 10..10, and page 7 lies inside the first range.
        QTest::newRow("domain range 5..7 and code 10")
            << QStringLiteral("سفر") << SearchMode::Root << all << domain({10, 6, 5, 7})
            << ResultRows{page7};
        QTest::newRow("domain outside the hits")
            << QStringLiteral("کتاب") << SearchMode::Root << all << domain({4, 5}) << ResultRows{};
        QTest::newRow("domain on, nothing ticked")
            << QStringLiteral("کتاب") << SearchMode::Root << all << domain({}) << ResultRows{};
        // No Shakhes name contains an x, so nothing is found, yet run still demands an indexed
        // plan for so short a text.
        QTest::newRow("one letter")
            << QStringLiteral("x") << SearchMode::Root << all << SearchScope{} << ResultRows{};
    }

    void indexTerms()
    {
        QFETCH(QString, text);
        QFETCH(SearchMode, mode);
        QFETCH(SearchKinds, kinds);
        QFETCH(SearchScope, scope);
        QFETCH(ResultRows, expected);
        // The language is fixed because index-term searches have no language condition.
        SearchOptions options{text, mode, kinds, 1};
        QCOMPARE(run(SearchEngine::IndexTerms, options, scope, false), sorted(expected));
        QCOMPARE(run(SearchEngine::IndexTerms, options, scope, true), sorted(expected));
    }

    // A page is listed when it matches itself or links to a page that matches. The listed page
    // must have the chosen language or language 0, and 99 accepts every language. Pages 5, 7, 8
    // and 9 have the word سفر in their texts; pages 6 and 11 come in only through links.
    void fullText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SearchMode>("mode");
        QTest::addColumn<SearchKinds>("kinds");
        QTest::addColumn<int>("language");
        QTest::addColumn<SearchScope>("scope");
        QTest::addColumn<ResultRows>("expected");

        const SearchKinds texts = kinds(false, true, false);
        const ResultRow r5 = fullTextRow(5, kBook2, QStringLiteral("Travel"));
        // Page 6 belongs to the first book, but it is found through page 5 and shows that page's
        // book. Title and code remain its own.
        const ResultRow r6 = fullTextRow(6, kBook2, QStringLiteral("سفرنامه"));
        const ResultRow r7 = fullTextRow(7, kBook1, QStringLiteral("سفر"));
        const ResultRow r8 = fullTextRow(8, kBook1, QStringLiteral("Trip"));
        const ResultRow r9 = fullTextRow(9, kBook2, QStringLiteral("عمومی"));
        // The same rule the other way round: page 11 is in the second book and shows the first,
        // where its target page 7 is.
        const ResultRow r11 = fullTextRow(11, kBook1, QStringLiteral("Journey"));

        // Page 7 is found directly and through its link to page 8: one row remains.
        QTest::newRow("language 1 with linked hits")
            << QStringLiteral("سفر") << SearchMode::Root << texts << 1 << SearchScope{}
            << ResultRows{r6, r7, r9};
        // Page 11 has language 2 and is listed although the page it links to has language 1: the
        // language condition applies to the listed page, not to the matching one.
        QTest::newRow("language 2: the link of page 11 to page 7")
            << QStringLiteral("سفر") << SearchMode::Root << texts << 2 << SearchScope{}
            << ResultRows{r5, r8, r9, r11};
        QTest::newRow("language 99: every link")
            << QStringLiteral("سفر") << SearchMode::Root << texts << 99 << SearchScope{}
            << ResultRows{r5, r6, r7, r8, r9, r11};
        // The whole word is a prefix and a suffix of itself in the page texts.
        QTest::newRow("prefix includes the whole word")
            << QStringLiteral("سفر") << SearchMode::Prefix << texts << 99 << SearchScope{}
            << ResultRows{r5, r6, r7, r8, r9, r11};
        // Page 4 is found by the end of notebook in its text.
        QTest::newRow("suffix includes the whole word")
            << QStringLiteral("book") << SearchMode::Suffix << texts << 1 << SearchScope{}
            << ResultRows{fullTextRow(4, kBook1, QStringLiteral("Book one"))};
        QTest::newRow("exact finds first and last words")
            << QStringLiteral("سفر") << SearchMode::Exact << texts << 2 << SearchScope{}
            << ResultRows{r5, r8, r9, r11};
        // Words end at blanks here, so the text of page 5 contains the word "journey:" with its
        // colon. The next row finds it, together with page 6, which links to page 5.
        QTest::newRow("punctuation belongs to the word")
            << QStringLiteral("journey") << SearchMode::Exact << texts << 99 << SearchScope{}
            << ResultRows{};
        QTest::newRow("with its punctuation") << QStringLiteral("journey:") << SearchMode::Exact
                                              << texts << 99 << SearchScope{} << ResultRows{r5, r6};
        // Page 11 links to page 7 but has language 2, so it is left out. The title of page 6 only
        // begins with the word.
        QTest::newRow("titles") << QStringLiteral("سفر") << SearchMode::Exact
                                << kinds(true, false, false) << 1 << SearchScope{}
                                << ResultRows{r7};
        // Typed with the Arabic yeh and stored with the Persian one.
        QTest::newRow("subtitles, folded yeh")
            << QStringLiteral("زيرنويس") << SearchMode::Exact << kinds(false, false, true) << 1
            << SearchScope{} << ResultRows{fullTextRow(3, kBook1, QStringLiteral("آغاز کتاب"))};
        QTest::newRow("no kind box still searches SearchKey")
            << QStringLiteral("o'clock") << SearchMode::Exact << kinds(false, false, false) << 1
            << SearchScope{} << ResultRows{fullTextRow(4, kBook1, QStringLiteral("Book one"))};
        QTest::newRow("double quotes literally")
            << QStringLiteral("say \"hi\"") << SearchMode::Exact << texts << 1 << SearchScope{}
            << ResultRows{fullTextRow(4, kBook1, QStringLiteral("Book one"))};
        // Unlike exact mode in index terms, the underscore is a wildcard here and matches the x of
        // axb. Page 9 has language 0, so a search in language 1 includes it.
        QTest::newRow("underscore wildcard in SearchKey")
            << QStringLiteral("a_b") << SearchMode::Exact << kinds(false, false, false) << 1
            << SearchScope{} << ResultRows{r9};
        QTest::newRow("two letters") << QStringLiteral("از") << SearchMode::Exact << texts << 1
                                     << SearchScope{} << ResultRows{r7};
        QTest::newRow("groups on, none ticked") << QStringLiteral("سفر") << SearchMode::Root
                                                << texts << 99 << groups({}) << ResultRows{};
        // Group 2 contains page 7 but not page 11, which is listed because the page it links to is
        // in the group.
        QTest::newRow("group 2") << QStringLiteral("سفر") << SearchMode::Root << texts << 99
                                 << groups({QStringLiteral("2")}) << ResultRows{r7, r11};
        QTest::newRow("text after a NUL is not seen")
            << QStringLiteral("بعد") << SearchMode::Root << texts << 1 << SearchScope{}
            << ResultRows{};
        // A word that is the entire text is found exactly, as on page 8, but the cut at the NUL
        // does not count as the end of a word. Prefix mode asks nothing of what follows, so the
        // next row finds page 12.
        QTest::newRow("nor the blank after it") << QStringLiteral("قبل") << SearchMode::Exact
                                                << texts << 1 << SearchScope{} << ResultRows{};
        QTest::newRow("the text before a NUL")
            << QStringLiteral("قبل") << SearchMode::Prefix << texts << 1 << SearchScope{}
            << ResultRows{fullTextRow(12, kBook1, QStringLiteral("صفر"))};
        // The scope tests the matching page: page 11 stays through page 7.
        QTest::newRow("domain 5..7 and 10")
            << QStringLiteral("سفر") << SearchMode::Root << texts << 99 << domain({5, 6, 7, 10})
            << ResultRows{r5, r6, r7, r11};
    }

    // Both calls get the same expected rows, so an error in only one of the two statements shows
    // which one is wrong.
    void fullText()
    {
        QFETCH(QString, text);
        QFETCH(SearchMode, mode);
        QFETCH(SearchKinds, kinds);
        QFETCH(int, language);
        QFETCH(SearchScope, scope);
        QFETCH(ResultRows, expected);
        SearchOptions options{text, mode, kinds, language};
        QCOMPARE(run(SearchEngine::FullText, options, scope, false), sorted(expected));
        QCOMPARE(run(SearchEngine::FullText, options, scope, true), sorted(expected));
    }

    // The two engines treat an empty domain differently. Full text yields a plan with no statement
    // at all, while index terms yields a statement that can run but whose condition is false.
    // SearchSession depends on this to decide whether a results window appears.
    void domainNothingTicked()
    {
        SearchScope scope = domain({});
        const SearchOptions options{QStringLiteral("سفر"), SearchMode::Root, {}, 1};
        const SearchPlan full = SearchWithoutShakhes(options, scope, true);
        QVERIFY(full.runsNothing);
        QVERIFY(full.statement.isEmpty());
        const SearchPlan terms = SearchWithShakhes(options, scope, true);
        QVERIFY(!terms.runsNothing);
        QVERIFY(terms.statement.sql.contains(QLatin1String("1=2")));
        QVERIFY(runPlan(m_plain, terms).empty());
    }

    void rangesOfCodes()
    {
        const std::vector<CodeRange> expected{{5, 7}, {10, 10}};
        // Sorting gives 5, 6, 6, 7, 10; the repeated 6 disappears, neighbours join into 5..7, and
        // 10 stays alone. Both ends of a range are inclusive.
        QCOMPARE(mergeCodeRanges({10, 6, 5, 7, 6}), expected);
        const SearchPlan plan = SearchWithShakhes({QStringLiteral("x"), SearchMode::Root, {}, 1},
                                                  domain({5, 6, 7, 10}));
        // All ranges travel in one bound JSON value, so their number does not change the
        // statement. The codes are padded to ten digits because they are compared as text, where
        // "7" would sort after "10".
        QVERIFY(plan.plain.binds.contains(
            QStringLiteral(R"([["0000000005","0000000007"],["0000000010","0000000010"]])")));
    }

    // Shows that a heavily scattered selection still runs through both engines.
    void tenThousandScatteredRanges()
    {
        std::vector<qint64> codes{3, 7};
        // Adds the even codes from 100 to 20094. The odd codes between them are missing, so
        // nothing merges, and with 3 and 7 there are exactly 10000 ranges. The fixture's pages end
        // at 12, so only 3 and 7 can select one.
        for (int i = 0; i < 9998; ++i)
            codes.push_back(100 + 2 * i);
        const SearchScope scope = domain(codes);
        QCOMPARE(int(scope.ranges.size()), 10000);
        const SearchOptions terms{QStringLiteral("کتاب"), SearchMode::Root, {true, true, true}, 1};
        const ResultRows rows = runPlan(m_plain, SearchWithShakhes(terms, scope));
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows.front().Cod, QStringLiteral("0000000003"));
        const SearchOptions full{QStringLiteral("سفر"), SearchMode::Root, {false, true, false}, 99};
        // Page 11 is outside the selection and is found through its link to page 7.
        QCOMPARE(sorted(runPlan(m_indexed, SearchWithoutShakhes(full, scope, true))),
                 sorted({fullTextRow(7, kBook1, QStringLiteral("سفر")),
                         fullTextRow(11, kBook1, QStringLiteral("Journey"))}));
    }

    void searchTextNeverChangesTheStatement()
    {
        // Placed directly in the SQL, this text would close the string and add a condition that
        // holds for every row. As a bound value it is just a text that no page contains, so each
        // search has to come back empty.
        const QString text = QStringLiteral("x' OR 1=1 --");
        for (SearchMode mode :
             {SearchMode::Root, SearchMode::Prefix, SearchMode::Suffix, SearchMode::Exact}) {
            const SearchOptions options{text, mode, {true, true, true}, 1};
            for (bool indexed : {false, true}) {
                const SearchPlan a =
                    SearchWithShakhes(options, groups({QStringLiteral("1 OR 1=1")}), indexed);
                const SearchPlan b =
                    SearchWithoutShakhes(options, groups({QStringLiteral("1")}), indexed);
                QVERIFY(!a.statement.sql.contains(text));
                QVERIFY(!b.statement.sql.contains(text));
                QVERIFY(runPlan(indexed ? m_indexed : m_plain, a).empty());
                QVERIFY(runPlan(indexed ? m_indexed : m_plain, b).empty());
            }
        }
    }

    void occurrences()
    {
        const SearchOptions options{QStringLiteral("سفر"), SearchMode::Root, {true, true, true}, 1};
        // The page code is given with blanks around it, which must not matter. Each occurrence is
        // a row of its own here, while the search itself joins the two hits of page 7 into one.
        const OccurrenceRows rows = runOccurrenceStatement(
            m_plain, occurrenceStatement(options, QStringLiteral(" 0000000007 ")));
        QCOMPARE(int(rows.size()), 2);
        QStringList contexts;
        for (const OccurrenceRow &r : rows)
            contexts << r.ShortDsc + QLatin1Char('/') + r.kind;
        // Sorted so that the check does not rest on the order of the rows.
        contexts.sort();
        QCOMPARE(contexts, QStringList({QStringLiteral("... سفر .../") + kTitle,
                                        QStringLiteral("...از سفر تا.../") + kText}));
        const SearchOptions textsOnly{
            QStringLiteral("سفر"), SearchMode::Root, {false, true, false}, 1};
        // Of the two occurrences, the title one is dropped when only texts are ticked.
        QCOMPARE(int(runOccurrenceStatement(
                         m_plain, occurrenceStatement(textsOnly, QStringLiteral("0000000007")))
                         .size()),
                 1);
    }

    void groupsInTableOrder()
    {
        const vd::db::Database book =
            vd::db::openBookDatabase(m_fixture.bookPath(), m_fixture.password);
        const SearchGroups g = FillSrchGroupArray(book);
        // Group 3 is listed although it has no pages, and codes are handed over as text.
        QCOMPARE(g.codes,
                 QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        // The stored name has a blank on each side, which is removed on loading.
        QCOMPARE(g.names.first(), QStringLiteral("ادبیات"));
    }

    void opensLikeTheReader()
    {
        // Only the folder is passed in. The book's password comes from SerialCod in the user file,
        // the default language from Setting and SrchNoShakhes from the App row.
        const SearchLibrary library = openSearchLibrary(m_fixture.dir.path());
        QCOMPARE(library.DefaultLangCod, 1);
        QCOMPARE(library.SrchNoShakhes, 0);
        QCOMPARE(library.bookPath, m_fixture.bookPath());
        // A wrong password is refused.
        vd::db::Database::open(m_fixture.userPath(), vd::db::Database::Mode::ReadWrite)
            .execute(QStringLiteral("UPDATE Setting SET SerialCod = 'XXwrongXX'"));
        QVERIFY_THROWS_EXCEPTION(vd::db::DbError, openSearchLibrary(m_fixture.dir.path()));
        vd::db::Statement s =
            vd::db::Database::open(m_fixture.userPath(), vd::db::Database::Mode::ReadWrite)
                .prepare(QStringLiteral("UPDATE Setting SET SerialCod = ?1"));
        s.bind(1, vd::reader::serialCodForPassword(m_fixture.password, vd::reader::passwordShift()))
            .exec();
    }
};

QTEST_GUILESS_MAIN(SearchFixtureTest)
#include "tst_search_fixture.moc"
