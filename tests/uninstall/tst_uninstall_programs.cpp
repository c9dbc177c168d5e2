// The installer and the uninstaller as programs, started as an administrator or a menu
// entry starts them, exit status checked: several installations of one product, folder
// names with quotes, a machine-wide installation and a user without the rights to remove
// it, and what stays behind once everything is removed. Every folder, setting and shortcut
// lies in a sandbox.
#include "SetupFixture.h"
#include "VdTest.h"
#include "cdimage/CdImage.h"
#include "platform/shell/Shortcuts.h"
#include "platform/shell/SpecialFolders.h"
#include "platform/sysconfig/SystemSettings.h"
#include "wizard/core/InstallLayout.h"

#include <QDirIterator>
#include <QProcess>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace vd::test;
using vd::sysconfig::SystemSettings;

namespace {

const QString kProduct = QStringLiteral("dorva4");
const QString kName = QStringLiteral("دانشنامه ولادکس");
const QString kCaption = QStringLiteral("نصب دانشنامه ولادکس");
const QString kNameAll = QStringLiteral("کتابخانه ولادکس");

struct Run
{
    int code = -1;
    QByteArray said;
};

QStringList entriesBelow(const QString &folder)
{
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all.append(QDir(folder).relativeFilePath(it.next()));
    all.sort();
    return all;
}

} // namespace

