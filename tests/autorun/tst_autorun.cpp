/*
 * Clicks through the launcher window and checks what it asks for, without starting a program or
 * opening a folder. launcher() builds a TForm1 on settings files in a temporary folder and hands
 * it a RecordingActions, whose lists the tests then read. Message boxes reach m_messages through
 * an observer that stays set from initTestCase() to cleanupTestCase(). The last test leaves the
 * window aside and runs the step that adds the launcher, the about program and the mobile folder
 * to a disc image.
 */
#include "VdTest.h"
#include "autorun/core/LauncherLayout.h"
#include "autorun/ui/TForm1.h"
#include "cdlauncher/CdLauncher.h"
#include "platform/files/PathResolver.h"
#include "platform/sysconfig/SystemSettings.h"
#include "platform/ui/MessageBox.h"
#include "setup/core/Installer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd::autorun;
using vd::sysconfig::SettingsLocations;
using vd::sysconfig::SettingValue;
using vd::sysconfig::SystemSettings;

namespace {

// Stands in for the desktop: it answers true to both calls, so the form sees success, and keeps
// what it was asked in order of arrival.
class RecordingActions final : public LauncherActions
{
public:
    bool start(const vd::shell::ProgramStart &start) override
    {
        starts.append(start);
        return true;
    }
    bool openFolder(const QString &folder) override
    {
        folders.append(folder);
        return true;
    }
    QList<vd::shell::ProgramStart> starts;
    QStringList folders;
};

// A null picture on the left fails, otherwise two pictures that both failed to load would count as
// equal.
bool sameImage(const QPixmap &a, const QPixmap &b)
{
    return !a.isNull() && a.toImage() == b.toImage();
}

} // namespace

