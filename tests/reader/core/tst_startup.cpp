/*
 * Tests the reader's start-up and close, first on a TfrmTree inside the test process and then on
 * the real program. Each test builds a library with LibraryFixture, alters its databases or files,
 * and calls FormCreate, which opens the databases, picks language and template, and holds while a
 * logo runs. Closing writes language and template back to the user database, so many tests reopen
 * that file afterwards to see what was stored. Message boxes are recorded by Shown, and the
 * program tests use exit status and standard error instead. Changes to the fixture and to the
 * start-up callbacks must come before FormCreate, because that is where they are used.
 */
#include "ReaderProgram.h"
#include "VdTest.h"

#include "LibraryFixture.h"
#include "platform/db/DatabaseFile.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/Messages.h"
#include "reader/core/ReaderData.h"
#include "reader/core/TfrmTree.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>

#include <csignal>

using namespace vd::reader;

namespace {
// How many more pairs the writer has reported each round before it is killed.
constexpr int kWritesPerRound = 10;

// Collects the message boxes raised during its lifetime. The observer captures this object, so the
// destructor has to remove it before the list goes away. Create it before the window whose
// messages are to be seen.
struct Shown
{
    QStringList messages;
    Shown()
    {
        vd::ui::setMessageObserver(
            [this](QMessageBox::Icon, const QString &title, const QString &text) {
                // Title and text are joined as "title: text", the form in which the tests compare
                // them.
                messages << title + QStringLiteral(": ") + text;
            });
    }
    ~Shown() { vd::ui::setMessageObserver({}); }
};

// Builds the program arguments for a fixture. The language is the fourth argument, so the two
// database paths before it are passed empty and keep their defaults.
QStringList argsFor(const LibraryFixture &f, const QString &language = {})
{
    QStringList args{f.dir.path()};
    // Without a language the list ends after the folder, and the stored setting decides.
    if (!language.isEmpty())
        args << QString() << QString() << language;
    return args;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsOnAGoodLibrary()
    {
        LibraryFixture f;
        Shown shown;
        // The second argument names a folder that is not there; the check of AppDir below shows
        // that the folder from the argument list is used instead.
        TfrmTree w(argsFor(f), QStringLiteral("/nowhere"));
        QVERIFY(w.FormCreate());
        QVERIFY(shown.messages.isEmpty());
        QCOMPARE(w.state().AppDir, f.dir.path());
        // No language was passed, so template 4 and language 1 are the pair stored in the
        // fixture's user database. Later tests rely on these values as the state before a change.
        QCOMPARE(w.state().ActiveInterfaceCod, 4);
        QCOMPARE(w.state().DefaultLangCod, 1);
        QCOMPARE(w.state().AppRec.AppName, QStringLiteral("Demo"));
        QCOMPARE(w.state().AppRec.LineSpace, QStringLiteral(" 240 ")); // kept as read
        // Font codes become rows of the font table.
        QCOMPARE(w.state().AppRec.Dsc.fontRow, 1);
        QCOMPARE(w.state().Fonts.faceName(w.state().AppRec.Dsc.fontRow),
                 QStringLiteral("Noto Naskh Arabic"));
        QCOMPARE(w.utilityTab().cboDscFont->itemText(0), QStringLiteral(" Tahoma ")); // untrimmed
        QCOMPARE(w.sidePanel().myPageControl->tabPosition(), QTabWidget::North);      // TabPos 3
        // The favourites, excerpts, notes and utilities tabs belong to the notes, which a
        // bare window has not: they stay hidden (the notes' tests check ShowFish and the rest).
        for (int tab = 3; tab <= 6; ++tab)
            QVERIFY(!w.sidePanel().myPageControl->tabBar()->isTabVisible(tab));
        QCOMPARE(w.searchTab().PanelSrch[2]->height(), 0);
        // The button colour is set in the palette of the whole application, not just of this
        // window. Closing has to put the saved palette back, or windows created later in the same
        // process would inherit the red.
        QCOMPARE(QApplication::palette().color(QPalette::Button), QColor(255, 0, 0));
        w.close();
        QCOMPARE(QApplication::palette().color(QPalette::Button),
                 w.savedPalette().color(QPalette::Button));
    }

    // The setup column is a small command: "rm user", "rm book", "jet" and "garbage" act on the
    // files, while "user:" or "book:" is followed by SQL for that database. Empty leaves the
    // library as it is.
    void failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        const QString start = startupErrorMessage();
        QTest::newRow("user database missing") << "rm user"
                                               << "" << start;
        QTest::newRow("book database missing") << "rm book"
                                               << "" << start;
        // This code is long enough to yield a password, but not the one that opens the book
        // database.
        QTest::newRow("wrong password") << "user:UPDATE Setting SET SerialCod='xxWRONGxx'"
                                        << "" << start;
        // Four characters leave nothing once two are dropped at each end, so the password is empty
        // and the protected library does not open.
        QTest::newRow("no password derived from a short code")
            << "user:UPDATE Setting SET SerialCod='abcd'"
            << "" << start;
        QTest::newRow("access file") << "jet"
                                     << "" << start;
        QTest::newRow("not a database") << "garbage"
                                        << "" << start;
        QTest::newRow("non-numeric language") << ""
                                              << "farsi" << start;
        // The fixture lists no template for language 3, so there is nothing to choose and the
        // start-up fails.
        QTest::newRow("language without template") << ""
                                                   << "3" << start;
        // Here both databases open and only one table cannot be read, so the message names that
        // table's content instead of the general failure.
        QTest::newRow("App unreadable") << "book:DROP TABLE App"
                                        << "" << appReadErrorMessage();
        QTest::newRow("Fonts unreadable") << "book:DROP TABLE Fonts"
                                          << "" << fontsReadErrorMessage();
        // The book password is derived from SerialCod in this table, so the start-up fails before
        // it can read App or Fonts and gives the general message.
        QTest::newRow("Setting table missing") << "user:DROP TABLE Setting"
                                               << "" << start;
    }
    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, language);
        QFETCH(QString, message);
        LibraryFixture f;
        // The branches overwrite or remove whole files or run the SQL after the five characters
        // "user:" or "book:". The "jet" header contains zero bytes, so its length of 21 is passed
        // explicitly; without it the text would end at its first byte.
        if (setup == "rm user")
            QFile::remove(f.userPath());
        else if (setup == "rm book")
            QFile::remove(f.bookPath());
        else if (setup == "jet")
            f.write("VellaDex.vdb", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21) +
                                        QByteArray(2048, '\0'));
        else if (setup == "garbage")
            f.write("VellaDex.vdb", QByteArray(4096, 'x'));
        else if (setup.startsWith("user:"))
            f.user(setup.mid(5));
        else if (setup.startsWith("book:"))
            f.book(setup.mid(5));

        Shown shown;
        TfrmTree w(argsFor(f, language), QStringLiteral("/nowhere"));
        QVERIFY(!w.FormCreate());
        // The whole list is compared, so a second message after the first failure would also fail
        // the test.
        QCOMPARE(shown.messages, QStringList{errorTitle() + QStringLiteral(": ") + message});
    }

    // The reader never writes the book database: whatever journal state the authoring tool
    // left it in, it opens without touching the files beside it, as on a CD.
    void bookDatabaseOpensAsOnReadOnlyMedia_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("write-ahead log") << "wal";
        QTest::newRow("leftover hot journal") << "journal";
    }
    void bookDatabaseOpensAsOnReadOnlyMedia()
    {
        QFETCH(QString, state);
        LibraryFixture f;
        if (state == "wal") {
            // The WAL mode is stored in the database file itself, so an ordinary open and read
            // would create the -wal and -shm files beside it.
            f.book("PRAGMA journal_mode=WAL");
        } else {
            // What a crash of the writer leaves: a journal that claims to hold pages.
            QByteArray journal = QByteArray::fromHex("d9d505f920a163d7");
            journal += QByteArray::fromHex("00000001") + QByteArray(4, '\x11') +
                       QByteArray::fromHex("00000001") + QByteArray::fromHex("00000200") +
                       QByteArray::fromHex("00001000");
            journal += QByteArray(4096 + 8 - journal.size(), '\x5a');
            f.write("VellaDex.vdb-journal", journal);
        }
        const QStringList before = QDir(f.dir.path()).entryList(QDir::Files);
        Shown shown;
        {
            // The window lives in its own block, so the message check below also covers what its
            // closing and destruction report.
            TfrmTree w(argsFor(f), {});
            QVERIFY2(w.FormCreate(), qPrintable(shown.messages.join('\n')));
            QCOMPARE(w.state().AppRec.AppName, QStringLiteral("Demo"));
            // The list is taken while the window is open, because SQLite removes -wal and -shm
            // again when the last connection closes.
            const QStringList during = QDir(f.dir.path()).entryList(QDir::Files);
            // The filter keeps names containing "VellaDex.vdb". The user database,
            // VellaDexUser.vdb, does not match, so files that appear beside it are allowed.
            QCOMPARE(during.filter("VellaDex.vdb"), before.filter("VellaDex.vdb"));
            w.close();
        }
        QVERIFY(shown.messages.isEmpty());
    }

    void unreadableBookDatabaseIsNamedPlainly()
    {
        LibraryFixture f;
        QFile::remove(f.bookPath());
        // A folder in place of the file passes a test for existence and fails only when it is
        // read, which is the case whose message is checked here.
        QVERIFY(QDir().mkpath(f.bookPath())); // exists, and no file can be read from it
        try {
            vd::db::openBookDatabase(f.bookPath(), f.password);
            QFAIL("opened");
        } catch (const vd::db::DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("cannot be read")),
                     qPrintable(e.message()));
        }
    }

    // The language and template cannot be stored at close: the user hears it, once, and
    // the close goes on.
    void failedCloseWriteIsReported_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("locked") << "lock";
        QTest::newRow("refused") << "trigger";
    }
    void failedCloseWriteIsReported()
    {
        QFETCH(QString, fault);
        LibraryFixture f;
        // With this trigger every UPDATE of Setting is aborted, while reading it still works, so
        // the start-up succeeds and only the write at close fails.
        if (fault == "trigger")
            f.user("CREATE TRIGGER full BEFORE UPDATE ON Setting "
                   "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        Shown shown;
        // Language 2 differs from the stored 1, so the close has a change to write.
        TfrmTree w(argsFor(f, "2"), {});
        QVERIFY(w.FormCreate());
        // Declared outside the branch so that the connection, and with it the lock, lasts until
        // after the close.
        vd::db::Database other;
        // The lock is taken only after FormCreate, which has to read the same file first.
        if (fault == "lock") {
            other = vd::db::Database::open(f.userPath(), vd::db::Database::Mode::ReadWrite);
            other.execute("BEGIN EXCLUSIVE");
        }
        w.close();
        // FormClose is called directly, since the window is already closed; the single message
        // below shows that the write is not tried and reported twice.
        w.FormClose(); // a second close does not ask again
        QCOMPARE(shown.messages, QStringList{errorTitle() + ": " + settingNotSavedMessage()});
        QVERIFY(w.state().ClosingFlag);
        // The failed write must not keep the connection open: the close still releases the user
        // database.
        QVERIFY(!w.state().ADOConnectionUser.isOpen());
        // The lock is given up before the same file is read below.
        if (other.isOpen())
            other.execute("ROLLBACK");
        // The stored choice is the one from before.
        const UserSetting s =
            readUserSetting(vd::db::Database::open(f.userPath(), vd::db::Database::Mode::ReadOnly));
        // The fixture's value 1 is still there, so the language 2 of this run was not stored in
        // part.
        QCOMPARE(s.DefaultLangCod, 1);
    }

    void settingWithoutRow()
    {
        LibraryFixture f;
        f.user("DELETE FROM Setting");
        // Without a row there is no SerialCod, hence no password: the library must not have one.
        vd::db::setDatabasePassword(
            vd::db::Database::open(f.bookPath(), vd::db::Database::Mode::ReadWrite), {});
        // No language is passed and no row is stored, so both codes stay 0 and the start-up still
        // succeeds.
        TfrmTree w(argsFor(f), {});
        QVERIFY(w.FormCreate());
        QCOMPARE(w.state().DefaultLangCod, 0);
        QCOMPARE(w.state().ActiveInterfaceCod, 0);
        // The values are set by hand to give the close something to store. With no row present an
        // UPDATE alone would change nothing, so hasRow below shows that a row was inserted.
        w.state().DefaultLangCod = 2;
        w.state().ActiveInterfaceCod = 5;
        w.close();
        const vd::db::Database user =
            vd::db::Database::open(f.userPath(), vd::db::Database::Mode::ReadOnly);
        const UserSetting s = readUserSetting(user);
        QVERIFY(s.hasRow);
        QCOMPARE(s.DefaultLangCod, 2);
        QCOMPARE(s.ActiveInterfaceCod, 5);
    }

    // In the fixture, language 1 has templates 1 and 4 among others, and 5 is the lowest one of
    // language 2.
    void languageAndTemplate_data()
    {
        QTest::addColumn<int>("storedLang");
        QTest::addColumn<int>("storedTemplate");
        QTest::addColumn<int>("argument"); // -1 none
        QTest::addColumn<int>("lang");
        QTest::addColumn<int>("templ");
        // Template 99 exists for no language, yet the pair passes through: the choice is checked
        // only when a language argument is given.
        QTest::newRow("no argument: stored pair unchecked") << 2 << 99 << -1 << 2 << 99;
        QTest::newRow("listed template kept") << 1 << 4 << 1 << 1 << 4;
        // The stored template 4 belongs to language 1. Switching to 2 makes it invalid, so the
        // lowest template of the new language, 5, is taken.
        QTest::newRow("unlisted template: lowest of the language") << 1 << 4 << 2 << 2 << 5;
        QTest::newRow("template 0: lowest") << 1 << 0 << 1 << 1 << 1;
    }
    void languageAndTemplate()
    {
        QFETCH(int, storedLang);
        QFETCH(int, storedTemplate);
        QFETCH(int, argument);
        QFETCH(int, lang);
        QFETCH(int, templ);
        LibraryFixture f;
        // Emptying VdPassword takes the password off the library, which is why the empty password
        // opens it on the next line.
        f.book("DELETE FROM VdPassword");
        const vd::db::Database book = vd::db::openBookDatabase(f.bookPath(), {});
        UserSetting stored;
        stored.DefaultLangCod = storedLang;
        stored.ActiveInterfaceCod = storedTemplate;
        // The -1 of the table becomes an empty optional, the same form in which the argument
        // parser reports "no language".
        const LanguageChoice c = chooseLanguageAndTemplate(
            book, stored, argument < 0 ? std::nullopt : std::optional<int>(argument));
        QCOMPARE(c.DefaultLangCod, lang);
        QCOMPARE(c.ActiveInterfaceCod, templ);
    }

    void fontCodesOutOfRange()
    {
        LibraryFixture f;
        f.book("INSERT INTO Fonts (FontCod, FontNam) VALUES (501, 'Far'), (-3, 'Negative'), (500, "
               "'Edge')");
        // The two codes lie on either side of the upper limit: 500 still gets an entry and finds
        // 'Edge', while 501 gets none.
        f.book("UPDATE App SET DscFontCod=501, SubDscFontCod=500");
        TfrmTree w(argsFor(f), {});
        QVERIFY(w.FormCreate());
        QCOMPARE(w.state().Fonts.FontCount(), 5);
        QCOMPARE(w.state().AppRec.Dsc.fontRow, 0); // no entry for 501: the first row
        QCOMPARE(w.state().Fonts.faceName(w.state().AppRec.SubDsc.fontRow), QStringLiteral("Edge"));
    }

    // Expected counts for the two callbacks. The loading window belongs to an empty logo, not to
    // one that is named but cannot be shown.
    void logos_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<int>("loadingShown");
        QTest::addColumn<int>("moviesShown");
        QTest::newRow("avi shows nothing") << "Data\\intro.avi" << 0 << 0;
        QTest::newRow("missing swf does not hold") << "Data\\missing.swf" << 0 << 0;
        QTest::newRow("empty logo shows the loading window") << "" << 1 << 0;
    }
    void logos()
    {
        QFETCH(QString, logo);
        QFETCH(int, loadingShown);
        QFETCH(int, moviesShown);
        LibraryFixture f;
        vd::db::Database book =
            vd::db::Database::open(f.bookPath(), vd::db::Database::Mode::ReadWrite);
        vd::db::Statement s = book.prepare("UPDATE App SET LogoFile=?1");
        s.bind(1, logo);
        s.exec();
        // The avi file exists, so the row with intro.avi tests the kind of file and not a missing
        // one.
        f.write("Data/intro.avi", "RIFF");
        TfrmTree w(argsFor(f), {});
        int loading = 0, movies = 0;
        // The callbacks are replaced before FormCreate calls them and only count, so no real
        // window or web engine is needed.
        w.startupWindows().ShowLoadingWindow = [&](TfrmTree &) { ++loading; };
        w.startupWindows().ShowLogoMovie = [&](TfrmTree &, const QString &) {
            ++movies;
            // True means that a movie is playing and FormCreate must wait for its command. A wrong
            // call would therefore hold the start-up as well as raise the count.
            return true;
        };
        QVERIFY(w.FormCreate());
        QCOMPARE(loading, loadingShown);
        QCOMPARE(movies, moviesShown);
        QVERIFY(!w.logoPlaying());
    }

    void exeLogoHoldsTheWindow()
    {
#ifdef Q_OS_WIN
        QSKIP("uses a shell script as the logo program");
#endif
        LibraryFixture f;
        // A stored "logo.exe" is found as "logo" here; it leaves a mark when it ends.
        const QString mark = f.path("logo-ran");
        // The mark is written after the pause of 0.3 seconds, so it exists after FormCreate only
        // if the start-up waited for the script to end.
        f.write("Data/logo", "#!/bin/sh\nsleep 0.3\ntouch '" + mark.toUtf8() + "'\n");
        // The fixture writes an ordinary file; it needs the execute permission to be started as a
        // program.
        QFile::setPermissions(f.path("Data/logo"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        f.book("UPDATE App SET LogoFile='Data\\logo.exe'");
        TfrmTree w(argsFor(f), {});
        int loading = 0;
        w.startupWindows().ShowLoadingWindow = [&](TfrmTree &) { ++loading; };
        QVERIFY(w.FormCreate());
        QVERIFY2(QFile::exists(mark), "the start-up ended before the logo program");
        QCOMPARE(loading, 1); // shown once the program ended
    }

    // A logo reference that leads out of the library names nothing: no program runs.
    void logoOutsideTheLibraryIsNotRun_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::newRow("climbing out") << "..\\outside.exe";
        QTest::newRow("absolute") << "%OUTSIDE%.exe";
        QTest::newRow("system program") << "/bin/true.exe";
    }
    void logoOutsideTheLibraryIsNotRun()
    {
#ifdef Q_OS_WIN
        QSKIP("uses a shell script as the logo program");
#endif
        QFETCH(QString, logo);
        LibraryFixture f;
        QTemporaryDir outside;
        // The script lies next to the library folder, so "..\outside.exe" without its ".exe" would
        // name exactly this file. A refusal is thus tested against a program that could run.
        const QString program = QDir(f.dir.path()).absoluteFilePath("../outside");
        const QString mark = outside.filePath("ran");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n");
        script.close();
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script lies outside both temporary folders and is not removed with them. The guard
        // deletes it even when a failing check returns early.
        auto removeProgram = qScopeGuard([&] { QFile::remove(program); });
        logo.replace("%OUTSIDE%", program);
        vd::db::Database book =
            vd::db::Database::open(f.bookPath(), vd::db::Database::Mode::ReadWrite);
        vd::db::Statement s = book.prepare("UPDATE App SET LogoFile=?1");
        s.bind(1, logo);
        s.exec();
        TfrmTree w(argsFor(f), {});
        QVERIFY(w.FormCreate());
        // Checked in addition to the mark because /bin/true would leave no mark even if it had
        // been started.
        QVERIFY(w.logoProgram().isEmpty());
        QVERIFY(!QFile::exists(mark));
    }

    void swfLogoWaitsForQuit()
    {
        LibraryFixture f;
        // Three bytes are enough, because the replaced callback only records the path and never
        // plays the file.
        f.write("Data/logo.swf", "FWS");
        // The spelling differs from the file on disk; the callback must still receive the real
        // path, as the comparison with "Data/logo.swf" shows.
        f.book("UPDATE App SET LogoFile='data\\LOGO.SWF'");
        TfrmTree w(argsFor(f), {});
        QString movie;
        w.startupWindows().ShowLogoMovie = [&](TfrmTree &t, const QString &path) {
            // The callback returns at once and the command follows 200 ms later, so FormCreate can
            // get it only if it runs an event loop while it waits. Tying the timer to the window
            // cancels it if the window is destroyed first.
            movie = path;
            // The movie sends its command a little later, from the event loop.
            QTimer::singleShot(200, &t, [&t] { t.LogoFSCommand(QStringLiteral("quit")); });
            return true;
        };
        QElapsedTimer clock;
        clock.start();
        QVERIFY(w.FormCreate());
        QCOMPARE(movie, f.path("Data/logo.swf"));
        // The bound of 150 ms stays below the timer's 200 ms to allow for clock differences, and
        // still shows that the start-up was held.
        QVERIFY(clock.elapsed() >= 150);
        QVERIFY(!w.logoPlaying());
    }

    // Told to end while a logo movie that never sends QUIT holds the start-up: the wait
    // ends, the rest of the start-up is skipped, and the close runs as usual.
    void terminationDuringTheLogoEndsTheStartupOrderly()
    {
        LibraryFixture f;
        f.write("Data/logo.swf", "FWS");
        f.book("UPDATE App SET LogoFile='Data\\logo.swf'");
        Shown shown;
        // Counts the content tree's start-up step.
        struct TreeStep : ReaderSubsystem
        {
            // A comparison counts as 1 or 0 in the sum, so steps grows only for the ContentTree
            // step and ignores the others.
            int steps = 0;
            void startupStep(StartupStep step) override
            {
                steps += step == StartupStep::ContentTree;
            }
        } tree;
        // The window comes after the subsystem and is therefore destroyed before it, so the
        // pointer it gets from addSubsystem stays valid for its whole life.
        TfrmTree w(argsFor(f, "2"), {});
        int freed = 0, loading = 0;
        w.addSubsystem(&tree);
        w.startupWindows().ShowLoadingWindow = [&](TfrmTree &) { ++loading; };
        w.startupWindows().FreeLogoWindows = [&](TfrmTree &) { ++freed; };
        w.startupWindows().ShowLogoMovie = [&](TfrmTree &t, const QString &) {
            // The request comes from the event loop during the wait, as a signal to the program
            // would, and no quit command is ever sent.
            QTimer::singleShot(50, &t, [&t] { t.requestTermination(); });
            return true;
        };
        // FormCreate returns false for a termination as well as for a failure; terminated() and
        // startupFailed() tell the two apart, and only a failure shows a message.
        QVERIFY(!w.FormCreate());
        QVERIFY(w.terminated());
        QVERIFY(!w.startupFailed());
        QVERIFY(shown.messages.isEmpty());
        QVERIFY(!w.logoPlaying());
        QVERIFY(freed >= 1);
        // The loading window follows the logo, so an interrupted wait must never reach it.
        QCOMPARE(loading, 0);
        QCOMPARE(tree.steps, 1); // the tree comes before the logo's wait
        // The test does not call close() itself: the flag shows that the close already ran as part
        // of the ended start-up.
        QVERIFY(w.state().ClosingFlag);
        const UserSetting s =
            readUserSetting(vd::db::Database::open(f.userPath(), vd::db::Database::Mode::ReadOnly));
        // Language 2 came from the argument and 5 is its lowest template. Both were chosen before
        // the logo, so the close can store them even though the start-up was cut short.
        QCOMPARE(s.DefaultLangCod, 2);
        QCOMPARE(s.ActiveInterfaceCod, 5);
    }

    // The program: SIGTERM while a logo program that never ends holds the start-up stops
    // the program and ends the reader with status 0.
    void sigtermDuringTheLogoProgram()
    {
#ifdef Q_OS_WIN
        QSKIP("signals are POSIX");
#endif
        LibraryFixture f;
        const QString pidFile = f.path("logo.pid");
        // The script writes its process id and then replaces itself with sleep through exec. The
        // id stays the same, so the number in the file is that of the process that must be
        // stopped.
        f.write("Data/logo", "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 600\n");
        QFile::setPermissions(f.path("Data/logo"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        f.book("UPDATE App SET LogoFile='Data\\logo.exe'");
        QProcess reader;
        QProcessEnvironment env = vd::test::programEnvironment();
        reader.setProcessEnvironment(env);
        reader.start(vd::test::readerProgram(), {f.dir.path(), "", "", "2"});
        QVERIFY(reader.waitForStarted());
        // The shell creates the file before it writes to it, so the test waits for content and not
        // just for the file to exist.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, 30000);
        QFile pf(pidFile);
        QVERIFY(pf.open(QIODevice::ReadOnly));
        const pid_t logo = pid_t(pf.readAll().trimmed().toInt());
        // Text that is no number gives 0, and kill with process id 0 addresses the test's own
        // group, so the check for the end of the logo program would never succeed.
        QVERIFY(logo > 0);
        ::kill(pid_t(reader.processId()), SIGTERM);
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
        // Signal 0 sends nothing and only asks whether the process exists. It is asked repeatedly
        // because the process may take a moment to disappear after the reader has ended.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(logo, 0) != 0, 10000); // the logo program is gone
        const UserSetting s =
            readUserSetting(vd::db::Database::open(f.userPath(), vd::db::Database::Mode::ReadOnly));
        QCOMPARE(s.DefaultLangCod, 2);
        QCOMPARE(s.ActiveInterfaceCod, 5);
    }

    // A reader killed in the middle of storing its setting leaves the file whole, with
    // both columns of one write.
    void killedWriterLeavesTheUserDatabaseWhole()
    {
#ifdef Q_OS_WIN
        QSKIP("uses SIGKILL");
#endif
        LibraryFixture f;
        // All rounds use the same file, so damage left by one kill would also show in the rounds
        // after it.
        for (int round = 0; round < 6; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_test_setting_writer"),
                         {f.userPath()});
            QVERIFY(writer.waitForStarted());
            // Killed at a different moment of its writing each round, and never before its
            // first write (the fixture's own pair differs): once it has reported a number of
            // pairs that grows with the round, it is busy with the ones after them.
            int written = 0;
            // Reads the lines that have arrived and keeps the number in the second word of the
            // last one. Without a new line the previous number stands, so the function can be
            // called again and again while waiting.
            const auto reported = [&writer, &written] {
                while (writer.canReadLine())
                    written = writer.readLine().trimmed().split(' ').value(1).toInt();
                return written;
            };
            // The thresholds are 1, 11, 21, 31, 41 and 51 reported pairs.
            const int enough = 1 + kWritesPerRound * round;
            QTRY_VERIFY_WITH_TIMEOUT(reported() >= enough, 30000);
            ::kill(pid_t(writer.processId()), SIGKILL);
            // The writer must be gone before the file is opened, since its locks last as long as
            // the process.
            QVERIFY(writer.waitForFinished(10000));

            // Opened the way the reader does it, so whatever recovery the interrupted write needs
            // happens here, before the checks.
            const auto user = vd::db::openUserDatabase(f.userPath());
            vd::db::Statement check = user.prepare("PRAGMA integrity_check");
            QVERIFY(check.next());
            QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
            const UserSetting s = readUserSetting(user);
            QVERIFY(s.hasRow);
            // The writer stores the same number in both columns, while the fixture starts with 1
            // and 4. Unequal values would mean half a write or none.
            QCOMPARE(s.ActiveInterfaceCod, s.DefaultLangCod);
            QVERIFY(!s.SerialCod.isEmpty()); // the rest of the row is untouched
        }
    }

    // The whole program on a bad tree file: the start-up error and exit status 1.
    void programFailsOnBadTreeFile_data()
    {
        QTest::addColumn<QByteArray>("tree"); // empty: no file
        // An empty array stands for a missing file; the test then only removes the fixture's tree
        // and writes nothing in its place.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("truncated")
            << QByteArray("<?xml version=\"1.0\"?><tree2xml><item text=\"a\" TagStr");
        QTest::newRow("non-numeric code") << QByteArray(
            "<tree2xml><item text=\"a\" TagString=\"12x\" TagInt64=\"2\"/></tree2xml>");
        // The code is a proper number and the XML is well formed, so this row reaches the range
        // check that the other rows never get to.
        QTest::newRow("code beyond the map") << QByteArray(
            "<tree2xml><item text=\"a\" TagString=\"2000001\" TagInt64=\"2\"/></tree2xml>");
    }
    void programFailsOnBadTreeFile()
    {
        QFETCH(QByteArray, tree);
        LibraryFixture f;
        QFile::remove(f.path("Data/1.XML"));
        if (!tree.isEmpty())
            f.write("Data/1.XML", tree);
        QProcess reader;
        QProcessEnvironment env = vd::test::programEnvironment();
        reader.setProcessEnvironment(env);
        reader.start(vd::test::readerProgram(), {f.dir.path()});
        QVERIFY(reader.waitForFinished(30000));
        // Checked before the exit code, because the code means something only when the process was
        // not ended by a crash.
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 1);
        // In the environment set above, the program writes the message to standard error, in the
        // same "title: text" form that Shown records.
        QVERIFY(QString::fromUtf8(reader.readAllStandardError())
                    .contains(errorTitle() + ": " + startupErrorMessage()));
    }

    // The program itself: exit status, SIGTERM closing as the window does.
    void programExitStatusAndSigterm()
    {
#ifdef Q_OS_WIN
        QSKIP("signals are POSIX");
#endif
        const QString reader = vd::test::readerProgram();
        LibraryFixture f;
        QProcessEnvironment env = vd::test::programEnvironment();

        QProcess failing;
        failing.setProcessEnvironment(env);
        // The fourth argument is the language; text that is no number must end the program with
        // status 1 and the general start-up message.
        failing.start(reader, {f.dir.path(), "", "", "notanumber"});
        QVERIFY(failing.waitForFinished(30000));
        QCOMPARE(failing.exitCode(), 1);
        QVERIFY(QString::fromUtf8(failing.readAllStandardError())
                    .contains(errorTitle() + ": " + startupErrorMessage()));

        // The signal goes once the main window has painted itself (Qt's painting log says
        // so): the start-up is over then, however slowly it ran.
        QProcess running;
        QByteArray log;
        vd::test::startUntilFirstFrame(running, {f.dir.path(), "", "", "2"}, log);
        // A failed check inside startUntilFirstFrame returns from that helper only. Going on
        // without a running process would give process id 0, and kill would then send SIGTERM to
        // the test's own process group.
        if (QTest::currentTestFailed())
            return;
        ::kill(pid_t(running.processId()), SIGTERM);
        QVERIFY(running.waitForFinished(30000));
        // Left to its default action, SIGTERM would end the process as a crash. A normal exit with
        // status 0 shows that the reader handled the signal and closed itself.
        QCOMPARE(running.exitStatus(), QProcess::NormalExit);
        QCOMPARE(running.exitCode(), 0);
        const UserSetting s =
            readUserSetting(vd::db::Database::open(f.userPath(), vd::db::Database::Mode::ReadOnly));
        // The stored pair was 1 and 4 before, so 2 and 5 prove that the close after the signal
        // wrote the setting.
        QCOMPARE(s.DefaultLangCod, 2);
        QCOMPARE(s.ActiveInterfaceCod, 5);
    }
};

VD_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
