// The template as data: which template comes next, what a build reads and plans, the
// command words, and where anchored controls go.

#include "VdTest.h"

#include <limits>

#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/ui/Extents.h"
#include "reader/skin/Anchors.h"
#include "reader/skin/CommandWords.h"
#include "reader/skin/TemplateModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vd::reader::skin;
using vd::db::Database;

// The data tables use these two types as columns, and Qt Test keeps column values as QVariant. The
// macros make the types known to Qt's meta-type system for that.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(CommandWord)

namespace {

// Creates an empty book database with the real schema inside the caller's temporary folder. The
// caller must declare the folder before the database: locals are destroyed in reverse order, so
// the database is then closed before its folder is removed.
Database makeBook(const QTemporaryDir &dir)
{
    Database book =
        Database::open(dir.filePath(QStringLiteral("book.vdb")), Database::Mode::Create);
    vd::db::createBookSchema(book);
    return book;
}

// Gives a language one template by writing both halves: the link in LangInterface and a single
// picture row in Interface. Calling it for two languages with the same code writes the picture row
// twice, as happens with code 4 in the "one template stays" case.
void addTemplate(const Database &book, int language, int cod)
{
    vd::db::Statement s = book.prepare(
        QStringLiteral("INSERT INTO LangInterface (LangCod, InterfaceCod) VALUES (?1, ?2)"));
    s.bind(1, language).bind(2, cod).exec();
    vd::db::Statement r = book.prepare(QStringLiteral(
        "INSERT INTO Interface (InterfaceCod, [Row], Kind, FilePath) VALUES (?1, 1, 0, 'a.png')"));
    r.bind(1, cod).exec();
}

// Builds a row in memory with just the fields that planning tells rows apart by. Row keeps its
// default here, so a test that looks for a row number in a message sets it afterwards.
TemplateRow row(int kind, int command = 0, int state = 0)
{
    TemplateRow r;
    r.InterfaceCod = 1;
    r.Kind = kind;
    r.CommandIndex = command;
    r.CommandIndexState = state;
    return r;
}

} // namespace

// Qt Test runs each slot ending in _data first and then the slot of the same name once per table
// row. The tests of the next template and of loading write a small database and read it back; the
// others pass values straight to the functions, so no window is built here.
class TestSkinModel : public QObject
{
    Q_OBJECT
private slots:
    void nextTemplate_data();
    void nextTemplate();
    void loadSkipsLoadingMovieAndKeepsFirstWindowRows();
    void loadWithoutOtherRow();
    void planCommandSlots();
    void planRefusesRowsPastTheTables();
    void parse_data();
    void parse();
    void normalisesThroughTheCodePage();
    void anchors_data();
    void anchors();
    void anchorsNearTheLimits();
    void pixelBudgets_data();
    void pixelBudgets();
    void templateFilesStayInTheProgramFolder_data();
    void templateFilesStayInTheProgramFolder();
};

void TestSkinModel::nextTemplate_data()
{
    QTest::addColumn<QList<int>>("templates");
    QTest::addColumn<int>("active");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::newRow("last wraps to first") << QList<int>{3, 5, 9} << 9 << std::optional<int>(3);
    QTest::newRow("next above") << QList<int>{3, 5, 9} << 3 << std::optional<int>(5);
    // The active code need not be in the list: the smallest code above 6 is 9.
    QTest::newRow("gap") << QList<int>{3, 5, 9} << 6 << std::optional<int>(9);
    QTest::newRow("one template stays") << QList<int>{4} << 4 << std::optional<int>(4);
    // Nothing in 3, 5 lies above 12, so the search starts again at the lowest code, as it does
    // after the last template.
    QTest::newRow("active of another language") << QList<int>{3, 5} << 12 << std::optional<int>(3);
    // The answer is an empty optional, so a caller can tell "no template" from any code, 0
    // included.
    QTest::newRow("no template") << QList<int>{} << 0 << std::optional<int>();
}

