// A writer killed at random moments in a stream of adds, edits and deletes leaves the
// user database intact, with every confirmed write in it and no half-written note.

#include "NotesFixture.h"
#include "NotesWriterText.h"
#include "VdTest.h"

#include <QProcess>
#include <QRandomGenerator>
#include <map>
#include <optional>

#ifndef Q_OS_WIN
#include <csignal>
#endif

using namespace vd::reader;

namespace {

using State = std::map<qint64, int>; // tag -> version

// One write as the writer announced it, taken from a line such as "B edit 300007 2". A delete is
// announced with version 0, which applyOp does not read.
struct Op
{
    QString kind;
    qint64 tag = 0;
    int version = 0;
};

// Adds and edits both set the tag's version, so applying either to a state that already holds the
// result changes nothing.
void applyOp(State &state, const Op &op)
{
    if (op.kind == QLatin1String("delete"))
        state.erase(op.tag);
    else
        state[op.tag] = op.version;
}

QString describe(const State &s)
{
    QStringList parts;
    for (const auto &[tag, version] : s)
        parts << QStringLiteral("%1:v%2").arg(tag).arg(version);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestNotesDurability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The same database serves the whole run. The trial number is the writer's seed and its tags
    // start after seed * 100000, so trial 3 adds 300001, 300002 and so on, apart from the notes
    // that earlier trials left.
    void killedWriterLosesNothing()
    {
#ifdef Q_OS_WIN
        QSKIP("uses SIGKILL");
#else
        NotesLibrary library;
        State model;
        QRandomGenerator random(20261221);
        int confirmedTotal = 0, cutShort = 0;
        for (int trial = 1; trial <= 100; ++trial) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::SeparateChannels);
            writer.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_test_notes_writer"),
                         {library.userPath(), QString::number(trial)});
            QVERIFY(writer.waitForStarted());
            // Killed after a random number of confirmed writes: by then it is inside the
            // next one, at a moment the test does not choose.
            const int wanted = 1 + int(random.bounded(25));
            QByteArray out;
            // The comma expression appends whatever has arrived at each poll and then counts the
            // finished "C" lines. Only the read in the same expression makes the count grow.
            QTRY_VERIFY_WITH_TIMEOUT(
                (out += writer.readAllStandardOutput(), out.count("C\n") >= wanted), 60000);
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            // Lines can still sit in the pipe between the last poll and the kill. Without them a
            // confirmed write would look unconfirmed, and the comparison below would fail.
            out += writer.readAllStandardOutput();

            // Holds the announced write until its "C" arrives. What is left after the loop is the
            // one write whose outcome is unknown.
            std::optional<Op> pending;
            for (const QByteArray &line : out.split('\n')) {
                const QList<QByteArray> f = line.split(' ');
                if (f.value(0) == "B" && f.size() == 4) {
                    pending = Op{QString::fromLatin1(f[1]), f[2].toLongLong(), f[3].toInt()};
                } else if (line == "C") {
                    QVERIFY(pending);
                    applyOp(model, *pending);
                    pending.reset();
                    ++confirmedTotal;
                }
            }

            const auto user = library.openUser();
            vd::db::Statement check = user.prepare(QStringLiteral("PRAGMA integrity_check"));
            QVERIFY(check.next());
            QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
            State actual;
            for (const UserRecord &r : NotesRepository(user).all(UserRecordKind::Yaddasht)) {
                const auto note = writerNoteOf(r);
                QVERIFY2(note, qPrintable(QStringLiteral("half-written row %1").arg(r.SerialNo)));
                // A second row with the same tag would overwrite the first in the map and go
                // unnoticed, so it is refused here.
                QVERIFY(!actual.count(note->tag));
                actual[note->tag] = note->version;
            }
            // Every confirmed write is there; the one in flight is all there or not at all.
            State withPending = model;
            if (pending)
                applyOp(withPending, *pending);
            // With the model at 300007:v1 and an edit to v2 pending, the database may show v1 or
            // v2. Another version, a lost tag or an extra one fails.
            if (actual != model) {
                QVERIFY2(pending && actual == withPending,
                         qPrintable(QStringLiteral("trial %1: expected %2, found %3")
                                        .arg(trial)
                                        .arg(describe(model), describe(actual))));
                ++cutShort;
            }
            // The next writer starts from the rows it finds, so a write that committed without its
            // confirmation has to become part of the model.
            model = actual;
        }
        QVERIFY(confirmedTotal >= 100);
        qInfo("%d confirmed writes; %d writes in flight had committed", confirmedTotal, cutShort);
#endif
    }
};

VD_TEST_MAIN(TestNotesDurability)
#include "tst_notes_durability.moc"
