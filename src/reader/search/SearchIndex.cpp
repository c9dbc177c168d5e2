/*
 * Builds, checks and opens the side database that lets a search narrow a book's terms and pages by
 * three-letter sequences before the exact conditions run. buildSearchIndex indexes the terms on
 * the calling thread while worker threads write the page tables, shard by shard, into files of
 * their own; these are merged, the Meta rows are added, and the finished file is renamed into
 * place. The workers share atomic counters and a stop flag with the calling thread, which has to
 * join them on every way out. The check functions compare the Meta rows with the book's key or
 * digest and answer with an IndexState. openSearchConnection then attaches the index to a
 * read-only book connection.
 */
#include "reader/search/SearchIndex.h"

#include "platform/db/DerivedFiles.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "reader/search/LetterFolding.h"
#include "reader/search/SearchStatements.h"

#include <sqlite3.h>
#include <xxhash.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/types.h>
#endif

namespace vd::reader::search {

namespace {

// Raised whenever the layout of the index changes, so older files are rebuilt.
constexpr int kFormat = 6;
// A page costs about as much to index as this many terms.
constexpr qint64 kPageWeight = 40;

// The order pairs each entry with a field of the SELECT in buildPageShard: entry i receives column
// i + 1, column 0 being the rowid. Reordering one without the other would file texts under the
// wrong table.
const char *const kPageTables[4] = {"PageName", "PageDsc", "PageSubDsc", "PageKey"};

// A prepared statement on the raw handle, for the build's hot loops.
class RawStatement
{
public:
    // When preparing fails SQLite leaves the statement null, so throwing from the constructor,
    // which skips the destructor, leaks nothing.
    RawStatement(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    // The destructor finalizes the handle, so a copy would finalize it twice.
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    // True while a row is available, false once the statement is done. Any other result throws, an
    // interruption by a progress handler included, so a cancelled build can surface as a DbError
    // and the callers have to look at their flag to tell the two apart.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    // Runs one insert and readies the statement for the next. The reset has to come before new
    // values are bound, since SQLite refuses to bind on a statement still in progress. Clearing
    // the bindings lets go of the pointers bound as SQLITE_STATIC, so the caller's buffers need to
    // live only until this returns.
    void run()
    {
        step();
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    // The text is the connection's latest error, so this has to be called before anything else
    // uses that connection.
    [[noreturn]] void fail() const
    {
        throw db::DbError(
            QStringLiteral("search index: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

private:
    // Borrowed: the connection must outlive this object.
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// A table name cannot be a bound parameter, so it goes into the SQL as it stands; pass only fixed
// names.
qint64 countRows(const db::Database &db, const QString &table)
{
    db::Statement s = db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    return s.next() ? s.integer(0) : 0;
}

// Joins the units done by the indexing thread with those the workers add to a shared atomic, and
// reports the sum. Only the thread that calls add or finish runs the callback, so the callback
// needs no locking against the workers.
class Progress
{
public:
    // `elsewhere`: the units that other threads did.
    Progress(const BuildProgress &report, qint64 total, const std::atomic<qint64> *elsewhere)
        : m_report(report), m_total(total), m_elsewhere(elsewhere)
    {}
    // False when the caller cancelled.
    bool add(qint64 units)
    {
        // Fewer than m_step units since the last report return true without asking the callback,
        // so a cancellation through the callback is noticed only at the next report. With 20000 as
        // the step, sums of 15000 and 19000 stay silent and 21000 is reported; the next report
        // then needs 41000. Adding 0 is useful too: it passes on what the workers did meanwhile.
        m_done += units;
        const qint64 done = m_done + m_elsewhere->load();
        if (!m_report || done - m_reported < m_step)
            return true;
        m_reported = done;
        return m_report(qMin(done, m_total), m_total);
    }
    // Reports the full total whatever the step, because terms counted in blocks of 1024 and
    // skipped NULL terms leave the running sum short of it. The callback can still cancel here.
    bool finish() { return !m_report || m_report(m_total, m_total); }

private:
    const BuildProgress &m_report;
    qint64 m_total;
    const std::atomic<qint64> *m_elsewhere;
    qint64 m_done = 0;
    qint64 m_reported = 0;
    qint64 m_step = 20000;
};

// Numbers the distinct terms, stores each once with its folded key and trigrams, then writes which
// rows hold it. Rows 1 "ab", 2 "cd", 3 "ab" give words 1 and 2 and the postings (1,1), (1,3),
// (2,2). False means the callback cancelled; the tables are then half filled and the caller must
// not commit them.
bool indexTerms(const db::Database &book, const db::Database &index, Progress &progress)
{
    sqlite3 *out = index.handle();
    RawStatement read(book.handle(), "SELECT rowid, Name FROM Shakhes");
    RawStatement addWord(out,
                         "INSERT INTO ShakhesWord (WordId, Name, FoldKey) VALUES (?1, ?2, ?3)");
    RawStatement addTrigrams(out, "INSERT INTO ShakhesWordTri (rowid, t) VALUES (?1, ?2)");
    RawStatement addPosting(out, "INSERT INTO ShakhesPosting (WordId, ShakhesRow) VALUES (?1, ?2)");
    // Keyed by the exact stored bytes: spellings that differ only in case or in Arabic and Persian
    // letters get separate WordIds but the same FoldKey.
    QHash<QByteArray, qint64> words;
    // The rows of each word, in the order read (ascending): written word by word at the
    // end, so the postings' tree is filled in its own order.
    std::vector<std::vector<qint64>> postings;
    qint64 rows = 0;
    while (read.step()) {
        sqlite3_stmt *r = read.get();
        if (sqlite3_column_type(r, 1) == SQLITE_NULL)
            continue; // no word condition holds for a missing term
        const qint64 rowid = sqlite3_column_int64(r, 0);
        // The text is fetched before its length, because fetching may convert the value and the
        // byte count belongs to the converted form. Using the count keeps characters after an
        // embedded NUL.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(r, 1));
        const QByteArray name(text, sqlite3_column_bytes(r, 1));
        auto found = words.constFind(name);
        qint64 wordId;
        if (found == words.constEnd()) {
            // Ids run from 1 without gaps, and the emplace_back below adds one list for each new
            // word. That keeps word n at postings[n - 1], on which the push_back after the branch
            // and the writing loop rely.
            wordId = words.size() + 1;
            words.insert(name, wordId);
            // Folded as the statements fold: the letters and their case.
            const QByteArray folded = foldUtf8(name);
            const QByteArray &key = folded;
            sqlite3_bind_int64(addWord.get(), 1, wordId);
            // SQLITE_STATIC makes SQLite keep the pointer instead of copying; name and folded both
            // live past the run() that uses them.
            sqlite3_bind_text(addWord.get(), 2, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(addWord.get(), 3, key.constData(), int(key.size()), SQLITE_STATIC);
            addWord.run();
            // The trigram row takes the WordId as its rowid. The table is contentless and cannot
            // give the text back, so this number is the only way from a match to the word.
            sqlite3_bind_int64(addTrigrams.get(), 1, wordId);
            sqlite3_bind_text(addTrigrams.get(), 2, folded.constData(), int(folded.size()),
                              SQLITE_STATIC);
            addTrigrams.run();
            postings.emplace_back();
        } else {
            wordId = *found;
        }
        postings[size_t(wordId - 1)].push_back(rowid);
        // Each term counts half when read and half when its posting is written, so both loops
        // together add about one unit a row: 4096 rows give 4 x 512 here and 4 x 512 below, 4096
        // in all.
        if ((++rows & 1023) == 0 && !progress.add(512))
            return false;
    }
    qint64 written = 0;
    for (size_t w = 0; w < postings.size(); ++w) {
        for (qint64 rowid : postings[w]) {
            sqlite3_bind_int64(addPosting.get(), 1, qint64(w + 1));
            sqlite3_bind_int64(addPosting.get(), 2, rowid);
            addPosting.run();
            if ((++written & 1023) == 0 && !progress.add(512))
                return false;
        }
        // Swapping with an empty vector frees the memory at once, where clear() would keep the
        // capacity until the end.
        std::vector<qint64>().swap(postings[w]);
    }
    // Created after the rows are in, so SQLite sorts the keys once instead of updating the tree at
    // each insert.
    index.execute(QStringLiteral("CREATE INDEX ShakhesWordKey ON ShakhesWord (FoldKey);"));
    return true;
}

// Table 1 of shard 3 is "PageDsc_3". Building, merging and checking all take the names from here.
QString pageTable(int table, int shard)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(kPageTables[table])).arg(shard);
}

// Which pages hold each three letters, without their positions: the index only narrows
// the pages, the statements' own condition decides each.
void createPageTables(const db::Database &db, int shard)
{
    // The tokenizer keeps case because buildPageShard folds the text before inserting it. The
    // shard files and the final index must have this same definition, since mergePageShard copies
    // the stored rows without indexing anything again.
    for (int i = 0; i < 4; ++i)
        db.execute(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(t,"
                                  " tokenize='trigram case_sensitive 1', content='',"
                                  " detail='none')")
                       .arg(pageTable(i, shard)));
}

// SQLite's progress handler: a set flag interrupts the statement running.
int interruptWhenSet(void *flag)
{
    // A nonzero answer makes SQLite end the statement with an interrupt error, which RawStatement
    // turns into a DbError.
    return static_cast<const std::atomic_bool *>(flag)->load() ? 1 : 0;
}

// Without a journal a failed transaction cannot be rolled back, so these settings suit only files
// that are thrown away when the build does not finish. A negative cache size counts KiB: 64 MiB
// for each connection.
const char *const kBuildPragmas = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                                  "PRAGMA cache_size=-65536; PRAGMA temp_store=FILE;";

// Builds the page tables of one shard (the pages whose rowid modulo kPageShards is
// `shard`) into a file of their own. False when `stop` was set.
bool buildPageShard(const QString &bookPath, const QString &partPath, int shard,
                    std::atomic_bool &stop, std::atomic<qint64> &done)
{
    // Runs on a worker thread, so it opens connections of its own and shares only the two atomics
    // with the others.
    db::Database book = db::Database::openImmutable(bookPath);
    db::Database part = db::Database::open(partPath, db::Database::Mode::Create);
    // Asked every 1000 virtual machine steps on both connections, so that a long single statement
    // such as the final 'optimize' also stops. Stopped that way the function leaves by a DbError;
    // it returns false only when the check between two pages sees the flag.
    sqlite3_progress_handler(part.handle(), 1000, interruptWhenSet, &stop);
    sqlite3_progress_handler(book.handle(), 1000, interruptWhenSet, &stop);
    part.execute(QLatin1String(kBuildPragmas));
    createPageTables(part, shard);
    db::Transaction tx(part);
    sqlite3 *out = part.handle();
    // SQLite's % keeps the sign of the dividend, so the count is added and the remainder taken
    // again. With 8 shards, rowid -3 gives -3, then 5, then 5; rowid 11 gives 3, then 11, then 3.
    // Every rowid thus falls into exactly one shard.
    RawStatement read(book.handle(), "SELECT rowid, Name, Dsc, SubDsc, SearchKey FROM BookTree"
                                     " WHERE (rowid % ?1 + ?1) % ?1 = ?2");
    sqlite3_bind_int(read.get(), 1, kPageShards);
    sqlite3_bind_int(read.get(), 2, shard);
    std::unique_ptr<RawStatement> add[4];
    for (int i = 0; i < 4; ++i)
        add[i] = std::make_unique<RawStatement>(
            out, QStringLiteral("INSERT INTO %1 (rowid, t) VALUES (?1, ?2)")
                     .arg(pageTable(i, shard))
                     .toUtf8()
                     .constData());
    QByteArray padded;
    while (read.step()) {
        sqlite3_stmt *r = read.get();
        const qint64 rowid = sqlite3_column_int64(r, 0);
        for (int i = 0; i < 4; ++i) {
            if (sqlite3_column_type(r, i + 1) == SQLITE_NULL)
                continue; // a missing field matches no pattern
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(r, i + 1));
            const int bytes = sqlite3_column_bytes(r, i + 1);
            // The statements pad each field with one blank on either side and compare
            // with LIKE, which reads a text up to its first NUL character: index what
            // LIKE sees, folded (letters and case) as the statements fold it.
            const int size = int(strnlen(text, size_t(bytes)));
            // The closing blank is added only when no NUL cut the text, as LIKE would stop before
            // reaching it. "ab" becomes " ab " with 4 bytes; "a", NUL, "b" becomes " a" with 2.
            const bool whole = size == bytes;
            padded.resize(size + (whole ? 2 : 1));
            padded[0] = ' ';
            memcpy(padded.data() + 1, text, size_t(size));
            if (whole)
                padded[size + 1] = ' ';
            // Folding can change the number of bytes, so the bind below takes the length from the
            // folded text and not from `size`.
            padded = foldUtf8(std::move(padded));
            sqlite3_bind_int64(add[i]->get(), 1, rowid);
            sqlite3_bind_text(add[i]->get(), 2, padded.constData(), int(padded.size()),
                              SQLITE_STATIC);
            add[i]->run();
        }
        done += kPageWeight;
        if (stop.load())
            return false;
    }
    // Merges the segments FTS5 wrote along the way into one. Doing it here spreads the work over
    // the workers, and the merge then copies tables that are already compact.
    for (int i = 0; i < 4; ++i)
        part.execute(
            QStringLiteral("INSERT INTO %1 (%1) VALUES ('optimize')").arg(pageTable(i, shard)));
    // Has to be committed before the calling thread attaches this file and reads it.
    tx.commit();
    return true;
}

// Copies the page tables of a shard's file into the index, as they are.
void mergePageShard(const db::Database &index, const QString &partPath)
{
    db::Statement attach = index.prepare(QStringLiteral("ATTACH DATABASE ?1 AS part"));
    attach.bind(1, partPath);
    attach.exec();
    QStringList tables;
    {
        // Virtual tables are left out because FTS5 keeps their data in ordinary tables beside
        // them, such as PageName_0_data; copying those copies the index. The block ends the
        // listing before the copy starts.
        db::Statement list =
            index.prepare(QStringLiteral("SELECT name FROM part.sqlite_schema WHERE type = 'table'"
                                         " AND sql NOT LIKE 'CREATE VIRTUAL%'"));
        while (list.next())
            tables << list.rawText(u"name");
    }
    {
        db::Transaction tx(index);
        // Creating the FTS5 tables in the index already wrote first rows into these tables, so
        // they are emptied before the copy; otherwise the copied rows would collide with them on
        // their keys.
        for (const QString &t : tables)
            index.execute(
                QStringLiteral("DELETE FROM main.\"%1\"; INSERT INTO main.\"%1\" SELECT * FROM"
                               " part.\"%1\"")
                    .arg(t));
        tx.commit();
    }
    // Comes after the commit, since SQLite will not detach a database that an open transaction
    // still uses.
    index.execute(QStringLiteral("DETACH DATABASE part"));
}

// Tells whether a process with this id exists. Zero and negative ids are turned away first,
// because kill() reads them as process groups.
bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (pid == QCoreApplication::applicationPid())
        return true;
#ifdef Q_OS_WIN
    // Only the age tells there.
    return true;
#else
    // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but
    // belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

// SQLite's progress handler: a set flag interrupts the statement running.
int interruptWhenCancelled(void *flag)
{
    return static_cast<const std::atomic_bool *>(flag)->load() ? 1 : 0;
}

// A missing key reads as an empty string, so comparing it with any expected value that is not
// empty fails as it should.
QString readMeta(const db::Database &index, const QString &key)
{
    db::Statement s = index.prepare(QStringLiteral("SELECT Value FROM Meta WHERE Key = ?1"));
    s.bind(1, key);
    return s.next() ? s.rawText(u"Value") : QString();
}

} // namespace

QString defaultIndexFolder()
{
    return db::derivedFilesFolder(QStringLiteral("search"));
}

// The canonical path gives a book reached through a symbolic link the same index as the book
// itself. It is empty for a file that does not exist, hence the absolute path as fallback. The
// hash makes a name of 40 hex digits, whatever the length or characters of the path.
QString indexPathFor(const QString &folder, const QString &bookPath)
{
    QFileInfo info(bookPath);
    const QString canonical =
        info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray name =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".index");
}

// A cheap identity that reads only 100 bytes of the book: a book of 1048576 bytes modified at
// millisecond 1000 gives "6:1048576:1000:" and 64 hex digits. Empty when the book cannot be
// opened, which buildSearchIndex treats as a missing book.
QString bookKeyOf(const QString &bookPath)
{
    QFile file(bookPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QFileInfo info(bookPath);
    // SQLite's header holds the file change counter, so any committed write shows here
    // even when size and time stay.
    const QByteArray header = file.read(100);
    return QStringLiteral("%1:%2:%3:%4")
        .arg(kFormat)
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(header, QCryptographicHash::Sha256).toHex()));
}

// Tests run from cheap to costly and stop at the first that fails. Stale means a file made for
// another format or another state of the book; Damaged means one that cannot be read or lacks a
// part. An empty bookDigest skips the digest comparison, leaving the key as the only tie to the
// book.
IndexState checkSearchIndex(const QString &indexPath, const QString &bookKey, bool thorough,
                            const QByteArray &bookDigest)
{
    if (!QFileInfo(indexPath).isFile())
        return IndexState::Missing;
    try {
        db::Database index = db::Database::open(indexPath, db::Database::Mode::ReadOnly);
        if (!index.hasTable(QStringLiteral("Meta")))
            return IndexState::Damaged;
        // Compared before the tables are looked for, so an index of an older layout counts as
        // stale, not damaged.
        if (readMeta(index, QStringLiteral("format")) != QString::number(kFormat) ||
            readMeta(index, QStringLiteral("book")) != bookKey)
            return IndexState::Stale;
        if (!bookDigest.isEmpty() &&
            readMeta(index, QStringLiteral("digest")).toLatin1() != bookDigest)
            return IndexState::Stale;
        if (readMeta(index, QStringLiteral("complete")) != QLatin1String("1"))
            return IndexState::Damaged;
        for (const char *table : {"ShakhesWord", "ShakhesPosting", "ShakhesWordTri"})
            if (!index.hasTable(QLatin1String(table)))
                return IndexState::Damaged;
        for (int shard = 0; shard < kPageShards; ++shard)
            for (int i = 0; i < 4; ++i)
                if (!index.hasTable(pageTable(i, shard)))
                    return IndexState::Damaged;
        // quick_check walks the whole database file, so it runs only on request; a sound file
        // answers with the single row "ok".
        if (thorough) {
            db::Statement s = index.prepare(QStringLiteral("PRAGMA quick_check"));
            if (!s.next() || s.rawText(u"quick_check") != QLatin1String("ok"))
                return IndexState::Damaged;
        }
        return IndexState::Ready;
    } catch (const db::DbError &) {
        return IndexState::Damaged;
    }
}

// Returns true with the index in place, false when cancelled by the flag or the callback, and
// throws when something failed. Everything is written to temporary files beside the target, so an
// index already at indexPath stays usable until the final rename replaces it.
bool buildSearchIndex(const QString &bookPath, const QString &indexPath,
                      const BuildProgress &progress, const std::atomic_bool *cancel,
                      const QByteArray &bookDigest)
{
    if (cancel && cancel->load())
        return false;
    const QString key = bookKeyOf(bookPath);
    if (key.isEmpty())
        throw db::DbError(QStringLiteral("book database not found: %1").arg(bookPath));
    // Taken before the book is read, so that a book changed during the build is seen by
    // the next check.
    const QByteArray digest =
        bookDigest.isEmpty()
            ? db::sourceDigest(bookPath, db::CarriedDigest::OnReadOnlyMedium, cancel)
            : bookDigest;
    if (digest.isEmpty())
        return false; // cancelled while reading
    QDir().mkpath(QFileInfo(indexPath).absolutePath());
    removeStaleIndexParts(QFileInfo(indexPath).absolutePath());
    // The process id lets removeStaleIndexParts tell whose file it is, and the random number keeps
    // two builds within one process apart. Process 4321 gives a name ending in
    // ".4321-0a1b2c3d.part".
    const QString temporary =
        QStringLiteral("%1.%2-%3.part")
            .arg(indexPath)
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // Removes its file when the scope ends, by return or by exception. It is declared outside the
    // try block, so the connections opened inside are gone by then. An empty path disarms it.
    struct Cleanup
    {
        QString path;
        ~Cleanup()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    } cleanup{temporary};

    // The shards' files, beside the part file and removed with it.
    std::vector<Cleanup> shardFiles;
    // Cleanup has no move, so every copy that is destroyed removes its path, the temporaries
    // pushed below included. The list must therefore be complete before a worker creates any of
    // these files, and must not grow afterwards.
    shardFiles.reserve(kPageShards);
    for (int shard = 0; shard < kPageShards; ++shard)
        shardFiles.push_back(Cleanup{temporary + QStringLiteral(".s%1").arg(shard)});

    bool complete = false;
    // The workers use everything from here to `finished` by reference, so no path may leave this
    // function before they are joined. `failures` is filled under the mutex and read only after
    // the join.
    std::atomic_bool stop{false};
    std::atomic<qint64> pagesDone{0};
    std::atomic<int> nextShard{0};
    std::atomic<int> shardsDone{0};
    std::atomic<int> running{0};
    std::vector<std::exception_ptr> failures;
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable finished;
    // The flag is set before joining, or the join would wait for whole shards to finish. The
    // joinable test matters when an exception comes after the normal join below, as a rethrown
    // worker failure does.
    auto stopWorkers = [&] {
        stop.store(true);
        for (std::thread &w : workers)
            if (w.joinable())
                w.join();
    };
    try {
        db::Database book = db::Database::openImmutable(bookPath);
        // In units of one term: 100,000 terms and 5,000 pages make 100,000 + 5,000 x 40 = 300,000.
        const qint64 total = countRows(book, QStringLiteral("Shakhes")) +
                             countRows(book, QStringLiteral("BookTree")) * kPageWeight;
        // The page tables, most of the work, are built by shards on the machine's cores
        // while this thread indexes the terms.
        const int threads = qBound(1, int(std::thread::hardware_concurrency()) - 1, kPageShards);
        // Set before the first worker starts, so the wait below cannot see 0 while workers are
        // still being created.
        running = threads;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                // An exception that escaped a thread would end the program, so it is kept and
                // rethrown on the calling thread. Workers draw shard numbers from nextShard, so
                // each number is handed out once and a quick worker simply takes more of them.
                try {
                    for (int shard = nextShard++; shard < kPageShards && !stop.load();
                         shard = nextShard++)
                        if (buildPageShard(bookPath, shardFiles[size_t(shard)].path, shard, stop,
                                           pagesDone))
                            ++shardsDone;
                        else
                            break;
                } catch (...) {
                    std::lock_guard lock(mutex);
                    // Once stop is set, further errors are mostly the interruptions it caused, so
                    // only a failure that came before it is kept.
                    if (!stop.load())
                        failures.push_back(std::current_exception());
                    stop.store(true);
                }
                // The count changes under the mutex, so the waiting thread cannot miss the notice
                // between testing the count and going to sleep.
                std::lock_guard lock(mutex);
                --running;
                finished.notify_all();
            });