void TestSkinModel::nextTemplate()
{
    QFETCH(QList<int>, templates);
    QFETCH(int, active);
    QFETCH(std::optional<int>, expected);
    QTemporaryDir dir;
    Database book = makeBook(dir);
    for (int t : templates)
        addTemplate(book, 1, t);
    // Another language's templates never count.
    addTemplate(book, 2, 4);
    // These codes lie between and above those of language 1, so a search that ignored the language
    // would show up: with 3 active it would give 4 instead of 5, and with 9 active 100 instead of
    // wrapping to 3.
    addTemplate(book, 2, 7);
    addTemplate(book, 2, 100);
    QCOMPARE(nextTemplateCod(book, 1, active), expected);
}

void TestSkinModel::loadSkipsLoadingMovieAndKeepsFirstWindowRows()
{
    QTemporaryDir dir;
    Database book = makeBook(dir);
    // The rows are inserted out of Row order, so only sorting can give the expected sequence. The
    // NULL in WaitSwfFlag belongs to a.png, which is expected in the result: NULL counts as not
    // set.
    book.execute(QStringLiteral("INSERT INTO Interface (InterfaceCod, [Row], Kind, FilePath, "
                                "WaitSwfFlag, [Left], Tile, Hint) VALUES"
                                " (1, 5, 0, 'b.png', 0, 50, ' 1 ', ' hint '),"
                                " (1, 2, 1, 'a.png', NULL, 20, '', ''),"
                                " (1, 3, 2, 'loading.swf', 1, 0, '', ''),"
                                " (1, 4, 0, 'wait.png', 1, 0, '', ''),"
                                " (1, 9, 20, '', 0, 7, '', ''),"
                                " (1, 8, 20, '', 0, 8, '', ''),"
                                " (1, 1, 21, '', 0, 3, '', ''),"
                                " (1, 6, 12, 'skip.png', 0, 0, '', ''),"
                                " (2, 1, 0, 'other.png', 0, 0, '', '');"
                                "INSERT INTO InterfaceOther (InterfaceCod, TreeBackColor, "
                                "BtnFaceColor) VALUES (1, 255, -2147483633)"));
    // One call sorts the rows of template 1 into two places: pictures and the like go to rows,
    // while the rows of kind 20 and 21 are reached through windowRow and do not appear among the
    // files.
    const TemplateData t = loadTemplate(book, 1);
    QStringList files;
    for (const TemplateRow &r : t.rows)
        files << r.FilePath;
    // Ordered by Row; loading-movie rows and rows of other templates left out; kinds
    // 7..19 are read (the build skips them).
    QCOMPARE(files, (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png"),
                                 QStringLiteral("skip.png")}));
    // Index 1 is b.png, because the rows kept are 2, 5 and 6 in that order. Its Tile text ' 1 '
    // loses its spaces and so counts as tiled, while the Hint below keeps its own.
    QCOMPARE(t.rows[1].Tile, QStringLiteral("1"));
    QVERIFY(t.rows[1].tiled());
    QCOMPARE(t.rows[1].Hint, QStringLiteral(" hint "));
    QVERIFY(t.windowRow(KindWindow));
    QCOMPARE(t.windowRow(KindWindow)->Left, 8); // the first by Row
    QCOMPARE(t.windowRow(KindPanelMain)->Left, 3);
    // A kind without a row gives a null pointer, so callers test the result before they read from
    // it.
    QVERIFY(!t.windowRow(KindClock));
    QVERIFY(t.colors);
    QCOMPARE(t.colors->TreeBackColor, 255);
    QCOMPARE(t.colors->BtnFaceColor, -2147483633);
}

// A template code that the database does not know is no error for loading: the result has no rows
// and no colours, and the caller has to notice that.
void TestSkinModel::loadWithoutOtherRow()
{
    QTemporaryDir dir;
    Database book = makeBook(dir);
    const TemplateData t = loadTemplate(book, 3);
    QVERIFY(!t.colors);
    QVERIFY(t.rows.empty());
}

