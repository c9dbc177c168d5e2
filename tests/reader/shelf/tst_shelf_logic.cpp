// The shelf's logic: which folders are libraries and CDs, where media are, what the reader
// makes of its command line, the libraries opened before, what a library is called, the
// shelf's list and the commands that open its entries, and reading a CD without
// installing it.
#include "ShelfFixture.h"
#include "VdTestCore.h"
#include "platform/db/Sqlite.h"
#include "platform/sysconfig/SystemSettings.h"
#include "reader/shelf/CdReading.h"
#include "reader/shelf/LibraryDescription.h"
#include "reader/shelf/LibraryDetection.h"
#include "reader/shelf/ReaderLaunch.h"
#include "reader/shelf/RecentLibraries.h"
#include "reader/shelf/ShelfCatalog.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace vd::reader::shelf;
using vd::test::makeLayout;

namespace {

// Builds a fresh QSettings over the same ini file on every call. The path is tied to the test's
// own directory, so the user's settings stay untouched, and two RecentLibraries made one after the
// other meet in the same data.
std::unique_ptr<QSettings> settingsIn(const QTemporaryDir &dir)
{
    return std::make_unique<QSettings>(dir.filePath(QStringLiteral("VellaDexRead.ini")),
                                       QSettings::IniFormat);
}

// Keeps the order and any duplicates, so one comparison of the result checks the number of
// entries, their order and that no library appears twice.
QStringList folders(const QList<ShelfEntry> &entries)
{
    QStringList list;
    for (const ShelfEntry &entry : entries)
        list << entry.folder;
    return list;
}

} // namespace

// Every slot builds what it needs in its own QTemporaryDir, so the slots can run alone or in any
// order. A slot ending in _data supplies the rows for the slot of the same name without that
// ending.
class TestShelfLogic : public QObject
{
    Q_OBJECT

private slots:
    void detection_data()
    {
        // An entry of a layout ending in a slash becomes a folder, one without it a file; the row
        // with "VellaDex.vdb/" depends on that difference.
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<bool>("library");
        QTest::addColumn<bool>("cd");
        // These three names together make a library. The rows that follow change one thing about
        // them at a time, so a failing row points at the condition that broke.
        const QStringList library = {QStringLiteral("VellaDex.vdb"), QStringLiteral("Data/"),
                                     QStringLiteral("Template/")};
        QTest::newRow("library") << library << true << false;
        // Where file names are case-sensitive, a plain test for "VellaDex.vdb" would miss this
        // folder, so detection has to compare names without regard to case.
        QTest::newRow("library, other case")
            << QStringList{QStringLiteral("velladex.VDB"), QStringLiteral("DATA/"),
                           QStringLiteral("template/")}
            << true << false;
        QTest::newRow("no Template")
            << QStringList{QStringLiteral("VellaDex.vdb"), QStringLiteral("Data/")} << false
            << false;
        // The name is right but the entry is not a file, so checking that the name exists would
        // not be enough.
        QTest::newRow("book database is a folder")
            << QStringList{QStringLiteral("VellaDex.vdb/"), QStringLiteral("Data/"),
                           QStringLiteral("Template/")}
            << false << false;
        // The ini file alone marks a CD: no cabinet or installer is needed, while a cabinet
        // without the ini file, two rows below, does not count.
        QTest::newRow("cd") << QStringList{QStringLiteral("SetupData/setup.ini")} << false << true;
        QTest::newRow("cd, other case")
            << QStringList{QStringLiteral("SETUPDATA/Setup.INI")} << false << true;
        QTest::newRow("SetupData without setup.ini")
            << QStringList{QStringLiteral("SetupData/VellaDex.cab")} << false << false;
        QTest::newRow("empty") << QStringList{} << false << false;
    }
    void detection()
    {
        QFETCH(QStringList, layout);
        QFETCH(bool, library);
        QFETCH(bool, cd);
        QTemporaryDir dir;
        makeLayout(dir.path(), layout);
        // Both questions are put to the same folder, so a library row also proves that it is not
        // taken for a CD, and the other way round.
        QCOMPARE(isLibraryFolder(dir.path()), library);
        QCOMPARE(isProductCd(dir.path()), cd);
    }

