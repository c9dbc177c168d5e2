/*
 * Checks how the reader turns outside text and numbers into values it can act on: command-line
 * arguments, stored file references, link targets, logo sizes and the serial that holds the book's
 * password. For files, readDataCdRoot takes the medium's folder from voice.ini, DataFileResolver
 * joins it with the library folder to find a reference, and goUrlTarget asks that resolver when a
 * text is no web or mail address. Functions ending in _data fill the rows for the test of the same
 * name. The tests share no members, but the current folder belongs to the whole process, so those
 * that change it put it back.
 */
#include "VdTest.h"
#include "platform/files/SmallFile.h"

#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"
#include "reader/core/ReaderData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd::reader;

class TestDataFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void padLeft_data()
    {
        // The rows use the default width and fill character, ten and "0". The text is trimmed
        // before it is filled up, and a longer one is not cut: twelve characters stay twelve.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("code 7") << "7"
                                << "0000000007";
        QTest::newRow("spaces trimmed") << "  123 "
                                        << "0000000123";
        QTest::newRow("exactly ten") << "0000000045"
                                     << "0000000045";
        QTest::newRow("longer stays") << "123456789012"
                                      << "123456789012";
        QTest::newRow("empty") << ""
                               << "0000000000";
    }
    void padLeft()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PadLeft(text), expected);
        // Width and fill character can be chosen: "5" with width 3 and "x" gets two characters in
        // front.
        QCOMPARE(PadLeft(QStringLiteral("5"), 3, QLatin1Char('x')), QStringLiteral("xx5"));
    }

    void arguments_data()
    {
        // Arguments go by position: library folder, book database, user database, language. The
        // other columns are the results expected when the current folder is "/cur".
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("language"); // -1 none, -2 invalid
        QTest::newRow("none") << QStringList{} << "/cur"
                              << "/cur/VellaDex.vdb"
                              << "/cur/VellaDexUser.vdb" << -1;
        QTest::newRow("folder") << QStringList{"/books"} << "/books"
                                << "/books/VellaDex.vdb"
                                << "/books/VellaDexUser.vdb" << -1;
        // A blank argument counts as not given and just holds its place, so the language can be
        // passed as the fourth without naming the three before it.
        QTest::newRow("blank arguments keep defaults") << QStringList{" ", " ", " ", "2"} << "/cur"
                                                       << "/cur/VellaDex.vdb"
                                                       << "/cur/VellaDexUser.vdb" << 2;
        // Databases named on the command line win over those of the folder, and the spaces around
        // the language number do no harm.
        QTest::newRow("all four") << QStringList{"/a", "/b/x.vdb", "/c/y.vdb", " 5 "} << "/a"
                                  << "/b/x.vdb"
                                  << "/c/y.vdb" << 5;
        // A text that is no number is not the same as no language: the result has no value but is
        // marked invalid, so the caller can tell the two apart.
        QTest::newRow("non-numeric language") << QStringList{"", "", "", "fa"} << "/cur"
                                              << "/cur/VellaDex.vdb"
                                              << "/cur/VellaDexUser.vdb" << -2;
        // Nothing derived from the folder may be read as an address or depend on where the
        // reader runs later: relative paths become absolute at once.
        QTest::newRow("relative folder") << QStringList{"libs/files"} << "/cur/libs/files"
                                         << "/cur/libs/files/VellaDex.vdb"
                                         << "/cur/libs/files/VellaDexUser.vdb" << -1;
        // Dots are resolved and the final slash is dropped: "./libs/../books/" below "/cur"
        // becomes "/cur/books", so appending "/VellaDex.vdb" gives no double slash.
        QTest::newRow("relative folder with dots")
            << QStringList{"./libs/../books/"} << "/cur/books"
            << "/cur/books/VellaDex.vdb"
            << "/cur/books/VellaDexUser.vdb" << -1;
        // Backslashes count as separators on each platform: "c\\y.vdb" is file y.vdb in folder c.
        QTest::newRow("relative databases") << QStringList{"", "b/x.vdb", "c\\y.vdb"} << "/cur"
                                            << "/cur/b/x.vdb"
                                            << "/cur/c/y.vdb" << -1;
        // An empty fourth argument is treated as absent, not as a wrong number.
        QTest::newRow("empty fourth ignored") << QStringList{"", "", "", ""} << "/cur"
                                              << "/cur/VellaDex.vdb"
                                              << "/cur/VellaDexUser.vdb" << -1;
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, appDir);
        QFETCH(QString, book);
        QFETCH(QString, user);
        QFETCH(int, language);
        // The current folder is passed in as a parameter, so these rows work without changing the
        // one of the process, and "/cur" need not exist.
        const ReaderArguments r = parseReaderArguments(args, QStringLiteral("/cur"));
        QCOMPARE(r.AppDir, appDir);
        QCOMPARE(r.BookDbPath, book);
        QCOMPARE(r.UserDbPath, user);
        // The two codes below zero are told apart here: for -2 the flag is set, for -1 it is not,
        // and in both cases there is no language value, which is why the value is read only from 0
        // up.
        QCOMPARE(r.languageInvalid, language == -2);
        QCOMPARE(r.language.has_value(), language >= 0);
        if (language >= 0)
            QCOMPARE(*r.language, language);
    }

    void installerArguments()
    {
        // ReaderArgumentsFor writes the list that parseReaderArguments reads: three blanks keep
        // the places of the folder and the databases, and the language comes fourth. Reading it
        // back must give the default folder and the same language, so a change to one function
        // needs the other.
        QCOMPARE(ReaderArgumentsFor(2), (QStringList{" ", " ", " ", "2"}));
        const ReaderArguments r = parseReaderArguments(ReaderArgumentsFor(2), QStringLiteral("/x"));
        QCOMPARE(r.AppDir, QStringLiteral("/x"));
        QCOMPARE(*r.language, 2);
    }

    // Builds a library and a medium with different files in each, so a path in the result shows
    // where the search went. Then looks up references with voice.ini present, and again without
    // it.
    void fileExistsOnData()
    {
        QTemporaryDir app, cd;
        auto touch = [](const QString &path) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        touch(app.path() + "/Data/pics/12.jpg");
        touch(cd.path() + "/DataCd/voice/3.wav");
        // Lies on the medium but outside its DataCd folder, and is there to be refused: a
        // reference to it must come back empty although the file exists.
        touch(cd.path() + "/Data/x.wav");
        touch(app.path() + "/DataCd/here.wav");

        // voice.ini names the medium's folder with its own trailing separator.
        QFile ini(app.path() + "/voice.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Written with a Windows line end: reading must drop the "\r\n" but keep the slash that
        // belongs to the path.
        ini.write((cd.path() + "/\r\n").toUtf8());
        ini.close();
        const QString root = readDataCdRoot(app.path());
        QCOMPARE(root, cd.path() + "/");

        const DataFileResolver files(app.path(), root);
        QCOMPARE(files.FileExistsOnData("Data\\pics\\12.jpg"), app.path() + "/Data/pics/12.jpg");
        // Stored references may differ from the disk in case and have spaces around them. The
        // result carries the names as they are on disk, which matters where the file system tells
        // case apart.
        QCOMPARE(files.FileExistsOnData(" data\\PICS\\12.JPG "), app.path() + "/Data/pics/12.jpg");
        QCOMPARE(files.FileExistsOnData("datacd\\voice\\3.wav"), cd.path() + "/DataCd/voice/3.wav");
        // This file is in the library's own DataCd folder and not on the medium, so a DATACD
        // reference must also be looked up there.
        QCOMPARE(files.FileExistsOnData("DATACD\\here.wav"), app.path() + "/DataCd/here.wav");
        // Only DATACD references are looked up on the medium.
        QVERIFY(files.FileExistsOnData("Data\\x.wav").isEmpty());
        QVERIFY(files.FileExistsOnData("").isEmpty());
        // A folder is no file, even though the path exists.
        QVERIFY(files.FileExistsOnData("Data\\pics").isEmpty());
#ifndef Q_OS_WIN
        // Programs stored with ".exe" are found without it; other files are not.
        touch(app.path() + "/Data/intro");
        // Dropping ".exe" belongs to ProgramExistsOnData alone: "data\\INTRO.exe" gives the file
        // "intro" here, while FileExistsOnData finds nothing for the same text.
        QCOMPARE(files.ProgramExistsOnData("data\\INTRO.exe"), app.path() + "/Data/intro");
        QVERIFY(files.FileExistsOnData("data\\INTRO.exe").isEmpty());
#endif

        // Without voice.ini the medium is the current directory.
        QVERIFY(QFile::remove(app.path() + "/voice.ini"));
        // An empty root is not an error but the sign that no medium is named; the resolver then
        // takes the current folder, which is why that is changed before the next one is built.
        QVERIFY(readDataCdRoot(app.path()).isEmpty());
        const QString saved = QDir::currentPath();
        QDir::setCurrent(cd.path());
        const DataFileResolver noIni(app.path(), readDataCdRoot(app.path()));
        QCOMPARE(noIni.FileExistsOnData("DataCD\\voice\\3.wav"), cd.path() + "/DataCd/voice/3.wav");
        // The current directory's other files are not the medium's.
        QVERIFY(noIni.FileExistsOnData("DataCD\\..\\Data\\x.wav").isEmpty());
        QDir::setCurrent(saved);
    }

    void logoSizeIsWhatAWindowHolds_data()
    {
        // A stored size is brought into the range 0 to 16384 and becomes an int. The numbers come
        // from the database as 64-bit values and may be anything.
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("usual") << qint64(640) << 640;
        QTest::newRow("two billion") << qint64(2000000000) << 16384;
        // 2 to the power of 40 has 32 zero bits at its low end. Cut to 32 bits before the limit is
        // applied, it would become 0 instead of 16384, so the order of the two steps matters.
        QTest::newRow("beyond 32 bits") << (qint64(1) << 40) << 16384;
        QTest::newRow("negative") << qint64(-5) << 0;
    }
    void logoSizeIsWhatAWindowHolds()
    {
        QFETCH(qint64, stored);
        QFETCH(int, expected);
        QTemporaryDir dir;
        vd::db::Database book = vd::db::Database::open(dir.filePath(QStringLiteral("b.vdb")),
                                                       vd::db::Database::Mode::Create);
        vd::db::createBookSchema(book);
        vd::db::Statement s =
            book.prepare(QStringLiteral("INSERT INTO App (LogoWidth, LogoHeight) VALUES (?1, ?1)"));
        s.bind(1, stored);
        s.exec();
        // Reads the record the way the reader does, with the font list of the same database, so
        // the limit is tested where the value enters the program.
        const AppRecord r = SetinitAppRecord(book, FillFontArrayFromDataBase(book));
        QCOMPARE(r.LogoWidth, expected);
        QCOMPARE(r.LogoHeight, expected);
    }

    void oversizedVoiceIniIsNoPath()
    {
        // A voice.ini far beyond a line is not read whole: the medium is then unknown,
        // as without the file.
        QTemporaryDir app;
        QFile ini(app.path() + "/voice.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        const QByteArray line = QByteArray(200, 'x') + "\r\n";
        // Each line has 202 bytes, and the loop goes on until the file is larger than the limit.
        // The first line by itself would be a usable path, so an empty result comes from the size
        // and not from the content.
        for (qint64 written = 0; written <= vd::files::kMaxSettingsFileBytes;
             written += line.size())
            ini.write(line);
        ini.close();
        QVERIFY(readDataCdRoot(app.path()).isEmpty());

        // The same file, cut back to one normal line, is read again: the refusal belongs to the
        // size of the file and is not remembered.
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("/media/cd/\r\n");
        ini.close();
        QCOMPARE(readDataCdRoot(app.path()), QStringLiteral("/media/cd/"));
    }

    // Stored references name files of the library or of the medium's DATACD tree, nothing
    // else: what climbs out, roots itself or links out is "not found".
    void referencesStayInTheLibrary_data()
    {
        // The temporary folders are not known yet when the rows are made, so the texts hold
        // placeholders: %APP% for the library, %CD% for the medium, %ROOT% for the folder around
        // both. The test puts the real paths in.
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("expected"); // "app:" or "cd:" and the file; empty: refused
        QTest::addColumn<QString>("medium");   // the folder voice.ini names
        QTest::newRow("page") << "Data\\page.htm"
                              << "app:Data/page.htm"
                              << "%CD%/";
        QTest::newRow("medium") << "DATACD\\voice\\3.wav"
                                << "cd:DataCd/voice/3.wav"
                                << "%CD%/";
        QTest::newRow("out of the library") << "..\\..\\..\\etc\\passwd"
                                            << ""
                                            << "%CD%/";
        // The file exists beside the library folder, so an empty result means that the reference
        // was refused and not that nothing was there.
        QTest::newRow("out of the library to a sibling") << "..\\outside.sh"
                                                         << ""
                                                         << "%CD%/";
        QTest::newRow("out of the medium") << "DATACD\\..\\..\\..\\etc\\passwd"
                                           << ""
                                           << "%CD%/";
        QTest::newRow("medium's other folders") << "DATACD\\..\\Setup\\setup.ini"
                                                << ""
                                                << "%CD%/";
        QTest::newRow("absolute") << "/bin/true"
                                  << ""
                                  << "%CD%/";
        // Refused although it names an existing file of the library: a reference has to be
        // relative, wherever an absolute one may lead.
        QTest::newRow("absolute inside the library") << "%APP%/Data/page.htm"
                                                     << ""
                                                     << "%CD%/";
        QTest::newRow("drive") << "C:\\Windows\\notepad.exe"
                               << ""
                               << "%CD%/";
        QTest::newRow("link out") << "Data\\passwd"
                                  << ""
                                  << "%CD%/";
        // A DATACD folder, or a folder in it, that is a link to "/" is no door: whether
        // voice.ini names the medium or the library's own folder, or is missing.
        QTest::newRow("library's DataCd is a link to the root") << "DATACD\\etc\\passwd"
                                                                << ""
                                                                << "%CD%/";
        QTest::newRow("library's DataCd as the medium") << "DATACD\\etc\\passwd"
                                                        << ""
                                                        << "%APP%/";
        QTest::newRow("library's DataCd without voice.ini") << "DATACD\\etc\\passwd"
                                                            << ""
                                                            << "";
        QTest::newRow("medium's DataCd is a link to the root") << "DataCd\\etc\\passwd"
                                                               << ""
                                                               << "%ROOT%/linked/";
        QTest::newRow("link to the root inside the medium") << "DATACD\\voice\\root\\etc\\passwd"
                                                            << ""
                                                            << "%CD%/";
        // The link leads to a folder of the same medium, and 3.wav is in it, yet the reference is
        // refused: a linked folder below DATACD is not followed, even if its target would be
        // allowed.
        QTest::newRow("link to a folder inside the medium") << "DATACD\\again\\3.wav"
                                                            << ""
                                                            << "%CD%/";
        // The medium itself may be reached through a link, as a mounted disc often is.
        QTest::newRow("medium through a link") << "DATACD\\voice\\3.wav"
                                               << "cd:DataCd/voice/3.wav"
                                               << "%ROOT%/cdrom/";
    }
    void referencesStayInTheLibrary()
    {
        QFETCH(QString, reference);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString app = root.path() + "/app", cd = root.path() + "/cd";
        // Library and medium are neighbours below one root. The two files that must not be
        // reached, setup.ini and outside.sh, really exist, so the climbing rows can't pass just
        // because a file is absent.
        for (const QString &name : {app + "/Data/page.htm", cd + "/DataCd/voice/3.wav",
                                    cd + "/Setup/setup.ini", root.path() + "/outside.sh"}) {
            QDir().mkpath(QFileInfo(name).path());
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFETCH(QString, medium);
#ifndef Q_OS_WIN
        QVERIFY(QFile::link("/etc/passwd", app + "/Data/passwd"));
        // The library's DataCd leads to "/". If the link were followed, "DATACD\\etc\\passwd"
        // would name a real file on a Unix system.
        QVERIFY(QFile::link("/", app + "/DataCd"));
        QVERIFY(QFile::link("/", cd + "/DataCd/voice/root"));
        QVERIFY(QFile::link(cd + "/DataCd/voice", cd + "/DataCd/again"));
        QDir().mkpath(root.path() + "/linked");
        QVERIFY(QFile::link("/", root.path() + "/linked/DataCd"));
        QVERIFY(QFile::link(cd, root.path() + "/cdrom"));
#else
        // No links are made on Windows, so rows about them are skipped there. "link out" still
        // holds: without the link its file does not exist, and the answer is empty all the same.
        if (const QString tag = QTest::currentDataTag(); tag.contains("link") && tag != "link out")
            QSKIP("links need privileges here");
#endif
        reference.replace("%APP%", app);
        // Must be noted before the next line replaces the placeholder, as it compares with the
        // text of the row.
        const bool ownMedium = medium == "%CD%/";
        medium.replace("%CD%", cd).replace("%APP%", app).replace("%ROOT%", root.path());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(app); // a missing voice.ini means the current folder
        // A failed check returns from the function at once; the guard puts the current folder back
        // on that way too, so the tests that follow are not affected.
        auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
        const DataFileResolver files(app, medium);
        const QString found = files.FileExistsOnData(reference);
        if (expected.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found));
            // What may not be opened as a file may not be started as a program either, so both
            // lookups have to refuse the reference.
            QVERIFY(files.ProgramExistsOnData(reference).isEmpty());
        } else {
            // "cd:DataCd/voice/3.wav" stands for the file below `cd`. For the medium reached
            // through the "cdrom" link this also means that the result names the real folder, not
            // the path through the link.
            const QString folder = expected.startsWith("app:") ? app : cd;
            QCOMPARE(found, folder + '/' + expected.mid(expected.indexOf(':') + 1));
        }
        // The library pages' DATACD root is the same folder, or none.
        if (ownMedium || !expected.isEmpty())
            QCOMPARE(files.dataCdFolder(), cd + "/DataCd");
        else
            QVERIFY2(files.dataCdFolder().isEmpty(), qPrintable(files.dataCdFolder()));
    }

    void goUrlTargets_data()
    {
        // In these rows a text is taken as an address only with http, https or mailto in front.
        // Anything else has to be a file of the library, or the result is an empty URL.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "FILE" stands for the library's file
        QTest::newRow("web address") << " http://example.org/a?b=1 "
                                     << "http://example.org/a?b=1";
        // The scheme is recognised in any case and comes back in small letters, which is how QUrl
        // writes it.
        QTest::newRow("secure address") << "HTTPS://example.org/"
                                        << "https://example.org/";
        QTest::newRow("mail") << "mailto:books@example.org"
                              << "mailto:books@example.org";
        QTest::newRow("library file") << "Data\\DOCS\\guide.pdf"
                                      << "FILE";
        QTest::newRow("bare host is not guessed") << "www.example.org"
                                                  << "";
        // Could be a host with a path or a folder with a file; as no such file is in the library,
        // it is neither, and nothing is opened.
        QTest::newRow("host and folder are not guessed") << "libs/files"
                                                         << "";
        QTest::newRow("file address") << "file:///etc/passwd"
                                      << "";
        QTest::newRow("absolute path") << "/etc/passwd"
                                       << "";
        QTest::newRow("out of the library") << "..\\..\\etc\\passwd"
                                            << "";
        QTest::newRow("other scheme") << "javascript:alert(1)"
                                      << "";
        QTest::newRow("ftp") << "ftp://example.org/x"
                             << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void goUrlTargets()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QTemporaryDir app;
        QDir().mkpath(app.path() + "/Data/docs");
        // The folder is "docs" while the row says "DOCS", so the link target goes through the same
        // lookup without regard to case as other references.
        QFile f(app.path() + "/Data/docs/guide.pdf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const DataFileResolver files(app.path(), {});
        const QUrl url = goUrlTarget(text, files);
        if (expected == "FILE")
            QCOMPARE(url, QUrl::fromLocalFile(app.path() + "/Data/docs/guide.pdf"));
        else
            QCOMPARE(url.toString(), expected);
    }

    void password_data()
    {
        // The password is made from the trimmed serial: two characters are dropped at each end,
        // and the code page 1256 byte of each one left is raised by `shift`.
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << 7 << "";
        QTest::newRow("four characters") << "ABCD" << 7 << "";
        // Trimming comes first. Counted with its blanks, the text would have eight characters and
        // leave "ABCD" as the password; trimmed to four, it leaves nothing.
        QTest::newRow("blank padded four") << "  ABCD  " << 7 << "";
        // The shortest serial that gives anything: "ABCDE" without its ends is "C", and one step
        // on is "D".
        QTest::newRow("five") << "ABCDE" << 1 << "D";
        QTest::newRow("inner characters shifted") << "xxabcyy" << 2 << "cde";
        // Byte 0xFF (yeh barree in code page 1256) plus 1 wraps to byte 0.
        QTest::newRow("wraps at 256") << QStringLiteral("xx\u06D2yy") << 1 << QString(QChar(0));
    }
    void password()
    {
        QFETCH(QString, serial);
        QFETCH(int, shift);
        QFETCH(QString, expected);
        QCOMPARE(BookDbPassword(serial, shift), expected);
    }

    // serialCodForPassword and BookDbPassword have to undo each other when they are given the same
    // shift. The serial is four characters longer than the password, two at each end, which are
    // the ones that BookDbPassword drops.
    void serialRoundTrip()
    {
        for (const QString &pw : {QStringLiteral("DemoLibrary2026"), QStringLiteral("کتاب۱۲")}) {
            const QString serial = serialCodForPassword(pw, passwordShift());
            QCOMPARE(serial.size(), pw.size() + 4);
            // Code page 1256 has no Persian digits, so they come back as the ASCII digits 1 and 2,
            // while the letters survive unchanged. The expected text gets the same replacement;
            // for the Latin password it changes nothing.
            QCOMPARE(BookDbPassword(serial, passwordShift()),
                     QString(pw)
                         .replace(QChar(0x06F1), QLatin1Char('1'))
                         .replace(QChar(0x06F2), QLatin1Char('2')));
        }
    }
};

VD_TEST_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