        db::Database index = db::Database::open(temporary, db::Database::Mode::Create);
        // Lets the flag interrupt long statements on this connection too; the cast only satisfies
        // SQLite's signature, as the handler just reads the flag.
        if (cancel)
            sqlite3_progress_handler(index.handle(), 1000, interruptWhenCancelled,
                                     const_cast<std::atomic_bool *>(cancel));
        // The file is renamed into place only when complete: a crash leaves a part file,
        // never a broken index, so the journal buys nothing here.
        index.execute(QLatin1String(kBuildPragmas));
        index.execute(QStringLiteral(
            "CREATE TABLE Meta (Key TEXT PRIMARY KEY, Value TEXT);"
            "CREATE TABLE ShakhesWord (WordId INTEGER PRIMARY KEY, Name TEXT, FoldKey TEXT);"
            // Only what the word conditions ask: the rows of each word.
            "CREATE TABLE ShakhesPosting (WordId INTEGER, ShakhesRow INTEGER,"
            " PRIMARY KEY (WordId, ShakhesRow)) WITHOUT ROWID;"
            "CREATE VIRTUAL TABLE ShakhesWordTri USING fts5(t, tokenize='trigram', content='',"
            " detail='none');"));
        for (int shard = 0; shard < kPageShards; ++shard)
            createPageTables(index, shard);
        // A book without terms and pages would give a total of 0; 1 keeps the callback's total
        // positive.
        Progress counter(progress, qMax<qint64>(total, 1), &pagesDone);
        {
            db::Transaction tx(index);
            complete = indexTerms(book, index, counter);
            if (complete) {
                index.execute(QStringLiteral(
                    "INSERT INTO ShakhesWordTri (ShakhesWordTri) VALUES ('optimize')"));
                tx.commit();
            }
        }
        // Wait for the shards, telling their progress.
        while (complete) {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(50),
                                  [&] { return running.load() == 0; }))
                break;
            // Released before the callback runs, so a slow callback does not hold up workers that
            // need the mutex to finish.
            lock.unlock();
            if ((cancel && cancel->load()) || !counter.add(0)) {
                complete = false;
                break;
            }
        }
        // Ended, or told to stop: either way the workers are gone after this.
        if (!complete)
            stop.store(true);
        for (std::thread &w : workers)
            w.join();
        // Safe to read without the mutex, because the workers have been joined.
        if (!failures.empty())
            std::rethrow_exception(failures.front());
        // A worker that gave up between two pages leaves no exception behind, so the count of
        // finished shards must also agree before anything is merged.
        complete = complete && !stop.load() && shardsDone.load() == kPageShards;
        if (complete) {
            // One shard after another, since SQLite allows a single writer. Each file is removed
            // once copied, which keeps the disk space needed at a time lower.
            for (int shard = 0; shard < kPageShards; ++shard) {
                mergePageShard(index, shardFiles[size_t(shard)].path);
                QFile::remove(shardFiles[size_t(shard)].path);
            }
            // Written only after every shard is merged, so "complete" stands for all the tables.
            // The key and digest are those taken before the book was read.
            db::Transaction tx(index);
            db::Statement meta =
                index.prepare(QStringLiteral("INSERT INTO Meta (Key, Value) VALUES (?1, ?2)"));
            meta.bind(1, QStringLiteral("format")).bind(2, QString::number(kFormat)).exec();
            meta.bind(1, QStringLiteral("book")).bind(2, key).exec();
            meta.bind(1, QStringLiteral("digest")).bind(2, QString::fromLatin1(digest)).exec();
            meta.bind(1, QStringLiteral("complete")).bind(2, QStringLiteral("1")).exec();
            tx.commit();
            complete = counter.finish();
        }
    } catch (const db::DbError &) {
        // The workers refer to this function's locals, so they have to be gone before the
        // exception or the return leaves it.
        stopWorkers();
        // A statement the flag interrupted: the build was cancelled, nothing failed.
        if (cancel && cancel->load())
            return false;
        throw;
    } catch (...) {
        stopWorkers();
        throw;
    }
    if (!complete || (cancel && cancel->load()))
        return false;
    std::error_code error;
    // The connections were closed with the try block, which matters where an open file cannot be
    // renamed. Source and target share a folder, so the rename replaces an older index without
    // copying.
    std::filesystem::rename(std::filesystem::path(temporary.toStdWString()),
                            std::filesystem::path(indexPath.toStdWString()), error);
    if (error)
        throw db::DbError(QStringLiteral("cannot place the search index at %1: %2")
                              .arg(indexPath, QString::fromLocal8Bit(error.message().c_str())));
    // The file now bears its final name, so there is nothing left to remove.
    cleanup.path.clear();
    return true;
}

