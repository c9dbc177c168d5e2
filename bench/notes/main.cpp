// The notes on a large page and in a large user database: markers put into a 200 KB page
// document, a list of 10,000 notes opened, one note added (one FULL-synchronous
// transaction, so this one measures the disk), and a notes file imported (into an empty
// user database, and again into one that holds every record already).
//
// Baseline: none for the first three; the times stand against a frame and a click. The
// import: 300,000 records in under 10 s. Before the import kept a set of what the
// database holds it read a table once per record: 5,000 records 0.44 s, 20,000 6 s,
// 300,000 more than 6 minutes.
//
//   bench_notes [benchmark options]

#include "platform/db/DatabaseFile.h"
#include "platform/db/LibrarySchema.h"
#include "reader/notes/NoteMarks.h"
#include "reader/notes/NotesExchange.h"
#include "reader/notes/NotesRepository.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace vd::reader;

// The size is counted in QString's UTF-16 units, not bytes. A paragraph is six 49-character
// sentences and a newline, 295 units, so the loop stops after 695 paragraphs with 205,025 units.
QString pageText()
{
    QString out;
    const QString sentence = QStringLiteral("در این کتاب از تاریخ و فرهنگ ایران سخن رفته است. ");
    while (out.size() < 200 * 1024) {
        for (int i = 0; i < 6; ++i)
            out += sentence;
        out += QLatin1Char('\n');
    }
    return out;
}

void BM_InsertMarkers(benchmark::State &state)
{
    const QString text = pageText();
    std::vector<qint64> positions;
    // Positions rise from 0 in even steps and stay below the text's end, since i never reaches the
    // marker count. With 10 markers over 205,025 units they are 0, 20502, 41004 and so on up to
    // 184521.
    for (int i = 0; i < state.range(0); ++i)
        positions.push_back(qint64(i) * (text.size() - 1) / state.range(0));
    for (auto _ : state) {
        // Inserting changes the document, so each iteration gets a fresh one; reusing it would
        // pile up markers. Filling it with text stays off the clock.
        state.PauseTiming();
        QTextDocument doc;
        doc.setPlainText(text);
        NoteMarks marks;
        state.ResumeTiming();
        marks.insert(&doc, positions);
        benchmark::DoNotOptimize(marks.count());
    }
}
BENCHMARK(BM_InsertMarkers)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// dir is declared before db, so the database handle is destroyed before the temporary directory is
// removed.
struct UserDatabase
{
    QTemporaryDir dir;
    vd::db::Database db;
    UserDatabase(int notes)
    {
        const QString path = dir.filePath(QStringLiteral("VellaDexUser.vdb"));
        {
            // The inner scope ends the creating handle's life before the file is opened again
            // below.
            auto created = vd::db::Database::open(path, vd::db::Database::Mode::Create);
            vd::db::createUserSchema(created);
        }
        db = vd::db::openUserDatabase(path);
        // One transaction spans all the inserts; without it each row would commit on its own and
        // slow the set-up.
        db.execute(QStringLiteral("BEGIN"));
        auto s = db.prepare(QStringLiteral(
            "INSERT INTO YadDasht (Cod, LevelId, Name, Dsc, DscFish, StartPos, LenFish, LangCod) "
            "VALUES (?1, 2, 'Page', ?2, 'passage', ?3, 7, ?4)"));
        // Codes repeat after 500 notes, zero-padded to ten digits: notes 1 and 501 both get
        // 0000000001. With 10,000 notes each code has 20.
        for (int i = 0; i < notes; ++i)
            s.bind(1, QStringLiteral("%1").arg(i % 500, 10, 10, QLatin1Char('0')))
                .bind(2, QStringLiteral("  note %1 with a few words of text  ").arg(i))
                .bind(3, i)
                .bind(4, i % 3)
                .exec();
        db.execute(QStringLiteral("COMMIT"));
    }
};

void BM_ListNotes(benchmark::State &state)
{
    UserDatabase user(10000);
    NotesRepository repo(user.db);
    for (auto _ : state)
        benchmark::DoNotOptimize(repo.list(UserRecordKind::Yaddasht, 1).size());
}
BENCHMARK(BM_ListNotes)->Unit(benchmark::kMillisecond);