void TestSkinModel::planCommandSlots()
{
    // The trailing numbers are image positions, counted from 1. The normal look takes two, since
    // the visible button and a hidden copy of its picture are separate images; that is how seven
    // image rows fill eight positions, with the movie and kind 15 taking none.
    std::vector<TemplateRow> rows = {
        row(KindPicture),           // 1
        row(KindButtonLook, 8, 0),  // 2 visible, 3 copy
        row(KindButtonLook, 8, 3),  // 4 pressed
        row(KindButtonLook, 30, 0), // 5 plain picture
        row(KindButtonLook, 25, 1), // 6 unavailable
        row(KindButtonLook, 7, 4),  // 7 state 4 is no row state: a plain picture
        row(KindVolumeThumb),       // 8
        row(KindFlash),             // flash 1
        row(15),                    // nothing
    };
    const TemplatePlan plan = planTemplate(rows);
    QCOMPARE(int(plan.images.size()), 8);
    QCOMPARE(int(plan.flashes.size()), 1);
    // rowIndex counts from 0 in the list passed in, so the eighth row is 7. Image positions count
    // from 1; the two must not be mixed.
    QCOMPARE(plan.flashes[0].rowIndex, 7);
    QCOMPARE(plan.commandSlots[8][LookButton], 2);
    QCOMPARE(plan.commandSlots[8][LookNormal], 3);
    QCOMPARE(plan.commandSlots[8][LookPressed], 4);
    // Slot value 0 means that the command has no image for this look, which works because position
    // 0 is not used by an image.
    QCOMPARE(plan.commandSlots[8][LookHover], 0);
    QCOMPARE(plan.commandSlots[25][LookUnavailable], 6);
    QCOMPARE(plan.commandSlots[7][LookButton], 0);
    QVERIFY(plan.image(2)->visible);
    // Of a command's looks only the button itself starts visible. The copy and the other looks
    // just hold pictures for it, so they stay hidden.
    QVERIFY(!plan.image(3)->visible);
    QVERIFY(!plan.image(4)->visible);
    QVERIFY(!plan.image(6)->visible);
    // The row names command 30 with a normal state, yet it is planned as an ordinary visible
    // picture without a command behind it.
    QCOMPARE(plan.image(5)->role, ImageRole::Picture);
    QVERIFY(plan.image(5)->visible);
    QCOMPARE(plan.image(7)->role, ImageRole::Picture);
    QCOMPARE(plan.volumeThumb, 8);
    QVERIFY(plan.refused.isEmpty());
}

void TestSkinModel::planRefusesRowsPastTheTables()
{
    // With 799 pictures planned, a single image position is left of the 800. That makes the
    // difference between a row that needs two positions and one that needs one.
    std::vector<TemplateRow> rows(799, row(KindPicture));
    for (int i = 0; i < 799; ++i)
        rows[std::size_t(i)].Row = i + 1;
    rows.push_back(row(KindButtonLook, 3, 0)); // needs 800 and 801: refused whole
    rows.back().Row = 800;
    rows.push_back(row(KindButtonLook, 3, 2)); // 800 fits
    rows.back().Row = 801;
    rows.push_back(row(KindPicture)); // 801: refused
    rows.back().Row = 802;
    // Two movies more than the 21 that fit, so two refusals are expected from this loop.
    for (int i = 0; i < 23; ++i) {
        rows.push_back(row(KindFlash));
        rows.back().Row = 900 + i;
    }
    const TemplatePlan plan = planTemplate(rows);
    QCOMPARE(int(plan.images.size()), 800);
    QCOMPARE(plan.images.back().position, 800);
    QCOMPARE(plan.commandSlots[3][LookButton], 0);
    // The hover row takes the last position although the button row before it was refused. A
    // refusal leaves the position free and planning goes on with the next row.
    QCOMPARE(plan.commandSlots[3][LookHover], 800);
    QCOMPARE(int(plan.flashes.size()), 21);
    // One refusal for the button look, one for the last picture and two for the movies. They are
    // listed in row order, which the checks on the first and last message rely on.
    QCOMPARE(plan.refused.size(), 1 + 1 + 2);
    QVERIFY(plan.refused.first().contains(QLatin1String("row 800")));
    QVERIFY(plan.refused.last().contains(QLatin1String("21 movies")));
}

