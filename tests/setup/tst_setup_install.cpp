#include "SetupFixture.h"
#include "VdTest.h"
#include "platform/shell/Shortcuts.h"
#include "platform/shell/SpecialFolders.h"
#include "platform/sysconfig/SystemSettings.h"
#include "setup/core/Installer.h"

using namespace vd::setup;
using namespace vd::test;

namespace {

class FakeFreeSpace final : public FreeSpaceProbe
{
public:
    qint64 bytes = qint64(1) << 40;
    mutable QString asked;
    std::optional<qint64> freeBytes(const QString &folder) const override
    {
        asked = folder;
        return bytes;
    }
};

class FakeHost final : public InstallerHost
{
public:
    bool overwriteAnswer = true;
    QStringList messages;
    QList<int> overall;
    QStringList progressTexts;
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
    void setOverall(int value) override { overall.append(value); }
    void setFileRange(int) override {}
    void setFileValue(int) override {}
    void pumpEvents() override {}
    void endProgress() override { ended = true; }
};

} // namespace

class TestSetupInstall : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<SandboxEnvironment> m_env;
    int m_round = 0;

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
        c->state.selectLanguage(ini, 0);
        c->cd = cd.folder();
        c->target = base + QStringLiteral("/prefix/opt/testprod");
        return c;
    }

    Installer::Outcome install(Case &c, QString field = {})
    {
        if (field.isEmpty())
            field = c.target;
        Installer installer(c.state, c.host, c.space, vd::sysconfig::SystemSettings::machine());
        return installer.start(field);
    }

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
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_env = std::make_unique<SandboxEnvironment>(m_dir.filePath(QStringLiteral("env")));
    }

    void installsTheWholeTree()
    {
        const QString marker = m_dir.filePath(QStringLiteral("hidden-ran.txt"));
        auto c = makeCase(itemLines(marker));
        QVERIFY(writeScript(c->cd + QStringLiteral("/SetupData/items/visible.sh"),
                            "echo visible > \"$HOME/visible-ran.txt\"\n"));
        QVERIFY(writeScript(c->cd + QStringLiteral("/SetupData/items/hidden.sh"),
                            "{ pwd; echo \"$1\"; echo \"$2\"; } > \"$1\"\n"));
        QCOMPARE(c->state.Items.size(), 2); // the item without a version key is not accepted
        c->state.FullInstall = true;

        QCOMPARE(install(*c, c->target + QStringLiteral("/ ")), Installer::Outcome::Installed);
        QVERIFY2(c->host.messages.isEmpty(), qPrintable(c->host.messages.join(QLatin1Char('|'))));
        QVERIFY(c->host.began && c->host.ended);
        QCOMPARE(c->state.InstallDir, c->target);
        // Two items: 30 + 25 + 25, then 90.
        QCOMPARE(c->host.overall, (QList<int>{0, 10, 15, 20, 30, 55, 80, 90, 95, 99, 100}));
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
        QCOMPARE(c->space.asked, c->target);
        if (!installs) {
            QCOMPARE(c->host.messages, QStringList{QStringLiteral("space: no space")});
            QVERIFY(!QFileInfo::exists(c->target));
            QVERIFY(!c->host.began);
        }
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
        QVERIFY(writeBytes(c->target + QStringLiteral("/Data/1.XML"), "old"));
        QVERIFY(writeBytes(c->target + QStringLiteral("/mine.txt"), "kept"));
        c->host.overwriteAnswer = answer;
        QCOMPARE(install(*c),
                 answer ? Installer::Outcome::Installed : Installer::Outcome::StayOnPage);
        QCOMPARE(c->host.messages.value(0), QStringLiteral("overwrite: overwrite?"));
        QCOMPARE(readBytes(c->target + QStringLiteral("/Data/1.XML")),
                 answer ? QByteArray("<tree/>") : QByteArray("old"));
        QCOMPARE(readBytes(c->target + QStringLiteral("/mine.txt")), QByteArray("kept"));
        QCOMPARE(c->host.began, answer);
    }

    void noItemsJumpFrom30To90()
    {
        auto c = makeCase({});
        QVERIFY(c->state.Items.isEmpty());
        QCOMPARE(install(*c), Installer::Outcome::Installed);
        QCOMPARE(c->host.overall, (QList<int>{0, 10, 15, 20, 30, 90, 95, 99, 100}));
        QVERIFY(
            !QFileInfo::exists(c->target + QStringLiteral("/DataCD"))); // not a full installation
    }

    void hostileArchiveEntriesAreRefused()
    {
        auto c = makeCase({}, QStringLiteral("0"),
                          {{QStringLiteral("..\\..\\escaped.txt"), "owned"},
                           {QStringLiteral("/tmp/absolute-velladex-test.txt"), "owned"},
                           {QStringLiteral("Help\\page.htm"), "<p>"}});
        QCOMPARE(install(*c), Installer::Outcome::Installed);
        QCOMPARE(c->host.messages.size(), 1);
        QVERIFY(c->host.messages.first().startsWith(QStringLiteral("notice: ")));
        QVERIFY(c->host.messages.first().contains(QStringLiteral("..\\..\\escaped.txt")));
        QVERIFY2(
            c->host.messages.first().contains(QStringLiteral("tmp\\absolute-velladex-test.txt")),
            qPrintable(c->host.messages.first()));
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
        Installer installer(c->state, c->host, c->space, vd::sysconfig::SystemSettings::machine());
        QString text = field.isEmpty() ? QStringLiteral(" ") : field;
        if (field.isEmpty())
            text.clear();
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
        QCOMPARE(install(*c, c->cd + QStringLiteral("/SetupData/Data/inside")),
                 Installer::Outcome::StayOnPage);
        QVERIFY(c->host.messages.value(0).startsWith(QStringLiteral("error: ")));
        QVERIFY(!c->host.began);
        QVERIFY(!QFileInfo::exists(c->cd + QStringLiteral("/SetupData/Data/inside")));
    }

    void folderThatCannotBeMadeStops()
    {
        auto c = makeCase({});
        QVERIFY(writeBytes(QFileInfo(c->target).path(), "a file where a folder belongs"));
        QCOMPARE(install(*c), Installer::Outcome::Stopped);
        QVERIFY(c->host.messages.value(0).startsWith(QStringLiteral("error: ")));
        QVERIFY(!c->host.began);
    }
};

VD_TEST_MAIN(TestSetupInstall)
#include "tst_setup_install.moc"