// Returns the path of a usable index, building one when the present one is not ready; empty when
// there is no folder or the callback cancelled. The digest is computed once and serves both the
// check and the build.
QString ensureSearchIndex(const QString &bookPath, const QString &folder,
                          const BuildProgress &progress)
{
    if (folder.isEmpty())
        return QString();
    const QString path = indexPathFor(folder, bookPath);
    const QByteArray digest = db::sourceDigest(bookPath);
    if (checkSearchIndex(path, bookKeyOf(bookPath), false, digest) == IndexState::Ready)
        return path;
    return buildSearchIndex(bookPath, path, progress, nullptr, digest) ? path : QString();
}

// Only the last suffix is replaced: "/books/a.b.db" gives "/books/a.b.vdx".
QString shippedIndexPathFor(const QString &bookPath)
{
    const QFileInfo info(bookPath);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
           QStringLiteral(".vdx");
}

// Hashes the rows of every ordinary table but Meta, as 32 hex digits. Meta is left out because the
// result is stored there. The trigram data is covered through the ordinary tables in which FTS5
// keeps it, and sorting by name fixes the order of the tables.
QByteArray indexContentDigest(const db::Database &index)
{
    XXH3_state_t *state = XXH3_createState();
    if (!state)
        throw db::DbError(QStringLiteral("search index: out of memory"));
    // Frees the state also when reading a row throws.
    struct Free
    {
        XXH3_state_t *s;
        ~Free() { XXH3_freeState(s); }
    } freeState{state};
    XXH3_128bits_reset(state);
    QStringList tables;
    {
        db::Statement list = index.prepare(
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name <> 'Meta'"
                           " AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name"));
        while (list.next())
            tables << list.rawText(u"name");
    }
    for (const QString &table : tables) {
        const QByteArray name = table.toUtf8();
        // The extra byte is the NUL that ends a QByteArray, which separates the name from the
        // values after it.
        XXH3_128bits_update(state, name.constData(), size_t(name.size()) + 1);
        RawStatement rows(index.handle(),
                          QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8().constData());
        sqlite3_stmt *r = rows.get();
        while (rows.step()) {
            const int columns = sqlite3_column_count(r);
            for (int c = 0; c < columns; ++c) {
                // Read before the value, as fetching a value may convert it and make its type
                // unreliable. The type, and below it the length, keep neighbouring values apart:
                // "ab", "c" and "a", "bc" hash differently.
                const unsigned char type = static_cast<unsigned char>(sqlite3_column_type(r, c));
                XXH3_128bits_update(state, &type, 1);
                if (type == SQLITE_INTEGER) {
                    const sqlite3_int64 v = sqlite3_column_int64(r, c);
                    XXH3_128bits_update(state, &v, sizeof v);
                } else if (type != SQLITE_NULL) {
                    // Floating-point values go in as their text. The length is asked for
                    // afterwards, so that it fits the form fetched.
                    const void *bytes =
                        type == SQLITE_BLOB ? sqlite3_column_blob(r, c) : sqlite3_column_text(r, c);
                    const int size = sqlite3_column_bytes(r, c);
                    XXH3_128bits_update(state, &size, sizeof size);
                    if (bytes && size > 0)
                        XXH3_128bits_update(state, bytes, size_t(size));
                }
            }
        }
    }
    const XXH128_hash_t hash = XXH3_128bits_digest(state);
    // Each half is padded to 16 digits, so a high half of 0x1a still fills its place and the
    // result has a fixed length.
    return QByteArray::number(qulonglong(hash.high64), 16).rightJustified(16, '0') +
           QByteArray::number(qulonglong(hash.low64), 16).rightJustified(16, '0');
}

