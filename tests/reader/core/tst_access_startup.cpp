// The reader's start-up on a library whose databases are Access files, as publishers
// ship them: the book database read through its mirror, the user database moved to
// SQLite once, the password checked against the Access header.

#include "VdTest.h"

#include "../../platform/access/AccessFixture.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/access/AccessLibrary.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/DataFiles.h"
#include "reader/core/LibraryOpener.h"
#include "reader/core/Messages.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/windows/StartupWindows.h"

#include <QProcess>
#include <QProgressBar>

using namespace vd::reader;
using vd::test::copyJetFixture;
using vd::test::kJetPassword;

namespace {

// Keeps the texts of message boxes that come up while it lives, so a test can check that a start
// stayed quiet or gave exactly one message. The observer is global and its lambda holds `this`:
// the object must stay where it was built, and two must not overlap, since the destructor clears
// the observer instead of putting an earlier one back.
struct Shown
{
    // Texts in the order they were shown; an empty list means that the start gave no message.
    QStringList messages;
    Shown()
    {
        vd::ui::setMessageObserver(
            [this](QMessageBox::Icon, const QString &, const QString &text) { messages << text; });
    }
    // Clears the observer before `messages` is destroyed, as members go after the destructor's
    // body; a later message box then can't reach a dead list.
    ~Shown() { vd::ui::setMessageObserver({}); }
};

// A library folder: the Access book database with its tree and index files, and an SQLite
// user database whose SerialCod gives `password`.
struct AccessLibrary
{
    // Owns the whole library: the folder and all that a test or a started program puts into it are
    // removed with this object, so windows and processes that use it must be done by then.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    QString book() const { return path(QStringLiteral("VellaDex.vdb")); }
    QString user() const { return path(QStringLiteral("VellaDexUser.vdb")); }

    // `password` decides what the user database gives, not what protects the book: the book file
    // is the same fixture each time. A value other than the fixture's own password therefore makes
    // a library whose two databases don't match.
    explicit AccessLibrary(const QString &password = kJetPassword)
    {
        copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), book());
        copyJetFixture(QStringLiteral("data-small"), path(QStringLiteral("Data")));
        // The connection ends with the constructor, so the reader or a tool later finds a closed,
        // complete user database.
        const auto db = vd::db::Database::open(user(), vd::db::Database::Mode::Create);
        vd::db::createUserSchema(db);
        setSerialCod(db, password);
    }
    // Static, so that accessUserDatabase can also use it on a database the reader itself has moved
    // to SQLite. The old rows go first: exactly one Setting row is left, with interface 1 and
    // language 1, the values that opensAnAccessLibrary expects in the reader's state.
    static void setSerialCod(const vd::db::Database &db, const QString &password)
    {
        db.execute(QStringLiteral("DELETE FROM Setting"));
        vd::db::Statement s =
            db.prepare(QStringLiteral("INSERT INTO Setting (SerialCod, ActiveInterfaceCod, "
                                      "DefaultLangCod) VALUES (?1, 1, 1)"));
        // An empty password is stored as no serial at all. serialCodForPassword would wrap even an
        // empty text in its four extra characters, and the case "no SerialCod" would then not be
        // tested.
        s.bind(1, password.isEmpty() ? QString() : serialCodForPassword(password, passwordShift()));
        s.exec();
    }
};

// Reads the variable at each call, because initTestCase sets it while the test runs; a constant
// filled at program start would still hold the user's own cache folder.
QString mirrorFolder()
{
    return qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/VellaDex/mirrors/access");
}

} // namespace

