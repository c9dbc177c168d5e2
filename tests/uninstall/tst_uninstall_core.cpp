/*
 * Checks the uninstaller's logic without its windows, on folders and settings files made for each
 * case. The start-up state is read from a folder's setup file, its manifest and the settings; the
 * folder check decides whether a folder may be removed; removal then goes by the manifest or, with
 * TreeRemover, through the whole tree. The tests compare what is left on disk and in the reports
 * with exact lists, so one file too many or too few fails. Case folders lie below one temporary
 * folder and carry a running number.
 */
#include "VdTest.h"
#include "platform/sysconfig/SystemSettings.h"
#include "platform/text/CodePage.h"
#include "setup/core/Installer.h"
#include "uninstall/core/Elevation.h"
#include "uninstall/core/FolderSafety.h"
#include "uninstall/core/TreeRemover.h"
#include "uninstall/core/UninstallState.h"
#include "uninstall/core/Uninstaller.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextLayout>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace vd::uninstall;
using vd::sysconfig::SettingsLocations;
using vd::sysconfig::SettingValue;
using vd::sysconfig::SystemSettings;

namespace {

// Writes a small file, making the folders above it first and replacing an existing file. False
// means that it couldn't be opened or was written short; callers wrap it in QVERIFY so that no
// test goes on with half a tree.
bool touch(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lists files and folders by their path relative to `folder`. Hidden brings in dot names and
// System brings in broken links, so nothing that was left can escape a comparison. Links are
// listed but not followed, as the iterator isn't told to.
QStringList everythingBelow(const QString &folder)
{
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, so the list is sorted. Capitals come before small letters:
    // "Out" stands before "mine.txt" in the expected lists.
    all.sort();
    return all;
}

} // namespace

class TestUninstallCore : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Makes folder names differ even when two cases use the same name, as in install-1 and
    // install-2.
    int m_case = 0;

    QString fresh(const QString &name)
    {
        const QString path = m_dir.filePath(QStringLiteral("%1-%2").arg(name).arg(++m_case));
        QDir().mkpath(path);
        return path;
    }

    // Keeps both the user's and the system's settings in files of the test. The files lie in
    // `folder` itself, so a test that compares what a removal leaves passes a folder outside the
    // one being removed.
    SystemSettings settingsIn(const QString &folder)
    {
        SettingsLocations locations;
        locations.userFile = folder + QStringLiteral("/user.ini");
        locations.systemFile = folder + QStringLiteral("/system.ini");
        return SystemSettings::fromFiles(locations);
    }

private Q_SLOTS:
    // --- DeleteDirectory

