/*
 * Runs the installer core without a window against small CDs written into a temporary folder, and
 * checks what it leaves on disk, in the settings and among the shortcuts. A test builds a CD and a
 * loaded state with makeCase(), may then damage the CD, the target or the state, and starts the
 * installer with a host and a free-space probe that record what they are asked and give prepared
 * answers. The recorded messages and progress calls tell how far a run came. Settings, shortcuts
 * and the uninstaller's folders are shared by all cases in one sandbox, so tests that expect to
 * find nothing there clear them first.
 */
#include "SetupFixture.h"
#include "VdTest.h"
#include "platform/shell/Shortcuts.h"
#include "platform/shell/SpecialFolders.h"
#include "platform/sysconfig/SystemSettings.h"
#include "setup/core/Installer.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace vd::setup;
using namespace vd::test;

namespace {

// Bytes that do not compress: the cabinet stays as large as its contents.
QByteArray randomBytes(int size)
{
    // The loop below writes every byte before anything reads it, so the array need not be filled
    // first.
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run, so a failure that depends on them can be
    // repeated.
    QRandomGenerator generator(31);
    for (char &b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

// Tells the installer how much room there is, as the test decides, without looking at the real
// disk.
class FakeFreeSpace final : public FreeSpaceProbe
{
public:
    // 2^40 bytes, that is 1 TiB: space stops a run only in tests that lower this value.
    qint64 bytes = qint64(1) << 40;
    // Written by the const freeBytes(), hence mutable. It holds the folder of the latest question,
    // so a test can check which path the installer asked about.
    mutable QString asked;
    std::optional<qint64> freeBytes(const QString &folder) const override
    {
        asked = folder;
        return bytes;
    }
};

// Stands in for the wizard: it shows nothing, answers the overwrite question with a prepared value
// and keeps what it was told. All boxes go into one list in the order they came, with a prefix for
// their kind, so one comparison checks the kind, the text and that no other box appeared.
class FakeHost final : public InstallerHost
{
public:
    // Yes by default, so tests that put something into the target beforehand get past the question
    // without setting it.
    bool overwriteAnswer = true;
    QStringList messages;
    QList<int> overall;
    QStringList progressTexts;
    // Together with ended this tells how far a run came: a refusal on the folder page leaves both
    // false, a failure during the copying leaves began true and ended false, a complete
    // installation sets both.
    bool began = false;
    bool ended = false;

    void warnDiskSpace(const QString &text) override
    {
        messages.append(QStringLiteral("space: ") + text);
    }
    bool askOverwrite(const QString &text) override
    {
        messages.append(QStringLiteral("overwrite: ") + text);
        return overwriteAnswer;
    }
    void showError(const QString &text) override
    {
        messages.append(QStringLiteral("error: ") + text);
    }
    void showNotice(const QString &text) override
    {
        messages.append(QStringLiteral("notice: ") + text);
    }
    void beginProgress() override { began = true; }
    void setProgressText(const QString &text) override { progressTexts.append(text); }
    // Every value is kept, not just the last, so a test can compare the whole sequence and notice
    // a step that is skipped, repeated or out of order.
    void setOverall(int value) override { overall.append(value); }
    // Progress within a single file is dropped, since no test here looks at it.
    void setFileRange(int) override {}
    void setFileValue(int) override {}
    void pumpEvents() override {}
    void endProgress() override { ended = true; }
};

} // namespace

// Qt Test runs initTestCase() once and then the other private slots, calling a test once for each
// row of its _data slot. The helpers above the slots are ordinary methods and are not run as
// tests. Each row builds its own case, so rows share no CD and no target made by makeCase().
class TestSetupInstall : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the sandbox lies inside that temporary
    // folder and must be finished with before the folder is deleted.
    std::unique_ptr<SandboxEnvironment> m_env;
    // Counts the calls of makeCase() and numbers their folders. Tests also use it to name folders
    // of their own, which works only after makeCase() has raised it for the current row.
    int m_round = 0;

    // What one installation needs and what it leaves to be looked at. The installer works on this
    // state, host and space, so a test changes them before install() and reads the results from
    // them afterwards.
    struct Case
    {
        SetupState state;
        FakeHost host;
        FakeFreeSpace space;
        QString cd;
        QString target;
    };

    // A CD with two items (one hidden but checked) and a fresh target folder.
    std::unique_ptr<Case> makeCase(const QString &items, const QString &cost = QStringLiteral("0"),
                                   const QList<QPair<QString, QByteArray>> &extra = {})
    {
        // The CD has to be written before its Setup.ini is loaded into the state. Later changes to
        // the trees or the cabinet still count, because the installer reads those when it starts;
        // a later change to the ini would not reach the state loaded here.
        auto c = std::make_unique<Case>();
        const QString base = m_dir.filePath(QStringLiteral("case%1").arg(++m_round));
        SetupCd cd(base + QStringLiteral("/cd"));
        cd.writeIni(setupIni(
            QStringLiteral("CostDisk=%1\nLang1=All\nLang1CodVelladex=99\n"
                           "Lang2=Persian\nLang2CodVelladex=1\n")
                .arg(cost),
            languageSection(QStringLiteral("All"), QStringLiteral("Every language")) +
                languageSection(QStringLiteral("Persian"), QStringLiteral("کتاب"), items)));
        cd.writeTrees();
        cd.writeCabinet(extra);
        const vd::ini::IniFile ini = vd::ini::IniFile::load(SetupState::configPath(cd.folder()));
        c->state.SourceDir = cd.folder();
        c->state.readApplication(ini);
        // The index counts the languages that are offered, and the one with code 99 is not among
        // them. So 0 means Persian with code 1, although "All" comes first in the ini.
        c->state.selectLanguage(ini, 0);
        c->cd = cd.folder();
        // Neither prefix nor opt exists yet, so an ordinary run has to make the folders above the
        // target as well. Some tests put a file, a mount or a locked folder at that level.
        c->target = base + QStringLiteral("/prefix/opt/testprod");
        return c;
    }

    // An empty field means the case's own target, so a field that is really empty cannot be tested
    // through here; folderField() builds its installer itself for that reason.
    Installer::Outcome install(Case &c, QString field = {})
    {
        if (field.isEmpty())
            field = c.target;
        // start() writes the folder it settled on back into its argument. Here that changes only
        // the local copy; callers read the result from state.InstallDir.
        Installer installer(c.state, c.host, c.space, vd::sysconfig::SystemSettings::machine());
        return installer.start(field);
    }

    // The uninstaller's folders of earlier cases, for tests that look at what one run made.
    void forgetUninstallerFolders()
    {
        const QStringList chain = vd::shell::uninstallerFolderChain(QStringLiteral("testprod"));
        // A failed check returns from this helper at once, so the recursive removal below is never
        // reached for a folder outside the test's temporary one.
        QVERIFY(chain.constFirst().startsWith(m_dir.path()));
        QDir(chain.constFirst()).removeRecursively();
    }

    // The cases share one sandbox; these tests look at what one installation leaves.
    void forgetEarlierInstallations()
    {
        vd::sysconfig::SystemSettings settings = vd::sysconfig::SystemSettings::machine();
        // Both of the product's keys are emptied value by value and then deleted. A value the
        // installer starts to write has to be added to this list as well, or it is not cleared
        // here.
        for (const QString &key :
             {productKey(QStringLiteral("testprod")), uninstallKey(QStringLiteral("testprod"))}) {
            for (const char *value :
                 {"InstallLocation", "InstallParam", "InstallPath", "Language", "DisplayName",
                  "DisplayIcon", "UnInstallString", "NoModify", "NoRepair"})
                settings.deleteValue(key, QString::fromLatin1(value));
            settings.deleteKey(key);
        }
        // The names follow from makeCase(): the desktop entry is called after the Persian
        // language's name, and the menu folder after its caption and group. If the names in the
        // ini change, these paths have to change too.
        QFile::remove(vd::shell::desktopShortcutPath(QStringLiteral("کتاب")));
        QDir(vd::shell::menuFolder(QStringLiteral("Caption Persian"), QStringLiteral("Books")))
            .removeRecursively();
        // Checked here because a key that survived would make a later "nothing registered" check
        // fail for a reason that has nothing to do with the run under test.
        QVERIFY(!settings.keyExists(productKey(QStringLiteral("testprod"))));
    }

    // Describes three programs that could run after the copying. Visible is shown but not checked,
    // Hidden is not shown but checked, and NoVersion lacks the WIN98 key the other two have. The
    // marker path is the quoted first parameter of Hidden, so it arrives as one argument even with
    // spaces in it, and "second" is the other.
    static QString itemLines(const QString &marker)
    {
        return QStringLiteral("Install1=Visible\nInstall1Ok=1\nInstall1Name="
                              "visible\nInstall1ProgressMsg=running visible\n"
                              "Install2=Hidden\nInstall2Ok=1\nInstall2Name="
                              "hidden\nInstall2ProgressMsg=running hidden\n"
                              "Install3=NoVersion\nInstall3Ok=1\n"
                              "[Visible]\nWIN98=1\nFilePath=items\\visible.sh\nStartPath="
                              "items\nShow=1\nChecked=0\n"
                              "[Hidden]\nWIN98=1\nFilePath=items\\hidden.sh\nStartPath=items\n"
                              "CommandLine=\"%1\" second\nShow=0\nChecked=1\n"
                              "[NoVersion]\nFilePath=items\\visible.sh\nShow=1\nChecked=1\n")
            .arg(marker);
    }

private Q_SLOTS:
    // Has to come first: the installer works with the machine settings and the shell folders, and
    // only the sandbox turns those into places below m_dir.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_env = std::make_unique<SandboxEnvironment>(m_dir.filePath(QStringLiteral("env")));
    }

