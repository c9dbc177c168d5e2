// From an installed reader back to a clean machine: the CD image tool assembles a CD with
// the built uninstaller, the installer's wizard installs it offscreen into a sandbox, and
// the uninstaller's wizard removes it again. Every folder, setting and shortcut lies in
// the sandbox; restarts are recorded, never made.
#include "SetupFixture.h"
#include "VdTest.h"
#include "cdimage/CdImage.h"
#include "platform/shell/Shortcuts.h"
#include "platform/shell/SpecialFolders.h"
#include "platform/sysconfig/SystemSettings.h"
#include "platform/ui/MessageBox.h"
#include "setup/core/Installer.h"
#include "setup/ui/SetupWizard.h"
#include "uninstall/ui/UninstallWizard.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>

using namespace vd::test;
using vd::sysconfig::SystemSettings;
using vd::uninstall::UninstallWizard;

namespace {

// kProduct names the installation folder and the settings keys. kName is the product's visible
// name, looked for on the desktop shortcut and the splash. kCaption and kNameAll together select
// the menu folder, so a change to either must match what the installer writes.
const QString kProduct = QStringLiteral("dorva4");
const QString kName = QStringLiteral("دانشنامه ولادکس");
const QString kCaption = QStringLiteral("نصب دانشنامه ولادکس");
const QString kNameAll = QStringLiteral("کتابخانه ولادکس");

// Answers the installer's question about free space with 2^40 bytes (1 TiB) for whatever folder it
// asks about, so the outcome does not depend on the disk of the machine that runs the test.
class PlentyOfSpace final : public vd::setup::FreeSpaceProbe
{
public:
    std::optional<qint64> freeBytes(const QString &) const override { return qint64(1) << 40; }
};

// Lists a tree as paths relative to its root. The iterator is not told to follow links, so a link
// to a folder counts as one entry and its target's contents stay out: "Data/folder-link" appears,
// "Data/folder-link/notes.txt" does not. Hidden and System are added so that dot files and broken
// links are seen too.
QStringList entriesBelow(const QString &folder, QDir::Filters filters = QDir::AllEntries)
{
    QStringList all;
    QDirIterator it(folder, filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all.append(QDir(folder).relativeFilePath(it.next()));
    // QDirIterator promises no order, and the callers compare with literal lists. Sorting goes by
    // character code, so "2019" comes before "Data", and "notes-link" before "notes.txt" because
    // '-' is lower than '.'.
    all.sort();
    return all;
}

// Every entry of a tree with a digest of each file: two equal snapshots mean nothing was
// added, removed or changed.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // The link test must come first: isDir() and reading the file both follow links, so a link
        // would otherwise be recorded as what it points to. Stored as "link:" plus its target, a
        // link differs from a real folder or a copy. Times and permissions are not part of the
        // digest.
        QByteArray digest =
            info.isSymLink() ? "link:" + info.symLinkTarget().toUtf8()
            : info.isDir()   ? QByteArray("dir")
                             : QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha1);
        all.insert(QDir(folder).relativeFilePath(path), digest);
    }
    return all;
}

} // namespace

