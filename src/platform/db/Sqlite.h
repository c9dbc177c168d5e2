#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace vd::db {

// Every failure of the engine (open, prepare, step, commit) surfaces as this exception;
// callers that must go on catch it, start-up lets it end the program with its message.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

class Database;

// One prepared statement. Values are bound by position (1-based, as SQLite counts) or by
// ":name"; columns are read by position or by name without regard to case.
class Statement
{
public:
    Statement() = default;
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }

    Statement &bind(int position, const QVariant &value);
    Statement &bind(const char *name, const QVariant &value);
    Statement &bindNull(int position);

    // Advances to the next row; false when there is none. The first call runs the
    // statement, so an insert or update runs with step() too.
    bool next();
    // Runs the statement to its end and resets it for another run.
    void exec();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(QStringView name) const; // -1 when missing
    bool isNull(int column) const;
    QVariant value(int column) const;
    QVariant value(QStringView name) const;
    // Conveniences with the conversions the reader applies to stored values: text is
    // trimmed, a missing or non-numeric value counts as 0.
    // The column forms serve loops over many rows, where a lookup by name would cost.
    QString text(QStringView name) const;
    QString text(int column) const;
    QString rawText(QStringView name) const;
    QString rawText(int column) const;
    qint64 integer(QStringView name) const;
    qint64 integer(int column) const;
    QByteArray blob(QStringView name) const;

private:
    friend class Database;
    Statement(sqlite3 *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
    int requireColumn(QStringView name) const;
    [[noreturn]] void fail(const char *what) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_done = false;
};

class Database
{
public:
    enum class Mode { ReadOnly, ReadWrite, Create };

    Database() = default;
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database();

    // Opens an SQLite file. ReadOnly and ReadWrite require it to exist.
    static Database open(const QString &path, Mode mode);
    // Opens a file that nothing writes while it is open (a book database, a mirror made
    // from one) read-only and immutable: no journal is read or made, no -wal or -shm file
    // is created beside it, so it opens on read-only media whatever its journal mode.
    static Database openImmutable(const QString &path);

    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    void close();

    Statement prepare(const QString &sql) const;
    // Runs one or more statements without parameters (schema, pragmas).
    void execute(const QString &sql) const;
    qint64 lastInsertId() const;
    int changes() const;

    bool hasTable(const QString &name) const;
    bool hasColumn(const QString &table, const QString &column) const;

    // The engine's handle, for registering SQL functions and interrupting a running
    // statement from another thread; the connection keeps owning it.
    sqlite3 *handle() const { return m_db; }

private:
    static Database openWith(const QString &path, const QByteArray &name, int flags);
    sqlite3 *m_db = nullptr;
    QString m_path;
};

// Commits at commit(); rolls back if it goes out of scope first, so a failure between
// the two leaves the file as it was. SQLite's journal makes the commit itself atomic.
class Transaction
{
public:
    explicit Transaction(const Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    const Database &m_db;
    bool m_open = false;
};

} // namespace vd::db