    // The broad test of a full installation: the files, the optional programs, the settings
    // entries and the shortcuts are all checked after a single run.
    void installsTheWholeTree()
    {
        const QString marker = m_dir.filePath(QStringLiteral("hidden-ran.txt"));
        auto c = makeCase(itemLines(marker));
        // If this script ran it would leave a file in the sandbox's home folder. The test later
        // requires that file to be absent.
        QVERIFY(writeScript(c->cd + QStringLiteral("/SetupData/items/visible.sh"),
                            "echo visible > \"$HOME/visible-ran.txt\"\n"));
        // Writes its working folder and both parameters into the marker file, so one comparison
        // shows that StartPath and CommandLine were both honoured.
        QVERIFY(writeScript(c->cd + QStringLiteral("/SetupData/items/hidden.sh"),
                            "{ pwd; echo \"$1\"; echo \"$2\"; } > \"$1\"\n"));
        QCOMPARE(c->state.Items.size(), 2); // the item without a version key is not accepted
        c->state.FullInstall = true;

        // The separator and the blank at the end of the field must be cut off: state.InstallDir is
        // compared with the plain target below, and the same path goes into settings and
        // shortcuts.
        QCOMPARE(install(*c, c->target + QStringLiteral("/ ")), Installer::Outcome::Installed);
        QVERIFY2(c->host.messages.isEmpty(), qPrintable(c->host.messages.join(QLatin1Char('|'))));
        QVERIFY(c->host.began && c->host.ended);
        QCOMPARE(c->state.InstallDir, c->target);
        // Two items: 30 + 25 + 25, then 90.
        QCOMPARE(c->host.overall, (QList<int>{0, 10, 15, 20, 30, 55, 80, 90, 95, 99, 100}));
        // Only the hidden item announces that it runs. The visible one is passed over but still
        // moves the overall value, which is why both 55 and 80 appear although a single program
        // was started.
        QVERIFY(c->host.progressTexts.contains(QStringLiteral("running hidden")));
        QVERIFY(!c->host.progressTexts.contains(QStringLiteral("running visible")));

        const QString dir = c->target;
        QCOMPARE(readBytes(dir + QStringLiteral("/Template/Main/skin.xml")), QByteArray("<skin/>"));
        QCOMPARE(readBytes(dir + QStringLiteral("/Data/1.XML")), QByteArray("<tree/>"));
        QCOMPARE(readBytes(dir + QStringLiteral("/DataCD/Voice/1.wav")), QByteArray("RIFF"));
        QVERIFY(QFileInfo(dir + QStringLiteral("/VellaDexRead")).isExecutable());
        QVERIFY(QFile::exists(dir + QStringLiteral("/VellaDex.cab")));
        QVERIFY(QFile::exists(dir + QStringLiteral("/Setup.ini")));
        QVERIFY(QFile::exists(dir + QStringLiteral("/Splash.bmp")));
        QCOMPARE(readBytes(dir + QStringLiteral("/voice.ini")),
                 (c->cd + QStringLiteral("/SetupData/\n")).toUtf8());
        // The installed user database must be writable by its owner, whatever permissions it had
        // on the CD.
        QVERIFY(QFile::permissions(dir + QStringLiteral("/VellaDexUser.vdb")) &
                QFileDevice::WriteOwner);

        // The hidden, checked item ran in its folder with its parameters; the visible,
        // unchecked one did not.
        QCOMPARE(readBytes(marker),
                 (QDir(c->cd + QStringLiteral("/SetupData/items")).canonicalPath() +
                  QLatin1Char('\n') + marker + QStringLiteral("\nsecond\n"))
                     .toUtf8());
        QVERIFY(!QFile::exists(m_env->path(QStringLiteral("home/visible-ran.txt"))));

        // Settings entries.
        const vd::sysconfig::SystemSettings settings = vd::sysconfig::SystemSettings::machine();
        // Written in other letter case than the installer uses, to show that key names are found
        // regardless of case.
        const auto product =
            settings.openKey(QStringLiteral("software\\tarvanlab\\velladex\\TESTPROD"));
        QVERIFY(product.isValid());
        QCOMPARE(product.string(QStringLiteral("InstallLocation")).value(),
                 dir + QStringLiteral("/VellaDexRead"));
        QCOMPARE(product.string(QStringLiteral("InstallPath")).value(), dir);
        QCOMPARE(product.string(QStringLiteral("InstallParam")).value(),
                 ReaderArguments(QStringLiteral("1")));
        QCOMPARE(product.string(QStringLiteral("Language")).value(), QStringLiteral("Persian"));
        const auto entry = settings.openKey(uninstallKey(QStringLiteral("testprod")));
        QCOMPARE(entry.string(QStringLiteral("DisplayName")).value(), QStringLiteral("کتاب"));
        QCOMPARE(entry.integer(QStringLiteral("NoModify")).value(), 1u);
        QCOMPARE(entry.integer(QStringLiteral("NoRepair")).value(), 1u);
        QCOMPARE(entry.string(QStringLiteral("UnInstallString")).value(),
                 vd::shell::uninstallerFolder(QStringLiteral("testprod")) +
                     QStringLiteral("UnInstall \"") + dir + QLatin1Char('"'));

        // Shortcuts: the desktop for the chosen language, the menu one per language (the
        // hidden "99" language too) and the uninstaller.
        const auto desktop =
            vd::shell::readDesktopEntry(vd::shell::desktopShortcutPath(QStringLiteral("کتاب")));
        // The reader is started with three single blanks and then the language code. The blanks
        // must survive being written to the entry and read back, or the code would no longer be
        // the fourth argument.
        QCOMPARE(desktop.command,
                 (QStringList{dir + QStringLiteral("/VellaDexRead"), " ", " ", " ", "1"}));
        QCOMPARE(desktop.path, dir);
        const QString menu =
            vd::shell::menuFolder(QStringLiteral("Caption Persian"), QStringLiteral("Books"));
        QStringList names = QDir(menu).entryList(QDir::Files);
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Every language.desktop"),
                                     QStringLiteral("Uninstall.desktop"),
                                     QStringLiteral("کتاب.desktop")}));
        // The hidden language is not offered for choosing, yet it gets its own menu entry, which
        // starts the reader with code 99.
        QCOMPARE(vd::shell::readDesktopEntry(menu + QStringLiteral("/Every language.desktop"))
                     .command.last(),
                 QStringLiteral("99"));
        QCOMPARE(
            vd::shell::readDesktopEntry(menu + QStringLiteral("/Uninstall.desktop")).command.last(),
            dir);
    }

    void costDiskZeroNeedsOneMegabyte_data()
    {
        QTest::addColumn<QString>("cost");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("installs");
        // Free space has to reach CostDisk plus one whole megabyte. With CostDisk 0 that is
        // 1048576 bytes, so one byte less is refused; with 5 it is 6 MB, so exactly 5 MB free is
        // not enough.
        QTest::newRow("0 MB needed, less than 1 MB free") << "0" << qint64(1048575) << false;
        QTest::newRow("0 MB needed, 1 MB free") << "0" << qint64(1048576) << true;
        QTest::newRow("5 MB needed, 5 MB free") << "5" << qint64(5 * 1048576) << false;
        QTest::newRow("5 MB needed, 6 MB free") << "5" << qint64(6 * 1048576) << true;
    }
    void costDiskZeroNeedsOneMegabyte()
    {
        QFETCH(QString, cost);
        QFETCH(qint64, free);
        QFETCH(bool, installs);
        auto c = makeCase({}, cost);
        c->space.bytes = free;
        const Installer::Outcome outcome = install(*c);
        QCOMPARE(outcome,
                 installs ? Installer::Outcome::Installed : Installer::Outcome::StayOnPage);
        // The question is about the target itself, which does not exist yet at that moment, so a
        // real probe must be able to answer for a folder that is still to be made.
        QCOMPARE(c->space.asked, c->target);
        if (!installs) {
            QCOMPARE(c->host.messages, QStringList{QStringLiteral("space: no space")});
            QVERIFY(!QFileInfo::exists(c->target));
            // The space check comes before any progress is shown, so the user is still on the
            // folder page and can choose another place.
            QVERIFY(!c->host.began);
        }
    }

    // CostDisk is what the CD says; what is really copied and unpacked must fit as well.
    void theRealSizeMustFitAsWellAsCostDisk_data()
    {
        QTest::addColumn<QString>("cost");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("installs");
        // The CD below holds a 3 MB file besides a few small ones.
        QTest::newRow("CostDisk 1, 2 MB free, 3 MB to copy") << "1" << qint64(2 << 20) << false;
        // With CostDisk 1 the limit is 2 MB, so the row before this one passes that check and is
        // refused only because of the 3 MB file. Here 4 MB satisfy both. In the next row the files
        // would fit, but CostDisk 10 asks for 11 MB.
        QTest::newRow("CostDisk 1, 4 MB free") << "1" << qint64(4 << 20) << true;
        QTest::newRow("CostDisk 10, 4 MB free") << "10" << qint64(4 << 20) << false;
    }
    void theRealSizeMustFitAsWellAsCostDisk()
    {
        QFETCH(QString, cost);
        QFETCH(qint64, free);
        QFETCH(bool, installs);
        auto c = makeCase({}, cost);
        // Added after makeCase(), so the ini knows nothing of it: the installer can learn of these
        // 3 MB only by measuring the CD's tree.
        QVERIFY(writeBytes(c->cd + QStringLiteral("/SetupData/Data/big.bin"),
                           QByteArray(3 << 20, 'x')));
        c->space.bytes = free;
        const Installer::Outcome outcome = install(*c);
        QCOMPARE(outcome,
                 installs ? Installer::Outcome::Installed : Installer::Outcome::StayOnPage);
        if (!installs) {
            QCOMPARE(c->host.messages, QStringList{QStringLiteral("space: no space")});
            QVERIFY(!QFileInfo::exists(c->target));
            QVERIFY(!c->host.began);
        }
    }

    // A CD without its uninstaller makes an installation that could never be removed: it
    // fails, and what it wrote goes again, its menu entry included.
    void aMissingUninstallerIsAFailedInstallation()
    {
        forgetEarlierInstallations();
        auto c = makeCase({});
        // An UnInstall copied by an earlier case would still lie in the shared folder and make the
        // check for that folder fail below.
        forgetUninstallerFolders();
        QVERIFY(QFile::remove(c->cd + QStringLiteral("/SetupData/UnInstall")));
        QCOMPARE(install(*c), Installer::Outcome::Stopped);
        QCOMPARE(c->host.messages.size(), 1);
        QVERIFY2(
            c->host.messages.first().contains(QStringLiteral("UnInstall is missing from the CD")),
            qPrintable(c->host.messages.first()));
        // The closing of the progress page belongs to success only; a stopped run never reaches
        // it.
        QVERIFY(!c->host.ended);
        QVERIFY(!QFileInfo::exists(c->target));
        QVERIFY(!QFileInfo::exists(vd::shell::uninstallerFolder(QStringLiteral("testprod"))));
        QVERIFY(!vd::sysconfig::SystemSettings::machine().keyExists(
            productKey(QStringLiteral("testprod"))));
        QVERIFY(!QFileInfo::exists(
            vd::shell::menuFolder(QStringLiteral("Caption Persian"), QStringLiteral("Books"))));
    }

    // A disk that fills while the cabinet is copied is said as it is: no space, and where.
    void aFullDiskIsSaidAsSuch()
    {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0)
            QSKIP("a small file system is mounted for this, which needs root");
        // 2 MB that do not compress against a file system of 512 KB. Repeated bytes would shrink
        // inside the cabinet and the copy might fit after all.
        auto c = makeCase({}, QStringLiteral("0"),
                          {{ QStringLiteral("noise.bin"),
                             randomBytes(2 << 20) }});
        // The small file system is mounted on the target's parent, so the target itself is made
        // inside it and is still new to the installer.
        const QString small = QFileInfo(c->target).path();
        QVERIFY(QDir().mkpath(small));
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=512k"), QStringLiteral("tmpfs"), small});
        if (!mount.waitForFinished(20000) || mount.exitCode() != 0)
            QSKIP("tmpfs cannot be mounted here");
        // Unmounts on every way out, including a failed check, which returns early. A mount left
        // behind would keep the temporary folder from being deleted.
        auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {small}); });
        // The probe says there is room: the disk fills while copying.
        QCOMPARE(install(*c), Installer::Outcome::Stopped);
        QCOMPARE(c->host.messages.size(), 1);
        const QString said = c->host.messages.first();
        QVERIFY2(said.contains(QStringLiteral("No space left on device")), qPrintable(said));
        QVERIFY2(said.contains(c->target), qPrintable(said));
        // A copy can fail because its source is absent or because there is no room for it; the
        // message must not mix up the two.
        QVERIFY2(!said.contains(QStringLiteral("missing from the CD")), qPrintable(said));
        QVERIFY(!QFileInfo::exists(c->target));