// The tests share one sandbox, one CD image and one set of settings, and Qt Test runs the slots in
// the order they are declared. Each test that needs an installed product calls install() itself,
// but aSecondRunSaysThatNothingIsInstalled relies on the removals before it and on the path they
// left in m_installDir, so the order of the slots matters.
class TestUninstallEndToEnd : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the environment goes while the temporary
    // folder it lies in still exists.
    std::unique_ptr<SandboxEnvironment> m_env;
    // Built once by initTestCase() and then read by every install().
    QString m_cd;
    // Set by install() and kept after the product is removed, so that a later test can still name
    // the folder.
    QString m_installDir;
    // FormPrepare() of the uninstaller moves the process into the installation folder. cleanup()
    // uses this path to come back.
    QString m_startDir;
    // Holds "title: text" for each message box reported since the last clear. init() and the end
    // of install() both empty it, so what a test counts afterwards comes from the uninstaller.
    QStringList m_messages;

    // Drives the installer's real pages in this process, from the splash to the finish page, and
    // then checks the results that the removal tests build on. Calling it while the product is
    // still installed is expected: the question about the existing folder is dropped at the end.
    void install()
    {
        vd::setup::SetupWizard::Services services;
        services.freeSpace = std::make_shared<PlentyOfSpace>();
        services.restarter = std::make_shared<vd::shell::RecordingRestarter>();
        // Takes the place of the language window: picks an entry and returns true as if it had
        // been accepted. The choice carries through to the uninstaller, whose state must later say
        // "Persian" and whose labels are compared with Persian text.
        services.runLanguageWindow = [](vd::setup::TfrmLang &window) {
            window.cboLang->setCurrentIndex(0); // Persian
            return true;
        };
        vd::setup::SetupWizard w(std::move(services));
        QVERIFY(w.FormPrepare(m_cd, {}));
        w.start();
        // A click ends the splash and stops its timer, which would otherwise reopen the
        // welcome page over a slow installation.
        QTest::mouseClick(w.frmSplash->imgSplash, Qt::LeftButton);
        // QTest::mouseClick delivers its events before it returns, so each page has to be up by
        // the time the next click is sent. The licence box is ticked before its Next button is
        // pressed.
        QTest::mouseClick(w.frmWelcome->cmdNext, Qt::LeftButton);
        QTest::mouseClick(w.frmLicense->chkAccept, Qt::LeftButton);
        QTest::mouseClick(w.frmLicense->cmdNext, Qt::LeftButton);
        QTest::mouseClick(w.frmCustomize->cmdNext, Qt::LeftButton);
        m_installDir = vd::shell::proposedInstallParent() + QLatin1Char('/') + kProduct;
        QVERIFY(m_installDir.startsWith(m_dir.path())); // never the real /opt or home
        w.frmSelectFolder->txtFileName->setText(m_installDir);
        // The whole installation runs inside this click. The finish page is checked right after
        // it, without waiting, so an installer that worked in the background would need a timed
        // wait here.
        QTest::mouseClick(w.frmSelectFolder->cmdStart, Qt::LeftButton);
        QVERIFY(w.frmFinish->cmdFinish->isVisible());
        QTest::mouseClick(w.frmFinish->cmdFinish, Qt::LeftButton);

        // What the uninstaller relies on.
        QVERIFY(QFileInfo(m_installDir + QStringLiteral("/VellaDexRead")).isFile());
        QVERIFY(QFileInfo(m_installDir + QStringLiteral("/Setup.ini")).isFile());
        // Three folders deep, to show that nested trees of the library arrive and not just their
        // top level.
        QVERIFY(QFileInfo(m_installDir + QStringLiteral("/Template/Main/Deep/b.png")).isFile());
        QVERIFY(QFileInfo(vd::shell::desktopShortcutPath(kName)).isFile());
        QVERIFY(SystemSettings::machine().keyExists(vd::setup::productKey(kProduct)));
        m_messages.clear(); // the installer's question about the existing folder
    }

    // Path of the installed uninstaller. The name is appended without a separator, so
    // uninstallerFolder() has to return a path that ends in a slash.
    QString uninstaller() const
    {
        return vd::shell::uninstallerFolder(kProduct) + QStringLiteral("UnInstall");
    }

    // Builds an uninstaller whose restarts are recorded. A test that wants to count the requests
    // passes its own recorder and keeps a pointer to it; the others get a private one, so no call
    // can leave the service empty.
    std::unique_ptr<UninstallWizard>
    makeWizard(std::shared_ptr<vd::shell::RecordingRestarter> restarter = {})
    {
        UninstallWizard::Services services;
        services.restarter =
            restarter ? restarter : std::make_shared<vd::shell::RecordingRestarter>();
        // The folder the uninstaller itself lies in is named as one to keep;
        // removesWhatTheInstallerMade() checks that the program is still there after a removal.
        services.keep = {vd::shell::uninstallerFolder(kProduct)};
        return std::make_unique<UninstallWizard>(std::move(services));
    }

    // Overwrites the folder recorded in the product's settings. The "relative" row of
    // refusesAnUnsafeInstallationFolder() plants a bad path with it, and the same test puts the
    // real one back.
    void setInstallPath(const QString &path)
    {
        SystemSettings settings = SystemSettings::machine();
        QVERIFY(settings.setString(vd::setup::productKey(kProduct), QStringLiteral("InstallPath"),
                                   path));
    }