    // The top of a volume and one level below; a CD's own trees are not libraries again,
    // and nothing deeper is looked at.
    void volumes()
    {
        QTemporaryDir dir;
        const QString media = dir.filePath(QStringLiteral("media"));
        // The stick holds a library in b-books, a CD in a-cd whose SetupData also has the three
        // names of a library, and a library two levels down in c/deeper. The disc is a library at
        // its very top, with a folder inside that has nothing but Data.
        makeLayout(media, {QStringLiteral("stick/b-books/VellaDex.vdb"),
                           QStringLiteral("stick/b-books/Data/"),
                           QStringLiteral("stick/b-books/Template/"),
                           QStringLiteral("stick/a-cd/SetupData/setup.ini"),
                           QStringLiteral("stick/a-cd/SetupData/VellaDex.vdb"),
                           QStringLiteral("stick/a-cd/SetupData/Data/"),
                           QStringLiteral("stick/a-cd/SetupData/Template/"),
                           QStringLiteral("stick/c/deeper/VellaDex.vdb"),
                           QStringLiteral("stick/c/deeper/Data/"),
                           QStringLiteral("stick/c/deeper/Template/"),
                           QStringLiteral("disc/VellaDex.vdb"), QStringLiteral("disc/Data/"),
                           QStringLiteral("disc/Template/"), QStringLiteral("disc/inner/Data/")});
        // Two finds are expected from three folders that look like libraries and one CD: SetupData
        // is part of a-cd, and c/deeper lies one level too deep.
        const QList<FoundOnVolume> stick = findOnVolume(media + QStringLiteral("/stick"));
        // A failed QCOMPARE leaves the slot, so checking the size first keeps the at() calls below
        // within the list.
        QCOMPARE(stick.size(), 2);
        QCOMPARE(stick.at(0).kind, FoundOnVolume::Kind::Cd);
        QCOMPARE(stick.at(0).folder, media + QStringLiteral("/stick/a-cd"));
        QCOMPARE(stick.at(1).kind, FoundOnVolume::Kind::Library);
        QCOMPARE(stick.at(1).folder, media + QStringLiteral("/stick/b-books"));
        // When the volume itself is the library, its own folder is the answer and disc/inner adds
        // nothing.
        const QList<FoundOnVolume> disc = findOnVolume(media + QStringLiteral("/disc"));
        QCOMPARE(disc.size(), 1);
        QCOMPARE(disc.at(0).folder, media + QStringLiteral("/disc"));

        // Parents of volumes (as /media/$USER) and volumes named directly, each once.
        MediaRoots roots;
        // Each folder inside media counts as a volume. A parent that does not exist contributes
        // nothing and is no error.
        roots.volumeParents = {media, dir.filePath(QStringLiteral("missing"))};
        // The disc is now reachable twice, through its parent and by name with a trailing slash.
        // The paths have to be brought to one form before they are compared, or it would be listed
        // twice.
        roots.volumes = {media + QStringLiteral("/disc/")};
        QCOMPARE(mountedVolumes(roots),
                 (QStringList{media + QStringLiteral("/disc"), media + QStringLiteral("/stick")}));
    }