void TestSkinModel::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CommandWord>("word");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("conversionError");
    const auto none = CommandWord::None;
    QTest::newRow("plain") << "VELLABACK" << CommandWord::Back << 0 << false;
    QTest::newRow("lower case") << "vellaback" << CommandWord::Back << 0 << false;
    QTest::newRow("mixed case") << "VellaBack" << CommandWord::Back << 0 << false;
    QTest::newRow("spaces around") << "  VELLABACK \t" << CommandWord::Back << 0 << false;
    QTest::newRow("space after prefix") << "VELLA BACK" << none << 0 << false;
    QTest::newRow("no prefix") << "BACK" << none << 0 << false;
    QTest::newRow("prefix alone") << "VELLA" << none << 0 << false;
    QTest::newRow("unknown") << "VELLAJUMP" << none << 0 << false;
    // The word has to match as a whole. A test for how the text begins would run Back here, and
    // would take ABOUTCD for ABOUT.
    QTest::newRow("longer word") << "VELLABACKWARD" << none << 0 << false;
    QTest::newRow("about") << "VELLAABOUT" << CommandWord::About << 0 << false;
    QTest::newRow("about cd") << "VELLAABOUTCD" << CommandWord::AboutCD << 0 << false;
    QTest::newRow("play") << "VELLAPLAY" << CommandWord::Play << 0 << false;
    QTest::newRow("play narration") << "VELLAPLAYMATN" << CommandWord::PlayMatn << 0 << false;
    QTest::newRow("exit") << "VELLAEXIT" << CommandWord::Exit << 0 << false;
    QTest::newRow("mute") << "vellamute" << CommandWord::Mute << 0 << false;
    QTest::newRow("interface") << "VELLAINTERFACENO12" << CommandWord::InterfaceNo << 12 << false;
    // A space after the prefix is accepted for this word, although the same space makes "VELLA
    // BACK" unknown.
    QTest::newRow("interface, space before")
        << "VELLA INTERFACENO7" << CommandWord::InterfaceNo << 7 << false;
    QTest::newRow("interface, space before number")
        << "VELLAINTERFACENO 7" << CommandWord::InterfaceNo << 7 << false;
    QTest::newRow("interface, lower case")
        << "vellainterfaceno3" << CommandWord::InterfaceNo << 3 << false;
    // The dollar sign marks a hexadecimal number: 1F is 1 * 16 + 15 = 31.
    QTest::newRow("interface, hexadecimal")
        << "VELLAINTERFACENO$1F" << CommandWord::InterfaceNo << 31 << false;
    QTest::newRow("interface, negative")
        << "VELLAINTERFACENO-2" << CommandWord::InterfaceNo << -2 << false;
    // A number that cannot be read still gives the word InterfaceNo, with conversionError set. The
    // caller can so tell a wrong number from an unknown word, which gives None and no error.
    QTest::newRow("interface, letters")
        << "VELLAINTERFACENOX" << CommandWord::InterfaceNo << 0 << true;
    QTest::newRow("interface, no number")
        << "VELLAINTERFACENO" << CommandWord::InterfaceNo << 0 << true;
    // 99999999999 is above 2147483647, the largest 32-bit int, and is reported as an error instead
    // of being cut to fit.
    QTest::newRow("interface, too large")
        << "VELLAINTERFACENO99999999999" << CommandWord::InterfaceNo << 0 << true;
    QTest::newRow("interface, trailing text")
        << "VELLAINTERFACENO7A" << CommandWord::InterfaceNo << 0 << true;
}

void TestSkinModel::parse()
{
    QFETCH(QString, text);
    QFETCH(CommandWord, word);
    QFETCH(int, number);
    QFETCH(bool, conversionError);
    const ParsedCommand p = parseCommand(text);
    QCOMPARE(p.word, word);
    QCOMPARE(p.conversionError, conversionError);
    // The number is compared only where one was read. The 0 in the other rows of the table fills
    // the column and says nothing about interfaceNo.
    if (word == CommandWord::InterfaceNo && !conversionError)
        QCOMPARE(p.interfaceNo, number);
}

