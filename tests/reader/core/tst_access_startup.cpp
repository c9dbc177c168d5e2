// The reader's start-up on a library whose databases are Access files, as publishers
// ship them: the book database read through its mirror, the user database moved to
// SQLite once, the password checked against the Access header.

#include "VdTest.h"

#include "../../platform/access/AccessFixture.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/DataFiles.h"
#include "reader/core/LibraryOpener.h"
#include "reader/core/Messages.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/windows/StartupWindows.h"

#include <QProcess>
#include <QProgressBar>

using namespace vd::reader;
using vd::test::copyJetFixture;
using vd::test::kJetPassword;

namespace {

struct Shown
{
    QStringList messages;
    Shown()
    {
        vd::ui::setMessageObserver(
            [this](QMessageBox::Icon, const QString &, const QString &text) { messages << text; });
    }
    ~Shown() { vd::ui::setMessageObserver({}); }
};

// A library folder: the Access book database with its tree and index files, and an SQLite
// user database whose SerialCod gives `password`.
struct AccessLibrary
{
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    QString book() const { return path(QStringLiteral("VellaDex.vdb")); }
    QString user() const { return path(QStringLiteral("VellaDexUser.vdb")); }

    explicit AccessLibrary(const QString &password = kJetPassword)
    {
        copyJetFixture(QStringLiteral("book-small-pw-Ab3x.vdb"), book());
        copyJetFixture(QStringLiteral("data-small"), path(QStringLiteral("Data")));
        const auto db = vd::db::Database::open(user(), vd::db::Database::Mode::Create);
        vd::db::createUserSchema(db);
        setSerialCod(db, password);
    }
    static void setSerialCod(const vd::db::Database &db, const QString &password)
    {
        db.execute(QStringLiteral("DELETE FROM Setting"));
        vd::db::Statement s =
            db.prepare(QStringLiteral("INSERT INTO Setting (SerialCod, ActiveInterfaceCod, "
                                      "DefaultLangCod) VALUES (?1, 1, 1)"));
        s.bind(1, password.isEmpty() ? QString() : serialCodForPassword(password, passwordShift()));
        s.exec();
    }
};

QString mirrorFolder()
{
    return qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/VellaDex/mirrors/access");
}

} // namespace

