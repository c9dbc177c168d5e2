/*
 * Drives the setup wizard through its pages with simulated clicks and checks what it shows, what
 * it keeps in its state and what it installs. A test builds a CD folder with makeCd, hands it to
 * Run::prepare, calls start() if it needs the pages, and then reads the form widgets, the wizard's
 * state and the fields that Run's callbacks fill. The wizard pointer is empty until prepare has
 * run, and start() comes after a successful prepare. The tests share one temporary folder, one
 * sandbox environment and a counter that keeps their folder names apart.
 */
#include "SetupFixture.h"
#include "VdTest.h"
#include "platform/shell/Restart.h"
#include "platform/sysconfig/SystemSettings.h"
#include "platform/ui/MessageBox.h"
#include "setup/ui/SetupWizard.h"

#include "platform/shell/SpecialFolders.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextCursor>

using namespace vd::setup;
using namespace vd::test;

namespace {

// Answers with the same large figure for whatever folder is asked about, so the space left on the
// machine running the tests doesn't decide whether an installation goes ahead.
class PlentyOfSpace final : public FreeSpaceProbe
{
public:
    // 1 << 40 is 1,099,511,627,776 bytes, or 1 TiB. The cast has to come before the shift, because
    // a 32-bit int can't be shifted by 40 places.
    std::optional<qint64> freeBytes(const QString &) const override { return qint64(1) << 40; }
};

// One wizard over a CD, with the language window answered by `pick` (-1 cancels).
struct Run
{
    // Shared with the wizard, whose services are moved away in prepare: this second owner is what
    // lets a test read the number of restart requests afterwards.
    std::shared_ptr<vd::shell::RecordingRestarter> restarter =
        std::make_shared<vd::shell::RecordingRestarter>();
    // The texts of the language window in their order on screen; stays empty when the window isn't
    // asked for.
    QStringList windowEntries;
    bool windowShown = false;
    // -1 means that the ended signal hasn't come. The tests expect 0 after a cancel, an exit or a
    // finished installation, and 1 after an error.
    int ended = -1;
    // Declared last so that it is destroyed first: the wizard's callbacks write to the fields
    // above, which must still exist while it goes.
    std::unique_ptr<SetupWizard> wizard;

    // Builds the wizard and returns FormPrepare's answer. `pick` is a row of the language window,
    // not the number in a LangN key. Both lambdas hold `this`, so a Run must not be moved once
    // this has been called.
    bool prepare(const QString &cd, const QStringList &parameters, int pick = 0)
    {
        SetupWizard::Services services;
        services.freeSpace = std::make_shared<PlentyOfSpace>();
        services.restarter = restarter;
        // `pick` is captured by value because the wizard keeps this callback after prepare has
        // returned; a reference to the parameter would dangle.
        services.runLanguageWindow = [this, pick](TfrmLang &window) {
            windowShown = true;
            // The entries are noted before the cancel is decided, so they are there to compare
            // even when the window is cancelled.
            for (int i = 0; i < window.cboLang->count(); ++i)
                windowEntries.append(window.cboLang->itemText(i));
            if (pick < 0)
                return false;
            window.cboLang->setCurrentIndex(pick);
            return true;
        };
        wizard = std::make_unique<SetupWizard>(std::move(services));
        // Connected before FormPrepare runs, since a refused CD, a bad parameter or a cancelled
        // language window ends the wizard inside that call and the code would otherwise be missed.
        QObject::connect(wizard.get(), &SetupWizard::ended, wizard.get(),
                         [this](int code) { ended = code; });
        return wizard->FormPrepare(cd, parameters);
    }
};

} // namespace

