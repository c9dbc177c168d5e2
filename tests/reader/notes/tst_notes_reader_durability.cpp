// The reader killed with SIGKILL at random moments while a user adds, changes and deletes
// favourites, excerpts and notes: after every kill the user database is whole, holds every
// write the reader confirmed, and the one write in flight is there entirely or not at all.

#include "DemoLibrary.h"
#include "RecordDigest.h"
#include "VdTest.h"

#include "platform/db/DatabaseFile.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <map>
#include <optional>

#ifndef Q_OS_WIN
#include <csignal>
#endif

using namespace vd::reader;

namespace {

using Key = std::pair<char, qint64>;     // kind letter, SerialNo
using State = std::map<Key, QByteArray>; // -> digest of the row

struct Write
{
    QByteArray op; // add, edit, delete
    char kind = 0;
    qint64 serial = 0; // edits and deletes
    QByteArray digest; // adds and edits
};

State read(const vd::db::Database &user)
{
    State rows;
    NotesRepository repository(user);
    for (UserRecordKind kind :
         {UserRecordKind::Favorite, UserRecordKind::Fish, UserRecordKind::Yaddasht})
        for (const UserRecord &r : repository.all(kind))
            rows[{kindLetter(kind), r.SerialNo}] = recordDigest(kind, r);
    return rows;
}

QString describe(const State &s)
{
    QStringList parts;
    for (const auto &[key, digest] : s)
        parts << QStringLiteral("%1%2:%3")
                     .arg(QLatin1Char(key.first))
                     .arg(key.second)
                     .arg(QString::fromLatin1(digest.left(6)));
    return parts.join(QLatin1Char(' '));
}

// The state after `write` took effect; for an add, `serial` is the row's.
State applied(State state, const Write &write, qint64 serial)
{
    if (write.op == "delete")
        state.erase({write.kind, write.serial});
    else
        state[{write.kind, write.op == "add" ? serial : write.serial}] = write.digest;
    return state;
}

// Whether `actual` is `before` with the add cut short by the kill committed: one row more,
// of its kind and content.
bool isAddCommitted(const State &before, const State &actual, const Write &write)
{
    if (actual.size() != before.size() + 1)
        return false;
    for (const auto &[key, digest] : actual) {
        const auto it = before.find(key);
        if (it == before.end()) {
            if (key.first != write.kind || digest != write.digest)
                return false;
        } else if (it->second != digest) {
            return false;
        }
    }
    return true;
}

} // namespace

class TestNotesReaderDurability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedReaderLosesNothing()
    {
#ifdef Q_OS_WIN
        QSKIP("uses SIGKILL");
#else
        QVERIFY2(QFile::exists(VD_BINARY_DIR "/demo/VellaDex.vdb"),
                 "the demo library is built with the tests");
        DemoLibrary library;
        QVERIFY(library.ok);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VELLADEX_MESSAGES", "stderr");
        QRandomGenerator random(20261221);
        State model;
        std::map<QByteArray, int> confirmed; // "add F", "edit N", "delete E", ...
        int inFlightCommitted = 0;
        QElapsedTimer clock;
        clock.start();
        for (int trial = 1; trial <= 100; ++trial) {
            QProcess reader;
            reader.setProcessEnvironment(env);
            reader.setWorkingDirectory(library.path());
            reader.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_test_notes_reader_user"),
                         {library.path(), QString::number(trial), "0000000014", "0000000015"});
            QVERIFY(reader.waitForStarted());
            // Killed once the reader has confirmed a random number of writes: by then the
            // user is on to further ones, at a moment the test does not choose.
            const int wanted = 1 + int(random.bounded(12));
            QByteArray out;
            QTRY_VERIFY_WITH_TIMEOUT(
                (out += reader.readAllStandardOutput(), out.count("\nC ") >= wanted) ||
                    reader.state() != QProcess::Running,
                60000);
            QVERIFY2(reader.state() == QProcess::Running,
                     qPrintable(reader.readAllStandardError()));
            ::kill(pid_t(reader.processId()), SIGKILL);
            QVERIFY(reader.waitForFinished(10000));
            QCOMPARE(reader.exitStatus(), QProcess::CrashExit);
            out += reader.readAllStandardOutput();

            std::optional<Write> pending;
            for (const QByteArray &line : out.split('\n')) {
                const QList<QByteArray> f = line.split(' ');
                QVERIFY2(!line.startsWith("X "), line.constData());
                if (f.value(0) == "B") {
                    QVERIFY2(!pending, line.constData());
                    const QByteArray kind = f.value(2);
                    Write w;
                    w.op = f.value(1);
                    w.kind = kind.isEmpty() ? '\0' : kind.at(0);
                    if (w.op == "add")
                        w.digest = f.value(3);
                    else
                        w.serial = f.value(3).toLongLong();
                    if (w.op == "edit")
                        w.digest = f.value(4);
                    pending = w;
                } else if (f.value(0) == "C") {
                    QVERIFY2(pending, line.constData());
                    model = applied(model, *pending, f.value(1).toLongLong());
                    ++confirmed[pending->op + ' ' + pending->kind];
                    pending.reset();
                }
            }

            const auto user = vd::db::openUserDatabase(library.userPath());
            vd::db::Statement check = user.prepare(QStringLiteral("PRAGMA integrity_check"));
            QVERIFY(check.next());
            QCOMPARE(check.text(0), QStringLiteral("ok"));
            const State actual = read(user);
            // Every confirmed write is there, whole; the one the kill cut short is there
            // whole or not at all.
            if (actual != model) {
                const bool committed =
                    pending && (pending->op == "add" ? isAddCommitted(model, actual, *pending)
                                                     : actual == applied(model, *pending, 0));
                QVERIFY2(committed, qPrintable(QStringLiteral("trial %1: expected %2, found %3")
                                                   .arg(trial)
                                                   .arg(describe(model), describe(actual))));
                ++inFlightCommitted;
            }
            model = actual;
        }
        // The stream held every kind of write on every kind of record.
        for (const char *write :
             {"add F", "add E", "add N", "edit N", "delete F", "delete E", "delete N"})
            QVERIFY2(confirmed[write] > 0, write);
        QStringList summary;
        for (const auto &[write, n] : confirmed)
            summary << QStringLiteral("%1 %2").arg(QString::fromLatin1(write)).arg(n);
        qInfo("100 kills in %lld s; confirmed: %s; in flight and committed: %d",
              clock.elapsed() / 1000, qPrintable(summary.join(QStringLiteral(", "))),
              inFlightCommitted);
#endif
    }
};

VD_TEST_MAIN(TestNotesReaderDurability)
#include "tst_notes_reader_durability.moc"