// m_home lives as long as the test object, so all test functions and the programs they start share
// one cache and one data folder, apart from programsWithoutAWritableCache, which gives its
// programs another cache path.
class TestAccessStartup : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // The mirrors and migrated user databases go below this test's own folders.
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
        // Set in this process's environment, so the child processes get it too: those started
        // without an environment of their own inherit it, and the others start from a copy made by
        // systemEnvironment().
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    }

    // Starts the reader twice on one library. The first start has to import the book and show its
    // progress; the time stamp of the mirror it made is kept in `built`, and the second start must
    // leave that stamp as it is and report no import.
    void opensAnAccessLibrary()
    {
        AccessLibrary lib;
        QList<QPair<qint64, qint64>> progress;
        int barsShown = 0;
        // The lambda ends the first start completely: its window, its database connections and its
        // Shown are gone before the second start sets up its own. Only the mirror's modification
        // time comes out.
        const QDateTime built = [&] {
            Shown shown;
            TfrmTree w({lib.dir.path()}, QStringLiteral("/nowhere"));
            attachStartupWindows(w);
            // Wraps the handler that attachStartupWindows has just installed, so it must be copied
            // after that call. The real loading window goes on working while the test records each
            // report.
            auto show = w.startupWindows().ShowImportProgress;
            w.startupWindows().ShowImportProgress = [&](TfrmTree &t, qint64 done, qint64 total) {
                progress << qMakePair(done, total);
                show(t, done, total);
                // Looks at the widgets after the real handler has run, so it sees the state that
                // this report led to. Counted are the reports at which both the loading window and
                // its bar were visible; the exact number depends on the import, so the check below
                // asks for more than zero.
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *bar = top->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
                        bar && top->objectName() == QLatin1String("FrmProgressLoad") &&
                        top->isVisible() && bar->isVisible())
                        ++barsShown;
            };
            // QVERIFY and QCOMPARE leave the enclosing function with a bare `return`, which does
            // not compile in a lambda that returns a QDateTime. Each group of checks thus has its
            // own void lambda, and a failed check ends just that one.
            [&] { QVERIFY(w.FormCreate()); }();
            [&] { QCOMPARE(shown.messages, QStringList()); }();
            [&] {
                QCOMPARE(w.state().AppRec.AppName, QStringLiteral("کتابخانه آزمون"));
                QCOMPARE(w.state().DefaultLangCod, 1);
                QCOMPARE(w.state().ActiveInterfaceCod, 1);
                // The open connection must be to the mirror in the cache, not to the Access file
                // in the library folder.
                QVERIFY(w.state().ADOConnection1.path().startsWith(mirrorFolder()));
                QCOMPARE(w.state().Fonts.FontCount(), 3);
            }();
            return QFileInfo(w.state().ADOConnection1.path()).lastModified();
        }();
        // A failure inside the nested lambdas does not end this function by itself, so it is asked
        // for here, before the results of the first start are used.
        QVERIFY(!QTest::currentTestFailed());
        // The loading window showed the import with its bar, then went away.
        QVERIFY(progress.size() >= 2);
        // A total of -1 is no size but the report that closes the import. The one before it must
        // have reached its full total, as in (0, n) ... (n, n), (x, -1); the check for at least
        // two reports keeps the index size() - 2 valid.
        QCOMPARE(progress.last().second, -1);
        QVERIFY(barsShown > 0);
        const auto end = progress[progress.size() - 2];
        QCOMPARE(end.first, end.second);

        // The second start uses the mirror as it is.
        progress.clear();
        Shown shown;
        TfrmTree again({lib.dir.path()}, QStringLiteral("/nowhere"));
        // No start-up windows are attached this time: the handler just records, which is enough to
        // tell whether an import took place.
        again.startupWindows().ShowImportProgress = [&](TfrmTree &, qint64 done, qint64 total) {
            progress << qMakePair(done, total);
        };
        QVERIFY(again.FormCreate());
        // An unchanged time stamp shows that the mirror was neither built again nor written to.
        QCOMPARE(QFileInfo(again.state().ADOConnection1.path()).lastModified(), built);
        // Holds for an empty list as well. A real import would bring at least one report with its
        // total, a number other than -1.
        for (const auto &p : progress)
            QCOMPARE(p.second, -1); // nothing was imported
    }

    // The book file's own password is the same in the three rows; they differ in what the user
    // database's serial gives: the matching password, another one, or none.
    void passwords_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("starts");
        QTest::newRow("right") << kJetPassword << true;
        QTest::newRow("wrong") << QStringLiteral("Ab3#y") << false;
        QTest::newRow("none") << QString() << false;
    }
    void passwords()
    {
        QFETCH(QString, password);
        QFETCH(bool, starts);
        AccessLibrary lib(password);
        Shown shown;
        TfrmTree w({lib.dir.path()}, QStringLiteral("/nowhere"));
        QCOMPARE(w.FormCreate(), starts);
        // A wrong password and a missing one must look alike to the user: one message, the general
        // start-up error, and nothing after it.
        QCOMPARE(shown.messages, starts ? QStringList() : QStringList{startupErrorMessage()});
    }

    // `keep` is the number of leading bytes left as they are. The truncated row cuts the file
    // after them; the corrupt row keeps the length and overwrites all that follows the first 4096
    // bytes, so the start of the file still says Access while the content behind it is useless.
    void damagedBookDatabase_data()
    {
        QTest::addColumn<qsizetype>("keep");
        QTest::addColumn<bool>("scramble");
        QTest::newRow("truncated") << qsizetype(100000) << false;
        QTest::newRow("corrupt") << qsizetype(4096) << true;
    }
    void damagedBookDatabase()
    {
        QFETCH(qsizetype, keep);
        QFETCH(bool, scramble);
        AccessLibrary lib;
        QFile f(lib.book());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // The pattern is computed from the position, so each run damages the file in the same way:
        // byte 4096 becomes 0x00 and byte 4097 becomes 0xDD, from 4097 * 7919 = 32444143, shifted
        // to 4055517, low byte 221.
        if (scramble)
            for (qsizetype i = keep; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919) >> 3);
        else
            bytes.truncate(keep);
        // readAll left the position at the end of the file. Shrinking to 0 moves it back to the
        // start, so the write gives exactly the changed bytes, with none of the old content behind
        // a truncated copy.
        f.resize(0);
        f.write(bytes);
        f.close();
        Shown shown;
        TfrmTree w({lib.dir.path()}, QStringLiteral("/nowhere"));
        QVERIFY(!w.FormCreate());
        QCOMPARE(shown.messages, QStringList{startupErrorMessage()});
    }

    // The Access user database becomes SQLite at the first start; its SerialCod is empty,
    // so that start fails on the password, and the one after it finds the database moved.
    void accessUserDatabase()
    {
        AccessLibrary lib;
        // Puts the Access user database in the place of the SQLite one that the AccessLibrary
        // constructor wrote.
        QVERIFY(copyJetFixture(QStringLiteral("user-small.vdb"), lib.user()));
        {
            // The block ends the failed start, with its window and connections, before the files
            // it left are looked at and written to.
            Shown shown;
            TfrmTree w({lib.dir.path()}, QStringLiteral("/nowhere"));
            QVERIFY(!w.FormCreate());
        }
        // The move keeps the name the reader looks for: the SQLite database now has the old path,
        // and the Access original stays beside it under the name with ".access".
        QCOMPARE(vd::db::detectFileKind(lib.user()), vd::db::FileKind::Sqlite);
        const QString kept = lib.path(QStringLiteral("VellaDexUser.access.vdb"));
        QCOMPARE(vd::db::detectFileKind(kept), vd::db::FileKind::Jet4);
        // Gives the moved database the serial it lacked. The connection is a temporary that ends
        // with this statement, before the next start opens the same file.
        AccessLibrary::setSerialCod(vd::db::openUserDatabase(lib.user()), kJetPassword);

        Shown shown;
        TfrmTree w({lib.dir.path()}, QStringLiteral("/nowhere"));
        QVERIFY(w.FormCreate());
        QCOMPARE(w.state().UserDbPath, lib.user());
        // Compares the whole list, in the name order that QDir uses by default, so a second move
        // or one more kept copy would show up as an extra name.
        QCOMPARE(QDir(lib.dir.path()).entryList({QStringLiteral("*.vdb")}, QDir::Files),
                 (QStringList{"VellaDex.vdb", "VellaDexUser.access.vdb", "VellaDexUser.vdb"}));
    }

    // The command-line tools open the library as the reader does, and one that only reads
    // leaves an Access user database as it is.
    void toolsOpenAnAccessLibrary()
    {
        AccessLibrary lib;
        {
            // The opened library is closed at the end of the block; the user database is replaced
            // right after it.
            OpenedLibrary opened =
                openLibrary(lib.dir.path(), std::nullopt, UserDatabaseAccess::ReadOnly);
            vd::db::Statement s =
                opened.book.prepare(QStringLiteral("SELECT count(*) FROM BookTree"));
            QVERIFY(s.next());
            // The number of tree rows in the fixture book. It shows that the content can be read
            // through the mirror, not just that a file was opened.
            QCOMPARE(s.integer(0), 105);
            QCOMPARE(opened.choice.DefaultLangCod, 1);
        }
        QVERIFY(copyJetFixture(QStringLiteral("user-small.vdb"), lib.user()));
        // Its SerialCod is empty: no password, so the book database refuses.
        QVERIFY_THROWS_EXCEPTION(vd::db::DbError, openLibrary(lib.dir.path(), std::nullopt,
                                                              UserDatabaseAccess::ReadOnly));
        // The opening failed, but what counts here is that it changed nothing: the file is still
        // Access, and no ".access" copy was made.
        QCOMPARE(vd::db::detectFileKind(lib.user()), vd::db::FileKind::Jet4);
        QVERIFY(!QFileInfo::exists(lib.path(QStringLiteral("VellaDexUser.access.vdb"))));
        QVERIFY_THROWS_EXCEPTION(vd::db::DbError, openLibrary(lib.dir.path(), std::nullopt,
                                                              UserDatabaseAccess::ReadWrite));
        // With write access the call throws as well, since the serial is still empty, yet the
        // database has been moved by then. The move therefore comes before the password is tried,
        // which is also why accessUserDatabase finds it done after a failed start.
        QCOMPARE(vd::db::detectFileKind(lib.user()), vd::db::FileKind::Sqlite);
    }

    void printToolOnAnAccessLibrary()
    {
        AccessLibrary lib;
        QTemporaryDir out; // a proof is never written into the library
        const QString pdf = out.filePath(QStringLiteral("page.pdf"));
        QProcess tool;
        tool.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_print"),
                   {lib.dir.path(), QStringLiteral("0000000004"), pdf});
        // Up to two minutes, as the tool may first have to import the Access book before it can
        // print.
        QVERIFY(tool.waitForFinished(120000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each PDF starts with these five bytes, so this tells a real document from an empty file
        // or an error text.
        QVERIFY(file.read(5) == "%PDF-");
    }

    // The program as a user starts it. The fixture's home page ends the program by its own
    // command (VELLAEXIT), so a good start ends with status 0 by itself.
    void programOnAnAccessLibrary_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<int>("status");
        QTest::newRow("whole") << false << 0;
        QTest::newRow("damaged") << true << 1;
    }
    void programOnAnAccessLibrary()
    {
        QFETCH(bool, damaged);
        QFETCH(int, status);
        // The demo library in its Access form: the fixture with its template's pictures.
        AccessLibrary lib;
        const QDir demo(QStringLiteral(VD_BINARY_DIR "/demo-access"));
        QVERIFY(QFileInfo::exists(demo.filePath(QStringLiteral("VellaDex.vdb"))));
        for (const QString &name :
             {QStringLiteral("VellaDex.vdb"), QStringLiteral("VellaDexUser.vdb")}) {
            // QFile::copy does not overwrite, so the files that the AccessLibrary constructor made
            // have to go first.
            QFile::remove(lib.path(name));
            QVERIFY(QFile::copy(demo.filePath(name), lib.path(name)));
            // A copy takes over the permissions of its source, which may be read-only. The damaged
            // row writes into the book, so the owner needs write access.
            QFile::setPermissions(lib.path(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        // QFile::copy makes no folders, so the target folder must be there before the pictures are
        // copied.
        QDir().mkpath(lib.path(QStringLiteral("Template")));
        for (const QString &name :
             QDir(demo.filePath(QStringLiteral("Template"))).entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(QStringLiteral("Template/") + name),
                                lib.path(QStringLiteral("Template/") + name)));
        // Overwrites bytes 4096 to 12287 and leaves the first 4096, so the file is still taken for
        // an Access database and the start has to fail on its content.
        if (damaged) {
            QFile f(lib.book());
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(4096);
            f.write(QByteArray(8192, '\x33'));
        }
        QProcess reader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform needs no display, and with messages sent to stderr the test can
        // read them as text.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));
        reader.setProcessEnvironment(env);
        reader.start(QStringLiteral(VD_BINARY_DIR "/bin/VellaDexRead"), {lib.dir.path()});
        QVERIFY(reader.waitForFinished(120000));
        // Comes before the exit code, which has a meaning only after a normal exit; a crash must
        // not pass as the expected status.
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(reader.readAllStandardError());
        QVERIFY2(reader.exitCode() == status, qPrintable(err));
        QCOMPARE(err.contains(startupErrorMessage()), damaged);
    }

    // No cache folder can be written: XDG_CACHE_HOME names a file, or a folder below a
    // file (which holds for root as well). The reader and vd_search still open an Access
    // library and an SQLite library without the reader's indexes, through a folder of the
    // run that goes with it, and say once on stderr that the next start repeats the work.
    void programsWithoutAWritableCache_data()
    {
        // `belowFile` is added to the path of an ordinary file to form XDG_CACHE_HOME: empty names
        // the file itself, "/cache" a folder that can't exist below it. With `tempUsable` false,
        // TMPDIR names that file too, and no folder on disk is left for the run.
        QTest::addColumn<bool>("access");
        QTest::addColumn<QString>("belowFile");
        QTest::addColumn<bool>("tempUsable");
        QTest::newRow("access, cache is a file") << true << QString() << true;
        QTest::newRow("access, cache below a file") << true << QStringLiteral("/cache") << true;
        QTest::newRow("sqlite without indexes, cache is a file") << false << QString() << true;
        QTest::newRow("sqlite without indexes, cache below a file")
            << false << QStringLiteral("/cache") << true;
#ifdef Q_OS_LINUX
        // Linux only, because the test then expects the run's folder below /dev/shm.
        QTest::newRow("access, memory only") << true << QString() << false;
#endif
    }
    void programsWithoutAWritableCache()
    {
        QFETCH(bool, access);
        QFETCH(QString, belowFile);
        QFETCH(bool, tempUsable);
        AccessLibrary lib;
        const QDir demo(QStringLiteral(VD_BINARY_DIR "/demo-access"));
        for (const QString &name :
             {QStringLiteral("VellaDex.vdb"), QStringLiteral("VellaDexUser.vdb")}) {
            QFile::remove(lib.path(name));
            QVERIFY(QFile::copy(demo.filePath(name), lib.path(name)));
            QFile::setPermissions(lib.path(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        QDir().mkpath(lib.path(QStringLiteral("Template")));
        for (const QString &name :
             QDir(demo.filePath(QStringLiteral("Template"))).entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(QStringLiteral("Template/") + name),
                                lib.path(QStringLiteral("Template/") + name)));
        if (!access) {
            // The same book as SQLite, as another tool might write it: no indexes.
            QTemporaryDir mirrors;
            // Lets the importer itself turn the Access book into SQLite, in a throwaway cache
            // folder. `mirrors` removes that folder at the end of the block, so the result is
            // copied out before.
            const QString mirror =
                vd::db::access::JetMirrorImporter(
                    {}, vd::db::access::MirrorCache(QStringLiteral("access"), mirrors.path()))
                    .mirrorOf(lib.book(), kJetPassword);
            QFile::remove(lib.book());
            QVERIFY(QFile::copy(mirror, lib.book()));
            QFile::setPermissions(lib.book(), QFile::ReadOwner | QFile::WriteOwner);
            const auto book = vd::db::Database::open(lib.book(), vd::db::Database::Mode::ReadWrite);
            QStringList indexes;
            // Indexes that SQLite makes by itself for UNIQUE and PRIMARY KEY have no sql text and
            // can't be dropped, so they are left out.
            vd::db::Statement s = book.prepare(QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
            // The names are collected first and dropped afterwards, so the schema does not change
            // while the query is still reading it.
            while (s.next())
                indexes << s.rawText(0);
            for (const QString &index : indexes)
                book.execute(QStringLiteral("DROP INDEX \"%1\"").arg(index));
            book.execute(QStringLiteral("DROP TABLE VdMirror"));
            // Makes sure that the book really lacks indexes the reader wants; otherwise the SQLite
            // rows would pass without testing anything.
            QVERIFY(!vd::db::missingBookIndexes(book).empty());
        }
        QCOMPARE(vd::db::detectFileKind(lib.book()),
                 access ? vd::db::FileKind::Jet4 : vd::db::FileKind::Sqlite);

        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("file"));
        // The temporary QFile creates an empty file and closes it again at the end of the
        // statement.
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        const QString temp = home.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), file + belowFile);
        env.insert(QStringLiteral("TMPDIR"), tempUsable ? temp : file);
        struct Run
        {
            // The exit code, or -1 if the program crashed or did not end in time, so neither can
            // be mistaken for a good end.
            int status;
            QStringList lines;
            QString errors;
        };
        auto run = [&](const QString &program, const QStringList &arguments) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(VD_BINARY_DIR "/bin/") + program, arguments);
            Run r{-1, {}, {}};
            // On a timeout the output is left empty, and the QProcess destructor kills the program
            // that is still running.
            if (!p.waitForFinished(120000))
                return r;
            r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
            r.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            r.errors = QString::fromUtf8(p.readAllStandardError());
            return r;
        };
        // The home page ends the program by its own command: a good start ends with 0.
        const Run reader = run(QStringLiteral("VellaDexRead"), {lib.dir.path()});
        QVERIFY2(reader.status == 0, qPrintable(reader.errors));
        // Exactly one notice: the reader has to say that its work will be repeated, but not once
        // for each thing it could not keep.
        QCOMPARE(reader.errors.count(QStringLiteral("the next start")), 1);
        QVERIFY(!reader.errors.contains(startupErrorMessage()));

        const QStringList search{
            lib.dir.path(),          QStringLiteral("متن"),    QStringLiteral("--kinds"),
            QStringLiteral("1,2,3"), QStringLiteral("--lang"), QStringLiteral("99")};
        // The same search runs with the index and then as a plain scan, and both must give the
        // same lines. The check that the first list is not empty keeps two empty answers from
        // passing as equal.
        const Run indexed = run(QStringLiteral("vd_search"), search + QStringList{"--build-index"});
        QVERIFY2(indexed.status == 0, qPrintable(indexed.errors));
        QCOMPARE(indexed.errors.count(QStringLiteral("the next start")), 1);
        QVERIFY(!indexed.lines.isEmpty());
        const Run plain = run(QStringLiteral("vd_search"), search + QStringList{"--plain"});
        QVERIFY2(plain.status == 0, qPrintable(plain.errors));
        QCOMPARE(plain.lines, indexed.lines);
        // Each run's folder went with it.
        QCOMPARE(QDir(temp).entryList({QStringLiteral("velladex-run-*")},
                                      QDir::AllEntries | QDir::Hidden),
                 QStringList());
        if (!tempUsable) {
            // Takes the path out of the notice: "... in memory (/dev/shm/velladex-run-x) ..."
            // gives "/dev/shm/velladex-run-x". The folder must have been in memory and must be
            // gone once the program has ended.
            const QString said =
                reader.errors.section(QStringLiteral("in memory ("), 1).section(')', 0, 0);
            QVERIFY2(said.startsWith(QStringLiteral("/dev/shm/velladex-run-")),
                     qPrintable(reader.errors));
            QVERIFY(!QFileInfo::exists(said));
        }
    }

    // The tools answer from the book as its whole file is now: an edition copied over the
    // first with the same size and time is searched, not the mirror of the old one.
    void toolsAnswerFromACopiedOverEdition()
    {
        AccessLibrary lib;
        // Returns the page codes, the first tab-separated field of each output line. A run that
        // ends with an error gives the single entry "failed", so it can't be confused with a
        // search that found nothing.
        auto search = [&](const QString &text) {
            QProcess p;
            p.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_search"),
                    {lib.dir.path(), text, QStringLiteral("--mode"), QStringLiteral("exact"),
                     QStringLiteral("--engine"), QStringLiteral("text"), QStringLiteral("--kinds"),
                     QStringLiteral("2"), QStringLiteral("--lang"), QStringLiteral("99")});
            p.waitForFinished(120000);
            QStringList codes;
            for (const QString &line :
                 QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
                codes << line.section('\t', 0, 0);
            return p.exitCode() == 0 ? codes : QStringList{QStringLiteral("failed")};
        };
        const QString four = QStringLiteral("این متن صفحه 4 است");
        const QString nine = QStringLiteral("این متن صفحه 9 است"); // page 9's own text
        // The first two searches also make the tool build its mirror of the old edition, which is
        // the one it must not answer from later.
        QCOMPARE(search(four), QStringList{"0000000004"});
        QCOMPARE(search(nine), QStringList{"0000000009"});
        // After this edit page 4 carries the text of page 9. The old text must then be found
        // nowhere, and the other one on both pages.
        QVERIFY(vd::test::editJetPageFourInPlace(lib.book()));
        QCOMPARE(search(four), QStringList());
        QCOMPARE(search(nine), (QStringList{"0000000004", "0000000009"}));
    }
};

VD_TEST_MAIN(TestAccessStartup)
#include "tst_access_startup.moc"