void TestSkinModel::normalisesThroughTheCodePage()
{
    // Persian letters pass the code page unchanged and are not upper-cased; a character
    // the code page cannot carry turns into "?", so the word no longer matches.
    QCOMPARE(normaliseCommandText(QStringLiteral(" vella\u0628 ")), QStringLiteral("VELLA\u0628"));
    QCOMPARE(parseCommand(QStringLiteral("VELLABACK\u4e00")).word, CommandWord::None);
    // The name of a word comes without the VELLA prefix that the command text needs.
    QCOMPARE(commandWordName(CommandWord::InterfaceNo), QStringLiteral("INTERFACENO"));
}

void TestSkinModel::anchors_data()
{
    // The bits follow the member order of AnchorSet: top, left, bottom, right.
    QTest::addColumn<int>("flags"); // 1 top, 2 left, 4 bottom, 8 right
    QTest::addColumn<QRect>("expected");
    // A 20 x 10 control at (100, 50) in a 400 x 300 parent that becomes 600 x 400.
    QTest::newRow("top left") << 3 << QRect(100, 50, 20, 10);
    // The parent grows by 200 x 100. Held at the right and bottom, the control moves by that much:
    // 100 + 200 = 300 and 50 + 100 = 150.
    QTest::newRow("bottom right") << 12 << QRect(300, 150, 20, 10);
    // 11 is 1 + 2 + 8. With both sides held, x stays at 100 and the width takes up the growth: 20
    // + 200 = 220.
    QTest::newRow("left right stretches") << 11 << QRect(100, 50, 220, 10);
    QTest::newRow("all four") << 15 << QRect(100, 50, 220, 110);
    // An axis without flags follows one rule, whatever the other axis has: it stays.
    QTest::newRow("none stays") << 0 << QRect(100, 50, 20, 10);
    QTest::newRow("top only: no horizontal flag") << 1 << QRect(100, 50, 20, 10);
    QTest::newRow("left only: no vertical flag") << 2 << QRect(100, 50, 20, 10);
    QTest::newRow("bottom only") << 4 << QRect(100, 150, 20, 10);
    QTest::newRow("right only, top") << 9 << QRect(300, 50, 20, 10);
}