// Builds an index to be placed beside the book, then adds the rows that checkShippedSearchIndex
// asks for. An older file is removed first, so a failed build leaves none behind. Until the
// "content" row is committed that check calls the file damaged, even though "complete" is already
// set.
void buildShippedSearchIndex(const QString &bookPath, const QString &indexPath)
{
    const QByteArray whole = db::sourceDigest(bookPath, db::CarriedDigest::Never);
    QFile::remove(indexPath);
    if (!buildSearchIndex(bookPath, indexPath, {}, nullptr, whole))
        throw db::DbError(QStringLiteral("the search index of %1 was not built").arg(bookPath));
    db::Database index = db::Database::open(indexPath, db::Database::Mode::ReadWrite);
    db::Transaction tx(index);
    db::Statement meta =
        index.prepare(QStringLiteral("INSERT INTO Meta (Key, Value) VALUES (?1, ?2)"));
    // The prefix is part of the stored value, so this row matches only a book digest that begins
    // the same way.
    if (const QByteArray edition = db::carriedEditionDigest(bookPath); !edition.isEmpty())
        meta.bind(1, QStringLiteral("edition"))
            .bind(2, QStringLiteral("edition:") + QString::fromLatin1(edition))
            .exec();
    // Computed within the open transaction; the rows added here do not affect it, because Meta is
    // not hashed.
    meta.bind(1, QStringLiteral("content"))
        .bind(2, QString::fromLatin1(indexContentDigest(index)))
        .exec();
    tx.commit();
}

