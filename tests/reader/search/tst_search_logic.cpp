// The search's plain pieces: letter folding on both sides, the count line, the highlight
// strings and the colouring of hits, the subtree check walk, the scope of the search tab
// and the trigram queries of the index.

#include "platform/db/Sqlite.h"
#include "reader/search/HitHighlighter.h"
#include "reader/search/LetterFolding.h"
#include "reader/search/ResultModels.h"
#include "reader/search/SearchPanels.h"
#include "reader/search/SearchScope.h"
#include "reader/search/SearchStatements.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace vd::reader::search;

// SearchMode is a column type in the data tables below, and QTest moves such values through Qt's
// meta-type system. The macro has to stand at global scope, so it comes before the unnamed
// namespace opens.
Q_DECLARE_METATYPE(SearchMode)

namespace {

// A flat tree: parent of each node, children in order.
class FlatTree : public CheckableTree
{
public:
    // A negative parent marks a root. Children are appended in rising node number, which fixes
    // their order: {-1, 0, 1, 1, 0, 4, 5} gives node 0 the children 1 and 4, node 1 the children 2
    // and 3, node 4 the child 5 and node 5 the child 6.
    explicit FlatTree(std::vector<qint32> parents) : checked(parents.size(), false)
    {
        // Sized before the loop, because the loop indexes the list by parent and a parent may have
        // any number.
        children.resize(parents.size());
        for (size_t i = 0; i < parents.size(); ++i)
            if (parents[i] >= 0)
                children[size_t(parents[i])].push_back(qint32(i));
    }
    int childCount(qint32 node) const override { return int(children[size_t(node)].size()); }
    // The position is not checked, so a walk must stay below childCount().
    qint32 child(qint32 node, int position) const override
    {
        return children[size_t(node)][size_t(position)];
    }
    // Marks this one node and nothing under it. Spreading the tick is left to
    // SetCheckedForInheritSelected, so `checked` shows exactly which nodes the walk reached.
    void setChecked(qint32 node, bool on) override { checked[size_t(node)] = on; }

    std::vector<std::vector<qint32>> children;
    std::vector<bool> checked;
};

// Gives the text colour of the character at `position`. Text without a foreground of its own reads
// as black, since an unset brush has that colour, so "never coloured" and "coloured black" look
// the same here.
QColor colourAt(QTextDocument &doc, int position)
{
    QTextCursor c(&doc);
    // charFormat() describes the character before the cursor, so the cursor goes one place past
    // the character asked for: position 0 is read from cursor position 1.
    c.setPosition(position + 1);
    return c.charFormat().foreground().color();
}

// The pieces of the count line: what stands between the hits and the pages, what opens the line,
// what closes it. The spaces around the numbers belong to the pieces; composeCountLine is expected
// to add none.
const CountTexts kCounts{QStringLiteral(" مورد در "), QStringLiteral("تعداد "),
                         QStringLiteral(" صفحه پيدا شد")};

} // namespace

class SearchLogicTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Case is folded as Unicode's simple folding does, beside the two letters, and no
    // character changes its UTF-16 length, so positions in a folded text are positions in
    // the original; the UTF-8 fold gives the same text as the UTF-16 one.
    void caseFolding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("latin") << QStringLiteral("NAÏVE Naïve") << QStringLiteral("naïve naïve");
        // Folding looks at no neighbours: the final sigma becomes the ordinary one even at the end
        // of a word, where lower-casing by context would keep it. The accent on the iota stays.
        QTest::newRow("greek, final sigma too")
            << QStringLiteral("ΣΟΦΙΑ σοφίας") << QStringLiteral("σοφια σοφίασ");
        QTest::newRow("cyrillic") << QStringLiteral("МИР") << QStringLiteral("мир");
        // Three bytes in UTF-8 become one, while the UTF-16 length stays 1. The UTF-8 fold
        // therefore cannot write its result at the offsets of its input.
        QTest::newRow("kelvin sign, fewer UTF-8 bytes")
            << QStringLiteral("\u212A") << QStringLiteral("k");
        // Full case folding would give "ss" here and shift every later position; simple folding
        // gives the single small letter.
        QTest::newRow("capital sharp s stays one letter")
            << QStringLiteral("STRAẞE") << QStringLiteral("straße");
        // Two bytes in UTF-8 become three, so the folded bytes can need more room than the input
        // had.
        QTest::newRow("more UTF-8 bytes") << QStringLiteral("\u023A") << QStringLiteral("\u2C65");
        // Each of these is a surrogate pair in UTF-16, so the fold has to join the two halves
        // before it can look the letter up.
        QTest::newRow("outside the first plane")
            << QStringLiteral("\U00010400") << QStringLiteral("\U00010428");
        // Both foldings at work in one text: Arabic kaf and yeh turn into the Persian letters
        // while the Latin capitals turn small.
        QTest::newRow("persian with arabic letters")
            << QStringLiteral("كتاب ABC ي") << QStringLiteral("کتاب abc ی");
        QTest::newRow("zero-width non-joiner kept")
            << QStringLiteral("می\u200Cروم X") << QStringLiteral("می\u200Cروم x");
    }
    void caseFolding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldLetters(text), folded);
        QCOMPARE(QString::fromUtf8(foldUtf8(text.toUtf8())), folded);
    }
    // Goes through every code point but U+0000 and the surrogates. A highlight found in folded
    // text is applied at the same position in the original, which works only while no letter
    // changes its number of UTF-16 units.
    void caseFoldingKeepsEveryLength()
    {
        QString all;
        for (char32_t c = 1; c <= 0x10FFFF; ++c) {
            // Surrogate halves are not characters and have no valid UTF-8 form, so they could not
            // survive the round trip below.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const QString one = QString::fromUcs4(&c, 1);
            const QString f = foldLetters(one);
            if (f.size() != one.size())
                QFAIL(qPrintable(QStringLiteral("U+%1 changes its length").arg(uint(c), 4, 16)));
            // Gathered into one text, so that the UTF-8 fold is compared with the UTF-16 fold in a
            // single conversion after the loop.
            all += one;
        }
        QCOMPARE(QString::fromUtf8(foldUtf8(all.toUtf8())), foldLetters(all));
        // Bytes that start no UTF-8 sequence are kept as they are.
        QCOMPARE(foldUtf8(QByteArray("A\xFF\xC3"
                                     "B")),
                 QByteArray("a\xFF\xC3"
                            "b"));
    }

    void folding()
    {
        QCOMPARE(foldLetters(QStringLiteral("كيك")), QStringLiteral("کیک"));
        QCOMPARE(foldLetters(QStringLiteral("Book ی")), QStringLiteral("book ی"));
        QCOMPARE(QString::fromUtf8(foldUtf8(QStringLiteral("ياري كتاب").toUtf8())),
                 QStringLiteral("یاری کتاب"));

        // Declared before the database, so it is destroyed after it: the statement and the
        // connection are gone when the folder is removed.
        QTemporaryDir dir;
        const vd::db::Database db = vd::db::Database::open(dir.filePath(QStringLiteral("f.db")),
                                                           vd::db::Database::Mode::Create);
        // SQLite looks functions up while it compiles a statement, so vd_fold has to be registered
        // on this connection before prepare().
        registerFoldFunction(db);
        vd::db::Statement s = db.prepare(QStringLiteral(
            "SELECT vd_fold(?1), vd_fold(NULL) IS NULL, vd_fold(12), vd_fold(?1) = vd_fold(?2)"));
        // The first value is spelt with the Arabic kaf, the second with the Persian one. ?1 stands
        // twice in the statement and is bound once; the last column is 1 only if both spellings
        // fold to the same text.
        s.bind(1, QStringLiteral("كتاب")).bind(2, QStringLiteral("کتاب"));
        QVERIFY(s.next());
        QCOMPARE(s.value(0).toString(), QStringLiteral("کتاب"));
        QCOMPARE(s.integer(1), 1);
        // A number is folded as its text, so the result is "12" and not NULL.
        QCOMPARE(s.value(2).toString(), QStringLiteral("12"));
        QCOMPARE(s.integer(3), 1);
    }

    // The page text needs folding only for a search text holding a letter that another
    // letter (not its own ASCII capital, which LIKE ignores) folds to.
    void foldingCanChangeTheAnswer_data()
    {
        QTest::addColumn<QString>("folded");
        QTest::addColumn<bool>("changes");
        QTest::newRow("Persian letters without yeh and kaf") << QStringLiteral("سفر") << false;
        QTest::newRow("Persian kaf") << QStringLiteral("کتاب") << true;
        QTest::newRow("Persian yeh") << QStringLiteral("ی") << true;
        // Chosen without k and s, the two ASCII letters that have a non-ASCII letter folding to
        // them.
        QTest::newRow("ASCII letters") << QStringLiteral("abc xyz") << false;
        QTest::newRow("k: the Kelvin sign folds to it") << QStringLiteral("book") << true;
        QTest::newRow("s: the long s folds to it") << QStringLiteral("as") << true;
        // LIKE ignores case only for ASCII letters, so the capital Ï would be missed without
        // folding.
        QTest::newRow("i with diaeresis") << QStringLiteral("naïve") << true;
        QTest::newRow("sharp s") << QStringLiteral("ß") << true;
        QTest::newRow("sigma") << QStringLiteral("σ") << true;
        QTest::newRow("marks and wildcards") << QStringLiteral("%_*?[] '\"50") << false;
        QTest::newRow("empty") << QString() << false;
    }
    // The argument is a search text that has already been folded; the table holds no capitals or
    // Arabic forms for that reason.
    void foldingCanChangeTheAnswer()
    {
        QFETCH(QString, folded);
        QFETCH(bool, changes);
        QCOMPARE(foldingCanChange(folded), changes);
    }

    // What LIKE leaves open and GLOB closes: classes of the letters folding to a letter,
    // GLOB's marks as text, LIKE's wildcards as GLOB's.
    void foldingPatterns()
    {
        // Traced: % becomes *, the space stays, kaf and yeh each become a class of their two
        // forms, _ becomes ? and the last % becomes *.
        QCOMPARE(globOfFoldedLike(QStringLiteral("% کی_%")), QStringLiteral("* [کك][یي]?*"));
        // Kaf and yeh each become _, which matches any one character, so this LIKE may let through
        // too much but loses no match. The letter ف has no other form and stays.
        QCOMPARE(likeWithFoldedLettersAsAny(QStringLiteral("% کیف_%")), QStringLiteral("% __ف_%"));
        // GLOB tells case apart, so even a plain "a" needs a class with its capital. The marks *,
        // ? and [ are put in classes of one, which makes them match themselves.
        QCOMPARE(globOfFoldedLike(QStringLiteral("a*?[")), QStringLiteral("[aA][*][?][[]"));
        QCOMPARE(globOfFoldedLike(QStringLiteral("k")), QStringLiteral("[kK\u212A]"));
        // Only the k is opened: the Kelvin sign folds to it, while LIKE already ignores the case
        // of e and y.
        QCOMPARE(likeWithFoldedLettersAsAny(QStringLiteral("key")), QStringLiteral("_ey"));
    }

    // The statements call no function per row when folding cannot change the answer, and
    // the full-text statements none in any case.
    void foldingWithoutAFunctionPerRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fullText");
        QTest::addColumn<SearchMode>("mode");
        QTest::addColumn<bool>("callsFold");
        QTest::addColumn<bool>("globs");
        // No folded letter: the comparison of the text as it is.
        QTest::newRow("text, no folded letter")
            << QStringLiteral("سفر") << true << SearchMode::Root << false << false;
        QTest::newRow("text, capitals")
            << QStringLiteral("ABC") << true << SearchMode::Exact << false << false;
        QTest::newRow("terms, no folded letter")
            << QStringLiteral("سفر") << false << SearchMode::Exact << false << false;
        // A few folded letters: a LIKE per spelling.
        QTest::newRow("text, kaf")
            << QStringLiteral("كتاب") << true << SearchMode::Exact << false << false;
        QTest::newRow("text, yeh prefix")
            << QStringLiteral("یار") << true << SearchMode::Prefix << false << false;
        QTest::newRow("terms, kaf, root")
            << QStringLiteral("کتاب") << false << SearchMode::Root << false << false;
        QTest::newRow("terms, kaf, exact")
            << QStringLiteral("کتاب") << false << SearchMode::Exact << false << false;
        // More spellings than are worth a LIKE each: one GLOB of letter classes; the
        // whole-word tests of the terms fold, but only the terms that passed the LIKE
        // before them.
        QTest::newRow("text, many, root")
            << QStringLiteral("یکیک") << true << SearchMode::Root << false << true;
        // All four letters here have a second form, which makes 2 x 2 x 2 x 2 = 16 spellings,
        // against 2 for a word with a single kaf or yeh.
        QTest::newRow("terms, many, prefix")
            << QStringLiteral("یکیک") << false << SearchMode::Prefix << true << true;
    }
    void foldingWithoutAFunctionPerRow()
    {
        QFETCH(QString, text);
        QFETCH(bool, fullText);
        QFETCH(SearchMode, mode);
        QFETCH(bool, callsFold);
        QFETCH(bool, globs);
        const SearchOptions options{text, mode, {true, true, true}, 1};
        const SearchPlan plan = buildSearch(
            fullText ? SearchEngine::FullText : SearchEngine::IndexTerms, options, {}, false);
        QCOMPARE(plan.plain.sql.contains(QLatin1String("vd_fold")), callsFold);
        // The spaces make this match the operator and not a longer word that contains it.
        QCOMPARE(plan.plain.sql.contains(QLatin1String(" GLOB ")), globs);
        if (callsFold) {
            // After the LIKE that narrows the terms.
            const QString sql = plan.plain.sql;
            QVERIFY(sql.indexOf(QLatin1String("Shakhes.Name LIKE")) <
                    sql.indexOf(QLatin1String("vd_fold")));
        }
    }

    void countLine_data()
    {
        QTest::addColumn<ResultRows>("rows");
        QTest::addColumn<QString>("line");
        // The hit part is expected only when the hits differ from the pages; here both are 0.
        QTest::newRow("no rows") << ResultRows{} << QStringLiteral("تعداد 0 صفحه پيدا شد");
        QTest::newRow("one hit a page") << ResultRows{{QStringLiteral("1"), 2, {}, {}, {}, 1, {}},
                                                      {QStringLiteral("2"), 2, {}, {}, {}, 1, {}}}
                                        << QStringLiteral("تعداد 2 صفحه پيدا شد");
        // The sixth field of a row is its hit count: 3 + 1 = 4 hits on 2 pages, so both numbers
        // are shown.
        QTest::newRow("with T") << ResultRows{{QStringLiteral("1"), 2, {}, {}, {}, 3, {}},
                                              {QStringLiteral("2"), 2, {}, {}, {}, 1, {}}}
                                << QStringLiteral("تعداد 4 مورد در 2 صفحه پيدا شد");
    }

    void countLine()
    {
        QFETCH(ResultRows, rows);
        QFETCH(QString, line);
        QCOMPARE(composeCountLine(kCounts, rows), line);
    }

    void highlightStrings_data()
    {
        QTest::addColumn<SearchMode>("mode");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("S");
        QTest::addColumn<QString>("W");
        // The mode decides on which side the trimmed word gets a space: none for root, both for
        // exact, the front for prefix, the end for suffix. The space ties the hit to a word's
        // edge.
        QTest::newRow("root") << SearchMode::Root << false << QStringLiteral("سفر") << QString();
        QTest::newRow("exact") << SearchMode::Exact << false << QStringLiteral(" سفر ")
                               << QString();
        QTest::newRow("prefix") << SearchMode::Prefix << false << QStringLiteral(" سفر")
                                << QString();
        QTest::newRow("suffix") << SearchMode::Suffix << false << QStringLiteral("سفر ")
                                << QString();
        // With the occurrence list up, S is the context without its dots and outer spaces, and W
        // is the word in the form its mode gives it, kept as the fallback.
        QTest::newRow("occurrence context")
            << SearchMode::Prefix << true << QStringLiteral("از سفر تا") << QStringLiteral(" سفر");
    }

    void highlightStrings()
    {
        QFETCH(SearchMode, mode);
        QFETCH(bool, listed);
        QFETCH(QString, S);
        QFETCH(QString, W);
        // The word comes with stray spaces, which must go before the mode adds its own. The
        // context is passed in every row, but counts only where `listed` is true.
        const HighlightStrings h = prepareHighlight(QStringLiteral("  سفر "), mode, listed,
                                                    QStringLiteral(" ...از سفر تا... "));
        QCOMPARE(h.S, S);
        QCOMPARE(h.W, W);
    }

    void colouring()
    {
        QTextDocument doc;
        // The line break takes one position like any other character, so the three hits start at
        // 0, 9 and 19.
        doc.setPlainText(QStringLiteral("سفر اول، سفر دوم\nو سفر Book book"));
        const QColor red(Qt::red);
        HighlightOutcome out = colourHits(doc, {QStringLiteral("سفر"), {}}, red);
        QCOMPARE(out.coloured, 3);
        QCOMPARE(out.firstHit, 0);
        QCOMPARE(colourAt(doc, 0), red);
        QCOMPARE(colourAt(doc, 9), red);
        QCOMPARE(colourAt(doc, 19), red);
        QCOMPARE(colourAt(doc, 4), QColor(Qt::black));

        // Coloured again without a reload: the hits turn black.
        out = colourHits(doc, {QStringLiteral("سفر"), {}}, red);
        // The count is of matches, not of red ones, so it stays 3 when the hits turn black.
        QCOMPARE(out.coloured, 3);
        QCOMPARE(colourAt(doc, 0).rgb(), QColor(Qt::black).rgb());

        // Case is ignored as the search ignores it: "book" is "Book", and a hit keeps its
        // place and length in the text as shown.
        QTextDocument latin;
        latin.setPlainText(QStringLiteral("Book book \u212Aelvin NAÏVE"));
        out = colourHits(latin, {QStringLiteral("book"), {}}, red);
        QCOMPARE(out.coloured, 2);
        QCOMPARE(out.firstHit, 0);
        QCOMPARE(colourAt(latin, 0), red);
        QCOMPARE(colourAt(latin, 5), red);
        QTextDocument named;
        // The Kelvin sign is one UTF-16 unit, so the first word takes positions 0 to 5, the space
        // is 6 and the second word runs from 7 to 11. The checks below read both sides of the
        // hit's edge.
        named.setPlainText(QStringLiteral("\u212Aelvin NAÏVE"));
        out = colourHits(named, {QStringLiteral("naïve"), {}}, red);
        QCOMPARE(out.coloured, 1);
        QCOMPARE(out.firstHit, 7);
        QCOMPARE(out.firstHitLength, 5);
        QCOMPARE(colourAt(named, 11), red);
        QCOMPARE(colourAt(named, 6).rgb(), QColor(Qt::black).rgb());
    }

    void colouringFoldsLetters()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("اين كتاب ياري مي كند"));
        const HighlightOutcome out = colourHits(doc, {QStringLiteral("کتاب یاری"), {}}, Qt::blue);
        QCOMPARE(out.coloured, 1);
        // The first word and its space fill positions 0 to 3, so the hit starts at 4; its length
        // is 4 + 1 + 4 = 9, counting the space between the two words.
        QCOMPARE(out.firstHit, 4);
        QCOMPARE(out.firstHitLength, 9);
    }

    void contextFallsBackToTheWord()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("از سفر تا خانه و سفر دیگر"));
        // The context is in the page: only it is coloured.
        HighlightOutcome out =
            colourHits(doc, {QStringLiteral("سفر دیگر"), QStringLiteral("سفر")}, Qt::red);
        QCOMPARE(out.coloured, 1);
        QVERIFY(!out.usedWord);
        // The word also stands at 3, but there another word follows it, so only the place at 17
        // fits the context.
        QCOMPARE(out.firstHit, 17);
        // A context the page does not hold: the first occurrence of the word, only it.
        QTextDocument again;
        // Plain text carries no formats, so this document starts without the red of the search
        // above.
        again.setPlainText(doc.toPlainText());
        out = colourHits(again, {QStringLiteral("سفر نامه"), QStringLiteral("سفر")}, Qt::red);
        QCOMPARE(out.coloured, 1);
        QVERIFY(out.usedWord);
        QCOMPARE(out.firstHit, 3);
        // The second occurrence of the word stays as it was: the fallback stops after the first.
        QCOMPARE(colourAt(again, 17), QColor(Qt::black));
        // Neither: nothing.
        out = colourHits(again, {QStringLiteral("نیست"), QStringLiteral("هم نیست")}, Qt::red);
        QCOMPARE(out.coloured, 0);
        // 0 is a real position, so "no hit" needs a value outside the text.
        QCOMPARE(out.firstHit, -1);
    }

    // Both flags have to be true and the text must hold something other than white space; each of
    // the refusals below breaks one of these conditions.
    void whichPanes()
    {
        QVERIFY(shouldHighlight(true, true, QStringLiteral(" x ")));
        QVERIFY(!shouldHighlight(false, true, QStringLiteral("x")));
        QVERIFY(!shouldHighlight(true, false, QStringLiteral("x")));
        QVERIFY(!shouldHighlight(true, true, QStringLiteral(" \n ")));
    }

    void subtreeWalk()
    {
        //        0
        //      1   4
        //     2 3   5
        //           6
        FlatTree tree({-1, 0, 1, 1, 0, 4, 5});
        // The three calls work on the same tree, one after the other. This one must reach the
        // grandchild 6 through 5 and leave the parent 0 unticked.
        SetCheckedForInheritSelected(tree, 4, true);
        QCOMPARE(tree.checked, std::vector<bool>({false, false, false, false, true, true, true}));
        SetCheckedForInheritSelected(tree, 0, true);
        QCOMPARE(tree.checked, std::vector<bool>(7, true));
        // Unticking goes down only: 2 and 3 are cleared with 1, while 0 keeps its tick although
        // part of its subtree no longer has one.
        SetCheckedForInheritSelected(tree, 1, false);
        QCOMPARE(tree.checked, std::vector<bool>({true, false, false, false, true, true, true}));
    }

    void wideAndDeepSubtrees()
    {
        // Far more nodes than a fixed stack of 10,000 would hold: a chain and a fan.
        std::vector<qint32> parents{-1};
        // Nodes 0 to 29999 form one chain, each the only child of the one before so far. A walk
        // that called itself once per level would go 30000 calls deep.
        for (int i = 1; i < 30000; ++i)
            parents.push_back(i - 1);
        // Another 30000 nodes hang directly on node 0, which then has 30001 children, so a list of
        // waiting nodes has to grow wide as well.
        for (int i = 0; i < 30000; ++i)
            parents.push_back(0);
        FlatTree tree(parents);
        SetCheckedForInheritSelected(tree, 0, true);
        QVERIFY(std::all_of(tree.checked.begin(), tree.checked.end(), [](bool b) { return b; }));
    }

    void scopeOfTheTab()
    {
        SearchGroups groups;
        groups.codes = {QStringLiteral("4"), QStringLiteral("7"), QStringLiteral("9")};
        groups.names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // The flags go by row, so rows 0 and 2 give the codes "4" and "9". The domain codes arrive
        // unsorted: 5, 6 and 7 join into one range with both ends included, and 10 becomes a range
        // of its own.
        SearchScope s = makeSearchScope(true, groups, {true, false, true}, true, {10, 7, 5, 6});
        QCOMPARE(s.groupCodes, QStringList({QStringLiteral("4"), QStringLiteral("9")}));
        QCOMPARE(s.ranges, std::vector<CodeRange>({{5, 7}, {10, 10}}));
        QVERIFY(!s.domainNothingChecked());
        // With the groups off, the ticks are ignored even though all are set. An empty code list
        // alone would not tell this from groups that are on with none ticked; groupsOn does.
        s = makeSearchScope(false, groups, {true, true, true}, true, {});
        QVERIFY(!s.groupsOn);
        QVERIFY(s.groupCodes.isEmpty());
        QVERIFY(s.domainNothingChecked());
    }

    void optionPanels()
    {
        SearchPanels panels;
        // Set before startUp(), which lays the panels out, so the hidden one is left out from the
        // start.
        panels.setShown(2, false); // PanelSrch3Show = 0
        panels.startUp();
        for (int i = 0; i < SearchPanels::kCount; ++i)
            QVERIFY(!panels.isExpanded(i));
        // A folded panel takes 34, so the shown ones follow each other at steps of 34.
        QCOMPARE(panels.panel(1).top, 34);
        QCOMPARE(panels.panel(3).top, 68); // the hidden third panel takes no room
        QCOMPARE(panels.panel(4).top, 102);

        // toggle() returns the new state: true for unfolded, false for folded.
        QVERIFY(panels.toggle(1));
        QCOMPARE(panels.panel(1).height, 145);
        // An unfolded panel pushes the next one down by its height and a gap of 10: 34 + 145 + 10
        // = 189, and the folded panel 3 adds 34 more for panel 4.
        QCOMPARE(panels.panel(3).top, 34 + 145 + 10);
        QCOMPARE(panels.panel(4).top, 34 + 145 + 10 + 34);
        QVERIFY(panels.toggle(4));
        QCOMPARE(panels.panel(4).height, 220);
        // The false shows that panel 1 was still unfolded: opening panel 4 had not closed it. With
        // panel 1 folded again, panel 4 is back at 102 while staying open itself.
        QVERIFY(!panels.toggle(1));
        QCOMPARE(panels.panel(4).top, 102);
        QCOMPARE(SearchPanels::containerTop(5), -50);
    }

    // The grids show the rows in the letters of the language in use; the rows keep what
    // the library stores, and the count column is the grid's font in bold.
    void gridLetters()
    {
        ResultRowsModel results;
        const QString stored = QStringLiteral("كتاب علي");
        results.setRows({{QStringLiteral("0000000001"), 1, stored, stored, stored, 2, {}}});
        QCOMPARE(results.data(results.index(0, ResultRowsModel::TitleName)).toString(), stored);
        // Called after setRows(), yet it affects the rows already there: the letters are exchanged
        // when data() is read, not when the rows are stored.
        results.setPersianLetters(true);
        for (int column :
             {ResultRowsModel::BookName, ResultRowsModel::TitleName, ResultRowsModel::ShortDsc})
            QCOMPARE(results.data(results.index(0, column)).toString(), QStringLiteral("کتاب علی"));
        // The stored spelling has to survive the change of letters on display.
        QCOMPARE(results.rows()[0].TitleName, stored);

        QFont font(QStringLiteral("Vazirmatn"), 13);
        results.setFont(font);
        // Only the weight may differ from the font that was set; family and size are compared
        // below.
        const QFont count =
            results.data(results.index(0, ResultRowsModel::CountSrch), Qt::FontRole).value<QFont>();
        QVERIFY(count.bold());
        QCOMPARE(count.family(), font.family());
        QCOMPARE(count.pointSize(), 13);

        OccurrenceRowsModel occurrences;
        occurrences.setRows({{QStringLiteral("0000000001"), 1, stored, {}}});
        occurrences.setPersianLetters(true);
        QCOMPARE(occurrences.data(occurrences.index(0, OccurrenceRowsModel::ShortDsc)).toString(),
                 QStringLiteral("کتاب علی"));
    }

    void trigrams()
    {
        // A trigram index cannot look up fewer than three characters. An empty query means that it
        // cannot narrow this search.
        QCOMPARE(trigramQuery(QStringLiteral("ab")), QString());
        // A wildcard cuts the text, and no window may span the cut. "a" and "bc" are left, both
        // too short.
        QCOMPARE(trigramQuery(QStringLiteral("a%bc")), QString());
        QCOMPARE(trigramQuery(QStringLiteral("a_bc")), QString());
        // A space counts as a character, so this text makes one full window.
        QCOMPARE(trigramQuery(QStringLiteral(" ab")), QStringLiteral("\" ab\""));
        // Six characters give four windows of three, joined by AND. A quote inside a quoted string
        // is written twice, so ay" appears as "ay""".
        QCOMPARE(trigramQuery(QStringLiteral("say\"hi")),
                 QStringLiteral("\"say\" AND \"ay\"\"\" AND \"y\"\"h\" AND \"\"\"hi\""));
        // Repeated windows (any Latin case) count once.
        QCOMPARE(trigramQuery(QStringLiteral("aaaA")), QStringLiteral("\"aaa\""));
        // Only A to Z are changed; the Persian letters pass through as they are.
        QCOMPARE(asciiLower(QStringLiteral("BoOK کتاب")), QStringLiteral("book کتاب"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included here, after the
// definition it refers to.
QTEST_MAIN(SearchLogicTest)
#include "tst_search_logic.moc"