void TestSkinModel::anchors()
{
    QFETCH(int, flags);
    QFETCH(QRect, expected);
    AnchorSet a{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
    QCOMPARE(anchoredGeometry(QRect(100, 50, 20, 10), QSize(400, 300), QSize(600, 400), a),
             expected);
    // Back to the old size gives the old place.
    QCOMPARE(anchoredGeometry(expected, QSize(600, 400), QSize(400, 300), a),
             QRect(100, 50, 20, 10));
}

void TestSkinModel::anchorsNearTheLimits()
{
    // Sizes near INT_MAX must not overflow: the results stay within what a window holds.
    const int big = std::numeric_limits<int>::max();
    // Held on all sides, the control would get a width of 5 + 100 - 2147483647, far below zero.
    // The result has to be brought back to the range 0 to 16384.
    const QRect r = anchoredGeometry(QRect(big - 10, big - 10, 5, 5), QSize(big, big),
                                     QSize(100, 100), AnchorSet{true, true, true, true});
    QVERIFY(r.width() >= 0 && r.width() <= 16384);
    // Held at the right only, x moves by the change in width: -big - 2 * big is about -6.4
    // thousand million, which does not fit an int. The sum needs a wider type before it is
    // limited.
    const QRect far = anchoredGeometry(QRect(-big, 0, big, 5), QSize(big, 100), QSize(-big, 100),
                                       AnchorSet{false, false, false, true});
    QVERIFY(far.x() >= -16384 && far.x() <= 16384);
}

// What a template declares is bounded by the budgets: each picture, movie and the window
// by one picture's, all pictures and movies together by the template's, every size scaled
// down in its proportions; a template within them keeps its sizes.
void TestSkinModel::pixelBudgets_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("changed");
    // 120 looks of 36 x 18 come to 77,760 pixels, and no size may change, not even by rounding.
    QTest::newRow("an ordinary template") << 120 << 36 << int(KindButtonLook) << false;
    QTest::newRow("one picture of 20,000 px") << 1 << 20000 << int(KindPicture) << true;
    QTest::newRow("108 button looks of 16,384 px") << 108 << 16384 << int(KindButtonLook) << true;
    QTest::newRow("21 movies of 16,384 px") << 21 << 16384 << int(KindFlash) << true;
}
void TestSkinModel::pixelBudgets()
{
    QFETCH(int, rows);
    QFETCH(int, side);
    QFETCH(int, kind);
    QFETCH(bool, changed);
    // The budget is worked out for a fixed screen size, so the test gives the same result on any
    // machine.
    const std::int64_t perPicture = vd::ui::picturePixelBudget(QSize(1366, 768));
    TemplateData data;
    TemplateRow window;
    window.Kind = KindWindow;
    window.Width = 16384;
    window.Height = 8192;
    data.windowRows[0] = window;
    for (int i = 0; i < rows; ++i) {
        TemplateRow r;
        r.Kind = kind;
        r.Row = i + 1;
        // A different Left for each row shows later that fitting touches the sizes and leaves the
        // positions alone.
        r.Left = i;
        r.Width = side;
        r.Height = side / 2;
        data.rows.push_back(r);
    }
    fitToPixelBudgets(data, perPicture, vd::ui::kTemplatePixelBudget);

    const TemplateRow &w = *data.windowRow(KindWindow);
    QVERIFY(std::int64_t(w.Width) * w.Height <= perPicture);
    QVERIFY(qAbs(w.Width - 2 * w.Height) <= 2);
    // The sum needs 64 bits: 108 pictures of 16384 x 8192 would be about 14.5 thousand million
    // pixels if the sizes were not reduced.
    std::int64_t sum = 0;
    for (int i = 0; i < rows; ++i) {
        const TemplateRow &r = data.rows[std::size_t(i)];
        const std::int64_t area = std::int64_t(r.Width) * r.Height;
        QVERIFY(area <= perPicture);
        // Sizes are whole numbers, so twice the height may miss the width by a pixel or two after
        // scaling; 101 x 50, for example, differs by 1.
        QVERIFY2(qAbs(r.Width - 2 * r.Height) <= 2, qPrintable(QString::number(r.Width)));
        QCOMPARE(r.Left, i);
        // In a table row marked as changed all sizes must have been reduced, and in the other all
        // must be exactly as declared.
        QCOMPARE(r.Width == side, !changed);
        sum += area;
    }
    QVERIFY(sum <= vd::ui::kTemplatePixelBudget);
}

void TestSkinModel::templateFilesStayInTheProgramFolder_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("expected"); // "found", "named" (missing, named for the error), ""
    // References use backslashes and ignore letter case, but the path that comes back has the
    // spelling found on disk: Template/a.png.
    QTest::newRow("inside") << "template\\A.PNG"
                            << "found";
    QTest::newRow("missing") << "Template\\b.png"
                             << "named";
    // The test creates this file next to the app folder, so a lookup that followed the two dots
    // would find it.
    QTest::newRow("out of the folder") << "..\\secret.png"
                                       << "";
    // The temporary folder is not known while the table is built, so the test puts its path in
    // place of %ROOT%.
    QTest::newRow("absolute") << "%ROOT%/secret.png"
                              << "";
}

void TestSkinModel::templateFilesStayInTheProgramFolder()
{
    QFETCH(QString, reference);
    QFETCH(QString, expected);
    QTemporaryDir root;
    const QString app = root.filePath(QStringLiteral("app"));
    QVERIFY(QDir().mkpath(app + QStringLiteral("/Template")));
    for (const QString &name :
         {app + QStringLiteral("/Template/a.png"), root.filePath(QStringLiteral("secret.png"))}) {
        // Opening for writing creates the file, and an empty one is enough, since only its
        // existence matters here.
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    reference.replace(QStringLiteral("%ROOT%"), root.path());
    const QString path = templateFilePath(app, reference);
    // A missing file inside the folder still gives a path, which an error message can name. For
    // the references that lead outside, the check is that the returned path leads to no existing
    // file.
    if (expected == u"found")
        QCOMPARE(path, app + QStringLiteral("/Template/a.png"));
    else if (expected == u"named")
        QCOMPARE(path, app + QStringLiteral("/Template/b.png"));
    else
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
}

VD_TEST_MAIN(TestSkinModel)
#include "tst_skin_model.moc"