    void removesFilesAndLeavesOnly()
    {
        const QString root = fresh(QStringLiteral("install"));
        QVERIFY(touch(root + QStringLiteral("/VellaDexRead")));
        QVERIFY(touch(root + QStringLiteral("/Template/skin.xml")));
        QVERIFY(touch(root + QStringLiteral("/Template/Main/a.png")));
        QVERIFY(touch(root + QStringLiteral("/Template/Main/Deep/b.png")));
        QVERIFY(touch(root + QStringLiteral("/Data/1.XML")));
        QVERIFY(touch(root + QStringLiteral("/Data/Pics/p.jpg")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/Empty")));
        const QString readOnly = root + QStringLiteral("/Data/readonly.txt");
        QVERIFY(touch(readOnly));
        // A file without write permission must be deleted and counted like the others.
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner);

        TreeRemover remover;
        const TreeRemover::Result result = remover.DeleteDirectory(root);
        // VellaDexRead, skin.xml, a.png, b.png, 1.XML, p.jpg and readonly.txt.
        QCOMPARE(result.filesDeleted, 7);
        QCOMPARE(result.filesFailed, 0);
        // Leaves go; folders that had subfolders stay, empty.
        QCOMPARE(everythingBelow(root),
                 (QStringList{QStringLiteral("Data"), QStringLiteral("Template"),
                              QStringLiteral("Template/Main")}));
        QCOMPARE(result.foldersRemoved, 3); // Empty, Data/Pics, Template/Main/Deep

        // A second run takes the next level, as running the old program twice did.
        remover.DeleteDirectory(root);
        // The first run left Data and Template/Main without subfolders, so they are leaves now and
        // go. Template still held Main when this run looked at it and therefore stays, as does the
        // top folder.
        QCOMPARE(everythingBelow(root), (QStringList{QStringLiteral("Template")}));
    }

    // The rule for leaves holds for the top folder as well: with no subfolder in it, it is removed
    // along with its files.
    void folderWithoutSubfoldersGoesEntirely()
    {
        const QString root = fresh(QStringLiteral("flat"));
        QVERIFY(touch(root + QStringLiteral("/a")));
        QVERIFY(touch(root + QStringLiteral("/b")));
        TreeRemover().DeleteDirectory(root);
        QVERIFY(!QFileInfo::exists(root));
    }

    // A name with a leading dot is neither deleted nor entered. Data/x goes, but .keep remains and
    // so Data can't be removed; .git keeps its config although that file's own name has no dot.
    void leavesDotNamesAndTheFoldersHoldingThem()
    {
        const QString root = fresh(QStringLiteral("dots"));
        QVERIFY(touch(root + QStringLiteral("/.settings")));
        QVERIFY(touch(root + QStringLiteral("/Data/.keep")));
        QVERIFY(touch(root + QStringLiteral("/Data/x")));
        QVERIFY(touch(root + QStringLiteral("/.git/config")));
        TreeRemover().DeleteDirectory(root);
        QCOMPARE(everythingBelow(root),
                 (QStringList{QStringLiteral(".git"), QStringLiteral(".git/config"),
                              QStringLiteral(".settings"), QStringLiteral("Data"),
                              QStringLiteral("Data/.keep")}));
    }

    // Puts a link to a folder, a link to a file and a link to nothing into the tree. Each has to
    // be removed as a link, with its target left alone.
    void neverFollowsALinkOutOfTheTree()
    {
        const QString outside = fresh(QStringLiteral("precious"));
        QVERIFY(touch(outside + QStringLiteral("/keep.txt"), "mine"));
        QVERIFY(touch(outside + QStringLiteral("/sub/keep2.txt"), "mine too"));
        const QString root = fresh(QStringLiteral("links"));
        QVERIFY(touch(root + QStringLiteral("/Data/file")));
        QVERIFY(QFile::link(outside, root + QStringLiteral("/Data/folder-link")));
        QVERIFY(QFile::link(outside + QStringLiteral("/keep.txt"),
                            root + QStringLiteral("/file-link")));
        QVERIFY(
            QFile::link(root + QStringLiteral("/nowhere"), root + QStringLiteral("/broken-link")));
        // Read-only, so that a permission change made through file-link would show up below as a
        // write permission on the target.
        QFile::setPermissions(outside + QStringLiteral("/keep.txt"), QFileDevice::ReadOwner);

        const TreeRemover::Result result = TreeRemover().DeleteDirectory(root);
        // The folder link counts among the files, and the broken one is removed too although
        // nothing exists at its target.
        QCOMPARE(result.filesDeleted, 4); // the file and the three links themselves
        QCOMPARE(everythingBelow(outside),
                 (QStringList{QStringLiteral("keep.txt"), QStringLiteral("sub"),
                              QStringLiteral("sub/keep2.txt")}));
        // The link was not chmod-ed through either.
        QCOMPARE(QFile::permissions(outside + QStringLiteral("/keep.txt")) &
                     QFileDevice::WriteOwner,
                 QFileDevice::Permissions());
        // Data held only a link, no subfolder: it goes; the top folder had one and stays.
        QVERIFY(QFileInfo(root).isDir());
        QCOMPARE(everythingBelow(root), QStringList());
    }

    // The rule for links holds for the starting folder too. What becomes of the link itself is
    // left open; only the file behind it is checked.
    void aLinkAsTheTopFolderIsNotEntered()
    {
        const QString outside = fresh(QStringLiteral("target"));
        QVERIFY(touch(outside + QStringLiteral("/keep.txt")));
        const QString link = m_dir.filePath(QStringLiteral("top-link"));
        QVERIFY(QFile::link(outside, link));
        TreeRemover().DeleteDirectory(link);
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
    }

    // A folder in the keep list is passed over with all it holds, while its neighbours are deleted
    // as usual. The top folder stays, since Uninst is still in it.
    void keptFoldersAreNotEntered()
    {
        const QString root = fresh(QStringLiteral("keep"));
        QVERIFY(touch(root + QStringLiteral("/Uninst/UnInstall")));
        QVERIFY(touch(root + QStringLiteral("/other")));
        TreeRemover remover;
        // Set before the run and given as a full path, not as a name relative to the top folder.
        remover.keep = {root + QStringLiteral("/Uninst")};
        remover.DeleteDirectory(root);
        QCOMPARE(everythingBelow(root),
                 (QStringList{QStringLiteral("Uninst"), QStringLiteral("Uninst/UnInstall")}));
    }

    void manyPendingFoldersFitTheStack()
    {
        // More pending subfolders than the 200 entries the stack once had.
        const QString root = fresh(QStringLiteral("wide"));
        // Each of the 450 folders holds one file, so all of them wait as subfolders of Data at the
        // same time and each is a leaf once it is reached.
        for (int i = 0; i < 450; ++i)
            QVERIFY(touch(root + QStringLiteral("/Data/f%1/leaf.txt").arg(i)));
        int pumps = 0;
        TreeRemover remover;
        remover.pump = [&] { ++pumps; };
        const TreeRemover::Result result = remover.DeleteDirectory(root);
        QCOMPARE(result.filesDeleted, 450);
        QCOMPARE(result.foldersRemoved, 450);
        // Data had subfolders when it was looked at, so it stays although it is empty by the end.
        QCOMPARE(everythingBelow(root), (QStringList{QStringLiteral("Data")}));
        // Nothing may be left waiting after the run, or a further run with the same remover would
        // begin with old entries.
        QVERIFY(remover.stack().isEmpty());
    }

    // --- The installation folder's check

    void refusesFoldersTheInstallerDidNotMake_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        // The kinds are passed as int because a test data column needs a type known to Qt's
        // meta-type system, which a plain enum isn't without a declaration.
        const int prot = int(FolderVerdict::Kind::Protected);
        QTest::newRow("root") << "/" << prot;
        // The path is tidied before it is compared: /opt/.. is the root folder.
        QTest::newRow("root with dots") << "/opt/.." << prot;
        QTest::newRow("etc") << "/etc" << prot;
        QTest::newRow("usr") << "/usr" << prot;
        QTest::newRow("usr/local/share") << "/usr/local/share" << prot;
        QTest::newRow("opt") << "/opt/" << prot;
        QTest::newRow("home") << QDir::homePath() << prot;
        // The folder that holds the home folders, such as /home for /home/name. Removing it would
        // take the user's own folder with it.
        QTest::newRow("above home") << QFileInfo(QDir::homePath()).path() << prot;
        QTest::newRow("temp folder") << QDir::tempPath() << prot;
        // A relative path depends on the current folder, so it is turned down as such and never
        // completed.
        QTest::newRow("relative") << "opt/dorva4" << int(FolderVerdict::Kind::NotAbsolute);
        QTest::newRow("empty") << "" << int(FolderVerdict::Kind::NotAbsolute);
    }
    void refusesFoldersTheInstallerDidNotMake()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        // Read-only: the check never changes anything.
        const FolderVerdict verdict = checkInstallFolder(path, ProtectedFolders::forThisSystem());
        QCOMPARE(int(verdict.kind), kind);
        QVERIFY(verdict.refused());
        // The message repeats the folder in the spelling it was given, so the user recognises it
        // even where the check worked with a tidied path.
        QVERIFY(refusalMessage(verdict).contains(QDir::toNativeSeparators(path)));
    }

    void acceptsOnlyAFolderWithTheInstallersFiles()
    {
        // With nothing protected, only the folder's own kind and its files decide the verdict.
        const ProtectedFolders none;
        const QString folder = fresh(QStringLiteral("candidate"));
        QCOMPARE(checkInstallFolder(folder, none).kind, FolderVerdict::Kind::NotInstalled);
        QVERIFY(touch(folder + QStringLiteral("/velladexread"))); // any letter case
        QCOMPARE(checkInstallFolder(folder, none).kind, FolderVerdict::Kind::NotInstalled);
        // The detail names the file that wasn't found, in the installer's spelling. The program
        // file has been found by now, so the setup file is what is missing.
        QCOMPARE(checkInstallFolder(folder, none).detail, QStringLiteral("Setup.ini"));
        QVERIFY(touch(folder + QStringLiteral("/SETUP.INI")));
        // Both files are needed: either one alone could lie in a folder that the installer never
        // made.
        QCOMPARE(checkInstallFolder(folder, none).kind, FolderVerdict::Kind::Remove);
        QCOMPARE(checkInstallFolder(folder + QStringLiteral("/"), none).kind,
                 FolderVerdict::Kind::Remove);

        QCOMPARE(checkInstallFolder(folder + QStringLiteral("/missing"), none).kind,
                 FolderVerdict::Kind::Missing);
        // Nothing is there to be removed, which is a verdict of its own and not a refusal.
        QVERIFY(!checkInstallFolder(folder + QStringLiteral("/missing"), none).refused());
        QCOMPARE(checkInstallFolder(folder + QStringLiteral("/SETUP.INI"), none).kind,
                 FolderVerdict::Kind::NotAFolder);

        const QString link = m_dir.filePath(QStringLiteral("link-to-candidate"));
        // The link's target has just passed the check, so the verdict here comes from the link
        // alone.
        QVERIFY(QFile::link(folder, link));
        QCOMPARE(checkInstallFolder(link, none).kind, FolderVerdict::Kind::SymbolicLink);

        // A folder that holds a protected one is refused as well.
        ProtectedFolders inside;
        // This inner folder doesn't exist on disk. The comparison is made on paths, and `folder`
        // is refused because deleting it would take everything below it.
        inside.folders = {folder + QStringLiteral("/Data/Home")};
        QCOMPARE(checkInstallFolder(folder, inside).kind, FolderVerdict::Kind::Protected);
        ProtectedFolders asRoot;
        // Roots are a second list beside `folders`; a folder that is itself one of the roots is
        // refused.
        asRoot.roots = {folder};
        QCOMPARE(checkInstallFolder(folder, asRoot).kind, FolderVerdict::Kind::Protected);
    }

    // A link among the parents is accepted, unlike one as the last part of the path, but the
    // comparison then uses the real location.
    void aLinkFurtherUpIsResolvedBeforeTheCheck()
    {
        const QString real = fresh(QStringLiteral("real"));
        QVERIFY(touch(real + QStringLiteral("/prod/VellaDexRead")));
        QVERIFY(touch(real + QStringLiteral("/prod/Setup.ini")));
        const QString via = m_dir.filePath(QStringLiteral("via"));
        QVERIFY(QFile::link(real, via));
        ProtectedFolders p;
        QCOMPARE(checkInstallFolder(via + QStringLiteral("/prod"), p).kind,
                 FolderVerdict::Kind::Remove);
        // Only the real path is listed. Without resolving the link, via/prod would match nothing
        // and would be cleared for removal.
        p.folders = {real + QStringLiteral("/prod")};
        QCOMPARE(checkInstallFolder(via + QStringLiteral("/prod"), p).kind,
                 FolderVerdict::Kind::Protected);
    }

    // --- Start-up state

    // Without the installer's list in the folder only the folder the settings name is
    // removed; with it, the folder itself is the installation, whatever the settings say.
    // HERE in a value stands for the folder the uninstaller is given.
    void startEndsSilentlyWithoutTheEntries_data()
    {
        QTest::addColumn<QString>("values"); // name=value;... written to the product key
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QString>("manifest"); // empty: none
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("registeredHere");
        QTest::newRow("no key") << "" << false << "" << int(StartOutcome::NoProductKey) << ""
                                << false;
        // An entry that is missing and one that holds only spaces must give the same outcome, so
        // both entries have a row for each case.
        QTest::newRow("no InstallPath")
            << "Language=Persian" << true << "" << int(StartOutcome::NoInstallPath) << "" << false;
        QTest::newRow("no Language")
            << "InstallPath=HERE" << true << "" << int(StartOutcome::NoLanguage) << "" << false;
        QTest::newRow("blank InstallPath") << "InstallPath=  ;Language=Persian" << true << ""
                                           << int(StartOutcome::NoInstallPath) << "" << false;
        QTest::newRow("blank Language") << "InstallPath=HERE;Language= " << true << ""
                                        << int(StartOutcome::NoLanguage) << "" << false;
        // The spaces around the path are trimmed before it is compared with the folder.
        QTest::newRow("complete") << "InstallPath= HERE ;Language=Persian" << true << ""
                                  << int(StartOutcome::Proceed) << "Persian" << true;
        // The key is complete but names /x, and with no manifest in the folder nothing shows that
        // the product lies here.
        QTest::newRow("another folder, no list")
            << "InstallPath=/x;Language=Persian" << true << ""
            << int(StartOutcome::NotInstalledHere) << "" << false;
        // Neither the key nor the manifest names a language, and the outcome is Persian, the Lang1
        // of the setup file.
        QTest::newRow("the list, no key") << "" << false << "Data/\n"
                                          << int(StartOutcome::Proceed) << "Persian" << false;
        // The settings belong to an installation elsewhere, so their Persian doesn't count and the
        // manifest's own language is taken.
        QTest::newRow("the list with its language, another folder registered")
            << "InstallPath=/x;Language=Persian" << true << "# language: Hidden\nData/\n"
            << int(StartOutcome::Proceed) << "Hidden" << false;
        // Now the settings do describe this folder, so their Persian wins over the manifest's
        // Hidden. The slash after HERE must not spoil the match.
        QTest::newRow("the list, this folder registered")
            << "InstallPath=HERE/;Language=Persian" << true << "# language: Hidden\n"
            << int(StartOutcome::Proceed) << "Persian" << true;
    }
    void startEndsSilentlyWithoutTheEntries()
    {
        QFETCH(QString, values);
        QFETCH(bool, withKey);
        QFETCH(QString, manifest);
        QFETCH(int, outcome);
        QFETCH(QString, language);
        QFETCH(bool, registeredHere);
        const QString folder = fresh(QStringLiteral("start"));
        // Named SETUP.ini to show that letter case doesn't matter. The Persian section gives only
        // three texts and Hidden just one, so the rest have to come from the defaults.
        QVERIFY(touch(folder + QStringLiteral("/SETUP.ini"),
                      vd::text::encode(QStringLiteral(
                          "[Application]\nNameEnglish=prod\nNameAll=Books\nLang1=Persian\n"
                          "Lang1CodVelladex=1\nLang2=Hidden\nLang2CodVelladex=99\n"
                          "[Persian]\nName=کتاب\nFormCaption=Caption\nUnInstallMsg1=Remove\n"
                          "[Hidden]\nName=All\n"))));
        if (!manifest.isEmpty())
            QVERIFY(touch(folder + QStringLiteral("/Setup.manifest"), manifest.toUtf8()));
        SystemSettings settings = settingsIn(folder);
        if (withKey) {
            QList<SettingValue> list;
            // "InstallPath= HERE ;Language=Persian" becomes two entries. The name is what stands
            // before the first "=", the value all that follows with its spaces kept, since
            // trimming is what the rows try out.
            for (const QString &pair : values.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                list.append(SettingValue::string(
                    pair.section(QLatin1Char('='), 0, 0),
                    pair.section(QLatin1Char('='), 1).replace(QStringLiteral("HERE"), folder)));
            // The last part of the key is the product's NameEnglish from the setup file, prod;
            // under another name the key would count as missing.
            QVERIFY(
                settings.setValues(QStringLiteral("Software\\Tarvanlab\\VellaDex\\prod"), list));
        }
        UninstallState state;
        QCOMPARE(int(readUninstallState(folder, settings, state)), outcome);
        // These two are filled in even when the outcome is a failure, since they are read before
        // the settings can stop the start.
        QCOMPARE(state.NameEnglish, QStringLiteral("prod"));
        QCOMPARE(state.hasManifest, !manifest.isEmpty());
        if (outcome != int(StartOutcome::Proceed)) {
            // Said in words that name the folder.
            QVERIFY(
                vd::uninstall::startFailureMessage(StartOutcome(outcome), state).contains(folder));
            return;
        }
        // The tidy path without spaces or a final slash, and the folder given to the call even
        // when the settings name /x.
        QCOMPARE(state.InstallPath, folder);
        QCOMPARE(state.Language, language);
        QCOMPARE(state.registeredHere, registeredHere);
        if (language == QLatin1String("Persian")) {
            QCOMPARE(state.texts.Name, QStringLiteral("کتاب"));
            QCOMPARE(state.texts.UnInstallMsg1, QStringLiteral("Remove"));
        }
        QCOMPARE(state.texts.UnInstallMsg3, QStringLiteral("در حال حذف برنامه Velmora")); // default
        // Every language, the "99" one too, gets its menu shortcut removed.
        QCOMPARE(state.Languages.size(), 2);
        // One shortcut for each of the two languages plus the uninstaller's own, which comes last.
        QCOMPARE(state.places.menuShortcuts.size(), 3);
        QVERIFY(state.places.menuShortcuts.constLast().contains(vd::setup::kUninstallShortcut));
        // The menu folder is built from the chosen language's FormCaption and the product's
        // NameAll. Hidden has no caption of its own, so this ending is expected for Persian only.
        if (language == QLatin1String("Persian"))
            QVERIFY(state.places.menuFolder.endsWith(QStringLiteral("/Caption/Books")));
    }

    // A user's uninstaller asks for administrator rights through pkexec, handing on the
    // display that pkexec would clear; an administrator, or a machine without pkexec or a
    // display, has nothing to ask.
    void administratorRightsAreAskedThroughPkexec()
    {
#ifdef Q_OS_WIN
        QSKIP("the program's manifest asks for the rights on Windows");
#else
        const QString bin = fresh(QStringLiteral("bin"));
        QVERIFY(touch(bin + QStringLiteral("/pkexec"), "#!/bin/sh\n"));
        // A new file has no execute permission, and a search along PATH passes over files that
        // can't be run.
        QVERIFY(QFile::setPermissions(bin + QStringLiteral("/pkexec"),
                                      QFile::permissions(bin + QStringLiteral("/pkexec")) |
                                          QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        const QByteArray display = qgetenv("DISPLAY");
        // PATH and DISPLAY belong to the whole process, so they are put back even when a check
        // fails and leaves early.
        auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            qputenv("DISPLAY", display);
        });
        // Put in front, so this pkexec is found before a real one; the rest of PATH stays usable.
        qputenv("PATH", bin.toUtf8() + ':' + path);
        qputenv("DISPLAY", ":7");
        const QStringList command = vd::uninstall::elevatedCommand(QStringLiteral("/u/UnInstall"),
                                                                   QStringLiteral("/opt/x"));
        if (::geteuid() == 0) {
            QVERIFY(command.isEmpty()); // an administrator already
            return;
        }
        QCOMPARE(command.value(0), bin + QStringLiteral("/pkexec"));
        QVERIFY(command.contains(QStringLiteral("DISPLAY=:7")));
        // The program and its folder come last, after pkexec and the display setting, so that they
        // reach the uninstaller as its command and argument.
        QCOMPARE(command.mid(command.size() - 2), (QStringList{"/u/UnInstall", "/opt/x"}));
        // An empty DISPLAY counts the same as none. With WAYLAND_DISPLAY gone too there is no
        // screen on which a window could open, so the command must be empty.
        qputenv("DISPLAY", "");
        qunsetenv("WAYLAND_DISPLAY");
        QVERIFY(
            vd::uninstall::elevatedCommand(QStringLiteral("/u/UnInstall"), QStringLiteral("/opt/x"))
                .isEmpty());
#endif
    }

    // The quotes of the command line go, a folder's own quotes stay.
    void folderArgumentKeepsTheFoldersOwnQuotes_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "/opt/dorva4"
                               << "/opt/dorva4";
        // Quotes are taken off only as a pair around the whole argument; a single one at the end
        // belongs to the name.
        QTest::newRow("ending in a quote") << "/opt/ab\""
                                           << "/opt/ab\"";
        // The argument begins with a slash, so these two quotes are part of the last folder's
        // name.
        QTest::newRow("in quotes of its own") << "/opt/\"ab\""
                                              << "/opt/\"ab\"";
        QTest::newRow("passed in its quotes") << "\"/opt/my books\""
                                              << "/opt/my books";
        QTest::newRow("spaces around") << "  /opt/dorva4 "
                                       << "/opt/dorva4";
        // One character is both the first and the last here, so a check of the two ends alone
        // would take it for a pair.
        QTest::newRow("a lone quote") << "\""
                                      << "\"";
    }
    void folderArgumentKeepsTheFoldersOwnQuotes()
    {
        QFETCH(QString, argument);
        QFETCH(QString, folder);
#ifdef Q_OS_WIN
        QSKIP("a Windows folder never holds a quote");
#endif
        QCOMPARE(vd::uninstall::folderArgument(argument), folder);
    }

    // The last page's list of what stayed speaks the chosen language, and every path in it
    // stays left to right inside right-to-left text ("2019/old.pdf", not "old.pdf/2019").
    void whatStayedIsSaidInTheChosenLanguage()
    {
        vd::uninstall::RemovalReport report;
        // Filled in by hand, as only the wording is tested; none of these files exist.
        report.left = {QStringLiteral("2019/old.pdf"), QStringLiteral("notes.txt")};
        vd::setup::SetupTexts english;
        english.Name = QStringLiteral("VellaDex Encyclopaedia");
        english.FormCaption = QStringLiteral("VellaDex Setup");
        english.UnInstallMsg3 = QStringLiteral("Removing VellaDex...");
        english.UnInstallMsg4 = QStringLiteral("VellaDex was removed from your computer.");
        // The direction is worked out from the texts themselves. The message below takes it as a
        // plain flag, so both wordings can be tried on one report.
        QVERIFY(!vd::setup::isRightToLeft(english));
        QVERIFY(vd::setup::isRightToLeft(vd::setup::SetupTexts{})); // the Persian defaults
        // The Unicode characters that open a left-to-right isolate and close it. Text between them
        // is ordered on its own and doesn't mix with the right-to-left text around it.
        const QChar lri(0x2066), pdi(0x2069);
        const QString inEnglish = leftBehindMessage(QStringLiteral("/opt/dorva4"), report, false);
        QVERIFY2(inEnglish.startsWith(QStringLiteral("These files were not made by the installer")),
                 qPrintable(inEnglish));
        const QString inPersian = leftBehindMessage(QStringLiteral("/opt/dorva4"), report, true);
        QVERIFY(inPersian.contains(QStringLiteral("برنامه نصب")));
        // The folder and both files must be wrapped in both wordings, since even an English
        // sentence may be shown in a right-to-left window.
        for (const QString &text : {inEnglish, inPersian}) {
            for (const QString &path :
                 {QStringLiteral("/opt/dorva4"), QStringLiteral("2019/old.pdf"),
                  QStringLiteral("notes.txt")})
                QVERIFY2(text.contains(lri + QDir::toNativeSeparators(path) + pdi),
                         qPrintable(path));
        }
        // Laid out right to left, the path's characters keep their order on screen: the
        // glyph of "2" stands left of the glyph of "p" (positions after each glyph: before
        // the "2" is the isolate's edge).
        QTextLayout layout(inPersian.section(QLatin1Char('\n'), 1, 1));
        QTextOption option;
        // Forces the direction that the Persian page has. The line under test is the second of the
        // message, which holds the first path.
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Wide enough to keep the path on one line; cursorToX compares positions within a single
        // line.
        line.setLineWidth(1000);
        layout.endLayout();
        const QString shown = layout.text();
        // The cursor position after a character is the right edge of its glyph in left-to-right
        // text. In "2019/old.pdf" the 2 comes first and so gives the smaller x; shown as
        // "old.pdf/2019" it would give the larger one.
        const qreal two = line.cursorToX(shown.indexOf(QLatin1Char('2')) + 1);
        const qreal p = line.cursorToX(shown.indexOf(QLatin1Char('p')) + 1);
        QVERIFY2(two < p, qPrintable(QStringLiteral("2 at %1, p at %2").arg(two).arg(p)));
    }

    // The list of what the installer made lies in the folder, where anything could change
    // it: entries that lead out of the folder, or through a link, remove nothing.
    void aChangedListRemovesNothingOutside()
    {
        const QString root = fresh(QStringLiteral("listed"));
        // The two folders lie side by side, so that ../outside in the manifest really leads to
        // files that could be deleted.
        const QString install = root + QStringLiteral("/install");
        const QString outside = root + QStringLiteral("/outside");
        QVERIFY(touch(install + QStringLiteral("/VellaDexRead")));
        QVERIFY(touch(install + QStringLiteral("/Setup.ini")));
        QVERIFY(touch(install + QStringLiteral("/Data/1.XML")));
        QVERIFY(touch(install + QStringLiteral("/mine.txt")));
        QVERIFY(touch(outside + QStringLiteral("/victim.txt")));
        QVERIFY(touch(outside + QStringLiteral("/Deep/victim.txt")));
        QVERIFY(QFile::link(outside, install + QStringLiteral("/Out")));
        // Tries five ways out beside the honest entries: a "..", an absolute path, a file and a
        // folder through the link Out, and a ".." written with backslashes.
        QVERIFY(touch(install + QStringLiteral("/Setup.manifest"),
                      "Data/\nData/1.XML\nSetup.ini\nVellaDexRead\n../outside/victim.txt\n" +
                          (outside + QStringLiteral("/victim.txt\n")).toUtf8() +
                          "Out/victim.txt\nOut/Deep/\nData\\..\\..\\outside\\victim.txt\n"));
        const auto manifest = vd::setup::InstallManifest::read(install);
        QVERIFY(manifest.has_value());
        // The four are Data/1.XML, Setup.ini, VellaDexRead and Out/victim.txt. The last looks
        // harmless as text, so it passes the reading and has to be stopped during removal, when
        // the link is seen on disk.
        QCOMPARE(manifest->files.size(), 4); // the absolute, ".." and backslash entries are dropped

        UninstallState state;
        // Only the path is set. The run finds the manifest in the folder by itself, as byManifest
        // shows below.
        state.InstallPath = install;
        // The settings files are kept in `root`, beside the installation, so they don't turn up
        // among the files left in it.
        Uninstaller uninstaller(state, settingsIn(root), ProtectedFolders{});
        const RemovalReport report = uninstaller.run();
        QVERIFY(!report.refused);
        QVERIFY(report.byManifest);
        QCOMPARE(everythingBelow(outside), (QStringList{"Deep", "Deep/victim.txt", "victim.txt"}));
        // Data is gone once its listed file has been removed, and the manifest goes too although
        // it doesn't list itself. The link and the user's file were not the installer's and stay.
        QCOMPARE(everythingBelow(install), (QStringList{"Out", "mine.txt"}));
        // The report must agree with the disk, and it names the link itself without listing what
        // lies behind it.
        QCOMPARE(report.left, (QStringList{"Out", "mine.txt"}));
        QVERIFY(leftBehindMessage(install, report).contains(QStringLiteral("mine.txt")));
    }

    void withoutSetupIniTheDefaultProductIsLookedFor()
    {
        const QString folder = fresh(QStringLiteral("bare"));
        SystemSettings settings = settingsIn(folder);
        UninstallState state;
        // With no setup file the product name falls back to a default, and the start then stops
        // because that product has no key.
        QCOMPARE(readUninstallState(folder, settings, state), StartOutcome::NoProductKey);
        QCOMPARE(state.NameEnglish, QStringLiteral("Velloquin"));
        // The key is written in other letter case than the default name, so the second read
        // succeeds only if key names are compared without regard to case.
        QVERIFY(settings.setValues(
            QStringLiteral("software\\tarvanlab\\velladex\\VELLOQUIN"),
            {SettingValue::string(QStringLiteral("InstallPath"), folder),
             SettingValue::string(QStringLiteral("Language"), QStringLiteral("L"))}));
        QCOMPARE(readUninstallState(folder, settings, state), StartOutcome::Proceed);
        // No section exists for the language L, so the caption is the default one. An unknown
        // language doesn't stop the start.
        QCOMPARE(state.texts.FormCaption, QStringLiteral("Tarvanlab"));
    }
};

VD_TEST_MAIN(TestUninstallCore)
#include "tst_uninstall_core.moc"