class TestUninstallPrograms : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<SandboxEnvironment> m_env;
    QString m_cd;

    Run run(const QString &program, const QStringList &arguments, const QStringList &prefix = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));
        env.insert(QStringLiteral("VELLADEX_FAKE_RESTART"),
                   m_dir.filePath(QStringLiteral("restart.log")));
        // Nobody to ask for administrator rights in a test.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_cd);
        if (prefix.isEmpty())
            process.start(program, arguments);
        else
            process.start(prefix.constFirst(), prefix.mid(1) + QStringList{program} + arguments);
        Run result;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            result.said = "did not end";
            return result;
        }
        result.said = process.readAllStandardError();
        result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        return result;
    }

    Run setup(const QString &folder)
    {
        return run(m_cd + QStringLiteral("/Setup"), {QStringLiteral("--unattended"), folder});
    }

    QString uninstaller() const
    {
        return vd::shell::uninstallerFolder(kProduct) + QStringLiteral("UnInstall");
    }

    QString registeredPath() const
    {
        return SystemSettings::machine()
            .openKey(vd::setup::productKey(kProduct))
            .string(QStringLiteral("InstallPath"))
            .value_or(QString());
    }

    // The uninstaller's menu entry as the installer wrote it: program and arguments.
    QStringList menuUninstallCommand() const
    {
        return vd::shell::readDesktopEntry(
                   vd::shell::menuShortcutPath(kCaption, kNameAll, vd::setup::kUninstallShortcut))
            .command;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_env = std::make_unique<SandboxEnvironment>(m_dir.filePath(QStringLiteral("env")));
        const QString library = m_dir.filePath(QStringLiteral("library"));
        QVERIFY(writeBytes(library + QStringLiteral("/VellaDex.vdb"), "book database"));
        QVERIFY(writeBytes(library + QStringLiteral("/VellaDexUser.vdb"), "user database"));
        QVERIFY(writeBytes(library + QStringLiteral("/Template/Main/skin.xml"), "<skin/>"));
        QVERIFY(writeBytes(library + QStringLiteral("/Data/1.XML"), "<tree/>"));
        const QString reader = m_dir.filePath(QStringLiteral("VellaDexRead"));
        QVERIFY(writeScript(reader, "exit 0\n"));
        m_cd = m_dir.filePath(QStringLiteral("cd"));
        vd::cdimage::CdImageOptions options =
            vd::cdimage::optionsForBuild(QStringLiteral(VD_BINARY_DIR), m_cd);
        options.reader = reader;
        options.library = library;
        QVERIFY2(QFileInfo(options.setup).isExecutable(), qPrintable(options.setup));
        const vd::cdimage::CdImageResult image = vd::cdimage::buildCdImage(options);
        QVERIFY2(image.ok, qPrintable(image.error));
    }

    void cleanup()
    {
        // Each test starts without an installation of the product.
        SystemSettings settings = SystemSettings::machine();
        settings.deleteKey(vd::setup::productKey(kProduct));
        settings.deleteKey(vd::setup::uninstallKey(kProduct));
        QDir(vd::shell::menuOuterFolder(kCaption)).removeRecursively();
        QFile::remove(vd::shell::desktopShortcutPath(kName));
    }

    // Two installations of one product: each stays removable, and removing one never
    // removes the other, nor the user's notes in it.
    void removesTheInstallationInTheFolderItIsGiven()
    {
        const QString a = m_dir.filePath(QStringLiteral("first/dorva4"));
        const QString b = m_dir.filePath(QStringLiteral("second/dorva4"));
        Run first = setup(a);
        QVERIFY2(first.code == 0, first.said.constData());
        QVERIFY(writeBytes(a + QStringLiteral("/VellaDexUser.vdb-journal"), "A's notes"));
        // The second installation says, before it writes anything, where the first is.
        Run second = setup(b);
        QVERIFY2(second.code == 0, second.said.constData());
        const qsizetype note = second.said.indexOf("already installed in \"" + a.toUtf8() + '"');
        QVERIFY2(note >= 0, second.said.constData());
        QVERIFY(note < second.said.indexOf("installed into " + b.toUtf8()));
        QVERIFY(writeBytes(b + QStringLiteral("/VellaDexUser.vdb"), "B's notes"));
        QCOMPARE(registeredPath(), b);
        const QStringList bBefore = entriesBelow(b);

        // A goes, with its own user files; B, its settings and its shortcuts stay.
        Run removeA = run(uninstaller(), {QStringLiteral("--unattended"), a});
        QVERIFY2(removeA.code == 0, removeA.said.constData());
        QVERIFY2(removeA.said.contains("removed " + a.toUtf8()), removeA.said.constData());
        QVERIFY(!QFileInfo::exists(a));
        QCOMPARE(entriesBelow(b), bBefore);
        QCOMPARE(vd::test::readBytes(b + QStringLiteral("/VellaDexUser.vdb")),
                 QByteArray("B's notes"));
        QCOMPARE(registeredPath(), b);
        QCOMPARE(vd::shell::readDesktopEntry(vd::shell::desktopShortcutPath(kName)).path, b);
        QCOMPARE(menuUninstallCommand().value(1), b);
        QVERIFY(QFileInfo(uninstaller()).isExecutable()); // B still needs it

        // A folder without the installer's list is no installation: refused, exit 1.
        const QString plain = m_dir.filePath(QStringLiteral("plain"));
        QVERIFY(writeBytes(plain + QStringLiteral("/mine.txt"), "mine"));
        QVERIFY(
            QFile::copy(b + QStringLiteral("/Setup.ini"), plain + QStringLiteral("/Setup.ini")));
        Run refused = run(uninstaller(), {QStringLiteral("--unattended"), plain});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.said.contains("not installed in " + plain.toUtf8()),
                 refused.said.constData());
        QVERIFY(QFileInfo(plain + QStringLiteral("/mine.txt")).isFile());

        // B goes too; nothing of the product is left: no settings file, no uninstaller.
        Run removeB = run(uninstaller(), {QStringLiteral("--unattended"), b});
        QVERIFY2(removeB.code == 0, removeB.said.constData());
        QVERIFY(!QFileInfo::exists(b));
        QVERIFY(registeredPath().isEmpty());
        for (const QString &folder : vd::shell::uninstallerFolderChain(kProduct))
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
        const vd::sysconfig::SettingsLocations places =
            vd::sysconfig::SettingsLocations::standard();
        for (const QString &file : {places.userFile, places.systemFile})
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
    }

    // Folder names ending in a quote, removed through the menu entry's command line; a
    // failing removal from the menu says why and ends with a non-zero status.
    void foldersEndingInAQuoteAreRemovedFromTheMenu_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ab\"") << "ab\"";
        QTest::newRow("\"ab\"") << "\"ab\"";
        QTest::newRow("plain") << "ab";
    }
    void foldersEndingInAQuoteAreRemovedFromTheMenu()
    {
        QFETCH(QString, name);
        const QString folder = m_dir.filePath(QStringLiteral("quotes/") + name);
        Run installed = setup(folder);
        QVERIFY2(installed.code == 0, installed.said.constData());
        QStringList command = menuUninstallCommand();
        QCOMPARE(command.size(), 2);
        QCOMPARE(command.value(1), folder);

        // The menu's command as it stands, for a folder that lost the installer's list
        // and is registered no more: the window says why, the status is 1.
        QVERIFY(QFile::rename(folder + QStringLiteral("/Setup.manifest"),
                              folder + QStringLiteral("/Setup.manifest.saved")));
        SystemSettings settings = SystemSettings::machine();
        QVERIFY(settings.setString(vd::setup::productKey(kProduct), QStringLiteral("InstallPath"),
                                   m_dir.filePath(QStringLiteral("elsewhere"))));
        Run failing = run(command.constFirst(), command.mid(1));
        QCOMPARE(failing.code, 1);
        QVERIFY2(failing.said.contains("UnInstall: " + kProduct.toUtf8() + " is not installed in " +
                                       folder.toUtf8() + ':'),
                 failing.said.constData());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Setup.ini")).isFile());

        // With its list back, the same command line (without the window) removes it.
        QVERIFY(QFile::rename(folder + QStringLiteral("/Setup.manifest.saved"),
                              folder + QStringLiteral("/Setup.manifest")));
        QVERIFY(settings.setString(vd::setup::productKey(kProduct), QStringLiteral("InstallPath"),
                                   folder));
        Run removed =
            run(command.constFirst(), QStringList{QStringLiteral("--unattended")} + command.mid(1));
        QVERIFY2(removed.code == 0, removed.said.constData());
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(registeredPath().isEmpty());
    }

    // A machine-wide installation, and a user who may not remove it: said, status 1,
    // nothing removed, in a window from the menu and without one.
    void aUserCannotRemoveAMachineWideInstallation()
    {
#ifdef Q_OS_WIN
        QSKIP("users and administrators are POSIX ones here");
#else
        if (::geteuid() != 0)
            QSKIP("a machine-wide installation is made by root, then a user runs the uninstaller");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv is needed to run the uninstaller as another user");
        // The user (nobody) must reach the sandbox's programs and settings.
        for (QString path = m_dir.path(); path != QStringLiteral("/");
             path = QFileInfo(path).path())
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
        const QString folder = vd::shell::proposedInstallParent() + QStringLiteral("/dorva4");
        QVERIFY(folder.startsWith(m_dir.path()));
        Run installed = setup(folder);
        QVERIFY2(installed.code == 0, installed.said.constData());
        const QStringList before = entriesBelow(m_dir.path());
        const QStringList asNobody{setpriv, QStringLiteral("--reuid=nobody"),
                                   QStringLiteral("--regid=nogroup"),
                                   QStringLiteral("--clear-groups")};

        Run unattended = run(uninstaller(), {QStringLiteral("--unattended"), folder}, asNobody);
        QCOMPARE(unattended.code, 1);
        QVERIFY2(unattended.said.contains("needs administrator rights"),
                 unattended.said.constData());
        const QStringList command = menuUninstallCommand();
        Run fromMenu = run(command.constFirst(), command.mid(1), asNobody);
        QCOMPARE(fromMenu.code, 1);
        QVERIFY2(fromMenu.said.contains("needs administrator rights"), fromMenu.said.constData());
        QCOMPARE(entriesBelow(m_dir.path()), before);
        QCOMPARE(registeredPath(), folder);

        // The administrator removes it.
        Run removed = run(uninstaller(), {QStringLiteral("--unattended"), folder});
        QVERIFY2(removed.code == 0, removed.said.constData());
        QVERIFY(!QFileInfo::exists(folder));
#endif
    }

    // A run killed while unpacking leaves its private folder; the next run takes it away.
    void aLaterRunRemovesWhatAKilledOneLeft()
    {
        const QString folder = m_dir.filePath(QStringLiteral("killed/dorva4"));
        const QString stale = folder + QStringLiteral("/.velladex-unpack-k1LLed");
        QVERIFY(writeBytes(stale + QStringLiteral("/VellaDexRead"), QByteArray(4096, 'x')));
        Run installed = setup(folder);
        QVERIFY2(installed.code == 0, installed.said.constData());
        QVERIFY(!QFileInfo::exists(stale));
        Run removed = run(uninstaller(), {QStringLiteral("--unattended"), folder});
        QVERIFY2(removed.code == 0, removed.said.constData());
        QVERIFY(!QFileInfo::exists(folder));
    }
};

VD_TEST_MAIN(TestUninstallPrograms)
#include "tst_uninstall_programs.moc"
