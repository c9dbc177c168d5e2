// Helper for the crash test: adds, edits and deletes notes through the repository as fast
// as it can, until it is killed. Before each write it prints "B <op> <tag> <version>",
// after the commit returned "C", so the test knows what was confirmed and which one
// write may have been cut short.
//
// A note's text names its tag and version and carries a payload derived from both, so a
// half-written row cannot pass for a whole one.

#include "NotesWriterText.h"
#include "platform/db/DatabaseFile.h"
#include "reader/notes/NotesRepository.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>
#include <map>

using namespace vd::reader;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const vd::db::Database user = vd::db::openUserDatabase(args.at(1));
    NotesRepository repo(user);
    const qint64 seed = args.at(2).toLongLong();
    QRandomGenerator random{quint32(seed)};

    struct Live
    {
        qint64 serial;
        int version;
    };
    std::map<qint64, Live> live; // by tag
    for (const UserRecord &r : repo.all(UserRecordKind::Yaddasht)) {
        const auto parsed = writerNoteOf(r);
        if (parsed)
            live[parsed->tag] = {r.SerialNo, parsed->version};
    }

    qint64 nextTag = seed * 100000;
    for (;;) {
        const int dice = int(random.bounded(100));
        if (live.size() < 4 || dice < 45) {
            const qint64 tag = ++nextTag;
            std::printf("B add %lld 1\n", tag);
            std::fflush(stdout);
            const UserRecord r = writerNote(tag, 1);
            const qint64 serial = repo.addYaddasht(r.Cod, r.LevelId, r.Name, r.Text, r.DscFish,
                                                   r.StartPos, r.LenFish, r.LangCod);
            live[tag] = {serial, 1};
        } else {
            auto it = live.begin();
            std::advance(it, random.bounded(int(live.size())));
            if (dice < 80) {
                const int version = it->second.version + 1;
                std::printf("B edit %lld %d\n", it->first, version);
                std::fflush(stdout);
                repo.updateNote(it->second.serial, writerNote(it->first, version).Text);
                it->second.version = version;
            } else {
                std::printf("B delete %lld 0\n", it->first);
                std::fflush(stdout);
                repo.remove(UserRecordKind::Yaddasht, it->second.serial);
                live.erase(it);
            }
        }
        std::printf("C\n");
        std::fflush(stdout);
    }
}