    // "current" and "program" name folders in the test's directory, and "@" in an argument stands
    // for that directory. "positional" is what must be left for the reader once the options are
    // taken out. In rows with "error" set, the shelf, positional and page columns are never
    // compared.
    void startRequest_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("shelf");
        QTest::addColumn<QStringList>("positional");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("error");
        // Folders: "lib" holds a library, "empty" nothing; "lib/VellaDex.vdb" is its file.
        QTest::newRow("nothing anywhere") << QStringList{} << "empty"
                                          << "empty" << true << QStringList{} << "" << false;
        // Blank arguments name no library, and neither folder has one, so the shelf opens; the
        // arguments are still passed on whole, language included.
        QTest::newRow("the package's programs, a language only")
            << QStringList{" ", " ", " ", "2"} << "empty"
            << "empty" << true << QStringList{" ", " ", " ", "2"} << "" << false;
        // The same kind of arguments with the library in the current folder: the reader starts,
        // and the blanks stay as they are instead of being replaced by the folder's path.
        QTest::newRow("installed: the shortcut's blanks in its folder")
            << QStringList{" ", " ", " ", "1"} << "lib"
            << "empty" << false << QStringList{" ", " ", " ", "1"} << "" << false;
        // With no arguments at all, the library found beside the program is put in as the first
        // argument.
        QTest::newRow("a library beside the program")
            << QStringList{} << "empty"
            << "lib" << false << QStringList{"@lib"} << "" << false;
        QTest::newRow("folder given") << QStringList{"@lib"} << "empty"
                                      << "empty" << false << QStringList{"@lib"} << "" << false;
        // A file is turned into two arguments, its folder and then the file itself, so the folder
        // always comes first in the result.
        QTest::newRow("book database file given")
            << QStringList{"@lib/VellaDex.vdb"} << "empty"
            << "empty" << false << QStringList{"@lib", "@lib/VellaDex.vdb"} << "" << false;
        // Four arguments go in and four come out: the folder is put in front, and the blank after
        // the book database is dropped. File, blank, user database, "2" becomes folder, file, user
        // database, "2".
        QTest::newRow("book database file with user database and language")
            << QStringList{"@lib/VellaDex.vdb", " ", "/u.vdb", "2"} << "empty"
            << "empty" << false << QStringList{"@lib", "@lib/VellaDex.vdb", "/u.vdb", "2"} << ""
            << false;
        QTest::newRow("page") << QStringList{"@lib", "--page", "42"} << "empty"
                              << "empty" << false << QStringList{"@lib"} << "42" << false;
        // The option may stand before the folder and carry its value after an equals sign. The
        // code stays text, so its leading zeros survive.
        QTest::newRow("page, one word")
            << QStringList{"--page=0000000042", "@lib"} << "empty"
            << "empty" << false << QStringList{"@lib"} << "0000000042" << false;
        QTest::newRow("page without code") << QStringList{"@lib", "--page"} << "empty"
                                           << "empty" << false << QStringList{"@lib"} << "" << true;
        // The text to find has a blank at each end on purpose. There is no column for it or for
        // the mode; startRequest compares both when it sees --find among the arguments.
        QTest::newRow("page and hits")
            << QStringList{"@lib", "--page", "42", "--find", " کتاب ", "--find-mode", "exact"}
            << "empty"
            << "empty" << false << QStringList{"@lib"} << "42" << false;
        // The rest of the command line is valid, so the error can come from the mode alone.
        QTest::newRow("unknown find mode")
            << QStringList{"@lib", "--page", "42", "--find", "x", "--find-mode", "fuzzy"} << "empty"
            << "empty" << false << QStringList{"@lib"} << "42" << true;
        QTest::newRow("page not a code")
            << QStringList{"@lib", "--page", "home"} << "empty"
            << "empty" << false << QStringList{"@lib"} << "home" << true;
    }
    void startRequest()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, current);
        QFETCH(QString, program);
        QFETCH(bool, shelf);
        QFETCH(QStringList, positional);
        QFETCH(QString, page);
        QFETCH(bool, error);
        QTemporaryDir dir;
        // The library here is just its book database, without Data or Template. That is less than
        // isLibraryFolder asks for, and the rows using "lib" still expect the reader to start.
        makeLayout(dir.path(), {QStringLiteral("lib/VellaDex.vdb"), QStringLiteral("empty/")});
        // Takes the list by value and returns the changed copy, so arguments and expected results
        // go through the same replacement: "@lib" becomes the test directory's path followed by
        // "/lib".
        auto place = [&](QStringList list) {
            for (QString &a : list)
                a.replace(QLatin1Char('@'), dir.path() + QLatin1Char('/'));
            return list;
        };
        const StartRequest request =
            decideStart(place(arguments), dir.filePath(current), dir.filePath(program));
        // Compares whether there is an error at all, not its wording, so messages can be reworded
        // freely.
        QCOMPARE(!request.error.isEmpty(), error);
        // A refused command line promises nothing about the other fields, so they are not looked
        // at.
        if (error)
            return;
        QCOMPARE(request.shelf, shelf);
        QCOMPARE(request.arguments, place(positional));
        QCOMPARE(request.pageCode, page);
        // The blanks around the word must still be there: the text to find is not trimmed on its
        // way through the command line.
        if (arguments.contains(QStringLiteral("--find"))) {
            QCOMPARE(request.findText, QStringLiteral(" کتاب "));
            QCOMPARE(request.findMode, vd::reader::search::SearchMode::Exact);
        }
    }

    void recentLibraries()
    {
        QTemporaryDir dir;
        makeLayout(dir.path(), {QStringLiteral("a/"), QStringLiteral("b/"), QStringLiteral("c/")});
        const QString a = dir.filePath(QStringLiteral("a"));
        const QString b = dir.filePath(QStringLiteral("b"));
        const QString c = dir.filePath(QStringLiteral("c"));
        {
            // The block ends this object's life before the next one is built, so what is read
            // afterwards comes through the settings and not from the first object's members.
            RecentLibraries recent(settingsIn(dir));
            recent.noteOpened(a);
            recent.noteOpened(b, QStringLiteral("/x/VellaDex.vdb"), QStringLiteral("/x/u.vdb"));
            // The page is noted before the folder is opened a second time, to show that reopening
            // moves the existing entry and does not replace it with one that has lost its page.
            recent.notePage(a, QStringLiteral("0000000007"), QStringLiteral("فصل یکم"));
            recent.noteOpened(c);
            recent.noteOpened(a + QStringLiteral("/")); // the same folder again: to the front
        }
        // Another process (a reader) reads what this one wrote.
        RecentLibraries recent(settingsIn(dir));
        const QList<RecentLibrary> list = recent.entries();
        // Four openings give three entries. The order runs a, then b a, then c b a, and the last
        // call, whose trailing slash must not make it another folder, turns it into a c b.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).folder, a);
        QCOMPARE(list.at(0).lastCode, QStringLiteral("0000000007"));
        QCOMPARE(list.at(0).lastTitle, QStringLiteral("فصل یکم"));
        QCOMPARE(list.at(1).folder, c);
        QCOMPARE(list.at(2).folder, b);
        QCOMPARE(list.at(2).bookDb, QStringLiteral("/x/VellaDex.vdb"));
        QCOMPARE(list.at(2).userDb, QStringLiteral("/x/u.vdb"));

        // Removing takes the entry out of the list; hiding leaves it there and adds the folder to
        // hidden(). So two entries remain, a and b, and whoever builds a list for display has to
        // consult both.
        recent.remove(c);
        recent.hide(b);
        QCOMPARE(recent.entries().size(), 2);
        QCOMPARE(recent.hidden(), QStringList{b});
        recent.noteOpened(b); // opened again: back on the shelf
        QVERIFY(recent.hidden().isEmpty());
        QCOMPARE(recent.entries().first().folder, b);

        // These folders do not exist, and noting them works all the same. Five more than the limit
        // are opened, so older entries must fall off the end while the last one, numbered kLimit +
        // 4, stands first.
        for (int i = 0; i < RecentLibraries::kLimit + 5; ++i)
            recent.noteOpened(dir.filePath(QStringLiteral("n%1").arg(i)));
        QCOMPARE(recent.entries().size(), RecentLibraries::kLimit);
        QCOMPARE(recent.entries().first().folder,
                 dir.filePath(QStringLiteral("n%1").arg(RecentLibraries::kLimit + 4)));
    }

    // The name is the library's own, as its Languages table spells it for its default
    // language; a library whose database cannot be read keeps its folder's name.
    void description()
    {
        const QString title = QStringLiteral("کتابخانهٔ آزمایشی شماره ۲");
        // The callback works on the demo's book database before it is described. Both changes are
        // needed: the first gives language 2 the new title, the second makes 2 the default
        // language, which decides whose ProjectNam becomes the library's name.
        DemoLibrary demo([&](const QString &, vd::db::Database &book) {
            book.prepare(QStringLiteral("UPDATE Languages SET ProjectNam=? WHERE LangCod=2"))
                .bind(1, title)
                .exec();
            book.execute("UPDATE App SET LangCodDefault=2");
        });
        QVERIFY(demo.ok);
        const LibraryDescription d = describeLibrary(demo.path());
        QVERIFY2(d.readable, qPrintable(d.error));
        QCOMPARE(d.name, title);
        // The languages appear under their own names, and their order counts as well.
        QCOMPARE(d.languages, (QStringList{QStringLiteral("فارسی"), QStringLiteral("English"),
                                           QStringLiteral("Deutsch")}));

        // This folder has the right names throughout, so detection would accept it, but neither
        // database holds SQLite data. The failure therefore shows up when the contents are read.
        QTemporaryDir broken;
        const QString folder = broken.filePath(QStringLiteral("کتاب خراب"));
        makeLayout(folder, {QStringLiteral("Data/"), QStringLiteral("Template/")});
        vd::test::writeFile(folder + QStringLiteral("/VellaDex.vdb"), "not a database");
        vd::test::writeFile(folder + QStringLiteral("/VellaDexUser.vdb"), "nor this");
        const LibraryDescription b = describeLibrary(folder);
        // A failure is reported through readable and error while name is still filled, so a caller
        // has something to show for the library even then.
        QVERIFY(!b.readable);
        QVERIFY(!b.error.isEmpty());
        QCOMPARE(b.name, QStringLiteral("کتاب خراب"));

        QTemporaryDir cd;
        // The setup.ini is the only file written here, so a CD can be described before anything is
        // unpacked.
        vd::test::writeFile(
            cd.filePath(QStringLiteral("SetupData/setup.ini")),
            vd::test::setupIni(QStringLiteral("dorva4"), QStringLiteral("دانشنامه درنا")));
        const CdDescription c = describeCd(cd.path());
        QCOMPARE(c.name, QStringLiteral("دانشنامه درنا"));
        QCOMPARE(c.nameEnglish, QStringLiteral("dorva4"));
        QCOMPARE(c.languages, QStringList{QStringLiteral("Farsi")}); // 99 is not offered
    }

    // Every source, each library once, in the order of the shelf; what opens each.
    void catalog()
    {
        QTemporaryDir dir;
        const QString installed = dir.filePath(QStringLiteral("opt/dorva4"));
        const QString media = dir.filePath(QStringLiteral("media"));
        const QString onStick = media + QStringLiteral("/stick/books");
        const QString cd = media + QStringLiteral("/cd");
        // Never created, though its path lies under media: it stands for a library opened from a
        // medium that is gone.
        const QString gone = dir.filePath(QStringLiteral("media/old"));
        const QString recentOnly = dir.filePath(QStringLiteral("home/lib"));
        const QString demo = dir.filePath(QStringLiteral("share/demo"));
        // A complete library on a mounted stick. Its place in the hidden list is the one reason
        // for it to be missing from the shelf.
        const QString removed = media + QStringLiteral("/stick/removed");
        const QStringList library = {QStringLiteral("VellaDex.vdb"), QStringLiteral("Data/"),
                                     QStringLiteral("Template/")};
        for (const QString &folder : {installed, onStick, recentOnly, demo, removed})
            makeLayout(folder, library);
        makeLayout(installed, {QStringLiteral("VellaDexRead")});
        // With the execute bit set, the installation has a reader of its own that can be started,
        // and the command checked below must prefer it to the reader passed in.
        QFile::setPermissions(installed + QStringLiteral("/VellaDexRead"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(vd::test::writeFile(
            cd + QStringLiteral("/SetupData/setup.ini"),
            vd::test::setupIni(QStringLiteral("dorva4cd"), QStringLiteral("CD"))));
        makeLayout(cd, {QStringLiteral("Setup")});
        QFile::setPermissions(cd + QStringLiteral("/Setup"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // Both settings files lie in the test's directory, so installations registered on the
        // machine running the test neither appear on the shelf nor get changed.
        vd::sysconfig::SettingsLocations locations;
        locations.userFile = dir.filePath(QStringLiteral("settings/user.ini"));
        locations.systemFile = dir.filePath(QStringLiteral("settings/system.ini"));
        auto settings = vd::sysconfig::SystemSettings::fromFiles(locations);
        const QString product = QStringLiteral("Software\\Tarvanlab\\VellaDex\\dorva4");
        settings.setString(product, QStringLiteral("InstallPath"), installed);
        settings.setString(product, QStringLiteral("InstallLocation"),
                           installed + QStringLiteral("/VellaDexRead.exe"));
        // The value is one string of quoted parts: three single blanks and then 2. The opening
        // command must take it apart by its quotes into the four arguments " ", " ", " " and "2";
        // splitting at blanks would lose the first three.
        settings.setString(product, QStringLiteral("InstallParam"),
                           QStringLiteral(" \" \" \" \" \" \" \"2\""));
        // An installation removed by hand since is not listed.
        settings.setString(QStringLiteral("Software\\Tarvanlab\\VellaDex\\gone"),
                           QStringLiteral("InstallPath"), dir.filePath(QStringLiteral("nowhere")));

        const QString dataHome = dir.filePath(QStringLiteral("data"));
        // The test asks cdReadingFolder for the path instead of spelling it out. The recent entry
        // noted for this folder below is what ties the CD to its last page.
        makeLayout(cdReadingFolder(cd, dataHome), library); // read before
        RecentLibraries recent(settingsIn(dir));
        recent.noteOpened(onStick);
        recent.noteOpened(gone); // on a medium not mounted now
        recent.noteOpened(cdReadingFolder(cd, dataHome));
        recent.notePage(cdReadingFolder(cd, dataHome), QStringLiteral("0000000031"),
                        QStringLiteral("Page 31"));
        recent.noteOpened(recentOnly);
        recent.hide(removed);

        // The sources overlap on purpose: the library on the stick is both recent and on a medium,
        // and the CD is known from its medium and from its unpacked folder in the recent list.
        ShelfSources sources;
        sources.installations = &settings;
        sources.recent = &recent;
        sources.media = MediaRoots::of({media + QStringLiteral("/stick"), cd});
        sources.demoFolder = demo;
        sources.dataHome = dataHome;
        const QList<ShelfEntry> entries = gatherShelf(sources);
        // The libraries opened before lead, newest first: recentOnly, the unpacked CD shown as the
        // CD itself, the missing folder, which is left out, then onStick. The installation and the
        // demo, not opened yet, follow in that order.
        QCOMPARE(folders(entries), (QStringList{recentOnly, cd, onStick, installed, demo}));
        QCOMPARE(entries.at(0).kind, ShelfEntry::Kind::Recent);
        QCOMPARE(entries.at(1).kind, ShelfEntry::Kind::Cd);
        // The page was noted for the unpacked folder, yet it appears on the CD's entry: the two
        // are merged, and the folder gets no row of its own.
        QCOMPARE(entries.at(1).lastTitle, QStringLiteral("Page 31"));
        // Found on a medium and in the recent list, it keeps the kind the medium gives it;
        // recentOnly is Recent because no other source knows it.
        QCOMPARE(entries.at(2).kind, ShelfEntry::Kind::Library);
        QCOMPARE(entries.at(3).kind, ShelfEntry::Kind::Installed);
        QCOMPARE(entries.at(4).kind, ShelfEntry::Kind::Demo);

        // This path need not exist, since openCommand just puts a command together and nothing is
        // started here.
        const QString reader = QStringLiteral("/usr/lib/velladex/VellaDexRead");
        // The installation opens as its shortcut does, continuing at the page asked for.
        const LaunchCommand inst = openCommand(entries.at(3), reader, false);
        QCOMPARE(inst.program, installed + QStringLiteral("/VellaDexRead"));
        QCOMPARE(inst.arguments, (QStringList{" ", " ", " ", "2"}));
        // The blank arguments name no library, so the reader finds it through its current folder.
        // With another working directory, the same arguments would not lead to this library.
        QCOMPARE(inst.workingDirectory, installed);
        // A copy is given a page, as the entry has none of its own. The page is then added after
        // the installation's own arguments, which stay unchanged.
        ShelfEntry withPage = entries.at(3);
        withPage.lastCode = QStringLiteral("0000000005");
        QCOMPARE(openCommand(withPage, reader, true).arguments,
                 (QStringList{" ", " ", " ", "2", "--page", "0000000005"}));
        // The CD through its unpacked folder, at its last page; its installer at its root.
        const LaunchCommand read = openCommand(entries.at(1), reader, true);
        QCOMPARE(read.program, reader);
        QCOMPARE(read.arguments,
                 (QStringList{cdReadingFolder(cd, dataHome), "--page", "0000000031"}));
        // Installing is a separate command from reading: it runs the Setup file on the medium,
        // with the medium's root as working directory, and does not involve the unpacked folder.
        QCOMPARE(installCommand(entries.at(1)).program, cd + QStringLiteral("/Setup"));
        QCOMPARE(installCommand(entries.at(1)).workingDirectory, cd);
        QCOMPARE(openCommand(entries.at(2), reader, false).arguments, QStringList{onStick});
    }

    // A CD read without installing: unpacked once, its notes kept across editions, its
    // DATACD left on the medium wherever that is mounted.
    void cdReading()
    {
        DemoLibrary demo;
        QVERIFY(demo.ok);
        QTemporaryDir dir;
        // The blank in the folder's name is deliberate: the path written to voice.ini below must
        // keep it.
        const QString cd = dir.filePath(QStringLiteral("media/CD ROM"));
        QVERIFY(
            vd::test::makeCd(cd, demo.path(), QStringLiteral("dorva4"), QStringLiteral("درنا")));
        const QString home = dir.filePath(QStringLiteral("data"));

        const CdReadingResult first = prepareCdForReading(cd, home);
        QVERIFY2(first.ok, qPrintable(first.error));
        QVERIFY(first.unpacked);
        // The folder is named after the product and not after the place of the medium, which is
        // why the same CD mounted elsewhere finds it again.
        QCOMPARE(first.folder, home + QStringLiteral("/cd/dorva4"));
        QVERIFY(isLibraryFolder(first.folder));
        QVERIFY(QFileInfo(first.folder + QStringLiteral("/Data/1.XML")).isFile());
        // This QFile is opened again after the medium has moved. It holds a path and not the
        // contents, so after each close() the next open() reads the file as it is by then.
        QFile voice(first.folder + QStringLiteral("/voice.ini"));
        QVERIFY(voice.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(voice.readAll()).trimmed(),
                 QFileInfo(cd).absoluteFilePath() + QStringLiteral("/SetupData/"));
        voice.close();
        // The user's notes go into the unpacked user database.
        {
            // The table serves as a mark that no fresh user database contains. The block closes
            // the connection before the CD is prepared again, so the folder is not in use when its
            // files may be replaced.
            auto user = vd::db::Database::open(first.folder + QStringLiteral("/VellaDexUser.vdb"),
                                               vd::db::Database::Mode::ReadWrite);
            user.execute("CREATE TABLE Mine(x)");
        }

        // Again: nothing unpacked; the medium mounted elsewhere is followed.
        const QString moved = dir.filePath(QStringLiteral("media/moved"));
        // Renaming the folder imitates a medium mounted under another path; its contents, and so
        // its edition, stay the same.
        QVERIFY(QDir().rename(cd, moved));
        // Although nothing is unpacked, the call still has work to do: voice.ini must now point to
        // the new place, or the reader would look for the data on the CD under a path that no
        // longer exists.
        const CdReadingResult second = prepareCdForReading(moved, home);
        QVERIFY2(second.ok, qPrintable(second.error));
        QVERIFY(!second.unpacked);
        QVERIFY(voice.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(voice.readAll()).trimmed(),
                 QFileInfo(moved).absoluteFilePath() + QStringLiteral("/SetupData/"));
        voice.close();

        // Another edition: unpacked again, the user's database kept.
        QVERIFY(vd::archive::writeCabinet(
            moved + QStringLiteral("/SetupData/VellaDex.cab"),
            {{QStringLiteral("VellaDex.vdb"), demo.path() + QStringLiteral("/VellaDex.vdb")},
             {QStringLiteral("VellaDexUser.vdb"), demo.userPath()},
             {QStringLiteral("extra.txt"), demo.path() + QStringLiteral("/VellaDex.vdb")}}));
        // The new cabinet brings its own VellaDexUser.vdb without the table Mine, so merely
        // unpacking it over the folder would lose the notes. The file extra.txt, absent before,
        // shows that the new contents did arrive.
        const CdReadingResult third = prepareCdForReading(moved, home);
        QVERIFY2(third.ok, qPrintable(third.error));
        QVERIFY(third.unpacked);
        QVERIFY(QFileInfo(third.folder + QStringLiteral("/extra.txt")).isFile());
        auto user = vd::db::Database::open(third.folder + QStringLiteral("/VellaDexUser.vdb"),
                                           vd::db::Database::Mode::ReadOnly);
        // A count returns one row even for an empty table, so this step succeeds as long as the
        // table exists and fails if the user's database was replaced.
        QVERIFY(user.prepare(QStringLiteral("SELECT count(*) FROM Mine")).next());
        // No copy of the previous folder may be left beside the new one once the change has
        // succeeded.
        QVERIFY(!QFileInfo::exists(third.folder + QStringLiteral(".old")));

        // A cabinet that cannot be read changes nothing.
        QVERIFY(
            vd::test::writeFile(moved + QStringLiteral("/SetupData/VellaDex.cab"), "MSCF broken"));
        // The cabinet differs from the one unpacked last, so unpacking is tried again, and this
        // time it fails.
        const CdReadingResult broken = prepareCdForReading(moved, home);
        QVERIFY(!broken.ok);
        QVERIFY(!broken.error.isEmpty());
        // The folder of the previous edition has to survive the failure, so new contents must not
        // take its place until they have been unpacked completely.
        QVERIFY(QFileInfo(third.folder + QStringLiteral("/extra.txt")).isFile());
        // Hidden entries are listed too, so a temporary folder left by the failed attempt would be
        // noticed even if its name began with a dot.
        QCOMPARE(QDir(home + QStringLiteral("/cd"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("dorva4")});
    }
};

VD_TEST_GUI_MAIN(TestShelfLogic)
#include "tst_shelf_logic.moc"
