/*
 * Wraps SQLite's C interface in objects whose destructors release connections and statements and
 * roll back unfinished transactions. Both ways of opening a file go through openWith(), and
 * prepare() then hands out statements that borrow the connection's handle. A statement is bound,
 * stepped with next() and read column by column, and it must be reset before it is bound again.
 * Reads by name first resolve the column and then use the form that takes a number. Engine errors
 * on opening, preparing, binding and stepping are thrown as DbError.
 */
#include "platform/db/Sqlite.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace vd::db {

namespace {

// SQLite's memory statistics take one lock of the whole process on every allocation, so
// threads working with SQLite at once (the search index's shards, the searches of every
// library) would wait for each other on it; nothing here reads them. SQLite takes this
// only before it starts, hence at load time.
[[maybe_unused]] const int kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

} // namespace

DbError::DbError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{}

// ---- Statement --------------------------------------------------------------------

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_done(other.m_done)
{
    // Both objects would otherwise finalize the same statement. Finalizing a null pointer does
    // nothing, so the emptied source can be destroyed.
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_done = other.m_done;
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

// The message is the connection's latest error, so this must run straight after the failing call,
// before another call on the connection replaces it.
void Statement::fail(const char *what) const
{
    throw DbError(
        QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(m_db))));
}

// The variant's type decides what is bound: the listed integer types and booleans as 64-bit
// integers, floating point as a double, byte arrays as a blob, the rest as text. SQLite refuses a
// bind on a statement that was stepped and not reset, which surfaces here as DbError.
Statement &Statement::bind(int position, const QVariant &value)
{
    int rc = SQLITE_OK;
    // In Qt 6 a variant holding a null QString is not itself null, so it takes the text branch and
    // is bound as an empty string, not as NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; `bytes` is gone by the
            // time the statement is stepped.
            rc = sqlite3_bind_blob64(m_stmt, position, bytes.constData(),
                                     sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, position, utf8.constData(),
                                     sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail("bind");
    return *this;
}

Statement &Statement::bind(const char *name, const QVariant &value)
{
    const int position = sqlite3_bind_parameter_index(m_stmt, name);
    if (position == 0)
        throw DbError(QStringLiteral("no parameter %1").arg(QLatin1String(name)));
    return bind(position, value);
}

Statement &Statement::bindNull(int position)
{
    return bind(position, QVariant());
}

bool Statement::next()
{
    // Stepping a finished statement would start it again, so an insert would run twice. The flag
    // keeps the answer at false until reset().
    if (m_done)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // Set before the error check, so that after a failed step further calls return false instead
    // of running the statement anew.
    m_done = true;
    if (rc != SQLITE_DONE)
        fail("step");
    return false;
}

// Rows are discarded. Bound values outlive the reset, so a loop of inserts needs to bind only what
// changes. When a step throws, the reset is skipped and the caller must call reset() before
// another run.
void Statement::exec()
{
    while (next()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    m_done = false;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int Statement::columnIndex(QStringView name) const
{
    // Compared in place: the template and the settings are read by column name, row after
    // row, and a copy of every name for every lookup cost the start-up.
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        const char *column = sqlite3_column_name(m_stmt, i);
        if (column &&
            QAnyStringView::compare(QUtf8StringView(column), name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Statement::requireColumn(QStringView name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("no column %1").arg(name.toString()));
    return index;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_TEXT: {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

QVariant Statement::value(QStringView name) const
{
    return value(requireColumn(name));
}

QString Statement::text(QStringView name) const
{
    return text(requireColumn(name));
}

QString Statement::text(int column) const
{
    return rawText(column).trimmed();
}

QString Statement::rawText(QStringView name) const
{
    return rawText(requireColumn(name));
}

// Straight from the engine's buffers: these run once per row and column in the tree
// build and the page lookups, where a QVariant per value would cost.
QString Statement::rawText(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column)).toString();
    default: {
        // Blobs come here as well and are read as UTF-8. The text is fetched before its length,
        // because fetching may convert the value and the byte count must be that of the converted
        // text.
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
    }
    }
}

qint64 Statement::integer(QStringView name) const
{
    return integer(requireColumn(name));
}

// Fractions are cut towards zero, so 3.9 gives 3. Text must be a whole number apart from
// surrounding blanks: " 42 " gives 42, while "42a" and "4.5" give 0.
qint64 Statement::integer(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(m_stmt, column);
    case SQLITE_FLOAT:
        return qint64(sqlite3_column_double(m_stmt, column));
    default: {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        bool ok = false;
        const qint64 n =
            QByteArrayView(data, sqlite3_column_bytes(m_stmt, column)).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    }
}

QByteArray Statement::blob(QStringView name) const
{
    return value(name).toByteArray();
}

// ---- Database ---------------------------------------------------------------------

Database::Database(Database &&other) noexcept : m_db(other.m_db), m_path(other.m_path)
{
    other.m_db = nullptr;
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = other.m_db;
        m_path = other.m_path;
        other.m_db = nullptr;
    }
    return *this;
}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (m_db) {
        // This form of close succeeds while statements are still alive: SQLite frees the
        // connection when the last of them is finalized, so a Statement that outlives its Database
        // keeps a usable handle.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

namespace {

// Why a file that exists cannot be read, in plain words; empty when it can.
QString unreadableReason(const QString &path)
{
    QFile file(path);
    // Opening alone proves little, as a bad medium may fail only at the read. An empty file has no
    // first byte and counts as unreadable too.
    if (file.open(QIODevice::ReadOnly) && file.read(1).size() == 1)
        return {};
    return file.errorString().isEmpty() ? QStringLiteral("the file cannot be read")
                                        : file.errorString();
}

} // namespace

Database Database::openImmutable(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("database not found: %1").arg(path));
    if (const QString why = unreadableReason(path); !why.isEmpty())
        throw DbError(QStringLiteral("cannot read %1: %2").arg(path, why));
    // immutable=1 makes SQLite trust that nothing changes the file: it takes no locks and
    // reads no journal or write-ahead log.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() +
                           QByteArrayLiteral("?mode=ro&immutable=1");
    // The path in the URI is percent-encoded, so a '?' or '#' in a file name does not end the
    // path: `a?b.db` goes in as `a%3Fb.db`.
    return openWith(path, uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

Database Database::open(const QString &path, Mode mode)
{
    if (mode != Mode::Create && !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("database not found: %1").arg(path));
    int flags = 0;
    switch (mode) {
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    return openWith(path, path.toUtf8(), flags);
}

Database Database::openWith(const QString &path, const QByteArray &name, int flags)
{
    // Each connection is used by one thread only, so the engine's own locking is not needed.
    flags |= SQLITE_OPEN_NOMUTEX;
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle. Its message has to be copied before the
        // handle is closed, and without the close the handle would leak.
        const QString message =
            handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
        sqlite3_close_v2(handle);
        throw DbError(QStringLiteral("cannot open %1: %2").arg(path, message));
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, 2000);
    Database db;
    // The object owns the handle from here on, so the handle is closed if the check below throws.
    db.m_db = handle;
    db.m_path = path;
    // A file that is not a database fails here rather than at the first query.
    db.execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return db;
}

Statement Database::prepare(const QString &sql) const
{
    if (!m_db)
        throw DbError(QStringLiteral("database is not open"));
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in `sql` is compiled, and text after it is ignored; several
    // statements at once go through execute().
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        throw DbError(
            QStringLiteral("%1 in: %2").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), sql));
    // Blank text or a lone comment compiles without an error but yields no statement.
    if (!stmt)
        throw DbError(QStringLiteral("empty statement"));
    return Statement(m_db, stmt);
}

void Database::execute(const QString &sql) const
{
    if (!m_db)
        throw DbError(QStringLiteral("database is not open"));
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        throw DbError(message);
    }
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

bool Database::hasTable(const QString &name) const
{
    Statement s = prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"));
    s.bind(1, name);
    return s.next();
}

bool Database::hasColumn(const QString &table, const QString &column) const
{
    Statement s = prepare(
        QStringLiteral("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE"));
    s.bind(1, table).bind(2, column);
    return s.next();
}

// ---- Transaction ------------------------------------------------------------------

Transaction::Transaction(const Database &db) : m_db(db)
{
    // IMMEDIATE takes the write lock now, so a busy file fails here and not halfway through the
    // changes. SQLite does not nest transactions: a second one on the same connection throws. The
    // Database is held by reference and must outlive this object.
    m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_db.execute(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
            // Nothing more can be done; SQLite rolls back on close as well.
        }
    }
}

void Transaction::commit()
{
    // When COMMIT throws, the flag stays set and the destructor rolls back.
    m_db.execute(QStringLiteral("COMMIT"));
    m_open = false;
}

} // namespace vd::db