private Q_SLOTS:
    // Sets up what the tests share. The sandbox environment comes first, before anything asks for
    // a system folder or a setting.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_startDir = QDir::currentPath();
        m_env = std::make_unique<SandboxEnvironment>(m_dir.filePath(QStringLiteral("env")));
        // The observer captures this object, so cleanupTestCase() replaces it with an empty one
        // before the object is gone.
        vd::ui::setMessageObserver(
            [this](QMessageBox::Icon, const QString &title, const QString &text) {
                m_messages.append(title + QStringLiteral(": ") + text);
            });

        // A small library with nested trees, and a reader that is a script.
        const QString library = m_dir.filePath(QStringLiteral("library"));
        QVERIFY(writeBytes(library + QStringLiteral("/VellaDex.vdb"), "book database"));
        QVERIFY(writeBytes(library + QStringLiteral("/VellaDexUser.vdb"), "user database"));
        QVERIFY(writeBytes(library + QStringLiteral("/Template/Main/skin.xml"), "<skin/>"));
        QVERIFY(writeBytes(library + QStringLiteral("/Template/Main/Deep/b.png"), "png"));
        QVERIFY(writeBytes(library + QStringLiteral("/Data/1.XML"), "<tree/>"));
        QVERIFY(writeBytes(library + QStringLiteral("/Data/Pics/a.jpg"), "jpeg"));
        QVERIFY(writeBytes(library + QStringLiteral("/DataCD/Voice/1.wav"), "RIFF"));
        const QString reader = m_dir.filePath(QStringLiteral("VellaDexRead"));
        QVERIFY(writeScript(reader, "exit 0\n"));

        m_cd = m_dir.filePath(QStringLiteral("cd"));
        // Starts from the options for the current build and replaces the reader and the library
        // with the small ones made here. The uninstaller stays the built one, which
        // aSecondRunSaysThatNothingIsInstalled() later runs as a program. The installer needs no
        // program on the CD, as install() runs its wizard in this process.
        vd::cdimage::CdImageOptions options =
            vd::cdimage::optionsForBuild(QStringLiteral(VD_BINARY_DIR), m_cd);
        options.reader = reader;
        options.library = library;
        options.setup.clear();
        // Fails here with the path if the uninstaller has not been built, rather than later in the
        // middle of an installation.
        QVERIFY2(QFileInfo(options.uninstaller).isExecutable(), qPrintable(options.uninstaller));
        const vd::cdimage::CdImageResult image = vd::cdimage::buildCdImage(options);
        QVERIFY2(image.ok, qPrintable(image.error));
    }

    void init() { m_messages.clear(); }

    // Runs after each test, even a failed one, so that the next does not start in an installation
    // folder that may have been removed.
    void cleanup() { QDir::setCurrent(m_startDir); }

    void cleanupTestCase() { vd::ui::setMessageObserver({}); }

    // The two rows end differently. With the manifest only listed files and the reader's own go;
    // without it the tree is emptied of files, the user's included.
    void removesWhatTheInstallerMade_data()
    {
        QTest::addColumn<bool>("withManifest");
        QTest::newRow("the installer's list of what it made") << true;
        QTest::newRow("an older installation without the list") << false;
    }
    // Follows one removal through every page, then checks the folder, the shortcuts and the
    // settings. Files of the user, of the reader and of another product are planted first, to show
    // where the removal draws its limits.
    void removesWhatTheInstallerMade()
    {
        QFETCH(bool, withManifest);
        install();
        QVERIFY(QFileInfo(m_installDir + QStringLiteral("/Setup.manifest")).isFile());
        if (!withManifest)
            QVERIFY(QFile::remove(m_installDir + QStringLiteral("/Setup.manifest")));
        // The user's own files, and what the reader itself wrote beside its database.
        QVERIFY(writeBytes(m_installDir + QStringLiteral("/notes.txt"), "my notes"));
        QVERIFY(writeBytes(m_installDir + QStringLiteral("/2019/old.pdf"), "%PDF"));
        // Not on the installer's list, yet expected to go in both rows, since the reader writes it
        // beside its database. The manifest row also checks that the last page does not name it as
        // left over.
        QVERIFY(writeBytes(m_installDir + QStringLiteral("/VellaDexUser.vdb-journal"), "j"));
        // Another product's entry in the same menu folder, and links out of the tree.
        const QString menu = vd::shell::menuFolder(kCaption, kNameAll);
        // Checked before the first write below, so that a wrong menu path ends the test instead of
        // touching the user's real menu.
        QVERIFY(menu.startsWith(m_dir.path()));
        QVERIFY(writeBytes(menu + QStringLiteral("/other-product.desktop"), "[Desktop Entry]\n"));
        const QString precious = m_dir.filePath(QStringLiteral("precious"));
        QVERIFY(writeBytes(precious + QStringLiteral("/notes.txt"), "mine"));
        // One link lies inside a folder the installer made, the other at the top. Removal may
        // delete a link but must not follow it: the contents of "precious" are compared
        // afterwards. With the manifest the first link stays, and so "Data" has to stay around it.
        QVERIFY(QFile::link(precious, m_installDir + QStringLiteral("/Data/folder-link")));
        QVERIFY(QFile::link(precious + QStringLiteral("/notes.txt"),
                            m_installDir + QStringLiteral("/notes-link")));

        auto restarter = std::make_shared<vd::shell::RecordingRestarter>();
        auto w = makeWizard(restarter);
        // -1 is no code the wizard is expected to send, so it tells "not ended yet" apart from 0
        // for a normal end and 1 for a refusal. The other tests use it the same way.
        int ended = -1;
        connect(w.get(), &UninstallWizard::ended, this, [&](int code) { ended = code; });
        QVERIFY(w->FormPrepare({m_installDir}));
        QCOMPARE(QDir::currentPath(), m_installDir);
        QCOMPARE(w->state().InstallPath, m_installDir);
        QCOMPARE(w->state().Language, QStringLiteral("Persian"));
        QCOMPARE(w->state().Languages.size(), 3); // the "99" language too
        QCOMPARE(w->frmSplash->lblName->text(), kName);

        w->start();
        QVERIFY(w->frmSplash->isVisible());
        // This test lets the splash run out by itself. The others click it or emit splashDone() to
        // save the wait.
        QTRY_VERIFY_WITH_TIMEOUT(w->frmWelcome->isVisible(), 5000); // the splash's own timer
        QCOMPARE(w->frmWelcome->windowTitle(), kCaption);
        QCOMPARE(w->frmWelcome->lblWelcome->text(), QStringLiteral("حذف دانشنامه ولادکس"));
        QCOMPARE(w->frmWelcome->cmdNext->text(), QStringLiteral("بعدي"));
        QCOMPARE(w->frmWelcome->cmdExit->text(), QStringLiteral("خروج"));
        QVERIFY(!w->frmWelcome->picture()->pixmap().isNull()); // Welcome.bmp of the installation

        // The removal runs inside this click, and the finish page is checked at once.
        QTest::mouseClick(w->frmWelcome->cmdNext, Qt::LeftButton);
        QVERIFY(!w->frmWelcome->isVisible());
        QVERIFY(w->frmFinish->isVisible());
        const QString done = QStringLiteral("دانشنامه ولادکس از سيستم شما حذف گرديد.");
        const QString finished = w->frmFinish->lblInstallFinish->text();
        QVERIFY(w->frmFinish->cmdFinish->isVisible());
        QVERIFY(w->frmFinish->cmdFinishRestart->isVisible());
        QVERIFY(!w->frmFinish->cmdFinishLaunch->isVisible());
        QVERIFY(!w->frmFinish->ProgressAll->isVisible());
        QVERIFY(m_messages.isEmpty());

        if (withManifest) {
            // Only what the installer made (and the reader's own files) is gone; the user's
            // files and links stay, and the last page names them.
            QCOMPARE(entriesBelow(m_installDir),
                     (QStringList{QStringLiteral("2019"), QStringLiteral("2019/old.pdf"),
                                  QStringLiteral("Data"), QStringLiteral("Data/folder-link"),
                                  QStringLiteral("notes-link"), QStringLiteral("notes.txt")}));
            // The closing sentence, an empty line, then the names of what was left. In the other
            // row nothing of the user's remains to be named, so the text must be the sentence
            // alone.
            QVERIFY2(finished.startsWith(done + QStringLiteral("\n\n")), qPrintable(finished));
            for (const char *left : {"2019/old.pdf", "Data/folder-link", "notes-link", "notes.txt"})
                QVERIFY2(finished.contains(QString::fromLatin1(left)), left);
            QVERIFY(finished.contains(m_installDir));
            QVERIFY(!finished.contains(QStringLiteral("VellaDexUser")));
        } else {
            // The whole tree: no file left; the folders that had subfolders stay empty.
            QCOMPARE(finished, done);
            QCOMPARE(entriesBelow(m_installDir),
                     (QStringList{QStringLiteral("Data"), QStringLiteral("Template"),
                                  QStringLiteral("Template/Main")}));
        }
        // Holds for both rows: whether the links were kept or deleted, their targets are
        // untouched.
        QCOMPARE(entriesBelow(precious), QStringList{QStringLiteral("notes.txt")});
        QCOMPARE(readBytes(precious + QStringLiteral("/notes.txt")), QByteArray("mine"));

        // Shortcuts: ours are gone, the other product's and its folders stay (and with them
        // the menu's definition of the folder, which the other product still needs).
        QVERIFY(!QFileInfo::exists(vd::shell::desktopShortcutPath(kName)));
        QCOMPARE(QDir(menu).entryList(QDir::Files),
                 QStringList{QStringLiteral("other-product.desktop")});
        QVERIFY(QFileInfo(vd::shell::menuOuterFolder(kCaption)).isDir());
        for (const QString &file : vd::shell::menuDefinitionFiles(kCaption, kNameAll))
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        // Takes the foreign shortcut away again. removesTheMenuDefinitionInBothScopes() needs the
        // product's shortcut to be the last one in this folder.
        QVERIFY(QFile::remove(menu + QStringLiteral("/other-product.desktop")));

        // Settings.
        const SystemSettings settings = SystemSettings::machine();
        QVERIFY(!settings.keyExists(vd::setup::productKey(kProduct)));
        QVERIFY(!settings.keyExists(vd::setup::uninstallKey(kProduct)));
        QVERIFY(!settings.keyExists(QStringLiteral("Software\\Tarvanlab\\velladex\\dorva4")));

        // The uninstaller's own folder stays, as it always did.
        QVERIFY(QFileInfo(uninstaller()).isExecutable());

        QTest::mouseClick(w->frmFinish->cmdFinish, Qt::LeftButton);
        QCOMPARE(ended, 0);
        QCOMPARE(restarter->requests(), 0);
        // Clears the user's files and empty folders that the removal rightly left, so that the
        // next row installs into a fresh place and its exact list of entries still fits.
        QDir(m_installDir).removeRecursively();
    }

    // The menu definition and both directory entries go with the last shortcut, whether
    // the installation was made in the system's scope or in a user's.
    void removesTheMenuDefinitionInBothScopes()
    {
        // An installation writes the menu files of its own scope. The loop below adds whichever
        // are missing, so both scopes are complete before the removal, whichever one was used.
        install();
        QStringList planted;
        for (const auto scope : {vd::shell::MenuScope::System, vd::shell::MenuScope::User}) {
            for (const QString &file : vd::shell::menuDefinitionFiles(kCaption, kNameAll, scope)) {
                QVERIFY(file.startsWith(m_dir.path()));
                if (!QFileInfo::exists(file))
                    QVERIFY(writeBytes(file, "[Desktop Entry]\n"));
                planted.append(file);
            }
        }
        // Three files, the definition and two directory entries, in each of two scopes: 3 x 2 = 6.
        // A smaller number would mean that part of the check below is empty.
        QCOMPARE(planted.size(), 6);
        auto w = makeWizard();
        QVERIFY(w->FormPrepare({m_installDir}));
        w->start();
        // Ends the splash without its timer or a click, by sending the signal it would send
        // itself.
        Q_EMIT w->frmSplash->splashDone();
        QTest::mouseClick(w->frmWelcome->cmdNext, Qt::LeftButton);
        QVERIFY(w->frmFinish->cmdFinish->isVisible());
        for (const QString &file : std::as_const(planted))
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        QVERIFY(!QFileInfo::exists(vd::shell::menuFolder(kCaption, kNameAll)));
        QTest::mouseClick(w->frmFinish->cmdFinish, Qt::LeftButton);
    }

    // Runs the installed program as a separate process, with its real main function and exit code.
    // The message observer of this process cannot see its boxes, so messages are sent to standard
    // error and read from there.
    void aSecondRunSaysThatNothingIsInstalled()
    {
        // Everything of the first test is gone. Asked again for that folder, as the menu
        // entry would ask, the installed program says why nothing is removed and fails.
        QProcess run;
        // Begins with this process's own environment, so the child sees the same variables as the
        // test, and adds what it needs to run without a screen. It is set once and serves both
        // starts below.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));
        environment.insert(QStringLiteral("VELLADEX_FAKE_RESTART"),
                           m_dir.filePath(QStringLiteral("restart.log")));
        run.setProcessEnvironment(environment);
        // The folder exists but is empty, so the refusal is about a missing installation and not
        // about a missing folder.
        QVERIFY(QDir().mkpath(m_installDir));
        run.start(uninstaller(), {m_installDir});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 1);
        const QByteArray said = run.readAllStandardError();
        QVERIFY2(said.contains("not installed in " + m_installDir.toUtf8()), said.constData());

        // Without arguments, from a folder without setup.ini: the default product, absent,
        // and nobody asked for anything: the program ends without a word.
        run.setWorkingDirectory(m_dir.filePath(QStringLiteral("library")));
        run.start(uninstaller(), {});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 0);
        QVERIFY(!run.readAllStandardError().contains("UnInstall: "));
        // Checked last, to cover both runs: neither may have asked for a restart.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("restart.log"))));
    }

    void exitOnTheWelcomePageRemovesNothing()
    {
        install();
        // Covers the whole temporary folder, with the sandbox's settings and shortcuts, not just
        // the installation. It is taken before the wizard exists, so preparing and showing the
        // pages must not write anything either.
        const auto before = snapshot(m_dir.path());
        auto w = makeWizard();
        int ended = -1;
        connect(w.get(), &UninstallWizard::ended, this, [&](int code) { ended = code; });
        QVERIFY(w->FormPrepare({m_installDir}));
        w->start();
        QTest::mouseClick(w->frmSplash->imgSplash,
                          Qt::LeftButton); // a click ends the splash at once
        QVERIFY(w->frmWelcome->isVisible());
        QTest::mouseClick(w->frmWelcome->cmdExit, Qt::LeftButton);
        QCOMPARE(ended, 0);
        QVERIFY(!w->frmWelcome->isVisible());
        QCOMPARE(snapshot(m_dir.path()), before);
    }

    // Same path as a normal removal, but left through the other button: exactly one request
    // reaches the recorder, and the wizard still ends with 0.
    void finishAndRestartUsesTheRestartInterface()
    {
        install();
        auto restarter = std::make_shared<vd::shell::RecordingRestarter>();
        auto w = makeWizard(restarter);
        int ended = -1;
        connect(w.get(), &UninstallWizard::ended, this, [&](int code) { ended = code; });
        QVERIFY(w->FormPrepare({m_installDir}));
        w->start();
        QTest::mouseClick(w->frmSplash->imgSplash, Qt::LeftButton);
        QTest::mouseClick(w->frmWelcome->cmdNext, Qt::LeftButton);
        QTest::mouseClick(w->frmFinish->cmdFinishRestart, Qt::LeftButton);
        QCOMPARE(restarter->requests(), 1);
        QCOMPARE(ended, 0);
    }

    void refusesAnUnsafeInstallationFolder_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("the prefix's root") << "root";
        QTest::newRow("a folder without the installer's files") << "plain";
        QTest::newRow("a symbolic link out") << "link";
        QTest::newRow("a relative path") << "relative";
    }
    // Each row offers a folder that must be turned down in FormPrepare(), before a page is shown.
    // The wizard has to return false, end with 1, show a single message that names the folder and
    // leave the whole temporary folder as it was.
    void refusesAnUnsafeInstallationFolder()
    {
        QFETCH(QString, which);
        install();
        QString target;
        QStringList planted;
        // Writes a file and remembers it, so that the end of the test can take it away before the
        // next row.
        auto plant = [&](const QString &path) {
            QVERIFY(writeBytes(path, "planted"));
            planted.append(path);
        };
        // Each folder is given to the uninstaller as its menu entry would give it.
        if (which == QLatin1String("root")) {
            // Even with the installer's files in it, the root of the prefix is a root.
            target = vd::shell::systemRoot();
            // Must come before the planting: with an empty root the first path below would become
            // "/VellaDexRead", at the top of the real file system.
            QVERIFY(!target.isEmpty());
            plant(target + QStringLiteral("/VellaDexRead"));
            plant(target + QStringLiteral("/Setup.ini"));
            plant(target + QStringLiteral("/Setup.manifest"));
        } else if (which == QLatin1String("plain")) {
            // Holds just the user's files. Nothing in it marks it as an installation, so a removal
            // would destroy someone else's data.
            target = m_dir.filePath(QStringLiteral("plain"));
            plant(target + QStringLiteral("/mine.txt"));
            plant(target + QStringLiteral("/Sub/more.txt"));
        } else if (which == QLatin1String("link")) {
            // The folder behind the link does carry the installer's files, so the row tests the
            // link itself and not a lack of those files.
            const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
            plant(elsewhere + QStringLiteral("/VellaDexRead"));
            plant(elsewhere + QStringLiteral("/setup.ini"));
            plant(elsewhere + QStringLiteral("/Setup.manifest"));
            plant(elsewhere + QStringLiteral("/Data/mine.txt"));
            target = m_dir.filePath(QStringLiteral("link-out"));
            QFile::remove(target);
            QVERIFY(QFile::link(elsewhere, target));
        } else {
            // The settings name a relative folder, and the uninstaller is started in a
            // folder without the installer's list.
            target = QStringLiteral("opt/dorva4");
            setInstallPath(target);
            const QString start = m_dir.filePath(QStringLiteral("relative-start"));
            QVERIFY(QDir().mkpath(start));
            // QFile::copy() does not overwrite an existing file, so an earlier copy has to go
            // first.
            QFile::remove(start + QStringLiteral("/Setup.ini"));
            QVERIFY(QFile::copy(m_installDir + QStringLiteral("/Setup.ini"),
                                start + QStringLiteral("/Setup.ini")));
            planted.append(start + QStringLiteral("/Setup.ini"));
        }
        // Taken after the planting and the change of settings, so that any difference found later
        // was made by the wizard.
        const auto before = snapshot(m_dir.path());

        auto w = makeWizard();
        int ended = -1;
        connect(w.get(), &UninstallWizard::ended, this, [&](int code) { ended = code; });
        // In the "relative" row the folder handed over and the folder to be refused differ: the
        // wizard starts in "relative-start", reads Setup.ini there, and must then name
        // "opt/dorva4" from the settings in its message.
        const QString given =
            which == QLatin1String("relative") ? m_dir.filePath("relative-start") : target;
        QVERIFY(!w->FormPrepare({given}));
        QCOMPARE(ended, 1);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.constFirst().contains(QDir::toNativeSeparators(target)),
                 qPrintable(m_messages.constFirst()));
        QVERIFY(!w->frmSplash->isVisible());
        QVERIFY(!w->frmWelcome->isVisible());
        // Nothing at all was removed: not the folder, not a shortcut, not a setting.
        QCOMPARE(snapshot(m_dir.path()), before);

        // Planted files left in the prefix's root or elsewhere would carry over into later rows
        // and tests.
        for (const QString &path : std::as_const(planted))
            QFile::remove(path);
        // Needed after the "relative" row, which changed the recorded path; in the other rows it
        // writes the value that is already there.
        setInstallPath(m_installDir);
    }

    // The folder passes the check in FormPrepare() and is spoiled afterwards, which shows that the
    // check is made again when Next is pressed and that the first answer is not relied on.
    void aFolderChangedAfterTheStartIsRefusedAtRemoval()
    {
        install();
        auto w = makeWizard();
        int ended = -1;
        connect(w.get(), &UninstallWizard::ended, this, [&](int code) { ended = code; });
        QVERIFY(w->FormPrepare({m_installDir}));
        w->start();
        QTest::mouseClick(w->frmSplash->imgSplash, Qt::LeftButton);
        // While the welcome page waits, the folder loses the installer's files.
        QVERIFY(QFile::remove(m_installDir + QStringLiteral("/Setup.ini")));
        // Taken after Setup.ini is deleted, so the test's own change does not count as one made by
        // the wizard.
        const auto before = snapshot(m_dir.path());
        QTest::mouseClick(w->frmWelcome->cmdNext, Qt::LeftButton);
        QCOMPARE(ended, 1);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.constFirst().contains(m_installDir));
        // The report must exist and say that the removal was refused, which sets this end apart
        // from one where no removal was tried.
        QVERIFY(w->report().has_value() && w->report()->refused);
        QCOMPARE(snapshot(m_dir.path()), before);
    }
};

VD_TEST_MAIN(TestUninstallEndToEnd)
#include "tst_uninstall_e2e.moc"
