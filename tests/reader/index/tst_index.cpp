// The subject index: its files' lines, the lookups of the index tab, opening an entry's
// page (directly or through the pick dialog) and the tab's controls.

#include "../core/LibraryFixture.h"
#include "VdTest.h"

#include "platform/text/CodePage.h"
#include "reader/index/IndexTab.h"
#include "reader/index/SubjectIndex.h"
#include "reader/index/TfrmListItem.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

using namespace vd::reader;
using namespace vd::reader::index;

namespace {

// Arabic yeh and kaf, as code page 1256 gives them, and the Persian letters a keyboard types.
const QString arabicYeh = QString(QChar(0x064A)), arabicKaf = QString(QChar(0x0643));
// Lookups are tested with these typed forms against entries stored with the Arabic ones; the two
// look alike on screen but are different characters, so a plain comparison would miss.
const QString persianYeh = QString(QChar(0x06CC)), persianKaf = QString(QChar(0x06A9));

// Builds a list in memory, without files. With codeLines at -1 each entry gets a code line; a
// smaller number leaves the last entries without one, which is how the tests check that such
// entries are never found.
NamayeList listOf(const QStringList &entries, int codeLines = -1)
{
    QStringList codes;
    // Codes count up from 100 and are padded to ten digits: entry 0 gets "0000000100", entry 1
    // "0000000101".
    for (int i = 0; i < (codeLines < 0 ? entries.size() : codeLines); ++i)
        codes << QStringLiteral("%1").arg(i + 100, 10, 10, QLatin1Char('0'));
    // No line end follows the last entry, so a blank entry at the very end of the list would not
    // become a line. Keep blank entries in the middle, as lookups() does.
    return NamayeList(LinePool::fromText(entries.join(QLatin1Char('\n'))),
                      LinePool::fromText(codes.join(QLatin1Char('\n'))));
}

// Takes the place of the pick dialog, so that a test can decide the answer beforehand and then see
// which captions were offered.
struct RecordingChooser : IndexPageChooser
{
    // Index into the offered captions; -1 stands for a cancelled dialog and is what a test gets if
    // it sets nothing.
    int answer = -1;
    QStringList offered;
    // Needed beside offered, which is empty both when the dialog was never asked for and when it
    // was given no captions.
    int calls = 0;
    int choosePage(const QStringList &captions) override
    {
        ++calls;
        offered = captions;
        return answer;
    }
};

// Keeps the codes it is asked to open, in order, so that a test sees both which page was opened
// and that nothing was opened twice.
struct RecordingOpener : IndexPageOpener
{
    QStringList opened;
    void openPageOfCode(const QString &code) override { opened << code; }
};

// A library whose index lists three names; "ابن سينا" is on two pages of language 1 and
// one page of language 2, "فارابي" on one page, "خيام" on none.
class IndexLibrary : public LibraryFixture
{
public:
    // Fills the database and writes the files of language 1. The two disagree on purpose: entry 1
    // is on page 0000000011 in the database but has 0000000077 in the code file, so a test can
    // tell which source was used.
    IndexLibrary()
    {
        // Page 0000000012 has LangCod 0, which counts for every language. The first Namaye name
        // has a space at each end; it must still match the entry, and its caption keeps the
        // spaces.
        book(QStringLiteral("INSERT INTO BookTree (Cod, LevelId, Name, BookCod, LangCod) VALUES"
                            " ('0000000010', 1, 'کتاب اول', '0000000010', 1),"
                            " ('0000000011', 2, 'صفحه', '0000000010', 1),"
                            " ('0000000012', 2, 'صفحه', '0000000010', 0),"
                            " ('0000000020', 1, 'Second book', '0000000020', 2),"
                            " ('0000000021', 2, 'page', '0000000020', 2);"
                            "INSERT INTO Namaye (NamayeCod, Cod, LevelId, Name) VALUES"
                            " (1, '0000000011', 2, ' ابن سينا '), (2, '0000000012', 2, 'ابن سينا'),"
                            " (3, '0000000021', 2, 'ابن سينا'), (4, '0000000011', 2, 'فارابي')"));
        // Entry and code belong together by line number. The spaces around 0000000077 check that a
        // code is trimmed before it is opened, and the third entry has a code although no Namaye
        // row names it.
        writeIndex(1,
                   {QStringLiteral("ابن سينا"), QStringLiteral("فارابي"), QStringLiteral("خيام")},
                   {QStringLiteral("0000000011"), QStringLiteral(" 0000000077 "),
                    QStringLiteral("0000000012")});
    }
    // Replaces or adds the pair of files for one language. Passing fewer codes than entries leaves
    // the last entries without a code, as commandLineLookupListsEveryMatch() does.
    void writeIndex(int language, const QStringList &entries, const QStringList &codes) const
    {
        // Each line, the last one too, ends in CR LF; the reader must not take that final line end
        // for one more blank entry.
        const QString crlf = QStringLiteral("\r\n");
        write(QStringLiteral("Data/ListNamaye%1.vdb").arg(language),
              vd::text::encode(entries.join(crlf) + crlf));
        write(QStringLiteral("Data/ListNamayeCod%1.vdb").arg(language),
              vd::text::encode(codes.join(crlf) + crlf));
    }
    DataFileResolver files() const { return DataFileResolver(dir.path(), QString()); }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name, read back with QFETCH by column name. The class has no fields: each test
// builds its own list or library, so the tests do not depend on their order. The two tests on the
// demo library need it, and vd_search, to be present in the build directory.
class TestIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // CR LF, a lone CR and a lone LF each end a line, even when mixed in one text. A line end
    // closes a line and does not open a new one, so "a\nb\n" and "a\nb" both give two lines.
    void linesOfAnIndexFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("lone LF") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("lone CR") << "a\rb\r" << QStringList{"a", "b"};
        QTest::newRow("mixed") << "a\r\nb\rc\nd" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("no final line end") << "a\r\nb" << QStringList{"a", "b"};
        // Blank lines must be kept because an entry finds its code by line number; dropping one
        // would move every later entry to the wrong code.
        QTest::newRow("blank lines are entries") << "a\r\n\r\n\r\nb\r\n"
                                                 << QStringList{"a", "", "", "b"};
        // The first CR ends "a", and the CR LF after it ends a blank line, which gives three lines
        // and not two.
        QTest::newRow("CR CR LF") << "a\r\r\nb" << QStringList{"a", "", "b"};
        // An empty text has no lines at all, while a single line end makes one blank line.
        QTest::newRow("empty file") << "" << QStringList{};
        QTest::newRow("one line end") << "\r\n" << QStringList{""};
    }
    void linesOfAnIndexFile()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const LinePool pool = LinePool::fromText(text);
        QStringList got;
        for (int i = 0; i < pool.count(); ++i)
            got << pool.line(i).toString();
        QCOMPARE(got, lines);
    }

    // The selected column matters only to next and previous, and -1 there means no selection. An
    // expected value of -1 means nothing was found.
    void lookups_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("codeLines"); // -1: one per entry
        QTest::addColumn<int>("expected");
        // Entries: 0 "بابك", 1 "بابل", 2 "كتاب بابل", 3 "" (blank), 4 "ياقوت", 5 "بابل كهن".
        QTest::newRow("begins: first of several") << "begins"
                                                  << "باب" << -1 << -1 << 0;
        // Entries 1 and 5 both begin with this text; the lower number wins.
        QTest::newRow("begins: exact start") << "begins"
                                             << "بابل" << -1 << -1 << 1;
        QTest::newRow("begins: empty selects the first") << "begins"
                                                         << "" << -1 << -1 << 0;
        // The text occurs inside entry 0, from its second letter, but no entry begins with it.
        QTest::newRow("begins: not in the middle") << "begins"
                                                   << "اب" << -1 << -1 << -1;
        // Entry 2 is stored with the Arabic kaf, so it is found only if the typed letter is turned
        // into the stored form first.
        QTest::newRow("begins: Persian kaf finds Arabic")
            << "begins" << QString(persianKaf + "تاب") << -1 << -1 << 2;
        QTest::newRow("begins: Persian yeh finds Arabic")
            << "begins" << QString(persianYeh + "اقوت") << -1 << -1 << 4;
        // With four code lines only entries 0 to 3 can be found. Entry 4 begins with the text but
        // has no code to open, so the lookup must pass it over.
        QTest::newRow("begins: past the code file never")
            << "begins" << QString(arabicYeh + "اقوت") << -1 << 4 << -1;
        QTest::newRow("contains: first") << "contains"
                                         << "بابل" << -1 << -1 << 1;
        // Differs from begins, where empty text selects entry 0.
        QTest::newRow("contains: empty finds nothing") << "contains"
                                                       << "" << -1 << -1 << -1;
        // The kaf typed here is the Persian one and entry 5 holds the Arabic one, so contains
        // converts the letter just as begins does.
        QTest::newRow("contains: case and letters exact") << "contains"
                                                          << "کهن" << -1 << -1 << 5;
        QTest::newRow("next from none starts at the first") << "next"
                                                            << "بابل" << -1 << -1 << 1;
        // Entry 2 has the text in its middle, which shows that next looks for it anywhere in the
        // entry and not just at the start.
        QTest::newRow("next after the selection") << "next"
                                                  << "بابل" << 1 << -1 << 2;
        // Only entry 0 contains the text and the search begins after it, so reaching the end gives
        // -1 instead of starting over.
        QTest::newRow("next: no wrap") << "next"
                                       << "بابك" << 0 << -1 << -1;
        // Five code lines cover entries 0 to 4. Entry 5 is the only match after the selection, and
        // it has no code.
        QTest::newRow("next: past the code file never") << "next"
                                                        << "بابل" << 2 << 5 << -1;
        QTest::newRow("previous with no selection") << "previous"
                                                    << "بابل" << -1 << -1 << -1;
        // Entries 1 and 2 both match; searching backwards from 5 meets 2 first.
        QTest::newRow("previous before the selection") << "previous"
                                                       << "بابل" << 5 << -1 << 2;
        QTest::newRow("previous: no wrap") << "previous"
                                           << "كهن" << 4 << -1 << -1;
        // Entry 0 contains the text, but the search starts before the selection and there is
        // nothing there.
        QTest::newRow("previous: not the selection itself") << "previous"
                                                            << "باب" << 0 << -1 << -1;
    }
    // Picks the lookup by the row's kind. Any kind other than the first three runs previous(), so
    // a new kind needs a branch of its own.
    void lookups()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, selected);
        QFETCH(int, codeLines);
        QFETCH(int, expected);
        const NamayeList list =
            listOf({"بابك", "بابل", QString(arabicKaf + "تاب بابل"), "",
                    QString(arabicYeh + "اقوت"), QString("بابل " + arabicKaf + "هن")},
                   codeLines);
        int found = -2;
        if (kind == QLatin1String("begins"))
            found = list.beginsWith(text);
        else if (kind == QLatin1String("contains"))
            found = list.containsFrom(text, 0);
        else if (kind == QLatin1String("next"))
            found = list.next(text, selected);
        else
            found = list.previous(text, selected);
        QCOMPARE(found, expected);
    }

    void allMatchesInFileOrder()
    {
        // Entry 3 contains the text too, but only three code lines exist, so both kinds of match
        // give 0 and 2.
        const NamayeList list = listOf({"بابل", "ری", "بابل نو", "نو بابل"}, 3);
        QCOMPARE(list.allMatches(u"بابل", NamayeList::Match::BeginsWith), (std::vector<int>{0, 2}));
        QCOMPARE(list.allMatches(u"بابل", NamayeList::Match::Contains), (std::vector<int>{0, 2}));
        QCOMPARE(list.allMatches(u"", NamayeList::Match::Contains), std::vector<int>{});
    }

    // The display setting changes what displayEntry() returns and leaves entry() alone, so it can
    // be switched after the list is built.
    void persianLibraryShowsPersianLetters()
    {
        NamayeList list = listOf({QString(arabicKaf + "تاب")});
        QCOMPARE(list.displayEntry(0).toString(), QString(arabicKaf + "تاب"));
        list.setPersianDisplay(true);
        QCOMPARE(list.displayEntry(0).toString(), QString(persianKaf + "تاب"));
        // The stored text, which the Namaye query compares, stays as it is.
        QCOMPARE(list.entry(0).toString(), QString(arabicKaf + "تاب"));
    }

    // An empty offered column means the dialog must not be asked for at all. Captions are the
    // book's name, a hyphen and the name as the database stores it, spaces included.
    void entryOpensItsPage_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("opened");
        // One page in the database: the code file's line, not the database's row.
        QTest::newRow("one page") << 1 << 1 << -1 << QStringList{} << QStringList{"0000000077"};
        // No page in the database: the code file's line too.
        QTest::newRow("no page") << 2 << 1 << -1 << QStringList{} << QStringList{"0000000012"};
        // Two pages of the language (one of language 0): the dialog, in query order.
        QTest::newRow("several, OK on the second")
            << 0 << 1 << 1 << QStringList{"کتاب اول- ابن سينا ", "کتاب اول-ابن سينا"}
            << QStringList{"0000000012"};
        // Cancelling opens nothing: the code file's line for entry 0, 0000000011, is not used as a
        // fallback.
        QTest::newRow("several, cancelled")
            << 0 << 1 << -1 << QStringList{"کتاب اول- ابن سينا ", "کتاب اول-ابن سينا"}
            << QStringList{};
        // Language 2: its own page and the one of every language.
        QTest::newRow("other language")
            << 0 << 2 << 1 << QStringList{"کتاب اول-ابن سينا", "Second book-ابن سينا"}
            << QStringList{"0000000021"};
        // 99: every language's pages.
        QTest::newRow("language 99")
            << 0 << 99 << 2
            << QStringList{"کتاب اول- ابن سينا ", "کتاب اول-ابن سينا", "Second book-ابن سينا"}
            << QStringList{"0000000021"};
    }
    void entryOpensItsPage()
    {
        QFETCH(int, entry);
        QFETCH(int, language);
        QFETCH(int, answer);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, opened);
        IndexLibrary library;
        vd::db::Database book =
            vd::db::Database::open(library.bookPath(), vd::db::Database::Mode::ReadOnly);
        SubjectIndex index(book);
        // The files are those of language 1 in every row; the row's own language goes only to
        // ListNamayeClick(), where it limits the pages found in the database.
        index.FillNamayeArrayFromDatabase(library.files(), 1, false);
        RecordingChooser chooser;
        chooser.answer = answer;
        RecordingOpener opener;
        index.ListNamayeClick(entry, language, chooser, opener, false);
        QCOMPARE(chooser.offered, offered);
        QCOMPARE(chooser.calls, offered.isEmpty() ? 0 : 1);
        QCOMPARE(opener.opened, opened);
    }

    // An entry of -1 is what the tab passes on when nothing is selected; it must be turned away
    // before it is used as an index into the list.
    void noSelectionOpensNothing()
    {
        IndexLibrary library;
        vd::db::Database book =
            vd::db::Database::open(library.bookPath(), vd::db::Database::Mode::ReadOnly);
        SubjectIndex index(book);
        index.FillNamayeArrayFromDatabase(library.files(), 1, false);
        RecordingChooser chooser;
        RecordingOpener opener;
        index.ListNamayeClick(-1, 1, chooser, opener, false);
        QVERIFY(opener.opened.isEmpty());
    }

    // The pick dialog keeps every page an entry has, not a fixed number of them.
    void everyPageOfAnEntryIsKept()
    {
        IndexLibrary library;
        QString rows;
        // Makes rows such as (100, '0000001000', 2, 'فارابي') up to code 0000001059, with a comma
        // before each one but the first.
        for (int i = 0; i < 60; ++i)
            rows += QStringLiteral("%1(%2, '%3', 2, 'فارابي')")
                        .arg(rows.isEmpty() ? "" : ",")
                        .arg(100 + i)
                        .arg(1000 + i, 10, 10, QLatin1Char('0'));
        // Adds the 60 pages those rows refer to. The numbers 0 to 59 are added to 1000 and padded
        // to ten digits, and must give the same codes as the loop above, or the names would point
        // to pages that do not exist.
        library.book(
            QStringLiteral("INSERT INTO BookTree (Cod, LevelId, Name, BookCod, LangCod) "
                           "WITH RECURSIVE n(value) AS (SELECT 0 UNION ALL SELECT value + 1 "
                           "FROM n WHERE value < 59) "
                           "SELECT printf('%010d', 1000 + value), 2, 'p', '0000000010', 1 "
                           "FROM n"));
        library.book(QStringLiteral("INSERT INTO Namaye (NamayeCod, Cod, LevelId, Name) VALUES ") +
                     rows);
        vd::db::Database book =
            vd::db::Database::open(library.bookPath(), vd::db::Database::Mode::ReadOnly);
        SubjectIndex index(book);
        index.FillNamayeArrayFromDatabase(library.files(), 1, false);
        RecordingChooser chooser;
        chooser.answer = 59 + 1; // the 61st line: the one page already there plus 60
        RecordingOpener opener;
        // Entry 1 already has page 0000000011 at index 0, so the added pages take indexes 1 to 60
        // and the last, 0000001059, is at 60.
        index.ListNamayeClick(1, 1, chooser, opener, false);
        QCOMPARE(chooser.offered.size(), 61);
        QCOMPARE(opener.opened, QStringList{"0000001059"});
    }

    void missingIndexFile_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::newRow("entries") << "Data/ListNamaye1.vdb";
        QTest::newRow("codes") << "Data/ListNamayeCod1.vdb";
    }
    // Either file missing makes the load fail, since entries are of no use without codes and codes
    // are of no use without entries.
    void missingIndexFile()
    {
        QFETCH(QString, removed);
        IndexLibrary library;
        QVERIFY(QFile::remove(library.path(removed)));
        vd::db::Database book =
            vd::db::Database::open(library.bookPath(), vd::db::Database::Mode::ReadOnly);
        SubjectIndex index(book);
        QVERIFY_THROWS_EXCEPTION(IndexFileError,
                                 index.FillNamayeArrayFromDatabase(library.files(), 1, false));
        // The flag is set although the load threw, and the list is empty rather than half filled,
        // even when only the code file is gone.
        QVERIFY(index.IndexLoaded);
        QCOMPARE(index.list().entryCount(), 0);
    }

    void fileNamesMatchWithoutCase()
    {
        IndexLibrary library;
        // Only the entries file is renamed, so the pair now differs in case. Where the file system
        // tells case apart, the file is found only if the resolver compares names without case.
        QVERIFY(QFile::rename(library.path("Data/ListNamaye1.vdb"),
                              library.path("Data/LISTNAMAYE1.VDB")));
        QCOMPARE(readNamayeList(library.files(), 1, false).entryCount(), 3);
    }

    void commandLineLookupListsEveryMatch()
    {
        IndexLibrary library;
        // Four entries but three codes: the last entry has none. The spaces around the third code
        // must be gone from the result.
        library.writeIndex(2, {"Avicenna", "al-Farabi", "Avicenna's canon", "Khayyam"},
                           {"0000000021", "0000000011", " 0000000012 "});
        // The typed text is trimmed before the lookup; with its spaces kept, " Avi " would begin
        // no entry.
        const std::vector<IndexMatch> begins = lookUpSubjectIndex(
            library.files(), 2, QStringLiteral(" Avi "), NamayeList::Match::BeginsWith);
        QCOMPARE(begins.size(), size_t(2));
        QCOMPARE(begins[0].entry, QStringLiteral("Avicenna"));
        QCOMPARE(begins[0].code, QStringLiteral("0000000021"));
        QCOMPARE(begins[1].entry, QStringLiteral("Avicenna's canon"));
        QCOMPARE(begins[1].code, QStringLiteral("0000000012"));
        // Khayyam has no code line: never found.
        QVERIFY(lookUpSubjectIndex(library.files(), 2, "yya", NamayeList::Match::Contains).empty());
    }

    // The tab's controls: typing looks up, the arrows move, Enter opens, a failed load
    // at the tab is reported and leaves an empty list.
    void indexTabControls()
    {
        IndexLibrary library;
        vd::db::Database book =
            vd::db::Database::open(library.bookPath(), vd::db::Database::Mode::ReadOnly);
        QWidget tab;
        IndexTabControls c;
        c.ListNamaye = new QListView(&tab);
        c.txtNamayeSearch = new QLineEdit(&tab);
        c.txtNamayeFullSrch = new QLineEdit(&tab);
        c.cmdNamayeSrchPrev = new QPushButton(&tab);
        c.cmdNamayeNext = new QPushButton(&tab);
        c.lblCountNamaye = new QLabel(&tab);
        SubjectIndex index(book);
        // The context keeps pointers to the chooser and opener and a reference to the list of
        // messages, so all three are declared before the tab and outlive it.
        RecordingChooser chooser;
        RecordingOpener opener;
        QStringList reported;
        IndexTab::Context context;
        context.DefaultLangCod = [] { return 1; };
        context.persian = [] { return true; };
        context.chooser = &chooser;
        context.opener = &opener;
        context.reportError = [&](const QString &m, const QString &) { reported << m; };
        IndexTab indexTab(c, index, context);
        tab.show();

        // The last argument tells a load at the tab (false: report and return false) from one at
        // start-up (true: let the exception through).
        QVERIFY(indexTab.load(library.files(), 1, false));
        QCOMPARE(c.lblCountNamaye->text(), QStringLiteral("3"));
        QCOMPARE(indexTab.selectedEntry(), -1);

        QTest::keyClick(c.txtNamayeSearch, Qt::Key_Down); // from none to the first
        QCOMPARE(indexTab.selectedEntry(), 0);
        QTest::keyClick(c.txtNamayeSearch, Qt::Key_Up); // already at the top
        QCOMPARE(indexTab.selectedEntry(), 0);
        // Setting the text from code triggers the lookup just as typing does; "فار" begins entry
        // 1.
        c.txtNamayeSearch->setText(QStringLiteral("فار"));
        QCOMPARE(indexTab.selectedEntry(), 1);
        QSignalSpy returned(c.txtNamayeSearch, &QLineEdit::returnPressed);
        QTest::keyClick(c.txtNamayeSearch, Qt::Key_Return);
        // Entry 1 is on one page in the database, so the code file's line is opened and the
        // chooser is not needed.
        QCOMPARE(opener.opened, QStringList{"0000000077"});
        QCOMPARE(returned.count(), 1); // the box gets the key too
        // Empty text begins every entry, so clearing the box moves the selection back to entry 0.
        c.txtNamayeSearch->clear();
        QCOMPARE(indexTab.selectedEntry(), 0);

        // All three names contain this letter, so the buttons can step through 0, 1 and 2 one at a
        // time.
        c.txtNamayeFullSrch->setText(QStringLiteral("ا"));
        QCOMPARE(indexTab.selectedEntry(), 0);
        c.cmdNamayeNext->click();
        QCOMPARE(indexTab.selectedEntry(), 1);
        c.cmdNamayeNext->click();
        QCOMPARE(indexTab.selectedEntry(), 2);
        c.cmdNamayeNext->click(); // nothing after: the selection stays
        QCOMPARE(indexTab.selectedEntry(), 2);
        c.cmdNamayeSrchPrev->click();
        QCOMPARE(indexTab.selectedEntry(), 1);

        // At the tab a missing file is reported and the reader goes on, empty.
        QVERIFY(QFile::remove(library.path("Data/ListNamaye1.vdb")));
        // A failed load also drops the three entries of the earlier one; the label and the list's
        // model must both show that.
        QVERIFY(!indexTab.load(library.files(), 1, false));
        QCOMPARE(reported, QStringList{indexReadErrorMessage()});
        QCOMPARE(c.lblCountNamaye->text(), QStringLiteral("0"));
        QCOMPARE(c.ListNamaye->model()->rowCount(), 0);
        // At start-up the failure ends the start-up.
        QVERIFY_THROWS_EXCEPTION(IndexFileError, indexTab.load(library.files(), 1, true));
    }

    // The demo library's index in each of its languages, typed as a Persian keyboard types.
    void demoLibraryIndex()
    {
        // This library comes from the build directory and is not made by the test, so the expected
        // codes and counts change with its contents.
        const QString demo = QStringLiteral(VD_BINARY_DIR "/demo");
        const DataFileResolver files(demo, QString());
        const auto german = lookUpSubjectIndex(files, 3, "Re", NamayeList::Match::BeginsWith);
        QCOMPARE(german.size(), size_t(1));
        QCOMPARE(german[0].code, QStringLiteral("0000000231"));
        const auto english = lookUpSubjectIndex(files, 2, "soi", NamayeList::Match::BeginsWith);
        QCOMPARE(english.size(), size_t(1));
        QCOMPARE(english[0].code, QStringLiteral("0000000113"));

        const QString typed = QStringLiteral("ریشه"); // Persian yeh; the file holds Arabic
        const auto persian = lookUpSubjectIndex(files, 1, typed, NamayeList::Match::Contains);
        QCOMPARE(persian.size(), size_t(1));
        // The result carries the entry as the file stores it, with the Arabic yeh, and not as it
        // was typed.
        QCOMPARE(persian[0].entry, QString("ر" + arabicYeh + "شه"));

        // The name is on two pages: the dialog offers both.
        vd::db::Database book = vd::db::Database::open(demo + QStringLiteral("/VellaDex.vdb"),
                                                       vd::db::Database::Mode::ReadOnly);
        SubjectIndex index(book);
        index.FillNamayeArrayFromDatabase(files, 1, true);
        RecordingChooser chooser;
        RecordingOpener opener;
        // A lookup that found nothing would pass -1 here and offer no pages, so the count below
        // checks the lookup as well. The chooser keeps its answer of -1, hence no page is opened.
        index.ListNamayeClick(index.list().beginsWith(typed), 1, chooser, opener, true);
        QCOMPARE(chooser.offered.size(), 2);
        QVERIFY(opener.opened.isEmpty());
    }

    // The command-line lookup, as a publisher runs it on the demo library.
    void vdSearchSubjectIndex_data()
    {
        // Each match is printed as entry, tab, code and line end. Finding nothing still exits with
        // 0; 1 means the language has no index and 2 means a bad argument.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("begins, Persian keyboard")
            << QStringList{"ریش", "--subject-index", "begins", "--lang", "1"} << 0
            << QString("ر" + arabicYeh + "شه\t0000000013\n");
        QTest::newRow("contains, every match in file order")
            << QStringList{"ai", "--subject-index", "contains", "--lang", "2"} << 0
            << QStringLiteral("rain\t0000000131\n");
        // No language is given, so the one stored in the library is used. The row also checks the
        // form of the option with an equals sign.
        QTest::newRow("the stored language") << QStringList{"پناه", "--subject-index=begins"} << 0
                                             << QStringLiteral("پناهگاه\t0000000022\n");
        QTest::newRow("nothing found")
            << QStringList{"zzz", "--subject-index", "contains", "--lang", "2"} << 0 << QString();
        QTest::newRow("a language without an index")
            << QStringList{"a", "--subject-index", "begins", "--lang", "9"} << 1 << QString();
        QTest::newRow("bad mode") << QStringList{"a", "--subject-index", "middle"} << 2
                                  << QString();
    }
    void vdSearchSubjectIndex()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess p;
        p.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_search"),
                QStringList{QStringLiteral(VD_BINARY_DIR "/demo")} + arguments);
        // Fails as well when the program cannot be started, and the limit of 60 seconds keeps a
        // hanging program from blocking the test run.
        QVERIFY(p.waitForFinished(60000));
        // Checked before the exit code, which means nothing if the process crashed.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), output);
    }

    // An action is a word and, where a row is to be chosen first, that row's number counted from
    // 0.
    void pickDialog_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        QTest::newRow("OK with a choice") << "ok 1" << 1;
        QTest::newRow("double click") << "double 2" << 2;
        QTest::newRow("OK without a choice") << "ok" << -1;
        // A row is chosen here and in the next case, so -1 shows that the choice is dropped unless
        // it is confirmed.
        QTest::newRow("cancel") << "cancel 1" << -1;
        QTest::newRow("closed") << "close 1" << -1;
    }
    void pickDialog()
    {
        QFETCH(QString, action);
        QFETCH(int, expected);
        TfrmListItem dialog(nullptr);
        const QStringList words = action.split(QLatin1Char(' '));
        // choosePage() does not return until the dialog is closed, so the action is queued
        // beforehand and runs once the dialog handles events. By then the captions are in the list
        // and a row can be selected.
        QTimer::singleShot(0, &dialog, [&] {
            QListWidget *list = dialog.listItem();
            if (words.size() > 1)
                list->setCurrentRow(words.at(1).toInt());
            // Anything other than ok, cancel or close is taken as a double click, which uses the
            // current item and therefore needs a row number in the action.
            const QString what = words.first();
            if (what == QLatin1String("ok"))
                dialog.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
            else if (what == QLatin1String("cancel"))
                dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            else if (what == QLatin1String("close"))
                dialog.close();
            else
                Q_EMIT list->itemDoubleClicked(list->currentItem());
        });
        QCOMPARE(dialog.choosePage({"الف-ب", "ج-د", "ه-و"}), expected);
        // The list keeps its rows after the dialog has closed, whichever way it was closed.
        QCOMPARE(dialog.listItem()->count(), 3);
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the moc output has to be included
// after it or the test will not link.
VD_TEST_MAIN(TestIndex)
#include "tst_index.moc"
