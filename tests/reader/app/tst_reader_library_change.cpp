// The reader on a library whose book database is replaced by another edition with the same
// size and time (copied with cp -p or rsync -a): it starts at once on the mirror it has,
// checks the whole file once its window is up, and then reads and shows the new edition.

#include "DemoReader.h"
#include "VdTest.h"

#include "../../platform/access/AccessFixture.h"
#include "platform/db/DerivedFiles.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/access/AccessLibrary.h"
#include "reader/core/DataFiles.h"
#include "reader/core/LibraryCheck.h"
#include "reader/core/Messages.h"
#include "reader/core/page/PageDisplay.h"

#include <QTemporaryDir>
#include <QTextEdit>

using namespace vd::reader;

namespace {

// The small Access book with its tree files, the template's pictures and an SQLite user database
// whose SerialCod opens it.
bool makeAccessLibrary(const QTemporaryDir &dir)
{
    if (!vd::test::copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"),
                                  dir.filePath(QStringLiteral("VellaDex.vdb"))) ||
        !vd::test::copyJetFixture(QStringLiteral("data-small"),
                                  dir.filePath(QStringLiteral("Data"))))
        return false;
    // The template's pictures of the demo library in its Access form.
    const QDir pictures(QStringLiteral(VD_BINARY_DIR "/demo-access/Template"));
    QDir().mkpath(dir.filePath(QStringLiteral("Template")));
    for (const QString &name : pictures.entryList(QDir::Files))
        if (!QFile::copy(pictures.filePath(name), dir.filePath(QStringLiteral("Template/") + name)))
            return false;
    const auto user = vd::db::Database::open(dir.filePath(QStringLiteral("VellaDexUser.vdb")),
                                             vd::db::Database::Mode::Create);
    vd::db::createUserSchema(user);
    vd::db::Statement s =
        user.prepare(QStringLiteral("INSERT INTO Setting (SerialCod, ActiveInterfaceCod, "
                                    "DefaultLangCod) VALUES (?1, 1, 1)"));
    s.bind(1, serialCodForPassword(vd::test::kJetPassword, passwordShift()));
    s.exec();
    return true;
}

} // namespace

class TestReaderLibraryChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accessEditionCopiedOverIsShownAfterTheCheck()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("VellaDex.vdb"));
        QVERIFY(makeAccessLibrary(dir));
        // The first edition's mirror, as an earlier start left it in the cache.
        const QString mirror =
            vd::db::access::JetMirrorImporter().mirrorOf(book, vd::test::kJetPassword);
        QVERIFY(vd::test::editJetPageFourInPlace(book));

        vd::test::DemoReader r;
        r.observeMessages();
        r.assemble(dir.path());
        r.recordDesktop();
        QVERIFY(r.create());
        // The start took the mirror on its stamp: the old text, at once.
        QCOMPARE(r.w->state().ADOConnection1.path(), mirror);
        QVERIFY(r.go(QStringLiteral("0000000004")));
        QTextEdit *pane = r.w->pageArea().RichDsc;
        QVERIFY2(pane->toPlainText().contains(QStringLiteral("صفحه 4")),
                 qPrintable(pane->toPlainText()));

        // Once the window is up the whole file is read, the change seen, the mirror built
        // again and the page on display read again from it; the window says why.
        QVERIFY(r.show(false));
        QTRY_VERIFY_WITH_TIMEOUT(pane->toPlainText().contains(QStringLiteral("صفحه 9")), 60000);
        QCOMPARE(r.node(), QStringLiteral("0000000004"));
        QTRY_VERIFY(r.messages.contains(libraryChangedTitle() + QStringLiteral(": ") +
                                        libraryChangedMessage()));
        QCOMPARE(r.messages.size(), 1);
        QVERIFY(vd::db::access::mirrorMatchesDigest(r.w->state().ADOConnection1.path(),
                                                    vd::db::sourceDigest(book)));
    }

    // A library that did not change is checked and left alone: no reload, no word.
    void unchangedLibraryStaysAsItIs()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("VellaDex.vdb"));
        QVERIFY(makeAccessLibrary(dir));
        vd::test::DemoReader r;
        r.observeMessages();
        r.assemble(dir.path());
        r.recordDesktop();
        QVERIFY(r.create());
        const QString mirror = r.w->state().ADOConnection1.path();
        bool reloaded = false;
        connect(&r.w->state(), &ReaderState::libraryReloaded, this, [&] { reloaded = true; });
        auto *check = r.w->findChild<LibraryCheck *>();
        QVERIFY(!check);
        QVERIFY(r.show(false));
        check = r.w->findChild<LibraryCheck *>();
        QVERIFY(check);
        QTRY_VERIFY(!check->isBusy());
        QVERIFY(!reloaded);
        QCOMPARE(r.w->state().ADOConnection1.path(), mirror);
        QCOMPARE(r.messages, QStringList());
    }
};

VD_TEST_MAIN(TestReaderLibraryChange)
#include "tst_reader_library_change.moc"
