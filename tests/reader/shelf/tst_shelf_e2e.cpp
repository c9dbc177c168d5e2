// The shelf with the real programs: a library installed by Setup from a CD image, a
// library read before, a library folder and a CD on folders registered as mounted media.
// The reader started without a library shows the shelf; each entry opens in a reader
// process of its own, which is closed as the desktop closes it and must end with 0.
#include "../../setup/SetupFixture.h"
#include "DemoLibrary.h"
#include "ReaderProgram.h"
#include "VdTest.h"
#include "platform/db/Sqlite.h"
#include "platform/sysconfig/SystemSettings.h"
#include "reader/shelf/LibraryDetection.h"
#include "reader/shelf/RecentLibraries.h"
#include "reader/shelf/windows/TfrmShelf.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTextLayout>
#include <QTreeWidget>
#include <QtMath>

using namespace vd::reader::shelf;

namespace {

struct Page
{
    QString code;
    QString title;
};

// The home page of a library and another text page, as its book database spells them.
Page homePage(const QString &library)
{
    auto book = vd::db::Database::open(library + QStringLiteral("/VellaDex.vdb"),
                                       vd::db::Database::Mode::ReadOnly);
    auto row = book.prepare(
        QStringLiteral("SELECT b.Cod, b.Name FROM BookTree b JOIN App a ON b.Cod = a.HomeTreeCod"));
    return row.next() ? Page{row.text(0), row.text(1)} : Page{};
}

Page otherPage(const QString &library, const QString &notCode)
{
    auto book = vd::db::Database::open(library + QStringLiteral("/VellaDex.vdb"),
                                       vd::db::Database::Mode::ReadOnly);
    auto row = book.prepare(QStringLiteral("SELECT Cod, Name FROM BookTree WHERE Type=2 AND "
                                           "LangCod IN (0, 1) AND Cod<>? ORDER BY Cod DESC"));
    row.bind(1, notCode);
    return row.next() ? Page{row.text(0), row.text(1)} : Page{};
}

// The library's name as its Languages table spells it for its default language.
QString libraryName(const QString &bookDb)
{
    auto book = vd::db::Database::open(bookDb, vd::db::Database::Mode::ReadOnly);
    auto row = book.prepare(QStringLiteral(
        "SELECT l.ProjectNam FROM Languages l JOIN App a ON l.LangCod = a.LangCodDefault"));
    return row.next() ? row.text(0) : QString();
}

bool painted(const QByteArray &log, const char *window)
{
    return log.contains("Flushing") && log.contains(QByteArray("name=\"") + window + '"');
}

// Waits for the reader process to show its main window, then closes it as the desktop
// does; it must end normally with 0.
void waitForReaderAndClose(QProcess *reader)
{
    QByteArray log;
    QTRY_VERIFY2_WITH_TIMEOUT((log += reader->readAllStandardError(), painted(log, "frmTree")) ||
                                  reader->state() == QProcess::NotRunning,
                              log.right(3000).constData(), 120000);
    QVERIFY2(reader->state() == QProcess::Running, log.right(3000).constData());
    reader->terminate();
    QTRY_VERIFY_WITH_TIMEOUT(reader->state() == QProcess::NotRunning, 60000);
    QCOMPARE(reader->exitStatus(), QProcess::NormalExit);
    QVERIFY2(reader->exitCode() == 0, (log + reader->readAllStandardError()).right(3000));
}

int rowOf(const TfrmShelf &shelf, const QString &folder)
{
    const QString key = folderKey(folder);
    for (int i = 0; i < shelf.entries().size(); ++i) {
        if (shelf.entries().at(i).key() == key)
            return i;
    }
    return -1;
}

} // namespace