// Ties the index to the book by digest alone. The "book" key is not compared, as it contains the
// modification time, which a copied book may not keep. The content digest reads the whole index,
// so it comes last.
IndexState checkShippedSearchIndex(const QString &indexPath, const QByteArray &bookDigest)
{
    if (!QFileInfo(indexPath).isFile())
        return IndexState::Missing;
    try {
        db::Database index = db::Database::openImmutable(indexPath);
        if (!index.hasTable(QStringLiteral("Meta")))
            return IndexState::Damaged;
        if (readMeta(index, QStringLiteral("format")) != QString::number(kFormat))
            return IndexState::Stale;
        const QString digest = QString::fromLatin1(bookDigest);
        // The test for an empty digest is needed: a missing "edition" row reads as empty too and
        // would otherwise match it.
        if (bookDigest.isEmpty() || (readMeta(index, QStringLiteral("digest")) != digest &&
                                     readMeta(index, QStringLiteral("edition")) != digest))
            return IndexState::Stale;
        if (readMeta(index, QStringLiteral("complete")) != QLatin1String("1"))
            return IndexState::Damaged;
        const QString content = readMeta(index, QStringLiteral("content"));
        if (content.isEmpty() || indexContentDigest(index) != content.toLatin1())
            return IndexState::Damaged;
        return IndexState::Ready;
    } catch (const db::DbError &) {
        return IndexState::Damaged;
    }
}

