/*
 * Checks the shell helpers from the outside: splitting and quoting command lines, writing
 * shortcuts, starting programs, mapping folders, registering a menu folder and asking for a
 * restart. initTestCase points the folder variables into one temporary folder and later tests
 * build their expected paths from that same folder, so it has to run first. A function ending in
 * _data fills rows, and the function named without that ending runs once for each row. Tests share
 * the temporary folder, so one that needs a certain file writes it again itself.
 */
#include "VdTest.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/Process.h"
#include "platform/shell/Restart.h"
#include "platform/shell/Shortcuts.h"
#include "platform/shell/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

using namespace vd::shell;

// Qt Test calls initTestCase first and then the test slots in the order they are declared. m_dir
// lives as long as the object, and its destructor removes the folder with what the tests left in
// it.
class TestShell : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes an executable shell script into the temporary folder and returns its path, or an
    // empty string if the file cannot be opened. Opening truncates an existing file, so a later
    // test can give the same name a new body.
    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("#!/bin/sh\n" + body);
        file.close();
        // A newly written file has no execute permission, and without it the start fails, as the
        // "not executable" row of failedStartsAreNotRuns shows.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Every folder this test may compute or write lies in the temporary folder.
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_DESKTOP_DIR", m_dir.filePath(QStringLiteral("desk")).toUtf8());
        // Put in front of system paths: /opt, for example, becomes root/opt inside the temporary
        // folder, which mapsFoldersBelowRedirectedRoots relies on in system scope.
        qputenv("VELLADEX_SYSTEM_ROOT", m_dir.filePath(QStringLiteral("root")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    }

    void splitsWindowsCommandLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("arguments");
        const QStringList reader{" ", " ", " ", "1"};
        // Spaces outside quotes separate arguments however many there are, while a quoted space is
        // an argument itself. This text therefore gives three arguments of one space each and then
        // "1".
        QTest::newRow("reader arguments") << " \" \"  \" \"  \" \"  \"1\"" << reader;
        QTest::newRow("plain") << "-o X  a b" << QStringList{"-o", "X", "a", "b"};
        // One backslash before a quote makes the quote literal, so the opening quote is never
        // closed. The argument runs to the end of the text and keeps the quote as its last
        // character.
        QTest::newRow("quoted path")
            << "\"C:\\Program Files\\x\\\"" << QStringList{"C:\\Program Files\\x\""};
        // Two backslashes before a quote give one backslash, and the quote still closes the
        // argument. That is why "next" comes out as a second argument here.
        QTest::newRow("trailing backslash doubled")
            << "\"C:\\x\\\\\" next" << QStringList{"C:\\x\\", "next"};
        // Backslashes that do not stand before a quote are kept as they are, both the pair inside
        // the word and the single one at the end.
        QTest::newRow("literal backslashes") << "a\\\\b c\\" << QStringList{"a\\\\b", "c\\"};
        QTest::newRow("escaped quote") << "a\\\"b" << QStringList{"a\"b"};
        QTest::newRow("doubled quote in quotes") << "\"a\"\"b\"" << QStringList{"a\"b"};
        // A pair of quotes with nothing between them is an empty argument, whereas the empty text
        // in the last row gives no arguments.
        QTest::newRow("empty quoted") << "\"\" x" << QStringList{"", "x"};
        QTest::newRow("quote inside word") << "ab\"c d\"e" << QStringList{"abc de"};
        QTest::newRow("tabs") << "\ta\tb " << QStringList{"a", "b"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void splitsWindowsCommandLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, arguments);
        QCOMPARE(splitWindowsCommandLine(text), arguments);
    }

    // The texts are those that simple quoting gets wrong: an empty argument, a lone space, an
    // inner quote, and backslashes at the end or before a quote.
    void quotesWindowsArguments_data()
    {
        QTest::addColumn<QString>("argument");
        for (const char *text :
             {"plain", "two words", "", " ", "a\"b", "C:\\dir\\", "x\\\\\"y", "tail\\\\"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void quotesWindowsArguments()
    {
        QFETCH(QString, argument);
        const QString line =
            quoteWindowsArgument(argument) + QStringLiteral(" ") + quoteWindowsArgument(argument);
        QCOMPARE(splitWindowsCommandLine(line), (QStringList{argument, argument}));
    }

    void desktopExecRoundTrips_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("reader") << "/opt/dorva4/VellaDexRead" << QStringList{" ", " ", " ", "1"};
        QTest::newRow("space in path") << "/opt/My Books/VellaDexRead" << QStringList{"2"};
        // In an Exec line % starts a field code, and $, the backquote, the backslash and the
        // double quote need escaping inside quotes. "%u" and "50%" must come back as plain text,
        // not as a code to be filled in.
        QTest::newRow("reserved characters")
            << "/opt/a$b`c\\d\"e/prog" << QStringList{"%u", "50%", "a;b", "it's", "x\\y"};
        QTest::newRow("persian folder") << "/opt/کتاب/VellaDexRead" << QStringList{"\"quoted\""};
        QTest::newRow("empty argument") << "/bin/x" << QStringList{""};
    }
    void desktopExecRoundTrips()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        // This shows that writer and reader agree with each other, not that the line is valid for
        // other programs. writesValidDesktopEntries asks desktop-file-validate about that.
        QCOMPARE(splitDesktopExec(desktopExec(program, arguments)),
                 QStringList{program} + arguments);
    }

    void writesValidDesktopEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("persian name")
            << QStringLiteral("دانشنامه") << QStringLiteral("opt/دانش نامه");
        QTest::newRow("odd characters")
            << QStringLiteral(" A/B \\ \"c\" %d ") << QStringLiteral("opt/a$b`c\\d\"e;f");
    }
    // Creates a shortcut, finds its file through shortcutPath, reads it back and compares each
    // part, then lets an outside validator judge the file. Both rows write into the same "entries"
    // folder, but under different names.
    void writesValidDesktopEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        const QString install = m_dir.filePath(folder);
        QVERIFY(QDir().mkpath(install));
        const QString out = m_dir.filePath(QStringLiteral("entries"));
        QVERIFY(QDir().mkpath(out));
        Shortcut shortcut;
        shortcut.name = name;
        shortcut.target = install + QStringLiteral("/VellaDexRead");
        // The arguments are given as one string in Windows quoting. The entry read back must hold
        // them split, as the target followed by three single spaces and "7".
        shortcut.arguments = QStringLiteral(" \" \"  \" \"  \" \"  \"7\"");
        shortcut.workingDirectory = install;
        shortcut.icon = install + QStringLiteral("/VellaDexRead.ico");
        QString error;
        QVERIFY2(createShortcut(out, shortcut, &error), qPrintable(error));
        const QString file = shortcutPath(out, name);
        QVERIFY(file.endsWith(QStringLiteral(".desktop")));
        QCOMPARE(QFileInfo(file).path(), out); // a '/' in the name makes no subfolder
        QVERIFY(QFileInfo(file).isExecutable());

        const DesktopEntry entry = readDesktopEntry(file);
        QCOMPARE(entry.name, name.trimmed());
        QCOMPARE(entry.command, (QStringList{shortcut.target, " ", " ", " ", "7"}));
        QCOMPARE(entry.path, install);
        QCOMPARE(entry.icon, shortcut.icon);

        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // QSKIP leaves the function here, so the row is reported as skipped, though the checks
        // above have already passed.
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QProcess check;
        check.start(validator, {file});
        QVERIFY(check.waitForFinished(20000));
        const QByteArray report = check.readAllStandardOutput() + check.readAllStandardError();
        // The validator can print warnings and still exit with 0, so its output has to be empty as
        // well.
        QVERIFY2(check.exitCode() == 0 && report.trimmed().isEmpty(), report.constData());
    }

    // The script writes its working folder, then each argument in brackets, sleeps and exits with
    // 3. One run thus shows that the folder, the argument splitting and the exit code all get
    // through.
    void runsAndWaits()
    {
        const QString program =
            script(QStringLiteral("tool"), "pwd > out.txt\nfor a in \"$@\"; do echo \"[$a]\" >> "
                                           "out.txt; done\nsleep 0.3\nexit 3\n");
        const QString work = m_dir.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work));
        // The timer fires only while this thread handles events. If runAndWait blocked the thread,
        // ticks would still be 0 afterwards.
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(20);
        // Named with ".exe" and in other letter case, as setup.ini names programs.
        const std::optional<int> code = runAndWait(
            {m_dir.filePath(QStringLiteral("TOOL.exe")), QStringLiteral("\"a b\" c"), work, true});
        QCOMPARE(code, std::optional<int>(3));
        // A sleep of 0.3 seconds leaves room for about 15 ticks of 20 ms. Asking for 3 keeps the
        // test steady on a busy machine.
        QVERIFY2(ticks >= 3, "the event loop ran while waiting");
        QFile out(work + QStringLiteral("/out.txt"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        // The temporary folder may be reached through a symbolic link while pwd prints the
        // resolved path, hence canonicalPath. The text "a b" c must arrive as the two arguments [a
        // b] and [c].
        QCOMPARE(out.readAll(),
                 (QDir(work).canonicalPath() + QStringLiteral("\n[a b]\n[c]\n")).toUtf8());
    }

    void programsGetNoInput()
    {
        // A program that reads its input must see the end of it, not wait for a user.
        const QString program = script(QStringLiteral("reader"), "read line\nexit 7\n");
        // At the end of input the shell's read returns at once and the script goes on to exit 7.
        // With an input left open, the script would stay at read and this call would not come
        // back.
        QCOMPARE(runAndWait({program, {}, {}, true}), std::optional<int>(7));
    }

    // Each row has one cause of failure. "tool" is a working script, so only its missing folder
    // can stop it, and plain.txt exists but has no execute permission.
    void failedStartsAreNotRuns_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing program") << "nothing-here.exe"
                                         << "";
        QTest::newRow("missing folder") << "tool"
                                        << "no/such/folder";
        QTest::newRow("not executable") << "plain.txt"
                                        << "";
    }
    void failedStartsAreNotRuns()
    {
        QFETCH(QString, program);
        QFETCH(QString, folder);
        // runsAndWaits uses the name "tool" too, with another body. Writing it here makes the rows
        // independent of that test.
        script(QStringLiteral("tool"), "exit 0\n");
        QFile plain(m_dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const std::optional<int> code =
            runAndWait({m_dir.filePath(program),
                        {},
                        folder.isEmpty() ? QString() : m_dir.filePath(folder),
                        true});
        // A program that never started has no exit code, so the result must be empty and not some
        // number that a real run could also return.
        QVERIFY(!code.has_value());
    }

    void mapsFoldersBelowRedirectedRoots()
    {
        const QString root = m_dir.filePath(QStringLiteral("root"));
        const QString data = m_dir.filePath(QStringLiteral("data"));
        QCOMPARE(desktopFolder(), m_dir.filePath(QStringLiteral("desk")));
        // The outer spaces are there on purpose: the next check compares this chain with the
        // folder for the name without them.
        const QStringList chain = uninstallerFolderChain(QStringLiteral(" dorva4 "));
        QCOMPARE(chain.size(), 3);
        // uninstallerFolder ends in a slash, while the entries of the chain do not.
        QCOMPARE(uninstallerFolder(QStringLiteral("dorva4")), chain.last() + QLatin1Char('/'));
        // The scope of the process decides which branch runs, so a single run checks one of the
        // two layouts.
        if (isSystemScope()) {
            QCOMPARE(programsFolder(), root + QStringLiteral("/usr/local/share/applications"));
            QCOMPARE(proposedInstallParent(), root + QStringLiteral("/opt"));
            QCOMPARE(chain.last(), root + QStringLiteral("/usr/local/lib/velladex/dorva4/Uninst"));
        } else {
            QCOMPARE(programsFolder(), data + QStringLiteral("/applications"));
            QCOMPARE(proposedInstallParent(), data);
            QCOMPARE(chain.last(), data + QStringLiteral("/velladex/dorva4/Uninst"));
        }
        // The outer spaces of the company and group names are dropped before they become folders.
        // In the check after this one, the slash of "../x" turns into an underscore, so the
        // shortcut stays directly in the desktop folder.
        QCOMPARE(menuShortcutPath(QStringLiteral(" Tarvanlab "), QStringLiteral("Books "),
                                  QStringLiteral("Dorva")),
                 programsFolder() + QStringLiteral("/Tarvanlab/Books/Dorva.desktop"));
        QCOMPARE(desktopShortcutPath(QStringLiteral("../x")),
                 desktopFolder() + QStringLiteral("/.._x.desktop"));
    }

    void productNamesStayOneFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("component");
        QTest::newRow("plain") << " dorva4 "
                               << "dorva4";
        // ".." would lead to the parent folder and an empty name to the same folder, so both
        // become "_". In "../../etc" the dots may stay, because without slashes they are just part
        // of one name.
        QTest::newRow("parent") << ".."
                                << "_";
        QTest::newRow("climbing") << "../../etc"
                                  << ".._.._etc";
        QTest::newRow("backslashes") << "a\\b"
                                     << "a_b";
        QTest::newRow("empty") << ""
                               << "_";
    }
    void productNamesStayOneFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, component);
        QCOMPARE(pathComponent(name), component);
        const QStringList chain = uninstallerFolderChain(name);
        // The second entry of the chain is the product's own folder. It must lie directly in the
        // first, whatever the name contains.
        QCOMPARE(QFileInfo(chain.at(1)).path(), chain.at(0));
        QCOMPARE(QFileInfo(chain.at(1)).fileName(), component);
    }

    // Names too long for a file are cut on a character and marked with a hash of the
    // whole name, so that two that begin alike stay apart.
    void longNamesFitAFileName_data()
    {
        // Each name is far beyond 255 bytes in UTF-8: 300 letters of two bytes make 600, 400 Latin
        // letters make 400, and 200 characters of four bytes make 800. The last kind also takes
        // two QChars each, so a careless cut could split a pair.
        QTest::addColumn<QString>("name");
        QTest::newRow("Persian, two bytes a letter") << QString(300, QChar(0x06A9));
        QTest::newRow("Latin") << QString(400, QLatin1Char('a'));
        QTest::newRow("letters outside the basic plane")
            << QString::fromUcs4(std::u32string(200, U'\U0001F4D6').c_str());
    }
    void longNamesFitAFileName()
    {
        QFETCH(QString, name);
        const QString file = shortcutFileName(name);
        // The limit is counted in UTF-8 bytes, as Linux file systems commonly do, and includes the
        // extension.
        QVERIFY(file.toUtf8().size() <= 255);
        QVERIFY(file.endsWith(QStringLiteral(".desktop")) || file.endsWith(QStringLiteral(".lnk")));
        QVERIFY(!file.contains(QChar(0xFFFD)));
        QCOMPARE(QString::fromUtf8(file.toUtf8()), file); // no half character
        QVERIFY(file.startsWith(name.left(20)));
        // The added letter lies behind the point where the name is cut, so only the hash of the
        // whole name can make the two results differ.
        QVERIFY(shortcutFileName(name + QStringLiteral("x")) != file);
        const QString folder = pathComponent(name);
        QVERIFY(folder.toUtf8().size() <= 255);
        QVERIFY(pathComponent(name + QStringLiteral("x")) != folder);
        // A file of that name can be made.
        QTemporaryDir dir;
        QFile made(dir.filePath(file));
        QVERIFY2(made.open(QIODevice::WriteOnly), qPrintable(made.errorString()));
        QVERIFY(QDir().mkdir(dir.filePath(folder)));
        // Short names stay as they are.
        QCOMPARE(fitFileName(QStringLiteral("کتاب")), QStringLiteral("کتاب"));
    }

    // Takes a menu folder through its life: register it, check the definition files, add a
    // shortcut, fail to unregister while the shortcut is there, remove it and unregister. The
    // order matters, because the refusal can only be seen while the folder holds an entry.
    void menuFolderIsASubmenu()
    {
        // The definition is XML, so <, > and & in the caption have to be escaped there. The check
        // on the Name element looks for &lt;, &gt; and &amp;.
        const QString caption = QStringLiteral("نصب <کتاب> & co");
        const QString all = QStringLiteral("Books");
        QVERIFY(QDir().mkpath(menuFolder(caption, all)));
        QVERIFY(registerMenuFolder(caption, all));
        const QStringList files = menuDefinitionFiles(caption, all);
        // The first file is the menu definition. The other two are desktop entry files and are
        // handed to the validator further down.
        QCOMPARE(files.size(), 3);
        for (const QString &file : files)
            QVERIFY2(file.startsWith(m_dir.path()) ||
                         file.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")),
                     qPrintable(file));
        QFile menu(files.first());
        QVERIFY(menu.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(menu.readAll());
        QVERIFY(text.contains(QStringLiteral("<Name>نصب &lt;کتاب&gt; &amp; co</Name>")));
        // The category ties the two sides together: the submenu names it here, and the shortcut
        // below carries the same one.
        QVERIFY(text.contains(QStringLiteral("<Category>") + menuCategory(caption, all) +
                              QStringLiteral("</Category>")));

        Shortcut entry{
            QStringLiteral("Reader"),    QStringLiteral("/opt/x/VellaDexRead"), {}, {}, {}, 0,
            {menuCategory(caption, all)}};
        QVERIFY(createShortcut(menuFolder(caption, all), entry));
        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // A missing validator only leaves out this block. QSKIP would also drop the unregister
        // checks that follow.
        if (!validator.isEmpty()) {
            QProcess check;
            check.start(validator, {files.at(1), files.at(2),
                                    shortcutPath(menuFolder(caption, all), entry.name)});
            QVERIFY(check.waitForFinished(20000));
            const QByteArray report = check.readAllStandardOutput() + check.readAllStandardError();
            QVERIFY2(check.exitCode() == 0 && report.trimmed().isEmpty(), report.constData());
        }
        // Kept while the folder holds an entry, removed once it is empty.
        QVERIFY(!unregisterMenuFolder(caption, all));
        // A refused unregister must leave the definition in place, or the entry still in the
        // folder would lose its submenu.
        QVERIFY(QFile::exists(files.first()));
        QVERIFY(removeShortcut(shortcutPath(menuFolder(caption, all), entry.name)));
        QVERIFY(unregisterMenuFolder(caption, all));
        for (const QString &file : files)
            QVERIFY(!QFile::exists(file));
    }

    void fakeRestartLeavesAMarker()
    {
        const QString marker = m_dir.filePath(QStringLiteral("restart.log"));
        // The variable has to be set before systemRestarter is called and is cleared before
        // restart. The marker therefore appears only if the choice and the path were taken when
        // the object was made.
        qputenv("VELLADEX_FAKE_RESTART", marker.toUtf8());
        const std::unique_ptr<Restarter> restarter = systemRestarter();
        qunsetenv("VELLADEX_FAKE_RESTART");
        QVERIFY(restarter->restart());
        QFile file(marker);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("restart\n"));
    }
};

// TestShell has Q_OBJECT and is defined in a .cpp file, so its moc output is included at the end,
// after the class it refers to.
VD_TEST_MAIN(TestShell)
#include "tst_shell.moc"