// The table starts at 1,000 notes and grows by one with each iteration.
void BM_AddNote(benchmark::State &state)
{
    UserDatabase user(1000);
    NotesRepository repo(user.db);
    for (auto _ : state)
        repo.addYaddasht(QStringLiteral("12"), 2, QStringLiteral("Page"), QStringLiteral("note"),
                         QStringLiteral("passage"), 10, 7, 1);
}
BENCHMARK(BM_AddNote)->Unit(benchmark::kMillisecond);

std::vector<ExchangeRecord> exchangeRecords(int count)
{
    std::vector<ExchangeRecord> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        ExchangeRecord e{UserRecordKind(i % 3), {}};
        UserRecord &r = e.record;
        r.Cod = QStringLiteral("%1").arg(1 + i % 5000, 10, 10, QLatin1Char('0'));
        r.LevelId = 3;
        r.Name = QStringLiteral("صفحه %1").arg(i % 5000);
        r.LangCod = 1;
        if (e.kind != UserRecordKind::Favorite) {
            r.Text = QStringLiteral("یادداشت شماره %1 با چند کلمه").arg(i);
            r.StartPos = 10 + i % 400;
            r.LenFish = 7;
        }
        if (e.kind == UserRecordKind::Yaddasht)
            r.DscFish = QStringLiteral("گذرگاه");
        if (e.kind == UserRecordKind::Favorite)
            r.Name += QStringLiteral(" #%1").arg(i);
        out.push_back(std::move(e));
    }
    return out;
}

// One import of `range(0)` records in one transaction; with range(1) set, into a database
// that already holds them all, so every record is found present.
void BM_ImportNotes(benchmark::State &state)
{
    const std::vector<ExchangeRecord> records = exchangeRecords(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto user = std::make_unique<UserDatabase>(0);
        if (state.range(1))
            importRecords(user->db, records, {});
        state.ResumeTiming();
        const ImportResult result = importRecords(user->db, records, {});
        benchmark::DoNotOptimize(result.added);
        state.PauseTiming();
        user.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(BM_ImportNotes)
    ->Args({5000, 0})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Args({300000, 0})
    ->Args({300000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same records read from a notes file (65 MB) and checked against their pages first:
// every page is one text of about 1,300 characters with the records' passages written at
// their places, overlapping, so that about two thirds of them are found elsewhere and
// re-anchored. The whole of what vd_notes import does but for opening the databases and
// composing the pages.
void BM_ImportNotesOnPages(benchmark::State &state)
{
    std::vector<ExchangeRecord> records = exchangeRecords(int(state.range(0)));
    struct Pages : LibraryPages
    {
        QString page;
        bool exists(const QString &) const override { return true; }
        QString text(const QString &, const QString &) const override { return page; }
    } pages;
    pages.page = QStringLiteral("عنوان \u2029") + QString(1300, QChar(u'ن'));
    for (size_t i = 0; i < records.size(); ++i) {
        UserRecord &r = records[i].record;
        if (records[i].kind == UserRecordKind::Favorite)
            continue;
        r.Text = r.DscFish = QStringLiteral("گذرگاه");
        r.LenFish = 6;
        pages.page.replace(int(r.StartPos) + (i % 10 == 0 ? 3 : 0), 6, r.Text);
    }
    const QByteArray file =
        exportDocument(records, {QStringLiteral("کتابخانه"), QStringLiteral("0000000001")});
    for (auto _ : state) {
        state.PauseTiming();
        auto user = std::make_unique<UserDatabase>(0);
        state.ResumeTiming();
        const ExchangeDocument document = readDocument(file);
        const ImportResult result = importRecords(user->db, document.records, &pages);
        benchmark::DoNotOptimize(result.added);
        state.PauseTiming();
        state.counters["re-anchored"] = double(result.reanchored.size());
        user.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = double(state.range(0));
    state.counters["file MB"] = double(file.size()) / 1e6;
}
BENCHMARK(BM_ImportNotesOnPages)->Arg(300000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // QTextDocument needs the GUI application for its fonts, so this comes before the benchmarks
    // run.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("baseline: none; the times stand against a frame and a click\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