// Finds an index without building one: the shipped file beside the book first, then the one in the
// folder. Empty means that the search has to do without.
QString readySearchIndex(const QString &bookPath, const QString &folder)
{
    const QString shipped = shippedIndexPathFor(bookPath);
    // The file test comes first, so the book's digest is not asked for when no index was shipped.
    if (QFileInfo(shipped).isFile() &&
        checkShippedSearchIndex(shipped, db::sourceDigest(bookPath)) == IndexState::Ready)
        return shipped;
    if (folder.isEmpty())
        return QString();
    const QString path = indexPathFor(folder, bookPath);
    const QString key = bookKeyOf(bookPath);
    // The key alone rules out a missing or outdated index cheaply; only one that passes is worth
    // the digest.
    if (checkSearchIndex(path, key) != IndexState::Ready)
        return QString();
    return checkSearchIndex(path, key, false, db::sourceDigest(bookPath)) == IndexState::Ready
               ? path
               : QString();
}

void removeStaleIndexParts(const QString &folder)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList parts = QDir(folder).entryInfoList(
        {QStringLiteral("*.index.*.part"), QStringLiteral("*.index.*.part.s*")},
        QDir::Files | QDir::Hidden);
    for (const QFileInfo &part : parts) {
        // <index>.<pid>-<random>.part: a build of a program that still runs is left alone
        // while it keeps writing.
        // <index>.<pid>-<random>.part, and its shards' <...>.part.s<n>.
        const QString file = part.fileName();
        // Cutting at the last ".part" handles both forms: "ab.index.4321-0a1b2c3d.part.s2" becomes
        // "ab.index.4321-0a1b2c3d", whose last section gives "4321".
        const QString name = file.left(file.lastIndexOf(QStringLiteral(".part")));
        const QString pidText = name.section(QLatin1Char('.'), -1).section(QLatin1Char('-'), 0, 0);
        bool ok = false;
        const qint64 pid = pidText.toLongLong(&ok);
        // After an hour without a write the file goes even if the process id is in use, since the
        // system may have given that id to another program.
        const bool idle = part.lastModified().secsTo(now) > 3600;
        if (!ok || idle || !processRuns(pid))
            QFile::remove(part.absoluteFilePath());
    }
}

void createBookSearchIndexes(const db::Database &book)
{
    // The book database's indexes are declared in one place, the searches' among them.
    db::createBookIndexes(book);
}

// The book is read as the reader reads it: read-only and immutable, so a book on a
// read-only medium in any journal mode opens without files beside it.
db::Database openSearchConnection(const QString &bookPath, const QString &indexPath)
{
    db::Database db = db::Database::openImmutable(bookPath);
    // SQLite looks functions up when it prepares a statement, so this has to come before any
    // search statement is prepared.
    registerFoldFunction(db);
    // With an empty path the connection has no index schema, and only statements that do without
    // it can be prepared. The path is bound as a parameter, so quotes in it need no care.
    if (!indexPath.isEmpty()) {
        db::Statement attach =
            db.prepare(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(QLatin1String(kIndexSchema)));
        attach.bind(1, indexPath);
        attach.exec();
    }
    return db;
}

} // namespace vd::reader::search
