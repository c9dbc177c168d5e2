// From the build to an installed reader: the CD image tool assembles a CD from the
// built programs, the wizard installs it offscreen into a sandbox, and the installed
// reader is started from its shortcut's command line.
#include "SetupFixture.h"
#include "VdTest.h"
#include "cdimage/CdImage.h"
#include "platform/shell/Shortcuts.h"
#include "platform/shell/SpecialFolders.h"
#include "platform/sysconfig/SystemSettings.h"
#include "setup/core/Installer.h"
#include "setup/ui/SetupWizard.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

#ifndef Q_OS_WIN
#include <csignal>
#endif

using namespace vd::setup;
using namespace vd::test;

namespace {

// Starts the installed reader as its desktop entry does and requires its main window,
// then closes it as the desktop does (SIGTERM closes the window) and requires exit 0.
// The window is seen through Qt's own painting log: the main window flushes its picture
// only once it is shown.
void startReaderAndCloseIt(const vd::shell::DesktopEntry &entry)
{
#ifdef Q_OS_WIN
    Q_UNUSED(entry);
    QSKIP("the reader is closed through a POSIX signal");
#else
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    reader.setProcessEnvironment(env);
    reader.setWorkingDirectory(entry.path);
    QByteArray log;
    bool shown = false;
    QObject::connect(&reader, &QProcess::readyReadStandardError, &reader, [&] {
        log += reader.readAllStandardError();
        if (!shown && log.contains("Flushing") && log.contains("name=\"frmTree\"")) {
            shown = true;
            log.clear(); // only what comes after matters from here
        } else if (shown || log.size() > (1 << 20)) {
            log = log.right(1 << 16);
        }
    });
    reader.start(entry.command.first(), entry.command.mid(1));
    QVERIFY2(reader.waitForStarted(10000), qPrintable(reader.errorString()));
    QTRY_VERIFY2_WITH_TIMEOUT(shown || reader.state() == QProcess::NotRunning, log.right(2000),
                              120000);
    QVERIFY2(shown, log.right(4000).constData()); // it did not end before its window came up
    ::kill(pid_t(reader.processId()), SIGTERM);
    QVERIFY(reader.waitForFinished(60000));
    log += reader.readAllStandardError();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        // What the reader said after its window came up tells why it did not end cleanly;
        // the painting log that found the window is left out.
        QByteArrayList said;
        for (const QByteArray &line : log.split('\n'))
            if (!line.startsWith("qt.widgets.painting"))
                said << line;
        std::fprintf(stderr, "--- the reader's messages ---\n%s\n---\n",
                     said.join('\n').constData());
    }
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
#endif
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

class TestSetupEndToEnd : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<SandboxEnvironment> m_env;
    QString m_cd;
    QString m_library;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_env = std::make_unique<SandboxEnvironment>(m_dir.filePath(QStringLiteral("env")));
        // The demo library when it has been built, otherwise a tiny one.
        const QString demo = QStringLiteral(VD_BINARY_DIR "/demo");
        if (QFile::exists(demo + QStringLiteral("/VellaDex.vdb"))) {
            m_library = demo;
        } else {
            m_library = m_dir.filePath(QStringLiteral("library"));
            QVERIFY(writeBytes(m_library + QStringLiteral("/VellaDex.vdb"), "book database"));
            QVERIFY(writeBytes(m_library + QStringLiteral("/VellaDexUser.vdb"), "user database"));
            QVERIFY(writeBytes(m_library + QStringLiteral("/Data/1.XML"), "<tree/>"));
            QVERIFY(writeBytes(m_library + QStringLiteral("/Data/Pics/a.jpg"), "jpeg"));
            QVERIFY(
                writeBytes(m_library + QStringLiteral("/Template/Default/skin.xml"), "<skin/>"));
            QVERIFY(writeBytes(m_library + QStringLiteral("/DataCD/Voice/1.wav"), "RIFF"));
            QVERIFY(writeBytes(m_library + QStringLiteral("/Help/index.htm"), "<p>help</p>"));
        }
        m_cd = m_dir.filePath(QStringLiteral("cd"));
        vd::cdimage::CdImageOptions options =
            vd::cdimage::optionsForBuild(QStringLiteral(VD_BINARY_DIR), m_cd);
        options.library = m_library;
        QVERIFY2(QFileInfo(options.reader).isExecutable(), qPrintable(options.reader));
        const vd::cdimage::CdImageResult image = vd::cdimage::buildCdImage(options);
        QVERIFY2(image.ok, qPrintable(image.error));
        QVERIFY(image.cabinetEntries.contains(QStringLiteral("VellaDexRead")));
        QVERIFY(image.cabinetEntries.contains(QStringLiteral("VellaDexUser.vdb")));
    }

    void theSetupProgramStartsFromTheImage()
    {
        // A parameter that is not a number is an error box (on stderr here) and the end.
        QProcess setup;
        setup.setWorkingDirectory(m_cd);
        setup.start(m_cd + QStringLiteral("/Setup"), {QStringLiteral("second")});
        QVERIFY(setup.waitForFinished(30000));
        QCOMPARE(setup.exitStatus(), QProcess::NormalExit);
        QCOMPARE(setup.exitCode(), 1);
        QVERIFY(setup.readAllStandardError().contains("'second' is not a valid integer value"));

        // Started where there is no CD (the build's own program, from a folder without
        // one): said, with how to give one, and the end.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));
        setup.setProcessEnvironment(env);
        setup.setWorkingDirectory(m_dir.path());
        const QString built = QStringLiteral(VD_BINARY_DIR "/bin/Setup");
        setup.start(built, {});
        QVERIFY(setup.waitForFinished(30000));
        QCOMPARE(setup.exitCode(), 1);
        QByteArray said = setup.readAllStandardError();
        QVERIFY2(
            said.contains("must be started from a CD's folder, or be given one: Setup CDFOLDER"),
            said.constData());
        // Given the CD, it installs from it.
        const QString folder = m_dir.filePath(QStringLiteral("given-cd/dorva4"));
        setup.start(built, {m_cd, QStringLiteral("--unattended"), folder});
        QVERIFY(setup.waitForFinished(120000));
        said = setup.readAllStandardError();
        QVERIFY2(setup.exitCode() == 0, said.constData());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Setup.manifest")).isFile());
        QProcess uninstall;
        uninstall.setProcessEnvironment(env);
        uninstall.start(vd::shell::uninstallerFolder(QStringLiteral("dorva4")) +
                            QStringLiteral("UnInstall"),
                        {QStringLiteral("--unattended"), folder});
        QVERIFY(uninstall.waitForFinished(60000));
        QVERIFY2(uninstall.exitCode() == 0, uninstall.readAllStandardError().constData());
    }

    void installsFromTheImage()
    {
        auto restarter = std::make_shared<vd::shell::RecordingRestarter>();
        SetupWizard::Services services;
        services.restarter = restarter;
        QStringList offered;
        services.runLanguageWindow = [&](TfrmLang &window) {
            for (int i = 0; i < window.cboLang->count(); ++i)
                offered.append(window.cboLang->itemText(i));
            window.cboLang->setCurrentIndex(0);
            return true;
        };
        SetupWizard w(std::move(services));
        int ended = -1;
        connect(&w, &SetupWizard::ended, this, [&](int code) { ended = code; });
        // Started from the home folder: the source is the program's own folder.
        QVERIFY(w.FormPrepare(findSourceDir(m_env->path(QStringLiteral("home")), m_cd), {}));
        QCOMPARE(offered, (QStringList{QStringLiteral("Persian"), QStringLiteral("English")}));
        QCOMPARE(w.state().LanguageCode,
                 QStringLiteral("1")); // not the hidden first language's code

        w.start();
        QTRY_VERIFY_WITH_TIMEOUT(w.frmWelcome->isVisible(), 5000); // the splash's own timer
        QTest::mouseClick(w.frmWelcome->cmdNext, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::License);
        QVERIFY(
            w.frmLicense->MemoLicense->toPlainText().contains(QStringLiteral("دانشنامه ولادکس")));
        QTest::mouseClick(w.frmLicense->chkAccept, Qt::LeftButton);
        QTest::mouseClick(w.frmLicense->cmdNext, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::Customize);
        QCOMPARE(w.frmCustomize->ListInstall->count(), 1);
        w.frmCustomize->chkFullInstallCheck->setChecked(true);
        QTest::mouseClick(w.frmCustomize->cmdNext, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::SelectFolder);

        const QString installDir = vd::shell::proposedInstallParent() + QStringLiteral("/dorva4");
        QCOMPARE(w.frmSelectFolder->txtFileName->text(), installDir);
        QVERIFY(installDir.startsWith(m_dir.path())); // never the real /opt or home
        QTest::mouseClick(w.frmSelectFolder->cmdStart, Qt::LeftButton);
        QCOMPARE(w.overallHistory().constLast(), 100);
        QVERIFY(w.frmFinish->cmdFinishLaunch->isVisible());

        // The trees and the files.
        for (const QString &tree :
             {QStringLiteral("Template"), QStringLiteral("Data"), QStringLiteral("DataCD")})
            QCOMPARE(filesBelow(installDir + QLatin1Char('/') + tree),
                     filesBelow(m_cd + QStringLiteral("/SetupData/") + tree));
        const QString reader = installDir + QStringLiteral("/VellaDexRead");
        QVERIFY(QFileInfo(reader).isExecutable());
        QCOMPARE(readBytes(reader), readBytes(QStringLiteral(VD_BINARY_DIR "/bin/VellaDexRead")));
        for (const char *name :
             {"VellaDexRead.ico", "VellaDexUser.vdb", "VellaDex.vdb", "VellaDex.cab", "Setup.ini",
              "Splash.bmp", "Welcome.bmp", "Finish.bmp"})
            QVERIFY2(QFileInfo(installDir + QLatin1Char('/') + QLatin1String(name)).isFile(), name);
        if (m_library != QStringLiteral(VD_BINARY_DIR "/demo"))
            QCOMPARE(readBytes(installDir + QStringLiteral("/Help/index.htm")),
                     QByteArray("<p>help</p>"));
        QCOMPARE(readBytes(installDir + QStringLiteral("/voice.ini")),
                 (m_cd + QStringLiteral("/SetupData/\n")).toUtf8());
        const QString uninstaller =
            vd::shell::uninstallerFolder(QStringLiteral("dorva4")) + QStringLiteral("UnInstall");
        QVERIFY(QFileInfo(uninstaller).isExecutable());

        // The optional program ran with its parameters.
        const QByteArray extras =
            readBytes(m_env->path(QStringLiteral("home/.local/state/velladex/dorva4-extras.txt")));
        QVERIFY2(extras.contains("argument: fonts and help"), extras.constData());
        QVERIFY(extras.contains("argument: dorva4"));

        // Settings, read as the launcher reads them.
        const vd::sysconfig::SystemSettings settings = vd::sysconfig::SystemSettings::machine();
        const auto product =
            settings.openKey(QStringLiteral("Software\\Tarvanlab\\velladex\\dorva4"));
        QCOMPARE(product.string(QStringLiteral("InstallLocation")).value(), reader);
        QCOMPARE(product.string(QStringLiteral("InstallPath")).value(), installDir);
        QCOMPARE(product.string(QStringLiteral("Language")).value(), QStringLiteral("Persian"));
        QCOMPARE(product.string(QStringLiteral("InstallParam")).value(),
                 ReaderArguments(QStringLiteral("1")));
        const auto entry = settings.openKey(uninstallKey(QStringLiteral("dorva4")));
        QCOMPARE(entry.string(QStringLiteral("DisplayName")).value(),
                 QStringLiteral("دانشنامه ولادکس"));
        QCOMPARE(entry.string(QStringLiteral("UnInstallString")).value(),
                 uninstaller + QStringLiteral(" \"") + installDir + QLatin1Char('"'));
        QVERIFY(settings.writeTarget().startsWith(m_env->path(QStringLiteral("settings"))));

        // Shortcuts: desktop, one menu entry per language (the "99" one too), uninstaller.
        const QString desktopFile =
            vd::shell::desktopShortcutPath(QStringLiteral("دانشنامه ولادکس"));
        QVERIFY(desktopFile.startsWith(m_env->path(QStringLiteral("home/Desktop"))));
        const auto desktop = vd::shell::readDesktopEntry(desktopFile);
        QCOMPARE(desktop.command, (QStringList{reader, " ", " ", " ", "1"}));
        QCOMPARE(desktop.path, installDir);
        const QString menu = vd::shell::menuFolder(QStringLiteral("نصب دانشنامه ولادکس"),
                                                   QStringLiteral("کتابخانه ولادکس"));
        QVERIFY(menu.startsWith(m_dir.path()));
        QStringList menuFiles = QDir(menu).entryList(QDir::Files);
        QCOMPARE(menuFiles.size(), 4);
        QStringList codes;
        for (const QString &file : std::as_const(menuFiles)) {
            const auto item = vd::shell::readDesktopEntry(menu + QLatin1Char('/') + file);
            codes.append(item.command.last());
        }
        codes.sort();
        for (const QString &file : vd::shell::menuDefinitionFiles(
                 QStringLiteral("نصب دانشنامه ولادکس"), QStringLiteral("کتابخانه ولادکس")))
            QVERIFY2(QFileInfo(file).isFile() && file.startsWith(m_dir.path()), qPrintable(file));
        QCOMPARE(codes, (QStringList{installDir, QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("99")}));
        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (!validator.isEmpty()) {
            QProcess check;
            QStringList all{desktopFile};
            for (const QString &file : std::as_const(menuFiles))
                all.append(menu + QLatin1Char('/') + file);
            check.start(validator, all);
            QVERIFY(check.waitForFinished(20000));
            const QByteArray report = check.readAllStandardOutput() + check.readAllStandardError();
            QVERIFY2(check.exitCode() == 0 && report.trimmed().isEmpty(), report.constData());
        }

        // The installed reader starts from its shortcut's command line and shows its window.
        QVERIFY(QFileInfo(installDir + QStringLiteral("/ruffle/ruffle.js")).isFile());
        startReaderAndCloseIt(desktop);
        if (QTest::currentTestFailed())
            return;
        // So does the menu's "all languages" entry, which starts it in language 99.
        if (m_library == QStringLiteral(VD_BINARY_DIR "/demo")) {
            const auto all = vd::shell::readDesktopEntry(
                menu +
                QStringLiteral("/دانشنامه ولادکس (همه زبان‌ها).desktop"));
            QCOMPARE(all.command.value(4), QStringLiteral("99"));
            startReaderAndCloseIt(all);
            if (QTest::currentTestFailed())
                return;
        }

        QTest::mouseClick(w.frmFinish->cmdFinish, Qt::LeftButton);
        QCOMPARE(ended, 0);
        QCOMPARE(restarter->requests(), 0);
    }

    // The CD image tool refuses a setup.ini whose languages the library cannot start in:
    // every language gets a menu entry that starts the reader in its code.
    void theImageNeedsATemplateForEveryLanguage()
    {
        if (m_library != QStringLiteral(VD_BINARY_DIR "/demo"))
            QSKIP("needs the demo library of the build");
        const QString samples = m_dir.filePath(QStringLiteral("samples-7"));
        QVERIFY(QDir().mkpath(samples));
        QFile source(QStringLiteral(VD_SOURCE_DIR "/samples/setup/setup.ini"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray ini = source.readAll();
        ini.replace("Lang3CodVelladex=2", "Lang3CodVelladex=7");
        QVERIFY(writeBytes(samples + QStringLiteral("/setup.ini"), ini));
        QVERIFY(QFile::copy(QStringLiteral(VD_SOURCE_DIR "/samples/setup/License.txt"),
                            samples + QStringLiteral("/License.txt")));
        vd::cdimage::CdImageOptions options = vd::cdimage::optionsForBuild(
            QStringLiteral(VD_BINARY_DIR), m_dir.filePath(QStringLiteral("cd-seven")));
        options.samples = samples;
        const vd::cdimage::CdImageResult image = vd::cdimage::buildCdImage(options);
        QVERIFY(!image.ok);
        QVERIFY2(image.error.contains(QStringLiteral("\"VellaDex Encyclopaedia\"")) &&
                     image.error.contains(QStringLiteral("code 7")),
                 qPrintable(image.error));
        QVERIFY(!image.error.contains(QStringLiteral("code 99"))); // the demo has its template
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("cd-seven/SetupData"))));
    }

    // As an administrator would, from a CD made by the tool with relative paths: Setup
    // without a window into a folder with spaces, quotes, a dollar, a per cent and Persian
    // letters, the installed reader on the installed library, then UnInstall without a
    // window.
    void installsRunsAndRemovesUnattended()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));

        // The CD image, with paths relative to the current folder as the guide shows them.
        QProcess image;
        image.setProcessEnvironment(env);
        image.setWorkingDirectory(m_dir.path());
        image.start(QStringLiteral(VD_BINARY_DIR "/bin/VellaDexCdImage"),
                    {QStringLiteral("--output"), QStringLiteral("cd-relative"),
                     QStringLiteral("--build"),
                     QDir(m_dir.path()).relativeFilePath(QStringLiteral(VD_BINARY_DIR)),
                     QStringLiteral("--library"), QDir(m_dir.path()).relativeFilePath(m_library)});
        QVERIFY(image.waitForFinished(120000));
        QVERIFY2(image.exitStatus() == QProcess::NormalExit && image.exitCode() == 0,
                 image.readAllStandardError().constData());
        const QString cd = m_dir.filePath(QStringLiteral("cd-relative"));
        const QStringList entries =
            vd::archive::listCabinet(cd + QStringLiteral("/SetupData/VellaDex.cab"));
        QVERIFY(entries.contains(QStringLiteral("VellaDexRead")));
        // The Access import helper goes with the reader that starts it.
        QVERIFY(entries.contains(QStringLiteral("vd_access_import")));
        QVERIFY(entries.contains(QStringLiteral("ruffle\\ruffle.js")));
        for (const QString &file :
             QDir(QStringLiteral(VD_BINARY_DIR "/bin/ruffle")).entryList(QDir::Files))
            QVERIFY2(entries.contains(QStringLiteral("ruffle\\") + file), qPrintable(file));

        // Setup, as an administrator starts it; a wrong use is said and fails.
        const QString installDir =
            vd::shell::proposedInstallParent() + QStringLiteral("/کتابخانه \"dorva4\" $HOME 100%");
        QProcess setup;
        setup.setProcessEnvironment(env);
        setup.setWorkingDirectory(cd);
        setup.start(cd + QStringLiteral("/Setup"), {QStringLiteral("--unattended")});
        QVERIFY(setup.waitForFinished(30000));
        QCOMPARE(setup.exitCode(), 1);
        QVERIFY(setup.readAllStandardError().contains("usage: Setup --unattended"));
        setup.start(cd + QStringLiteral("/Setup"),
                    {QStringLiteral("--unattended"), installDir, QStringLiteral("--language"),
                     QStringLiteral("1"), QStringLiteral("--full")});
        QVERIFY(setup.waitForFinished(120000));
        const QByteArray setupReport = setup.readAllStandardError();
        QVERIFY2(setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0,
                 setupReport.constData());
        QVERIFY2(setupReport.contains("Setup: installed into " + installDir.toUtf8()),
                 setupReport.constData());
        QVERIFY(QFileInfo(installDir + QStringLiteral("/ruffle/ruffle.js")).isFile());
        QVERIFY(QFileInfo(installDir + QStringLiteral("/DataCD")).isDir()); // --full
        const auto product = vd::sysconfig::SystemSettings::machine().openKey(
            QStringLiteral("Software\\Tarvanlab\\VellaDex\\dorva4"));
        QCOMPARE(product.string(QStringLiteral("InstallPath")).value(), installDir);
        QCOMPARE(product.string(QStringLiteral("Language")).value(),
                 QStringLiteral("English")); // the second offered language

        // The installed reader, from its desktop entry, on the installed library.
        const QString desktopFile =
            vd::shell::desktopShortcutPath(QStringLiteral("VellaDex Encyclopaedia"));
        const auto desktop = vd::shell::readDesktopEntry(desktopFile);
        QCOMPARE(desktop.command.value(0), installDir + QStringLiteral("/VellaDexRead"));
        QCOMPARE(desktop.command.value(4), QStringLiteral("2"));
        startReaderAndCloseIt(desktop);
        if (QTest::currentTestFailed())
            return;

        // UnInstall from its own folder, as the menu entry starts it; the user's file stays.
        QVERIFY(writeBytes(installDir + QStringLiteral("/notes.txt"), "mine"));
        const QString uninstaller =
            vd::shell::uninstallerFolder(QStringLiteral("dorva4")) + QStringLiteral("UnInstall");
        QProcess uninstall;
        uninstall.setProcessEnvironment(env);
        uninstall.start(uninstaller, {QStringLiteral("--unattended"), installDir});
        QVERIFY(uninstall.waitForFinished(60000));
        const QByteArray uninstallReport = uninstall.readAllStandardError();
        QVERIFY2(uninstall.exitStatus() == QProcess::NormalExit && uninstall.exitCode() == 0,
                 uninstallReport.constData());
        QVERIFY2(uninstallReport.contains("notes.txt"), uninstallReport.constData());

        // What is left: the user's file in its folder. The uninstaller removed its own copy
        // and folders too, the product being registered nowhere any more.
        QCOMPARE(filesBelow(installDir), QStringList{QStringLiteral("notes.txt")});
        QCOMPARE(QDir(installDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("notes.txt")});
        QVERIFY(!QFileInfo::exists(uninstaller));
        for (const QString &folder : vd::shell::uninstallerFolderChain(QStringLiteral("dorva4")))
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
        const vd::sysconfig::SystemSettings settings = vd::sysconfig::SystemSettings::machine();
        QVERIFY(!settings.keyExists(productKey(QStringLiteral("dorva4"))));
        QVERIFY(!settings.keyExists(uninstallKey(QStringLiteral("dorva4"))));
        QVERIFY(!QFileInfo::exists(desktopFile));
        QVERIFY(!QFileInfo::exists(vd::shell::menuOuterFolder(QStringLiteral("VellaDex Setup"))));
        for (const auto scope : {vd::shell::MenuScope::System, vd::shell::MenuScope::User})
            for (const QString &file : vd::shell::menuDefinitionFiles(
                     QStringLiteral("VellaDex Setup"), QStringLiteral("کتابخانه ولادکس"), scope))
                QVERIFY2(!QFileInfo::exists(file), qPrintable(file));

        // A second run (of the build's uninstaller): nothing is installed any more, which is
        // said and fails.
        uninstall.start(QStringLiteral(VD_BINARY_DIR "/bin/UnInstall"),
                        {QStringLiteral("--unattended"), installDir});
        QVERIFY(uninstall.waitForFinished(60000));
        QCOMPARE(uninstall.exitCode(), 1);
        QVERIFY(uninstall.readAllStandardError().contains("not installed"));
    }
};

VD_TEST_MAIN(TestSetupEndToEnd)
#include "tst_setup_e2e.moc"