class TestSetupWizard : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Lives in a subfolder of m_dir and is declared after it, so it is torn down before the
    // temporary folder is deleted.
    std::unique_ptr<SandboxEnvironment> m_env;
    // Raised for each new folder, so cd1, cd2 and fresh3 never meet. Tests that name an install
    // target reuse the number their own makeCd call took, with another prefix.
    int m_round = 0;

    // Makes a complete CD in a folder of its own and returns its path. A test may then delete,
    // replace or add files there without changing the CD of another test.
    QString makeCd(const QString &application, const QString &sections)
    {
        SetupCd cd(m_dir.filePath(QStringLiteral("cd%1").arg(++m_round)));
        cd.writeIni(setupIni(application, sections));
        cd.writeTrees();
        cd.writeCabinet();
        return cd.folder();
    }

    // Here a language's position and its code agree (1, 2, 3), so the rows that must tell the two
    // apart write their own lists with a language of code 99.
    static QString threeLanguages()
    {
        return QStringLiteral(
            "Lang1=Persian\nLang1CodVelladex=1\nLang2=English\nLang2CodVelladex=2\n"
            "Lang3=Arabic\nLang3CodVelladex=3\n");
    }
    // Writes all four sections, whichever languages the [Application] part lists; the list alone
    // decides what is offered. `extra` goes to each of them, so a test's added keys apply
    // whichever language is chosen.
    static QString sections(const QString &extra = {})
    {
        return languageSection(QStringLiteral("Persian"), QStringLiteral("کتاب"), extra) +
               languageSection(QStringLiteral("English"), QStringLiteral("Book"), extra) +
               languageSection(QStringLiteral("Arabic"), QStringLiteral("كتاب"), extra) +
               languageSection(QStringLiteral("All"), QStringLiteral("All"), extra);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Checked first because everything below is built inside this folder; QtTest runs this
        // function once, ahead of the tests.
        QVERIFY(m_dir.isValid());
        m_env = std::make_unique<SandboxEnvironment>(m_dir.filePath(QStringLiteral("env")));
    }

    // Without its configuration there is nothing to install: the wizard says why and ends,
    // as the run without windows does, instead of showing a page of defaults. A file of
    // tens of thousands of languages is still one.
    void refusesAMissingOrHugeSetupIni_data()
    {
        QTest::addColumn<QString>("kind");
        // Part of the expected message. An empty text marks the row that must succeed without any
        // message.
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << "missing"
                                 << "must be started from a CD's folder, or be given "
                                    "one: Setup CDFOLDER";
        QTest::newRow("larger than 64 MB") << "huge"
                                           << "is larger than 64 MB";
        QTest::newRow("30,000 languages, over 1 MB") << "large"
                                                     << "";
    }
    void refusesAMissingOrHugeSetupIni()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        const QString cd =
            makeCd(QStringLiteral("Lang1=Persian\nLang1CodVelladex=1\n"), sections());
        // makeCd has written a good file here; each branch below spoils or replaces just this one,
        // so the rest of the CD can't be the cause of a refusal.
        const QString ini = cd + QStringLiteral("/SetupData/setup.ini");
        if (kind == QLatin1String("missing")) {
            QVERIFY(QFile::remove(ini));
        } else if (kind == QLatin1String("huge")) {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::Append));
            // One megabyte past the limit of 64 named in the expected message.
            QVERIFY(file.resize(65 * 1024 * 1024)); // sparse: no time spent writing it
        } else {
            // Replaces the whole file. Each language gets two keys in the list and a section of
            // its own, so both the list and the search for a section are tried with 30,000
            // entries.
            QByteArray text = "[Application]\r\nNameEnglish=many\r\n";
            for (int i = 1; i <= 30000; ++i)
                text += "Lang" + QByteArray::number(i) + "=Language" + QByteArray::number(i) +
                        "\r\nLang" + QByteArray::number(i) +
                        "CodVelladex=" + QByteArray::number(i) + "\r\n";
            for (int i = 1; i <= 30000; ++i)
                text += "[Language" + QByteArray::number(i) + "]\r\nName=Book " +
                        QByteArray::number(i) + "\r\nFormCaption=Setup " + QByteArray::number(i) +
                        "\r\n";
            // Keeps the row true to its name: 1 << 20 is 1,048,576 bytes, and a shorter text would
            // no longer try a file above 1 MB.
            QVERIFY(text.size() > (1 << 20));
            QVERIFY(writeBytes(ini, text));
        }
        QStringList messages;
        // Must be in place before prepare, which is where the messages come. The lambda fills
        // `messages` by reference, so it may not stay registered after this function.
        vd::ui::setMessageObserver(
            [&](QMessageBox::Icon, const QString &title, const QString &text) {
                messages.append(title + ": " + text);
            });
        // A failing QVERIFY returns at once, so the observer is taken away by a guard. Declared
        // after `messages` and before the Run, it goes after the wizard and before the list.
        auto unwatch = qScopeGuard([] { vd::ui::setMessageObserver({}); });
        Run r;
        // The parameter counts from 0, so "0" takes the first of the languages; the caption "Setup
        // 1" checked below comes from that language's section.
        const bool prepared = r.prepare(cd, {QStringLiteral("0")});
        if (said.isEmpty()) {
            QVERIFY2(prepared, qPrintable(messages.join('|')));
            QVERIFY(messages.isEmpty());
            QCOMPARE(r.wizard->state().NameEnglish, QStringLiteral("many"));
            QCOMPARE(r.wizard->state().texts.FormCaption, QStringLiteral("Setup 1"));
            return;
        }
        QVERIFY(!prepared);
        // 1 tells an error from the 0 of a user who cancels, and exactly one message must have
        // been shown for it.
        QCOMPARE(r.ended, 1);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.constFirst().contains(said), qPrintable(messages.constFirst()));
        QVERIFY(!r.wizard->frmSplash->isVisible());
    }

    void choosesTheLanguage_data()
    {
        QTest::addColumn<QString>("application");
        QTest::addColumn<QStringList>("parameters");
        // A row among the entries the window shows. In the second case below the entries are
        // Persian and English, so 1 gives English although that is Lang3 in the file.
        QTest::addColumn<int>("pick");
        QTest::addColumn<bool>("window");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("one language, no window")
            << "Lang1=English\nLang1CodVelladex=2\n"
            << QStringList{} << 0 << false << QStringList{} << "English"
            << "2";
        QTest::newRow("99 language hidden")
            << "Lang1=Persian\nLang1CodVelladex=1\nLang2=All\nLang2CodVelladex=99\nLang3="
               "English\nLang3CodVelladex=2\n"
            << QStringList{} << 1 << true << QStringList{"Persian", "English"} << "English"
            << "2";
        // The hidden language stands before the chosen one here: row 0 of the window is Lang2.
        // Using the row directly as an index into the list would give All with code 99 instead of
        // Persian with code 1.
        QTest::newRow("99 language first, the code still right")
            << "Lang1=All\nLang1CodVelladex=99\nLang2=Persian\nLang2CodVelladex=1\nLang3="
               "English\nLang3CodVelladex=2\n"
            << QStringList{} << 0 << true << QStringList{"Persian", "English"} << "Persian"
            << "1";
        // `pick` plays no part in this case or the next, because the callback that would use it
        // must not be called.
        QTest::newRow("only one offered besides 99: no window")
            << "Lang1=All\nLang1CodVelladex=99\nLang2=English\nLang2CodVelladex=2\n"
            << QStringList{} << 0 << false << QStringList{} << "English"
            << "2";
        // Parameters count from 0 while the keys count from 1, so "1" means Lang2, which is
        // English with code 2.
        QTest::newRow("Setup 1 takes the second without the window")
            << threeLanguages() << QStringList{"1"} << 0 << false << QStringList{} << "English"
            << "2";
    }
    void choosesTheLanguage()
    {
        QFETCH(QString, application);
        QFETCH(QStringList, parameters);
        QFETCH(int, pick);
        QFETCH(bool, window);
        QFETCH(QStringList, entries);
        QFETCH(QString, language);
        QFETCH(QString, code);
        Run run;
        QVERIFY(run.prepare(makeCd(application, sections()), parameters, pick));
        QCOMPARE(run.windowShown, window);
        QCOMPARE(run.windowEntries, entries);
        QCOMPARE(run.wizard->state().Language, language);
        QCOMPARE(run.wizard->state().LanguageCode, code);
        // A successful prepare leaves the wizard running, ready for start(), so no end may have
        // been signalled yet.
        QCOMPARE(run.ended, -1);
    }

    void cancellingTheLanguageWindowEnds()
    {
        Run run;
        QVERIFY(!run.prepare(makeCd(threeLanguages(), sections()), {}, -1));
        // Cancelling is the user's choice and not a failure, hence 0, even though prepare returns
        // false just as it does for an error.
        QCOMPARE(run.ended, 0);
        QVERIFY(!run.wizard->frmWelcome->isVisible());
    }

    void badParameterIsAnError()
    {
        Run run;
        // The parameter has to be a number. "second" must not fall back to the first language or
        // to the language window, either of which would let prepare succeed.
        QVERIFY(!run.prepare(makeCd(threeLanguages(), sections()), {QStringLiteral("second")}));
        QCOMPARE(run.ended, 1);
    }

    void walksThePagesForwardAndBack()
    {
        const QString items = QStringLiteral(
            "LicenceState=1\nCustomState=1\nlicsenceSetupPath=SetupData\\LICENSE.txt\n"
            "licsenceCheck= I accept \nFullInstallCheck=full\n"
            "Install1=Shown\nInstall1Ok=1\nInstall1Name=shown item\nInstall1Dsc=about it\n"
            "Install2=Hidden\nInstall2Ok=1\nInstall2Name=hidden item\n"
            "[Shown]\nWIN98=1\nShow=1\nChecked=1\n[Hidden]\nWIN98=1\nShow=0\nChecked=1\n");
        const QString cd =
            makeCd(QStringLiteral("Lang1=Persian\nLang1CodVelladex=1\n"), sections(items));
        // The configuration names SetupData\LICENSE.txt, so finding this file takes both a lookup
        // that ignores letter case and a backslash read as a folder separator. The text is stored
        // encoded, and the memo must show it decoded.
        QVERIFY(writeBytes(cd + QStringLiteral("/SetupData/license.TXT"),
                           vd::text::encode(QStringLiteral("متن توافق"))));
        Run run;
        QVERIFY(run.prepare(cd, {}));
        SetupWizard &w = *run.wizard;
        // Shows the splash picture first; a click on it closes it and brings the welcome page. The
        // tests that go on to later pages repeat this step.
        w.start();
        QVERIFY(w.frmSplash->isVisible());
        QTest::mouseClick(w.frmSplash->imgSplash, Qt::LeftButton);
        QVERIFY(!w.frmSplash->isVisible());
        QVERIFY(w.frmWelcome->isVisible());
        QCOMPARE(w.frmWelcome->windowTitle(), QStringLiteral("Caption Persian"));
        QCOMPARE(w.frmWelcome->layoutDirection(), Qt::RightToLeft);

        QTest::mouseClick(w.frmWelcome->cmdNext, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::License);
        QCOMPARE(w.frmLicense->MemoLicense->toPlainText(), QStringLiteral("متن توافق"));
        QCOMPARE(w.frmLicense->chkAccept->text(), QStringLiteral("I accept"));
        // The agreement can't be passed unread: Next stays disabled until the box is ticked.
        QVERIFY(!w.frmLicense->cmdNext->isEnabled());
        w.frmLicense->chkAccept->setChecked(true);
        QVERIFY(w.frmLicense->cmdNext->isEnabled());
        QTest::mouseClick(w.frmLicense->cmdNext, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::Customize);
        QVERIFY(!w.frmLicense->isVisible());

        // Only the shown item is listed; the hidden one keeps its Checked selection.
        QListWidget *list = w.frmCustomize->ListInstall;
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("shown item"));
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
        list->setCurrentRow(0);
        QCOMPARE(w.frmCustomize->MemoDsc->toPlainText(), QStringLiteral("about it"));
        // Unticking a row writes "0" to the state at once, without waiting for Next. The second
        // item has no row, so its "1" can only come from Checked=1 in the configuration.
        list->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(w.state().Items.at(0).selection, QStringLiteral("0"));
        QCOMPARE(w.state().Items.at(1).selection, QStringLiteral("1"));
        w.frmCustomize->chkFullInstallCheck->setChecked(true);
        QVERIFY(w.state().FullInstall);

        QTest::mouseClick(w.frmCustomize->cmdNext, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::SelectFolder);
        // The proposed folder ends in the product's NameEnglish, which the test configuration sets
        // to testprod.
        QVERIFY(w.frmSelectFolder->txtFileName->text().endsWith(QStringLiteral("testprod")));
        // Going back visits the pages in reverse, including both optional ones.
        QTest::mouseClick(w.frmSelectFolder->cmdPrev, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::Customize);
        QTest::mouseClick(w.frmCustomize->cmdPrev, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::License);
        QTest::mouseClick(w.frmLicense->cmdPrev, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::Welcome);
        QTest::mouseClick(w.frmWelcome->cmdExit, Qt::LeftButton);
        QCOMPARE(run.ended, 0);
        QVERIFY(!w.frmWelcome->isVisible());
    }

    // A fresh system lacks the proposed parent (/opt below the prefix, or the XDG data
    // folder): the page proposes parent/NameEnglish all the same, focusing the folder tree
    // keeps it, and the installation makes the parent.
    void proposesTheFolderWhenItsParentIsMissing()
    {
        // The variable that decides the proposed parent depends on the scope the tests run in, so
        // the matching one has to be redirected.
        const QString variable = vd::shell::isSystemScope() ? QStringLiteral("VELLADEX_SYSTEM_ROOT")
                                                            : QStringLiteral("XDG_DATA_HOME");
        const QByteArray saved = qgetenv(variable.toLatin1().constData());
        // Only a name is made here, no folder: the missing parent is the condition under test.
        const QString fresh = m_dir.filePath(QStringLiteral("fresh%1").arg(++m_round));
        qputenv(variable.toLatin1().constData(),
                (vd::shell::isSystemScope() ? fresh : fresh + QStringLiteral("/share")).toUtf8());
        // The process environment is shared by the tests that follow, so the value is put back
        // however this function is left.
        auto restore = qScopeGuard([&] { qputenv(variable.toLatin1().constData(), saved); });
        const QString parent = vd::shell::proposedInstallParent();
        // Checks the starting condition; with an existing parent the rest would pass without
        // trying anything.
        QVERIFY(!QFileInfo::exists(parent));

        Run run;
        QVERIFY(run.prepare(
            makeCd(QStringLiteral("Lang1=Persian\nLang1CodVelladex=1\n"), sections()), {}));
        SetupWizard &w = *run.wizard;
        w.start();
        QTest::mouseClick(w.frmSplash->imgSplash, Qt::LeftButton);
        QTest::mouseClick(w.frmWelcome->cmdNext, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::SelectFolder);
        const QString proposal = QDir::toNativeSeparators(parent + QStringLiteral("/testprod"));
        QCOMPARE(w.frmSelectFolder->txtFileName->text(), proposal);

        // A widget reports the keyboard focus only while its window is active, and activation
        // arrives later from the window system. Hence the wait before setFocus and the retry after
        // it.
        w.frmSelectFolder->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.frmSelectFolder));
        w.frmSelectFolder->ShellTreeView->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w.frmSelectFolder->ShellTreeView->hasFocus());
        // The tree can't select a folder that doesn't exist, so taking the focus must not replace
        // the proposal with some folder it can select.
        QCOMPARE(w.frmSelectFolder->txtFileName->text(), proposal);

        QTest::mouseClick(w.frmSelectFolder->cmdStart, Qt::LeftButton);
        // Read right after the click without any wait: the installation runs inside the button's
        // handler, and the progress has reached 100 when the click returns.
        QCOMPARE(w.overallHistory().constLast(), 100);
        QVERIFY(QFileInfo(parent + QStringLiteral("/testprod/VellaDexRead")).isFile());
        QTest::mouseClick(w.frmFinish->cmdFinish, Qt::LeftButton);
        QCOMPARE(run.ended, 0);
    }

    // What the right-to-left pages paint: memos of Persian text start at the right edge,
    // the finish picture ends above its separator line, and every button is wider than
    // its caption.
    void rightToLeftPagesAreLaidOutForTheirText()
    {
        const QString items = QStringLiteral(
            "LicenceState=1\nCustomState=1\nlicsenceSetupPath=SetupData\\LICENSE.txt\n"
            "licsenceCheck=مي‌پذيرم\nInstall1=Shown\nInstall1Ok=1\nInstall1Name=قلم‌ها\n"
            "Install1Dsc=قلم‌هاي فارسي\n[Shown]\nWIN98=1\nShow=1\nChecked=1\n");
        const QString cd =
            makeCd(QStringLiteral("Lang1=Persian\nLang1CodVelladex=1\n"), sections(items));
        QVERIFY(writeBytes(cd + QStringLiteral("/SetupData/LICENSE.txt"),
                           vd::text::encode(QStringLiteral("متن"))));
        // A picture as tall as the picture area, as the CD image tool draws them.
        QImage tall(164, 314, QImage::Format_RGB32);
        // The colour serves as a marker: further down, the form is searched for it to find where
        // the picture is really painted.
        tall.fill(Qt::darkBlue);
        QVERIFY(QDir().mkpath(cd + QStringLiteral("/SetupImg")));
        QVERIFY(tall.save(cd + QStringLiteral("/SetupImg/Finish.bmp"), "BMP"));
        Run run;
        QVERIFY(run.prepare(cd, {}));
        SetupWizard &w = *run.wizard;
        w.start();
        QTest::mouseClick(w.frmSplash->imgSplash, Qt::LeftButton);
        QTest::mouseClick(w.frmWelcome->cmdNext, Qt::LeftButton);

        // Takes the caret's rectangle at the start of the text, in viewport coordinates, and asks
        // for it within 20 pixels of the right edge. In a viewport 300 pixels wide, x has to be
        // above 280.
        auto startsAtTheRight = [](QPlainTextEdit *memo) {
            QTextCursor cursor(memo->document());
            cursor.movePosition(QTextCursor::Start);
            const QRect start = memo->cursorRect(cursor);
            return start.x() > memo->viewport()->width() - 20;
        };
        QPlainTextEdit *license = w.frmLicense->MemoLicense;
        QVERIFY2(startsAtTheRight(license), "the agreement starts at the left");
        w.frmLicense->chkAccept->setChecked(true);
        QTest::mouseClick(w.frmLicense->cmdNext, Qt::LeftButton);
        w.frmCustomize->ListInstall->setCurrentRow(0);
        QCOMPARE(w.frmCustomize->MemoDsc->toPlainText(),
                 QStringLiteral("قلم‌هاي فارسي"));
        QVERIFY2(startsAtTheRight(w.frmCustomize->MemoDsc), "the description starts at the left");
        // A left-to-right text stays at the left.
        SetupPage::setMemoText(license, QStringLiteral("Terms"));
        // The same memo held Persian text at the right edge a moment ago, so the side must follow
        // the text it is given and not the direction of the page.
        QVERIFY(!startsAtTheRight(license));

        QTest::mouseClick(w.frmCustomize->cmdNext, Qt::LeftButton);
        w.frmSelectFolder->txtFileName->setText(
            m_dir.filePath(QStringLiteral("rtl%1/testprod").arg(m_round)));
        QTest::mouseClick(w.frmSelectFolder->cmdStart, Qt::LeftButton);
        TfrmFinish *finish = w.frmFinish;
        QVERIFY(finish->cmdFinishRestart->isVisible());
        // The picture's painted rows end above the separator.
        const QRect picture(finish->picture()->mapTo(finish, QPoint(0, 0)),
                            finish->picture()->size());
        // Picture and separator are both mapped to the form, as their own positions may be
        // relative to different parents. bottom() is the last row inside a QRect: a picture 314
        // high at y 0 ends at 313, so a line at 314 passes.
        const int line = finish->separator()->mapTo(finish, QPoint(0, 0)).y();
        QVERIFY2(picture.bottom() < line,
                 qPrintable(
                     QStringLiteral("picture to %1, line at %2").arg(picture.bottom()).arg(line)));
        // The geometry alone can't show a picture painted outside its widget, so the form is
        // rendered and the column through the picture's centre is searched from the separator
        // down. Image rows equal form rows at a device pixel ratio of 1.
        const QImage painted = finish->grab().toImage();
        for (int y = line; y < painted.height(); ++y)
            QVERIFY2(painted.pixelColor(picture.center().x(), y) != QColor(Qt::darkBlue),
                     qPrintable(QStringLiteral("the picture is painted at row %1").arg(y)));
        // Captions keep a margin inside their buttons, the long Persian one too.
        finish->cmdFinishRestart->setText(
            QStringLiteral("پايان و راه‌اندازي دوباره"));
        // The longer caption changes the button's size hint; the form has to take its new size
        // before the widths are measured.
        finish->adjustSize();
        for (QPushButton *button :
             {finish->cmdFinish, finish->cmdFinishLaunch, finish->cmdFinishRestart}) {
            // Asks for 24 pixels beyond the text, so a caption 150 pixels wide needs a button of
            // at least 174.
            const int caption = button->fontMetrics().horizontalAdvance(button->text());
            QVERIFY2(button->width() >= caption + 24,
                     qPrintable(QStringLiteral("%1: %2 px for a caption of %3 px")
                                    .arg(button->objectName())
                                    .arg(button->width())
                                    .arg(caption)));
        }
        QTest::mouseClick(finish->cmdFinish, Qt::LeftButton);
    }

    // The product is installed in another folder already: the folder page says so under
    // the field, for every other folder, before anything is written.
    void theFolderPageSaysWhereTheProductIsInstalled()
    {
        vd::sysconfig::SystemSettings settings = vd::sysconfig::SystemSettings::machine();
        // Only the settings name this folder and it is never created, so the note has to come from
        // the registered path and not from a look at the disk.
        const QString earlier = m_dir.filePath(QStringLiteral("earlier/testprod"));
        QVERIFY(settings.setString(productKey(QStringLiteral("testprod")),
                                   QStringLiteral("InstallPath"), earlier));
        // Without this the product would count as installed for the tests that run afterwards.
        auto forget =
            qScopeGuard([&] { settings.deleteKey(productKey(QStringLiteral("testprod"))); });
        Run run;
        QVERIFY(run.prepare(
            makeCd(QStringLiteral("Lang1=Persian\nLang1CodVelladex=1\n"), sections()), {}));
        SetupWizard &w = *run.wizard;
        w.start();
        QTest::mouseClick(w.frmSplash->imgSplash, Qt::LeftButton);
        QTest::mouseClick(w.frmWelcome->cmdNext, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::SelectFolder);
        QLabel *note = w.frmSelectFolder->lblRegistered;
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().contains(QStringLiteral("already installed in \"%1\"").arg(earlier)),
                 qPrintable(note->text()));
        // The trailing slash must not make the same folder look like another one. The note follows
        // each change of the field, with no button pressed.
        w.frmSelectFolder->txtFileName->setText(earlier + QLatin1Char('/'));
        QVERIFY(!note->isVisible()); // the same folder: an installation over it
        w.frmSelectFolder->txtFileName->setText(m_dir.filePath(QStringLiteral("other/testprod")));
        QVERIFY(note->isVisible());
        // Naming a folder in the field creates nothing, not even its parent.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("other"))));
        QTest::mouseClick(w.frmSelectFolder->cmdExit, Qt::LeftButton);
        QCOMPARE(run.ended, 0);
    }

    void finishAndRestartCallsTheRestarter_data()
    {
        // The button's object name, by which the form is searched below.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("restarts");
        QTest::newRow("finish") << "cmdFinish" << 0;
        QTest::newRow("finish and restart") << "cmdFinishRestart" << 1;
    }
    void finishAndRestartCallsTheRestarter()
    {
        QFETCH(QString, button);
        QFETCH(int, restarts);
        Run run;
        QVERIFY(run.prepare(
            makeCd(QStringLiteral("Lang1=Persian\nLang1CodVelladex=1\n"), sections()), {}));
        SetupWizard &w = *run.wizard;
        w.start();
        QTest::mouseClick(w.frmSplash->imgSplash, Qt::LeftButton);
        QTest::mouseClick(w.frmWelcome->cmdNext, Qt::LeftButton);
        QCOMPARE(w.currentPage(), Page::SelectFolder);
        // A folder of its own for each row, since makeCd raises the number every time.
        w.frmSelectFolder->txtFileName->setText(
            m_dir.filePath(QStringLiteral("target%1/testprod").arg(m_round)));
        QTest::mouseClick(w.frmSelectFolder->cmdStart, Qt::LeftButton);
        QCOMPARE(w.overallHistory().constLast(), 100);
        QVERIFY(w.frmFinish->isVisible());
        QVERIFY(w.frmFinish->lblInstallFinish->isVisible());
        QCOMPARE(w.frmFinish->lblInstallFinish->text(), QStringLiteral("done"));
        QVERIFY(!w.frmFinish->ProgressAll->isVisible());
        // findChild gives null when no button has that name, so the pointer is tested before its
        // visibility.
        auto *pressed = w.frmFinish->findChild<QPushButton *>(button);
        QVERIFY(pressed && pressed->isVisible());
        QTest::mouseClick(pressed, Qt::LeftButton);
        // Both buttons end the wizard with 0; the number of requests is what tells them apart.
        QCOMPARE(run.restarter->requests(), restarts);
        QCOMPARE(run.ended, 0);
    }
};

// The generated moc code is included below the class because a class with Q_OBJECT that is
// declared in a source file needs it in that same file.
VD_TEST_MAIN(TestSetupWizard)
#include "tst_setup_wizard.moc"