#else
        QSKIP("mounts a small file system, as on Linux");
#endif
    }

    // A run that was killed while unpacking left its private folder: the next run removes
    // it, and the folders of the CD's trees an interrupted run made are the installer's.
    void leftoversOfAKilledRunGo()
    {
        auto c = makeCase({});
        // The name has the form of the installer's own unpacking folder inside the target, which
        // is how the next run recognises it as a leftover.
        const QString stale = c->target + QStringLiteral("/.velladex-unpack-Ab12Cd");
        QVERIFY(writeBytes(stale + QStringLiteral("/ruffle/core.wasm"), QByteArray(1000, 'w')));
        QVERIFY(QDir().mkpath(c->target + QStringLiteral("/Template/Main"))); // made, never filled
        QVERIFY(QDir().mkpath(c->target + QStringLiteral("/Template/SkinEmpty")));
        // The empty folder must be on the CD as well: a folder standing in the target counts as
        // the installer's because the CD's tree has one of the same name.
        QVERIFY(QDir().mkpath(c->cd + QStringLiteral("/SetupData/Template/SkinEmpty")));
        // The target exists by now, so this run asks about overwriting first and goes on with the
        // host's default yes.
        QCOMPARE(install(*c), Installer::Outcome::Installed);
        QVERIFY(!QFileInfo::exists(stale));
        const auto manifest = InstallManifest::read(c->target);
        QVERIFY(manifest.has_value());
        // Both folders were there before this run, which therefore did not make them. They must be
        // listed all the same, or an uninstallation going by the list would leave them behind.
        QVERIFY(manifest->folders.contains(QStringLiteral("Template/Main")));
        QVERIFY(manifest->folders.contains(QStringLiteral("Template/SkinEmpty")));
    }

    // A parent the installer may not write: the folder page's error, and nothing of the
    // run stays (the uninstaller's folders neither).
    void aReadOnlyParentLeavesNothing()
    {
#ifdef Q_OS_WIN
        QSKIP("permissions are POSIX ones here");
#else
        auto c = makeCase({});
        const QString parent = QFileInfo(c->target).path();
        QVERIFY(QDir().mkpath(parent));
        // The folder asked for does not exist; its parent "locked" does, but nothing can be
        // created in it.
        const QString below = parent + QStringLiteral("/locked/testprod");
        QVERIFY(QDir().mkpath(parent + QStringLiteral("/locked")));
        // Root may write anywhere; an immutable folder is refused to him too.
        const bool asRoot = ::geteuid() == 0;
        if (asRoot) {
            if (QProcess::execute(QStringLiteral("chattr"),
                                  {QStringLiteral("+i"), parent + QStringLiteral("/locked")}) != 0)
                QSKIP("no immutable folders on this file system");
        } else {
            QVERIFY(QFile::setPermissions(parent + QStringLiteral("/locked"),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        // Lifts the lock again on every way out, failed checks included. Otherwise the temporary
        // folder could not be removed at the end of the run.
        auto unlock = qScopeGuard([&] {
            if (asRoot)
                QProcess::execute(QStringLiteral("chattr"),
                                  {QStringLiteral("-i"), parent + QStringLiteral("/locked")});
            QFile::setPermissions(parent + QStringLiteral("/locked"), QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner);
        });
        // Clears what earlier cases left, so that any uninstaller folder found at the end must
        // come from this run.
        forgetUninstallerFolders();
        QCOMPARE(install(*c, below), Installer::Outcome::Stopped);
        QCOMPARE(c->host.messages.size(), 1);
        QVERIFY(c->host.messages.first().startsWith(QStringLiteral("error: ")));
        QVERIFY(!c->host.began);
        for (const QString &folder : vd::shell::uninstallerFolderChain(QStringLiteral("testprod")))
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
#endif
    }

    void costDiskThatDoesNotFitIsAnError_data()
    {
        QTest::addColumn<QString>("cost");
        // Twenty digits of 9 exceed even the largest unsigned 64-bit value, 18446744073709551615,
        // so the number cannot be held at all.
        QTest::newRow("beyond 64 bits") << "99999999999999999999";
        QTest::newRow("not a number") << "lots";
    }
    void costDiskThatDoesNotFitIsAnError()
    {
        QFETCH(QString, cost);
        auto c = makeCase({}, cost);
        // Reading the ini does not fail on such a value; the text is kept as it stands and
        // reported only when the installation is started, so that the box can quote it.
        QCOMPARE(c->state.badCostDisk, cost);
        QCOMPARE(install(*c), Installer::Outcome::StayOnPage);
        QCOMPARE(c->host.messages.size(), 1);
        QVERIFY2(c->host.messages.first().startsWith(QStringLiteral("error: ")) &&
                     c->host.messages.first().contains(cost),
                 qPrintable(c->host.messages.first()));
        QVERIFY(!QFileInfo::exists(c->target));
        QVERIFY(!c->host.began);
    }

    // What the installer made is listed beside Setup.ini; a user's own file is not, and a
    // second installation over the first keeps the first one's entries.
    void listsWhatItMade()
    {
        auto c = makeCase({}, QStringLiteral("0"), {{QStringLiteral("Help\\page.htm"), "<p>"}});
        QCOMPARE(install(*c), Installer::Outcome::Installed);
        const auto manifest = InstallManifest::read(c->target);
        QVERIFY(manifest.has_value());
        QStringList files = manifest->files;
        files.sort();
        // Cabinet entries are listed with forward slashes, so Help\page.htm becomes Help/page.htm.
        // The list does not name Setup.manifest itself.
        QCOMPARE(files, (QStringList{"Data/1.XML", "Help/page.htm", "Setup.ini", "Splash.bmp",
                                     "Template/Main/skin.xml", "VellaDex.cab", "VellaDexRead",
                                     "VellaDexRead.ico", "VellaDexUser.vdb", "voice.ini"}));
        QStringList folders = manifest->folders;
        folders.sort();
        // Each folder is listed with the ones above it: Template/Main alone would not be enough to
        // take Template away as well.
        QCOMPARE(folders, (QStringList{"Data", "Help", "Template", "Template/Main"}));
        QVERIFY(readBytes(c->target + QStringLiteral("/Setup.manifest")).startsWith("# "));

        // Again, over it, as a full installation with a user's file in the folder.
        QVERIFY(writeBytes(c->target + QStringLiteral("/notes.txt"), "mine"));
        // The second run can no longer copy this file, so finding it in the new list proves that
        // the old list was read and merged.
        QVERIFY(QFile::remove(c->cd + QStringLiteral("/SetupData/Data/1.XML")));
        c->state.FullInstall = true;
        QCOMPARE(install(*c), Installer::Outcome::Installed);
        const auto again = InstallManifest::read(c->target);
        QVERIFY(again->files.contains(QStringLiteral("Data/1.XML")));         // kept from before
        QVERIFY(again->files.contains(QStringLiteral("DataCD/Voice/1.wav"))); // new
        QVERIFY(!again->files.contains(QStringLiteral("notes.txt")));
        // The second run writes Setup.ini again; merging the two lists must not give it two lines.
        QCOMPARE(again->files.count(QStringLiteral("Setup.ini")), 1);
    }

    // A cabinet that is missing, cannot be read, or whose entries cannot all be written:
    // one box naming every entry that failed, nothing registered, the copies undone.
    void brokenCabinetFailsTheInstallation_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("named"); // what the box must name
        QTest::newRow("missing") << "missing" << QStringList{QStringLiteral("VellaDex.cab")};
        QTest::newRow("not a cabinet") << "garbage" << QStringList{QStringLiteral("VellaDex.cab")};
        QTest::newRow("cut short") << "truncated" << QStringList{QStringLiteral("VellaDex.cab")};
        QTest::newRow("two entries cannot be written")
            << "blocked"
            << QStringList{QStringLiteral("VellaDexRead.ico"), QStringLiteral("Help\\page.htm")};
        // This cabinet can be read without error; what fails is that the most important file is
        // not in it.
        QTest::newRow("no reader in it")
            << "noreader" << QStringList{QStringLiteral("VellaDexRead")};
        QTest::newRow("a damaged block")
            << "damaged"
            << QStringList{QStringLiteral("Big\\data.bin"), QStringLiteral("Z\\after.txt")};
    }
    void brokenCabinetFailsTheInstallation()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, named);
        // Past the small entries, a large one that takes several blocks, then one more.
        QByteArray big;
        // Pseudo-random numbers written as text, the same on each run. The unsigned product wraps
        // at 2^32: from 7 the next seed is 3429651764, and shifted right by 20 it gives 3270, so
        // the data starts with "3270 ". Such digits compress only partly, which keeps the entry
        // large inside the cabinet too.
        quint32 seed = 7;
        while (big.size() < 600000) {
            seed = seed * 1103515245u + 12345u;
            big.append(QByteArray::number(seed >> 20) + ' ');
        }
        auto c = makeCase({}, QStringLiteral("0"),
                          {{QStringLiteral("Help\\page.htm"), "<p>"},
                           {QStringLiteral("Big\\data.bin"), big},
                           {QStringLiteral("Z\\after.txt"), "after"}});
        const QString cabinet = c->cd + QStringLiteral("/SetupData/VellaDex.cab");
        bool existing = false;
        if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(cabinet));
        } else if (damage == QLatin1String("garbage")) {
            QVERIFY(writeBytes(cabinet, QByteArray(4096, '\x5a')));
        } else if (damage == QLatin1String("truncated")) {
            const QByteArray whole = readBytes(cabinet);
            QVERIFY(writeBytes(cabinet, whole.left(whole.size() / 2)));
        } else if (damage == QLatin1String("damaged")) {
            // Inverts 64 bytes three quarters into the cabinet, which lies within the large entry.
            // The small entries before it can still be unpacked; the large one and the one after
            // it cannot.
            QByteArray whole = readBytes(cabinet);
            for (qsizetype i = whole.size() * 3 / 4; i < whole.size() * 3 / 4 + 64; ++i)
                whole[i] = char(~whole.at(i));
            QVERIFY(writeBytes(cabinet, whole));
        } else if (damage == QLatin1String("blocked")) {
            // An earlier installation's folder with a user's file, where the cabinet puts
            // files: a folder at a file's name, a file at a folder's name.
            existing = true;
            // The user's file makes this a folder that is not empty, standing where the cabinet
            // wants to write the icon.
            QVERIFY(writeBytes(c->target + QStringLiteral("/VellaDexRead.ico/mine.txt"), "mine"));
            QVERIFY(writeBytes(c->target + QStringLiteral("/Help"), "a file"));
        } else {
            SetupCd cd(c->cd);
            QList<vd::archive::CabinetInput> inputs;
            QVERIFY(writeBytes(c->cd + QStringLiteral("/x"), "icon"));
            inputs.append({QStringLiteral("VellaDexRead.ico"), c->cd + QStringLiteral("/x")});
            QVERIFY(vd::archive::writeCabinet(cabinet, inputs));
        }
        const QString uninstaller =
            vd::shell::uninstallerFolder(QStringLiteral("testprod")) + QStringLiteral("UnInstall");
        // A key, shortcut or uninstaller left by an earlier case would look like something this
        // run failed to undo.
        forgetEarlierInstallations();
        QFile::remove(uninstaller);
        QVERIFY(writeScript(c->cd + QStringLiteral("/SetupData/UnInstall"), "exit 0\n"));

        QCOMPARE(install(*c), Installer::Outcome::Stopped);
        // The failure comes during the copying, so the progress page has been opened and is never
        // closed as finished.
        QVERIFY(c->host.began);
        QVERIFY(!c->host.ended);
        QCOMPARE(c->host.messages.size(), existing ? 2 : 1); // the question, then one box
        const QString box = c->host.messages.constLast();
        QVERIFY2(box.startsWith(QStringLiteral("error: ")), qPrintable(box));
        for (const QString &name : std::as_const(named))
            QVERIFY2(box.contains(name), qPrintable(box));
        // Only what failed may be named. The user database comes before the damage and does not
        // collide with anything in the target, so it must not be in the box.
        if (damage == QLatin1String("damaged") || damage == QLatin1String("blocked"))
            QVERIFY2(!box.contains(QStringLiteral("VellaDexUser.vdb")), qPrintable(box));

        // Nothing registered, nothing linked, the copies gone, the user's files kept.
        const vd::sysconfig::SystemSettings settings = vd::sysconfig::SystemSettings::machine();
        QVERIFY(!settings.keyExists(productKey(QStringLiteral("testprod"))));
        QVERIFY(!settings.keyExists(uninstallKey(QStringLiteral("testprod"))));
        QVERIFY(!QFileInfo::exists(vd::shell::desktopShortcutPath(QStringLiteral("کتاب"))));
        QVERIFY(!QFileInfo::exists(
            vd::shell::menuFolder(QStringLiteral("Caption Persian"), QStringLiteral("Books"))));
        QVERIFY(!QFileInfo::exists(uninstaller));
        // A target that was there before the run stays, with just the user's two entries in it;
        // one the run made itself has to go entirely.
        if (existing) {
            QStringList left;
            // Hidden entries are included because the installer's unpacking folder starts with a
            // dot and would otherwise be overlooked.
            QDirIterator it(c->target, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                left.append(QDir(c->target).relativeFilePath(it.next()));
            left.sort();
            QCOMPARE(left, (QStringList{QStringLiteral("Help"), QStringLiteral("VellaDexRead.ico"),
                                        QStringLiteral("VellaDexRead.ico/mine.txt")}));
        } else {
            QVERIFY2(!QFileInfo::exists(c->target), qPrintable(c->target));
        }
    }

    // Links standing in the target are replaced, never written through.
    void linksInTheTargetAreNotFollowed()
    {
        // makeCase() goes first because the name of the outside folder below uses the number it
        // sets.
        auto c = makeCase({}, QStringLiteral("0"), {{QStringLiteral("Help\\page.htm"), "<p>"}});
        const QString outside = m_dir.filePath(QStringLiteral("outside%1").arg(m_round));
        // The files outside stand for data of the user that links in the target lead to. Their
        // names and contents are compared after the run.
        QVERIFY(writeBytes(outside + QStringLiteral("/data/keep.txt"), "data"));
        QVERIFY(writeBytes(outside + QStringLiteral("/help/keep.txt"), "help"));
        QVERIFY(writeBytes(outside + QStringLiteral("/voice.txt"), "voice"));
        QVERIFY(writeBytes(outside + QStringLiteral("/entry.txt"), "entry"));
        QVERIFY(QDir().mkpath(c->target));
        QVERIFY(
            QFile::link(outside + QStringLiteral("/data"), c->target + QStringLiteral("/Data")));
        QVERIFY(
            QFile::link(outside + QStringLiteral("/help"), c->target + QStringLiteral("/Help")));
        QVERIFY(QFile::link(outside + QStringLiteral("/voice.txt"),
                            c->target + QStringLiteral("/voice.ini")));
        const QString desktopEntry = vd::shell::desktopShortcutPath(QStringLiteral("کتاب"));
        QVERIFY(QDir().mkpath(QFileInfo(desktopEntry).path()));
        // QFile::link() does not replace an existing file, and an earlier case may have left a
        // shortcut of this name.
        QFile::remove(desktopEntry);
        QVERIFY(QFile::link(outside + QStringLiteral("/entry.txt"), desktopEntry));

        QCOMPARE(install(*c), Installer::Outcome::Installed);
        QStringList outsideFiles;
        QDirIterator it(outside, QDir::AllEntries | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            outsideFiles.append(QDir(outside).relativeFilePath(it.next()));
        outsideFiles.sort();
        // The complete listing matters, not just the old files: a 1.XML or page.htm in here would
        // mean that the installer had written through a linked folder.
        QCOMPARE(outsideFiles, (QStringList{"data", "data/keep.txt", "entry.txt", "help",
                                            "help/keep.txt", "voice.txt"}));
        QCOMPARE(readBytes(outside + QStringLiteral("/voice.txt")), QByteArray("voice"));
        QCOMPARE(readBytes(outside + QStringLiteral("/entry.txt")), QByteArray("entry"));
        for (const char *name : {"Data", "Help", "voice.ini"})
            QVERIFY2(!QFileInfo(c->target + QLatin1Char('/') + QLatin1String(name)).isSymLink(),
                     name);
        QVERIFY(!QFileInfo(desktopEntry).isSymLink());
        QCOMPARE(readBytes(c->target + QStringLiteral("/Data/1.XML")), QByteArray("<tree/>"));
        QCOMPARE(readBytes(c->target + QStringLiteral("/Help/page.htm")), QByteArray("<p>"));
        QVERIFY(readBytes(c->target + QStringLiteral("/voice.ini")).endsWith("SetupData/\n"));
        QVERIFY(readBytes(desktopEntry).startsWith("[Desktop Entry]"));
    }

    // The folders the uninstaller would never remove, and paths the programs cannot carry,
    // are refused on the folder page before anything is made.
    void refusesFoldersItCouldNotRemove_data()
    {
        QTest::addColumn<QString>("folder");
        // The words in angle brackets are filled in by the test itself, since the links and their
        // numbers exist only after makeCase().
        QTest::newRow("the root") << "/";
        QTest::newRow("the home folder itself") << "<home>";
        QTest::newRow("the XDG data folder") << "<home>/.local/share";
        QTest::newRow("the proposed parent itself") << "<sysroot>/opt";
        QTest::newRow("a system folder below the prefix") << "<sysroot>/usr/local/lib";
        QTest::newRow("a folder that holds the home folder") << "<env>";
        QTest::newRow("a link to another folder") << "<link>";
        QTest::newRow("a folder below a link into the home folder") << "<homelink>";
        QTest::newRow("a backslash") << "<sysroot>/opt/a\\b";
        QTest::newRow("a line break") << "<sysroot>/opt/a\nb";
        // Nothing below the system's own trees, however deep, and the product's settings.
        QTest::newRow("the system's XDG folder") << "<sysroot>/etc/xdg";
        QTest::newRow("a new folder below /etc") << "<sysroot>/etc/dorva4";
        QTest::newRow("a library folder below /usr") << "<sysroot>/usr/lib/x86_64-linux-gnu";
        QTest::newRow("a new folder below /var") << "<sysroot>/var/cache/dorva4";
        QTest::newRow("a new folder below /run") << "<sysroot>/run/dorva4";
        QTest::newRow("below a standard folder of /usr/local") << "<sysroot>/usr/local/lib/dorva4";
        // The rules must hold for the real system folders as well as for those below the sandbox's
        // sysroot.
        QTest::newRow("the real /etc/xdg") << "/etc/xdg";
        QTest::newRow("the real /usr/lib/x86_64-linux-gnu") << "/usr/lib/x86_64-linux-gnu";
        QTest::newRow("the XDG configuration folder") << "<home>/.config";
        QTest::newRow("the XDG cache folder") << "<home>/.cache";
        QTest::newRow("the product's settings folder") << "<home>/.config/velladex";
        QTest::newRow("below the product's settings folder") << "<home>/.config/velladex/x";
        QTest::newRow("the settings the tests move") << "<env>/settings/user";
    }
    void refusesFoldersItCouldNotRemove()
    {
        QFETCH(QString, folder);
        auto c = makeCase({});
        const QString other = m_dir.filePath(QStringLiteral("other%1").arg(m_round));
        QVERIFY(QDir().mkpath(other));
        const QString link = m_dir.filePath(QStringLiteral("link%1").arg(m_round));
        QVERIFY(QFile::link(other, link));
        const QString homeLink = m_dir.filePath(QStringLiteral("homelink%1").arg(m_round));
        QVERIFY(QFile::link(m_env->path(QStringLiteral("home")), homeLink));
        // The trailing ".." has two readings: followed through the link it is the folder around
        // the sandbox's home, while as plain text it is the folder that holds the link.
        folder.replace(QStringLiteral("<homelink>"), homeLink + QStringLiteral("/.."));
        folder.replace(QStringLiteral("<home>"), m_env->path(QStringLiteral("home")));
        folder.replace(QStringLiteral("<sysroot>"), m_env->path(QStringLiteral("sysroot")));
        folder.replace(QStringLiteral("<env>"), m_env->path(QString()));
        folder.replace(QStringLiteral("<link>"), link);
        // Compared again after the refusal, so that a top folder such as var or run made there by
        // mistake would show.
        const auto before = QDir(m_env->path(QStringLiteral("sysroot"))).entryList();
        QCOMPARE(install(*c, folder), Installer::Outcome::StayOnPage);
        QCOMPARE(c->host.messages.size(), 1);
        QVERIFY2(c->host.messages.first().startsWith(QStringLiteral("error: ")),
                 qPrintable(c->host.messages.first()));
        QVERIFY(!c->host.began);
        QCOMPARE(QDir(m_env->path(QStringLiteral("sysroot"))).entryList(), before);
        // The row with the link leads here; the refusal must come before anything is written
        // through it.
        QVERIFY(QDir(other).isEmpty());
    }

    // A folder of its own below /usr/local, or below /opt, is a place for an installation.
    void acceptsNewFoldersBelowUsrLocalAndOpt_data()
    {
        QTest::addColumn<QString>("folder");
        // The number of the round replaces %1, so the folder is a new one and no overwrite
        // question comes up.
        QTest::newRow("/usr/local") << "/usr/local/dorva4-%1";
        QTest::newRow("/opt") << "/opt/dorva4-%1";
    }
    void acceptsNewFoldersBelowUsrLocalAndOpt()
    {
        QFETCH(QString, folder);
        auto c = makeCase({});
        const QString target = m_env->path(QStringLiteral("sysroot")) + folder.arg(m_round);
        QCOMPARE(install(*c, target), Installer::Outcome::Installed);
        QVERIFY(QFileInfo(target + QStringLiteral("/Setup.manifest")).isFile());
    }

    // Names too long for a file name are shortened, uniquely, and every shortcut is made.
    void longNamesAreShortened()
    {
        // Each of these letters takes two bytes in UTF-8, and common Linux file systems allow 255
        // bytes for a name. The caption below comes to 400 bytes.
        const QString longName = QString(150, QChar(0x06A9)); // 300 bytes of UTF-8
        const QString longCaption = QString(200, QChar(0x0646));
        auto c = makeCase({});
        c->state.texts.Name = longName + QStringLiteral(" الف");
        c->state.texts.FormCaption = longCaption;
        // The two language names differ only in their last letters, after the 300 bytes they
        // share. Cutting them to length alone would give both the same file name and one menu
        // entry would overwrite the other.
        c->state.Languages[0].name = longName + QStringLiteral(" ب");
        c->state.Languages[1].name = longName + QStringLiteral(" الف");
        QCOMPARE(install(*c), Installer::Outcome::Installed);
        QVERIFY2(c->host.messages.isEmpty(), qPrintable(c->host.messages.join('|')));
        QVERIFY(QFileInfo(vd::shell::desktopShortcutPath(c->state.texts.Name)).isFile());
        const QString menu = vd::shell::menuFolder(longCaption, QStringLiteral("Books"));
        QVERIFY(QFileInfo(menu).isDir());
        // Three files prove that the shortened names stayed different.
        QCOMPARE(QDir(menu).entryList(QDir::Files).size(), 3); // two languages, the uninstaller
        QVERIFY(vd::sysconfig::SystemSettings::machine().keyExists(
            productKey(QStringLiteral("testprod"))));
    }

    // Spaces, quotes, dollars, per cents and Persian letters go through the shortcuts and
    // the settings unchanged.
    void oddCharactersInTheFolderWork()
    {
        auto c = makeCase({});
        // In a desktop entry's command a per cent sign starts a field code, and quotes and dollars
        // need escaping. A character that is not escaped on writing would therefore come back
        // changed when the entry is read.
        const QString dir = QFileInfo(c->target).path() + QStringLiteral("/کتاب \"x\" $HOME 100%");
        QCOMPARE(install(*c, dir), Installer::Outcome::Installed);
        QVERIFY2(c->host.messages.isEmpty(), qPrintable(c->host.messages.join('|')));
        const auto desktop =
            vd::shell::readDesktopEntry(vd::shell::desktopShortcutPath(QStringLiteral("کتاب")));
        QCOMPARE(desktop.command.value(0), dir + QStringLiteral("/VellaDexRead"));
        QCOMPARE(desktop.path, dir);
        const QString menu =
            vd::shell::menuFolder(QStringLiteral("Caption Persian"), QStringLiteral("Books"));
        // The target is the uninstaller's first argument and must arrive whole, although the
        // folder name contains blanks and quotes.
        QCOMPARE(vd::shell::readDesktopEntry(menu + QStringLiteral("/Uninstall.desktop"))
                     .command.value(1),
                 dir);
        QCOMPARE(vd::sysconfig::SystemSettings::machine()
                     .openKey(productKey(QStringLiteral("testprod")))
                     .string(QStringLiteral("InstallPath"))
                     .value(),
                 dir);
    }

    void existingFolderAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes overwrites in place") << true;
        QTest::newRow("no stays on the page") << false;
    }
    void existingFolderAsksFirst()
    {
        QFETCH(bool, answer);
        auto c = makeCase({});
        // The old content shows which way the run went: it turns into the CD's content after yes
        // and stays "old" after no.
        QVERIFY(writeBytes(c->target + QStringLiteral("/Data/1.XML"), "old"));
        QVERIFY(writeBytes(c->target + QStringLiteral("/mine.txt"), "kept"));
        c->host.overwriteAnswer = answer;
        QCOMPARE(install(*c),
                 answer ? Installer::Outcome::Installed : Installer::Outcome::StayOnPage);
        QCOMPARE(c->host.messages.value(0), QStringLiteral("overwrite: overwrite?"));
        QCOMPARE(readBytes(c->target + QStringLiteral("/Data/1.XML")),
                 answer ? QByteArray("<tree/>") : QByteArray("old"));
        // Overwriting in place replaces the files the CD brings and does not empty the folder, so
        // this file survives either answer.
        QCOMPARE(readBytes(c->target + QStringLiteral("/mine.txt")), QByteArray("kept"));
        QCOMPARE(c->host.began, answer);
    }

    void noItemsJumpFrom30To90()
    {
        auto c = makeCase({});
        QVERIFY(c->state.Items.isEmpty());
        QCOMPARE(install(*c), Installer::Outcome::Installed);
        // With no item to run there are no steps between 30 and 90; with two there are 55 and 80.
        QCOMPARE(c->host.overall, (QList<int>{0, 10, 15, 20, 30, 90, 95, 99, 100}));
        QVERIFY(
            !QFileInfo::exists(c->target + QStringLiteral("/DataCD"))); // not a full installation
    }

    void hostileArchiveEntriesAreRefused()
    {
        // Two entries point outside the target, one by climbing up and one by an absolute path;
        // the third is an ordinary one that must still be unpacked.
        auto c = makeCase({}, QStringLiteral("0"),
                          {{QStringLiteral("..\\..\\escaped.txt"), "owned"},
                           {QStringLiteral("/tmp/absolute-velladex-test.txt"), "owned"},
                           {QStringLiteral("Help\\page.htm"), "<p>"}});
        // Refused entries do not fail the installation: the rest is installed and a single notice
        // names what was left out.
        QCOMPARE(install(*c), Installer::Outcome::Installed);
        QCOMPARE(c->host.messages.size(), 1);
        QVERIFY(c->host.messages.first().startsWith(QStringLiteral("notice: ")));
        QVERIFY(c->host.messages.first().contains(QStringLiteral("..\\..\\escaped.txt")));
        QVERIFY2(
            c->host.messages.first().contains(QStringLiteral("tmp\\absolute-velladex-test.txt")),
            qPrintable(c->host.messages.first()));
        // Two levels up from the target is prefix/escaped.txt. Counted from an unpacking folder
        // inside the target it is opt/escaped.txt, so both places are checked.
        QVERIFY(!QFile::exists(QFileInfo(c->target).path() + QStringLiteral("/../escaped.txt")));
        QVERIFY(!QFile::exists(QFileInfo(c->target).path() + QStringLiteral("/escaped.txt")));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/absolute-velladex-test.txt")));
        QCOMPARE(readBytes(c->target + QStringLiteral("/Help/page.htm")), QByteArray("<p>"));
        QVERIFY(QFileInfo(c->target + QStringLiteral("/VellaDexRead")).isExecutable());
    }

    void folderField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("installs");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("relative") << "opt/x" << false;
        QTest::newRow("trailing separators") << "<target>///" << true;
    }
    void folderField()
    {
        QFETCH(QString, field);
        QFETCH(bool, installs);
        auto c = makeCase({});
        field.replace(QStringLiteral("<target>"), c->target);
        // Built here and not through install(), which would put the target in place of an empty
        // field and would keep the rewritten text to itself.
        Installer installer(c->state, c->host, c->space, vd::sysconfig::SystemSettings::machine());
        QString text = field.isEmpty() ? QStringLiteral(" ") : field;
        if (field.isEmpty())
            text.clear();
        // start() cleans the text it is given: "<target>///" comes back as the bare target, the
        // form in which the field then shows it.
        QCOMPARE(installer.start(text),
                 installs ? Installer::Outcome::Installed : Installer::Outcome::StayOnPage);
        if (installs)
            QCOMPARE(text, c->target);
        else
            QVERIFY(!c->host.began);
    }

    void sourceFolderIsNoTarget()
    {
        auto c = makeCase({});
        // The folder lies inside the Data tree that is to be copied, so the copy would run into
        // its own output. It is refused before the folder is made.
        QCOMPARE(install(*c, c->cd + QStringLiteral("/SetupData/Data/inside")),
                 Installer::Outcome::StayOnPage);
        QVERIFY(c->host.messages.value(0).startsWith(QStringLiteral("error: ")));
        QVERIFY(!c->host.began);
        QVERIFY(!QFileInfo::exists(c->cd + QStringLiteral("/SetupData/Data/inside")));
    }

    void folderThatCannotBeMadeStops()
    {
        auto c = makeCase({});
        // The file takes the place of the folder opt, so the target below it cannot be created.
        QVERIFY(writeBytes(QFileInfo(c->target).path(), "a file where a folder belongs"));
        // Stopped and not StayOnPage: the path passes the checks of the folder page, and the
        // failure comes only when the folder is really made.
        QCOMPARE(install(*c), Installer::Outcome::Stopped);
        QVERIFY(c->host.messages.value(0).startsWith(QStringLiteral("error: ")));
        QVERIFY(!c->host.began);
    }
};

VD_TEST_MAIN(TestSetupInstall)
#include "tst_setup_install.moc"