class TestShelfEndToEnd : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<vd::test::SandboxEnvironment> m_sandbox;
    std::unique_ptr<DemoLibrary> m_source; // what the CD carries
    std::unique_ptr<DemoLibrary> m_read;   // the library read before
    QString m_installDir;
    QString m_onStick;
    QString m_cd;

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = vd::test::programEnvironment(true);
        return env;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sandbox = std::make_unique<vd::test::SandboxEnvironment>(m_dir.path());
        // The readers the shelf starts log their painting, which tells their first frame.
        qputenv("QT_LOGGING_RULES", "qt.widgets.painting=true");
        qputenv("VELLADEX_MEDIA_ROOTS",
                (path(QStringLiteral("media/stick")) + QDir::listSeparator() +
                 path(QStringLiteral("media/cdrom")))
                    .toUtf8());
        m_source = std::make_unique<DemoLibrary>();
        m_read = std::make_unique<DemoLibrary>();
        QVERIFY(m_source->ok && m_read->ok);

        // The CD, one level below its volume's top.
        m_cd = path(QStringLiteral("media/cdrom/DORVA4"));
        QProcess image;
        image.setProcessEnvironment(environment());
        image.start(QStringLiteral(VD_BINARY_DIR "/bin/VellaDexCdImage"),
                    {QStringLiteral("--output"), m_cd, QStringLiteral("--build"),
                     QStringLiteral(VD_BINARY_DIR), QStringLiteral("--library"), m_source->path()});
        QVERIFY(image.waitForFinished(180000));
        QVERIFY2(image.exitStatus() == QProcess::NormalExit && image.exitCode() == 0,
                 image.readAllStandardError().constData());
        QVERIFY(isProductCd(m_cd));

        // Installed from that CD as an administrator installs it.
        m_installDir = m_sandbox->path(QStringLiteral("sysroot/opt/dorva4"));
        QProcess setup;
        setup.setProcessEnvironment(environment());
        setup.setWorkingDirectory(m_cd);
        setup.start(m_cd + QStringLiteral("/Setup"),
                    {QStringLiteral("--unattended"), m_installDir, QStringLiteral("--language"),
                     QStringLiteral("1")});
        QVERIFY(setup.waitForFinished(180000));
        QVERIFY2(setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0,
                 setup.readAllStandardError().right(3000).constData());
        QVERIFY(isLibraryFolder(m_installDir));

        // A library folder on a stick.
        m_onStick = path(QStringLiteral("media/stick/Books"));
        QVERIFY(vd::files::copyFolder(m_source->path(), m_onStick));

        // Read before: the reader on it, closed again.
        QProcess reader;
        reader.setProcessEnvironment(environment());
        reader.start(vd::test::readerProgram(), {m_read->path()});
        QVERIFY(reader.waitForStarted());
        waitForReaderAndClose(&reader);
    }

    // Without a library given or beside it, the reader shows the shelf, and closes as the
    // desktop closes it.
    void programWithoutLibraryShowsShelf()
    {
        QProcess program;
        program.setProcessEnvironment(environment());
        program.setWorkingDirectory(m_sandbox->path(QStringLiteral("home")));
        program.start(vd::test::readerProgram(), QStringList{});
        QVERIFY(program.waitForStarted());
        QByteArray log;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (log += program.readAllStandardError(), painted(log, "frmShelf")) ||
                program.state() == QProcess::NotRunning,
            log.right(3000).constData(), 120000);
        QVERIFY2(program.state() == QProcess::Running, log.right(3000).constData());
        QVERIFY(!log.contains("name=\"frmTree\""));
        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // A file manager opening the book database: the library of its folder opens, and is
    // noted as read from that file.
    void bookDatabaseFileOpensItsLibrary()
    {
        const QString bookDb = m_onStick + QStringLiteral("/VellaDex.vdb");
        QProcess reader;
        reader.setProcessEnvironment(environment());
        reader.setWorkingDirectory(m_sandbox->path(QStringLiteral("home")));
        reader.start(vd::test::readerProgram(), {bookDb});
        QVERIFY(reader.waitForStarted());
        waitForReaderAndClose(&reader);
        const QList<RecentLibrary> recent = RecentLibraries().entries();
        QVERIFY(!recent.isEmpty());
        QCOMPARE(recent.first().folder, folderKey(m_onStick));
        QCOMPARE(recent.first().bookDb, bookDb);
        // Put back as a medium's library for the shelf's test.
        RecentLibraries().remove(m_onStick);
    }

    void shelfListsEveryLibraryAndOpensEach()
    {
        const vd::sysconfig::SystemSettings machine = vd::sysconfig::SystemSettings::machine();
        RecentLibraries recent;
        ShelfOptions options = ShelfOptions::standard(vd::test::readerProgram(), &machine, &recent);
        options.sources.demoFolder.clear();
        options.texts = ShelfTexts::forLocale(QLocale(QLocale::English));
        TfrmShelf shelf(options, recent);
        shelf.starter().setChannelMode(QProcess::SeparateChannels);
        shelf.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shelf));

        const int installed = rowOf(shelf, m_installDir);
        const int read = rowOf(shelf, m_read->path());
        const int stick = rowOf(shelf, m_onStick);
        const int cd = rowOf(shelf, m_cd);
        QVERIFY(installed >= 0 && read >= 0 && stick >= 0 && cd >= 0);
        QCOMPARE(shelf.entries().size(), 4); // each once
        QCOMPARE(read, 0);                   // read before: first
        QCOMPARE(shelf.entries().at(installed).kind, ShelfEntry::Kind::Installed);
        QCOMPARE(shelf.entries().at(stick).kind, ShelfEntry::Kind::Library);
        QCOMPARE(shelf.entries().at(cd).kind, ShelfEntry::Kind::Cd);

        // Each line names its library as the library does, and says where reading
        // continues for the one read before.
        const Page home = homePage(m_read->path());
        QVERIFY(!home.title.isEmpty());
        for (int row : {installed, read, stick}) {
            const QString name =
                libraryName(shelf.entries().at(row).folder + QStringLiteral("/VellaDex.vdb"));
            QVERIFY(!name.isEmpty());
            QListWidgetItem *item = shelf.list()->item(row);
            QVERIFY2(item->text().startsWith(name + QLatin1Char('\n')), qPrintable(item->text()));
            QVERIFY(!shelf.list()->visualItemRect(item).isEmpty());
        }
        QVERIFY(shelf.list()->item(read)->text().contains(
            QStringLiteral("continue at \u201c%1\u201d").arg(home.title)));
        QVERIFY(shelf.list()->item(cd)->text().startsWith(QStringLiteral("VellaDex")) ||
                !shelf.entries().at(cd).name.isEmpty());

        // Each opens in a reader of its own; the CD without installing it. (The list
        // follows the order of reading, so each is looked up again.)
        for (const QString &folder : {m_installDir, m_read->path(), m_onStick, m_cd}) {
            const int row = rowOf(shelf, folder);
            QVERIFY(row >= 0);
            const qsizetype before = shelf.starter().processes().size();
            QVERIFY2(shelf.openEntry(row, false), qPrintable(shelf.message()));
            // A CD's reader starts once the CD is ready for reading.
            QTRY_VERIFY2_WITH_TIMEOUT(shelf.starter().processes().size() == before + 1,
                                      qPrintable(shelf.message()), 60000);
            waitForReaderAndClose(shelf.starter().processes().last());
            if (QTest::currentTestFailed())
                return;
        }
        const QString reading = shelf.entries().at(rowOf(shelf, m_cd)).readingFolder;
        QVERIFY(isLibraryFolder(reading));
        QVERIFY(!reading.startsWith(m_cd));
        // The CD's reader showed its home page, read from the CD's library.
        const Page cdHome = homePage(m_source->path());
        auto cdHomeNoted = [&] {
            const QList<RecentLibrary> list = recent.entries();
            return std::any_of(list.cbegin(), list.cend(), [&](const RecentLibrary &r) {
                return r.folder == folderKey(reading) && r.lastCode == cdHome.code &&
                       r.lastTitle == cdHome.title;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(cdHomeNoted(), 10000);
        // The CD read once is listed once, as the CD.
        shelf.refresh();
        QCOMPARE(shelf.entries().size(), 4);
        QCOMPARE(rowOf(shelf, reading), -1);
        QCOMPARE(shelf.entries().at(rowOf(shelf, m_cd)).lastTitle, cdHome.title);
    }

    // "Continue" opens the page shown last, not the home page.
    void continueOpensTheLastPage()
    {
        const Page home = homePage(m_read->path());
        const Page last = otherPage(m_read->path(), home.code);
        QVERIFY(!last.code.isEmpty());
        RecentLibraries recent;
        recent.notePage(m_read->path(), last.code, last.title);

        const vd::sysconfig::SystemSettings machine = vd::sysconfig::SystemSettings::machine();
        ShelfOptions options = ShelfOptions::standard(vd::test::readerProgram(), &machine, &recent);
        options.texts = ShelfTexts::forLocale(QLocale(QLocale::English));
        TfrmShelf shelf(options, recent);
        shelf.starter().setChannelMode(QProcess::SeparateChannels);
        const int row = rowOf(shelf, m_read->path());
        QVERIFY(row >= 0);
        QVERIFY(shelf.entries().at(row).canContinue());
        // Something else is noted as the page, so that only the reader can put it back.
        recent.notePage(m_read->path(), home.code, home.title);
        QVERIFY(shelf.openEntry(row, true));
        QProcess *reader = shelf.starter().processes().last();
        QVERIFY(reader->arguments().contains(last.code));
        QTRY_VERIFY_WITH_TIMEOUT(recent.entries().first().lastCode == last.code ||
                                     reader->state() == QProcess::NotRunning,
                                 120000);
        QCOMPARE(recent.entries().first().lastTitle, last.title);
        waitForReaderAndClose(reader);
    }

    // The search box searches every listed library with the reader's search; a row opens
    // its library's reader at its page.
    void searchBoxSearchesEveryLibrary()
    {
        const vd::sysconfig::SystemSettings machine = vd::sysconfig::SystemSettings::machine();
        RecentLibraries recent;
        ShelfOptions options = ShelfOptions::standard(vd::test::readerProgram(), &machine, &recent);
        options.texts = ShelfTexts::forLocale(QLocale(QLocale::English));
        TfrmShelf shelf(options, recent);
        shelf.starter().setChannelMode(QProcess::SeparateChannels);
        shelf.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shelf));
        const QString word = QStringLiteral("آبیاری");
        auto *box = shelf.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
        QVERIFY(box);
        box->setFocus();
        for (const QChar c : word) // typed as a Persian keyboard sends it
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(box->text(), word);
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!shelf.searching(), 60000);

        // One group per library with hits (each library searched alone says which), each
        // row the page's title as the library gives it.
        int expectedGroups = 0;
        for (const ShelfEntry &entry : shelf.entries()) {
            const QString library =
                entry.kind == ShelfEntry::Kind::Cd ? entry.readingFolder : entry.folder;
            CrossSearchOptions alone;
            alone.text = word;
            const LibraryResults results = searchLibrary({library, entry.name}, alone);
            QVERIFY2(results.error.isEmpty(), qPrintable(results.error));
            if (results.rows.empty())
                continue;
            ++expectedGroups;
            QTreeWidgetItem *group = nullptr;
            for (int i = 0; i < shelf.results()->topLevelItemCount(); ++i) {
                if (shelf.results()->topLevelItem(i)->text(0).startsWith(entry.name + " ("))
                    group = shelf.results()->topLevelItem(i);
            }
            QVERIFY2(group, qPrintable(entry.name));
            QCOMPARE(group->childCount(), int(results.rows.size()));
            for (int i = 0; i < group->childCount(); ++i)
                QCOMPARE(group->child(i)->text(0), results.rows.at(size_t(i)).TitleName.trimmed());
        }
        QVERIFY(expectedGroups >= 3);
        QCOMPARE(shelf.results()->topLevelItemCount(), expectedGroups);

        // The row of a page other than the home page, in the library read before.
        const Page home = homePage(m_read->path());
        QTreeWidgetItem *row = nullptr;
        const QString name = libraryName(m_read->path() + QStringLiteral("/VellaDex.vdb"));
        for (int i = 0; i < shelf.results()->topLevelItemCount() && !row; ++i) {
            QTreeWidgetItem *group = shelf.results()->topLevelItem(i);
            const int libraryRow = rowOf(shelf, m_read->path());
            if (!group->text(0).startsWith(shelf.entries().at(libraryRow).name + " ("))
                continue;
            for (int j = 0; j < group->childCount(); ++j) {
                if (group->child(j)->text(0) != home.title)
                    row = group->child(j);
            }
        }
        QVERIFY(row);
        QVERIFY(!name.isEmpty());
        recent.notePage(m_read->path(), home.code, home.title);
        QVERIFY(shelf.openResult(row));
        QProcess *reader = shelf.starter().processes().last();
        QVERIFY(reader->arguments().contains(QStringLiteral("--page")));
        QVERIFY(reader->arguments().contains(word));
        QTRY_VERIFY_WITH_TIMEOUT(recent.entries().first().lastTitle == row->text(0) ||
                                     reader->state() == QProcess::NotRunning,
                                 120000);
        waitForReaderAndClose(reader);
    }

    // Media come and go: a library copied onto a volume appears, one taken off the list is
    // not listed again and keeps its files, a folder that is no library is refused.
    void followsMediaAndRemovals()
    {
        const QString volume = path(QStringLiteral("media/late"));
        QDir().mkpath(volume);
        RecentLibraries recent(
            std::make_unique<QSettings>(path(QStringLiteral("late.ini")), QSettings::IniFormat));
        ShelfOptions options;
        options.sources.recent = &recent;
        options.sources.media = MediaRoots::of({volume});
        options.readerProgram = vd::test::readerProgram();
        options.texts = ShelfTexts::forLocale(QLocale(QLocale::English));
        options.refreshMs = 20;
        TfrmShelf shelf(options, recent);
        shelf.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shelf));
        QVERIFY(shelf.entries().isEmpty());
        auto *empty = shelf.findChild<QLabel *>(QStringLiteral("lblEmpty"));
        QVERIFY(empty->isVisible());

        const QString library = volume + QStringLiteral("/Books");
        QVERIFY(vd::files::copyFolder(m_source->path(), library));
        QTRY_COMPARE_WITH_TIMEOUT(shelf.entries().size(), 1, 10000);
        QVERIFY(!empty->isVisible());
        QVERIFY(shelf.list()->isVisible());

        shelf.removeEntry(0);
        QVERIFY(shelf.entries().isEmpty());
        QVERIFY(isLibraryFolder(library)); // off the list only
        shelf.refresh();                   // read again: it stays off
        QVERIFY(shelf.entries().isEmpty());

        QVERIFY(!shelf.openPath(path(QStringLiteral("media"))));
        QVERIFY(shelf.message().contains(QStringLiteral("is not a library folder")));
        QVERIFY(shelf.starter().processes().isEmpty());
    }

    // In a Persian desktop the shelf reads right to left: its first button stands right;
    // every line of an entry stands whole in its row.
    void persianDesktop()
    {
        // A library read before in a folder with a long name: its line of details is
        // nearly as wide as the list.
        const QString far =
            path(QStringLiteral("home/Documents/Libraries of the family/Gardening/library"));
        QVERIFY(vd::files::copyFolder(m_read->path(), far));
        const Page page = homePage(far);
        RecentLibraries recent;
        recent.noteOpened(far);
        recent.notePage(far, page.code, page.title);
        ShelfOptions options;
        options.sources.recent = &recent;
        options.readerProgram = vd::test::readerProgram();
        options.texts = ShelfTexts::forLocale(QLocale(QLocale::Persian, QLocale::Iran));
        TfrmShelf shelf(options, recent);
        shelf.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shelf));
        QCOMPARE(shelf.layoutDirection(), Qt::RightToLeft);
        auto *open = shelf.findChild<QPushButton *>(QStringLiteral("cmdOpen"));
        auto *folder = shelf.findChild<QPushButton *>(QStringLiteral("cmdOpenFolder"));
        QCOMPARE(open->text(), QStringLiteral("باز کردن"));
        QVERIFY(open->mapTo(&shelf, QPoint()).x() > folder->mapTo(&shelf, QPoint()).x());
        QVERIFY(!shelf.list()->item(0)->text().isEmpty());

        // The one read before has three lines: its name, where it is, "continue at".
        // Each row holds its lines as the fonts that draw the Persian letters lay them
        // out, and a margin around them.
        QListWidgetItem *read = shelf.list()->item(rowOf(shelf, far));
        QVERIFY(read->text().endsWith(QStringLiteral("ادامه از «%1»").arg(page.title)));
        for (int row = 0; row < shelf.list()->count(); ++row) {
            QListWidgetItem *item = shelf.list()->item(row);
            int needed = 0;
            for (const QString &line : item->text().split(QLatin1Char('\n'))) {
                QTextLayout layout(line, shelf.list()->font());
                layout.beginLayout();
                const QTextLine shaped = layout.createLine();
                layout.endLayout();
                needed += qCeil(shaped.height());
            }
            QVERIFY2(shelf.list()->visualItemRect(item).height() >=
                         needed + 2 * TfrmShelf::kEntryMargin,
                     qPrintable(item->text()));
        }
        // The folder reads left to right inside the Persian line.
        QVERIFY(
            read->text().contains(QChar(0x2066) + QDir::toNativeSeparators(far) + QChar(0x2069)));
    }
};

VD_TEST_MAIN(TestShelfEndToEnd)
#include "tst_shelf_e2e.moc"