class TestAutorun : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_case = 0;
    QStringList m_messages;

    // Settings of its own for each call: the counter goes up first, so the calls get settings-1,
    // settings-2 and so on, and no test sees keys written by an earlier one.
    SystemSettings freshSettings()
    {
        const QString folder = m_dir.filePath(QStringLiteral("settings-%1").arg(++m_case));
        SettingsLocations locations;
        locations.userFile = folder + QStringLiteral("/user.ini");
        locations.systemFile = folder + QStringLiteral("/system.ini");
        return SystemSettings::fromFiles(locations);
    }

    // The actions are shared with the form, so a test can read the lists after its clicks. The
    // form is declared last and is therefore destroyed first.
    struct Launcher
    {
        std::shared_ptr<RecordingActions> actions = std::make_shared<RecordingActions>();
        std::unique_ptr<TForm1> form;
    };
    // The form is shown before it is returned, since the tests check isVisible() on it and its
    // children, and a child of a hidden window is never visible.
    Launcher launcher(const SystemSettings &settings)
    {
        Launcher l;
        TForm1::Services services;
        // The form works on a copy of the settings object. runStartsTheInstalledReaderAndCloses()
        // writes through its own object after this and expects the form to find the value.
        services.settings = settings;
        services.actions = l.actions;
        services.launcherFolder = m_dir.filePath(QStringLiteral("cd"));
        l.form = std::make_unique<TForm1>(std::move(services));
        l.form->show();
        return l;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The observer captures this object, so cleanupTestCase() has to take it away before the
        // object goes.
        vd::ui::setMessageObserver([this](QMessageBox::Icon, const QString &, const QString &text) {
            m_messages.append(text);
        });
    }
    void init() { m_messages.clear(); }
    void cleanupTestCase() { vd::ui::setMessageObserver({}); }

    void runWithoutInstallLocationShowsTheMessageAndCloses()
    {
        // An older installation left the key without InstallLocation.
        SystemSettings settings = freshSettings();
        QVERIFY(settings.setString(QStringLiteral("Software\\Tarvanlab\\VellaDex\\dorva4"),
                                   QStringLiteral("InstallPath"), QStringLiteral("/old")));
        Launcher l = launcher(settings);
        QVERIFY(l.form->installLocation().isEmpty());
        QVERIFY(!l.form->Image1->isVisible());
        QTest::mouseClick(l.form->LumoImageEx2, Qt::LeftButton);
        // The comparison with a one-item list also proves that the message came a single time.
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("لطفا ابتدا برنامه را نصب فرموده و سپس اجراء نمائيد")});
        QVERIFY(!l.form->isVisible());
        QVERIFY(l.actions->starts.isEmpty());
    }

    void runStartsTheInstalledReaderAndCloses()
    {
        SystemSettings settings = freshSettings();
        Launcher l = launcher(settings);
        QVERIFY(!l.form->Image1->isVisible());
        // Installed while the launcher was open, under the installer's spelling of the key.
        const QString reader = m_dir.filePath(QStringLiteral("opt/dorva4/VellaDexRead"));
        QVERIFY(settings.setString(vd::setup::productKey(QStringLiteral("dorva4")),
                                   QStringLiteral("InstallLocation"), reader));
        QTest::mouseClick(l.form->LumoImageEx2, Qt::LeftButton);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(l.actions->starts.size(), 1);
        QCOMPARE(l.actions->starts[0].program, reader);
        QCOMPARE(l.actions->starts[0].commandLine, QString()); // no parameters
        QCOMPARE(l.actions->starts[0].workingDirectory,
                 m_dir.filePath(QStringLiteral("opt/dorva4")));
        // The click looked the location up again, as the key was written after the form was built.
        QCOMPARE(l.form->installLocation(), reader);
        QVERIFY(!l.form->isVisible());
    }

    void theInstalledMarkShowsAnInstalledReader()
    {
        SystemSettings settings = freshSettings();
        // The form finds the value under this mixed spelling, so the letter case of the key must
        // not matter to the lookup.
        QVERIFY(settings.setString(QStringLiteral("SOFTWARE\\tarvanlab\\VELLADEX\\Dorva4"),
                                   QStringLiteral("InstallLocation"),
                                   QStringLiteral("/opt/dorva4/VellaDexRead")));
        Launcher l = launcher(settings);
        QVERIFY(l.form->Image1->isVisible());
        QCOMPARE(l.form->installLocation(), QStringLiteral("/opt/dorva4/VellaDexRead"));
    }

    void otherButtonsStartTheirProgramsAndStayOpen()
    {
        Launcher l = launcher(freshSettings());
        // The folder the form reports ends in a slash, so program names are appended to it
        // directly.
        const QString folderL = m_dir.filePath(QStringLiteral("cd")) + QLatin1Char('/');
        QCOMPARE(l.form->folderL(), folderL);

        QTest::mouseClick(l.form->LumoImageEx13, Qt::LeftButton);
        QCOMPARE(l.actions->starts.size(), 1);
        QCOMPARE(l.actions->starts[0].program, folderL + QStringLiteral("Setup.EXE"));
        // Setup starts in the current directory of the process, whereas the about program below
        // starts in its own folder.
        QCOMPARE(l.actions->starts[0].workingDirectory, QDir::currentPath());

        QTest::mouseClick(l.form->Image2, Qt::LeftButton);
        QCOMPARE(l.actions->starts.size(), 2);
        QCOMPARE(l.actions->starts[1].program,
                 folderL + QStringLiteral("SetupData/DataCD/about.exe"));
        QCOMPARE(l.actions->starts[1].workingDirectory,
                 folderL + QStringLiteral("SetupData/DataCD"));

        QTest::mouseClick(l.form->LumoImageEx1, Qt::LeftButton);
        QCOMPARE(l.actions->folders, QStringList{folderL + QStringLiteral("mobile/")});
        QVERIFY(l.form->isVisible());
        QVERIFY(m_messages.isEmpty());

        QTest::mouseClick(l.form->LumoImageEx16, Qt::LeftButton);
        QVERIFY(!l.form->isVisible());
    }

    void buttonsTakeTheirStorePictures()
    {
        Launcher l = launcher(freshSettings());
        TForm1 &f = *l.form;
        // The pictures for the resting and the hovered button must differ, or the comparisons
        // below would pass whatever the button showed.
        QVERIFY(!sameImage(f.LumoImageEx9->Picture(), f.LumoImageEx12->Picture()));
        QEvent leave(QEvent::Leave);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(f.LumoImageEx2, &enter);
        QVERIFY(sameImage(f.LumoImageEx2->Picture(), f.LumoImageEx9->Picture()));
        // The release lands outside the button with no press before it: the picture changes to the
        // one of LumoImageEx8, and the check at the end shows that no program was started.
        QTest::mouseRelease(f.LumoImageEx2, Qt::LeftButton, {},
                            QPoint(200, 200)); // released outside
        QVERIFY(sameImage(f.LumoImageEx2->Picture(), f.LumoImageEx8->Picture()));
        QCoreApplication::sendEvent(f.LumoImageEx2, &leave);
        QVERIFY(sameImage(f.LumoImageEx2->Picture(), f.LumoImageEx12->Picture()));

        QCoreApplication::sendEvent(f.LumoImageEx16, &enter);
        QVERIFY(sameImage(f.LumoImageEx16->Picture(), f.LumoImageEx17->Picture()));
        QCoreApplication::sendEvent(f.LumoImageEx16, &leave);
        QVERIFY(sameImage(f.LumoImageEx16->Picture(), f.LumoImageEx18->Picture()));
        QVERIFY(l.actions->starts.isEmpty());
    }

    void theWindowTakesTheBackgroundsOutline()
    {
        Launcher l = launcher(freshSettings());
        TForm1 &f = *l.form;
        QCOMPARE(f.size(), layout::kBackground);
        QCOMPARE(f.QXImageForm1->TransparentColor(), layout::kSeeThrough);
        const QRegion mask = f.mask();
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(599, 399)));
        QVERIFY(!mask.contains(QPoint(22, 62))); // outside the card's rounded corner
        QVERIFY(mask.contains(QPoint(300, 20))); // the emblem above the card
        QVERIFY(mask.contains(QPoint(300, 300)));
        // With a rectangle, QRegion::contains() asks for an overlap, so a button passes as soon as
        // part of it lies in the mask.
        for (QWidget *button :
             {static_cast<QWidget *>(f.LumoImageEx2), static_cast<QWidget *>(f.LumoImageEx13),
              static_cast<QWidget *>(f.LumoImageEx1), static_cast<QWidget *>(f.LumoImageEx16),
              static_cast<QWidget *>(f.Image2)})
            QVERIFY2(mask.contains(button->geometry()), qPrintable(button->objectName()));
        // Every picture the window needs is there.
        for (vd::controls::TLumoImageEx *image : f.findChildren<vd::controls::TLumoImageEx *>()) {
            if (image != f.Image2)
                QVERIFY2(!image->Picture().isNull(), qPrintable(image->objectName()));
        }
        // Setting VD_SAVE_LAUNCHER to a file name makes the test write a picture of the window
        // there, for looking at it by eye.
        if (!qEnvironmentVariableIsEmpty("VD_SAVE_LAUNCHER"))
            f.grab().save(qEnvironmentVariable("VD_SAVE_LAUNCHER"));
    }

    void cdStepAddsTheLauncherTheAboutProgramAndTheMobileFolder()
    {
        const QString image = m_dir.filePath(QStringLiteral("image"));
        QVERIFY(QDir().mkpath(image + QStringLiteral("/SetupData/DataCD")));
        const QString launcherProgram = m_dir.filePath(QStringLiteral("built-autorun"));
        const QString aboutProgram = m_dir.filePath(QStringLiteral("built-about"));
        // Small text files take the place of the built programs, since the step is checked for
        // where things land and not for running them.
        for (const QString &file : {launcherProgram, aboutProgram}) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("program");
        }
        vd::cdlauncher::LauncherOptions options;
        options.image = image;
        options.launcher = launcherProgram;
        options.about = aboutProgram;
        const vd::cdlauncher::LauncherResult result = vd::cdlauncher::addLauncherToImage(options);
        QVERIFY2(result.ok, qPrintable(result.error));
        // Found the way the launcher looks for them.
        const QString folderL = image + QLatin1Char('/');
        QVERIFY(!vd::shell::resolveStartProgram(aboutStart(folderL).program).isEmpty());
        QVERIFY(!vd::files::resolveProgram(folderL + QStringLiteral("autorun.exe")).isEmpty());
        QVERIFY(QFileInfo(vd::files::resolveExisting(mobileFolder(folderL))).isDir());
        QVERIFY(QFileInfo(image + QStringLiteral("/mobile/readme.txt")).isFile());
        QVERIFY(QFileInfo(image + QStringLiteral("/autorun.inf")).isFile());
        // On Unix QFile creates the source without the execute permission, so the step has to add
        // it to the copy.
        QVERIFY(QFileInfo(vd::files::resolveProgram(folderL +
                                                    QStringLiteral("SetupData/DataCD/about.exe")))
                    .isExecutable());

        // This folder does not exist, and the step has to report the failure through ok.
        options.image = m_dir.filePath(QStringLiteral("no-image"));
        QVERIFY(!vd::cdlauncher::addLauncherToImage(options).ok);
    }
};

VD_TEST_MAIN(TestAutorun)
#include "tst_autorun.moc"