class TestAccessStartup : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // The mirrors and migrated user databases go below this test's own folders.
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    }

    void opensAnAccessLibrary()
    {
        AccessLibrary lib;
        QList<QPair<qint64, qint64>> progress;
        int barsShown = 0;
        const QDateTime built = [&] {
            Shown shown;
            TfrmTree w({lib.dir.path()}, QStringLiteral("/nowhere"));
            attachStartupWindows(w);
            auto show = w.startupWindows().ShowImportProgress;
            w.startupWindows().ShowImportProgress = [&](TfrmTree &t, qint64 done, qint64 total) {
                progress << qMakePair(done, total);
                show(t, done, total);
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *bar = top->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
                        bar && top->objectName() == QLatin1String("FrmProgressLoad") &&
                        top->isVisible() && bar->isVisible())
                        ++barsShown;
            };
            [&] { QVERIFY(w.FormCreate()); }();
            [&] { QCOMPARE(shown.messages, QStringList()); }();
            [&] {
                QCOMPARE(w.state().AppRec.AppName, QStringLiteral("کتابخانه آزمون"));
                QCOMPARE(w.state().DefaultLangCod, 1);
                QCOMPARE(w.state().ActiveInterfaceCod, 1);
                QVERIFY(w.state().ADOConnection1.path().startsWith(mirrorFolder()));
                QCOMPARE(w.state().Fonts.FontCount(), 3);
            }();
            return QFileInfo(w.state().ADOConnection1.path()).lastModified();
        }();
        QVERIFY(!QTest::currentTestFailed());
        // The loading window showed the import with its bar, then went away.
        QVERIFY(progress.size() >= 2);
        QCOMPARE(progress.last().second, -1);
        QVERIFY(barsShown > 0);
        const auto end = progress[progress.size() - 2];
        QCOMPARE(end.first, end.second);

        // The second start uses the mirror as it is.
        progress.clear();
        Shown shown;
        TfrmTree again({lib.dir.path()}, QStringLiteral("/nowhere"));
        again.startupWindows().ShowImportProgress = [&](TfrmTree &, qint64 done, qint64 total) {
            progress << qMakePair(done, total);
        };
        QVERIFY(again.FormCreate());
        QCOMPARE(QFileInfo(again.state().ADOConnection1.path()).lastModified(), built);
        for (const auto &p : progress)
            QCOMPARE(p.second, -1); // nothing was imported
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("starts");
        QTest::newRow("right") << kJetPassword << true;
        QTest::newRow("wrong") << QStringLiteral("Ab3#y") << false;
        QTest::newRow("none") << QString() << false;
    }
    void passwords()
    {
        QFETCH(QString, password);
        QFETCH(bool, starts);
        AccessLibrary lib(password);
        Shown shown;
        TfrmTree w({lib.dir.path()}, QStringLiteral("/nowhere"));
        QCOMPARE(w.FormCreate(), starts);
        QCOMPARE(shown.messages, starts ? QStringList() : QStringList{startupErrorMessage()});
    }

    void damagedBookDatabase_data()
    {
        QTest::addColumn<qsizetype>("keep");
        QTest::addColumn<bool>("scramble");
        QTest::newRow("truncated") << qsizetype(100000) << false;
        QTest::newRow("corrupt") << qsizetype(4096) << true;
    }
    void damagedBookDatabase()
    {
        QFETCH(qsizetype, keep);
        QFETCH(bool, scramble);
        AccessLibrary lib;
        QFile f(lib.book());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        if (scramble)
            for (qsizetype i = keep; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919) >> 3);
        else
            bytes.truncate(keep);
        f.resize(0);
        f.write(bytes);
        f.close();
        Shown shown;
        TfrmTree w({lib.dir.path()}, QStringLiteral("/nowhere"));
        QVERIFY(!w.FormCreate());
        QCOMPARE(shown.messages, QStringList{startupErrorMessage()});
    }

    // The Access user database becomes SQLite at the first start; its SerialCod is empty,
    // so that start fails on the password, and the one after it finds the database moved.
    void accessUserDatabase()
    {
        AccessLibrary lib;
        QVERIFY(copyJetFixture(QStringLiteral("user-small.vdb"), lib.user()));
        {
            Shown shown;
            TfrmTree w({lib.dir.path()}, QStringLiteral("/nowhere"));
            QVERIFY(!w.FormCreate());
        }
        QCOMPARE(vd::db::detectFileKind(lib.user()), vd::db::FileKind::Sqlite);
        const QString kept = lib.path(QStringLiteral("VellaDexUser.access.vdb"));
        QCOMPARE(vd::db::detectFileKind(kept), vd::db::FileKind::Jet4);
        AccessLibrary::setSerialCod(vd::db::openUserDatabase(lib.user()), kJetPassword);

        Shown shown;
        TfrmTree w({lib.dir.path()}, QStringLiteral("/nowhere"));
        QVERIFY(w.FormCreate());
        QCOMPARE(w.state().UserDbPath, lib.user());
        QCOMPARE(QDir(lib.dir.path()).entryList({QStringLiteral("*.vdb")}, QDir::Files),
                 (QStringList{"VellaDex.vdb", "VellaDexUser.access.vdb", "VellaDexUser.vdb"}));
    }

    // The command-line tools open the library as the reader does, and one that only reads
    // leaves an Access user database as it is.
    void toolsOpenAnAccessLibrary()
    {
        AccessLibrary lib;
        {
            OpenedLibrary opened =
                openLibrary(lib.dir.path(), std::nullopt, UserDatabaseAccess::ReadOnly);
            vd::db::Statement s =
                opened.book.prepare(QStringLiteral("SELECT count(*) FROM BookTree"));
            QVERIFY(s.next());
            QCOMPARE(s.integer(0), 105);
            QCOMPARE(opened.choice.DefaultLangCod, 1);
        }
        QVERIFY(copyJetFixture(QStringLiteral("user-small.vdb"), lib.user()));
        // Its SerialCod is empty: no password, so the book database refuses.
        QVERIFY_THROWS_EXCEPTION(vd::db::DbError, openLibrary(lib.dir.path(), std::nullopt,
                                                              UserDatabaseAccess::ReadOnly));
        QCOMPARE(vd::db::detectFileKind(lib.user()), vd::db::FileKind::Jet4);
        QVERIFY(!QFileInfo::exists(lib.path(QStringLiteral("VellaDexUser.access.vdb"))));
        QVERIFY_THROWS_EXCEPTION(vd::db::DbError, openLibrary(lib.dir.path(), std::nullopt,
                                                              UserDatabaseAccess::ReadWrite));
        QCOMPARE(vd::db::detectFileKind(lib.user()), vd::db::FileKind::Sqlite);
    }

    void printToolOnAnAccessLibrary()
    {
        AccessLibrary lib;
        QTemporaryDir out; // a proof is never written into the library
        const QString pdf = out.filePath(QStringLiteral("page.pdf"));
        QProcess tool;
        tool.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_print"),
                   {lib.dir.path(), QStringLiteral("0000000004"), pdf});
        QVERIFY(tool.waitForFinished(120000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
    }

    // The program as a user starts it. The fixture's home page ends the program by its own
    // command (VELLAEXIT), so a good start ends with status 0 by itself.
    void programOnAnAccessLibrary_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<int>("status");
        QTest::newRow("whole") << false << 0;
        QTest::newRow("damaged") << true << 1;
    }
    void programOnAnAccessLibrary()
    {
        QFETCH(bool, damaged);
        QFETCH(int, status);
        // The demo library in its Access form: the fixture with its template's pictures.
        AccessLibrary lib;
        const QDir demo(QStringLiteral(VD_BINARY_DIR "/demo-access"));
        QVERIFY(QFileInfo::exists(demo.filePath(QStringLiteral("VellaDex.vdb"))));
        for (const QString &name :
             {QStringLiteral("VellaDex.vdb"), QStringLiteral("VellaDexUser.vdb")}) {
            QFile::remove(lib.path(name));
            QVERIFY(QFile::copy(demo.filePath(name), lib.path(name)));
            QFile::setPermissions(lib.path(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        QDir().mkpath(lib.path(QStringLiteral("Template")));
        for (const QString &name :
             QDir(demo.filePath(QStringLiteral("Template"))).entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(QStringLiteral("Template/") + name),
                                lib.path(QStringLiteral("Template/") + name)));
        if (damaged) {
            QFile f(lib.book());
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(4096);
            f.write(QByteArray(8192, '\x33'));
        }
        QProcess reader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELLADEX_MESSAGES"), QStringLiteral("stderr"));
        reader.setProcessEnvironment(env);
        reader.start(QStringLiteral(VD_BINARY_DIR "/bin/VellaDexRead"), {lib.dir.path()});
        QVERIFY(reader.waitForFinished(120000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(reader.readAllStandardError());
        QVERIFY2(reader.exitCode() == status, qPrintable(err));
        QCOMPARE(err.contains(startupErrorMessage()), damaged);
    }
};

VD_TEST_MAIN(TestAccessStartup)
#include "tst_access_startup.moc"
