#include "platform/db/access/JetImport.h"

#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <QtEndian>

#include <mdbtools.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <optional>

namespace vd::db::access {

namespace {

struct HandleCloser
{
    void operator()(MdbHandle *h) const { mdb_close(h); }
};
struct TableFreer
{
    void operator()(MdbTableDef *t) const { mdb_free_tabledef(t); }
};
using Handle = std::unique_ptr<MdbHandle, HandleCloser>;
using Table = std::unique_ptr<MdbTableDef, TableFreer>;

quint32 le32(const unsigned char *p)
{
    return qFromLittleEndian<quint32>(p);
}

QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Jet 4 stores text as UTF-16 little endian, optionally "compressed": after the marker
// FF FE, runs of one-byte characters (the low byte of a code below 256) alternate with
// runs of two-byte characters, each switch marked by a zero byte.
QString decodeJet4Text(const unsigned char *p, int len)
{
    if (len >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        QString out;
        out.reserve(len);
        bool compressed = true;
        int i = 2;
        while (i < len) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                out.append(QChar(char16_t(p[i])));
                ++i;
            } else if (i + 1 < len) {
                out.append(QChar(char16_t(p[i] | (p[i + 1] << 8))));
                i += 2;
            } else {
                break; // an odd byte left over: damaged, drop it
            }
        }
        return out;
    }
    return QString(reinterpret_cast<const QChar *>(p), len / 2);
}

// What one source column becomes.
struct ColumnPlan
{
    MdbColumn *source = nullptr;
    ColumnType target = ColumnType::Text;
    bool declared = false;
};

// Copies one table of an open file.
class TableCopier
{
public:
    // `file` is the whole file when it is mapped (long values are then read from it
    // directly), else null.
    TableCopier(MdbHandle *mdb, const uchar *file, qint64 byteCap)
        : m_mdb(mdb), m_file(file), m_byteCap(byteCap)
    {
        m_jet3 = mdb->f->jet_version == MDB_VER_JET3;
        m_pageSize = int(mdb->fmt->pg_size);
    }

    QString text(const unsigned char *p, int len)
    {
        if (len <= 0)
            return QString();
        if (!m_jet3)
            return decodeJet4Text(p, len);
        // libmdb converts Jet 3 texts from the code page named by MDB_JET3_CHARSET.
        m_scratch.resize(std::size_t(len) * 3 + 8);
        const int n = mdb_unicode2ascii(m_mdb, reinterpret_cast<const char *>(p), std::size_t(len),
                                        m_scratch.data(), m_scratch.size() - 1);
        return QString::fromUtf8(m_scratch.data(), qBound(0, n, int(m_scratch.size()) - 1));
    }

    // The row `pgRow` (page number times 256 plus row number) of a long-value page. From
    // the mapping this is a look-up; libmdb would copy the page in and out of its buffers.
    bool findRow(quint32 pgRow, void **buf, int *off, size_t *len)
    {
        if (!m_file)
            return mdb_find_pg_row(m_mdb, int(pgRow), buf, off, len) == 0;
        const qint64 page = pgRow >> 8;
        const int row = int(pgRow & 0xFF);
        if (page <= 0 || (page + 1) * m_pageSize > m_byteCap)
            return false;
        const uchar *p = m_file + page * m_pageSize;
        const int rco = m_mdb->fmt->row_count_offset;
        const int rows = qFromLittleEndian<quint16>(p + rco);
        if (row >= rows || rco + 2 + row * 2 + 2 > m_pageSize)
            return false;
        // Row offsets carry flags in their top bits.
        const int start = qFromLittleEndian<quint16>(p + rco + 2 + row * 2) & 0x1FFF;
        const int end =
            row == 0 ? m_pageSize : qFromLittleEndian<quint16>(p + rco + row * 2) & 0x1FFF;
        if (start > end || end > m_pageSize)
            return false;
        *buf = const_cast<uchar *>(p);
        *off = start;
        *len = size_t(end - start);
        return true;
    }

    // A memo or OLE value: inline, on one other page, or a chain of pages.
    QByteArray longValue(const unsigned char *field, int fieldLen)
    {
        if (fieldLen < MDB_MEMO_OVERHEAD)
            return QByteArray();
        const quint32 head = le32(field);
        const quint32 pgRow = le32(field + 4);
        const qint64 length = qint64(head & 0x3FFFFFFF);
        if (head & 0x80000000u)
            return QByteArray(reinterpret_cast<const char *>(field) + MDB_MEMO_OVERHEAD,
                              fieldLen - MDB_MEMO_OVERHEAD);
        if (length > m_byteCap)
            throw DbError(QStringLiteral("a long value claims %1 bytes, more than the file holds")
                              .arg(length));
        QByteArray out;
        void *buf = nullptr;
        int off = 0;
        size_t len = 0;
        if (head & 0x40000000u) {
            if (!findRow(pgRow, &buf, &off, &len))
                throw DbError(QStringLiteral("a long value points outside the file"));
            out = QByteArray(static_cast<const char *>(buf) + off, qsizetype(len));
            return out.left(qsizetype(length));
        }
        if ((head & 0xC0000000u) != 0)
            throw DbError(QStringLiteral("a long value has unknown flags"));
        out.reserve(qsizetype(length));
        quint32 next = pgRow;
        // Every page can appear in a chain once; a longer chain loops.
        qint64 guard = m_byteCap / qMax(1, m_pageSize) + 1;
        while (next != 0 && out.size() < length) {
            if (--guard < 0)
                throw DbError(QStringLiteral("a long value's page chain loops"));
            if (!findRow(next, &buf, &off, &len) || len < 4)
                throw DbError(QStringLiteral("a long value's page chain is broken"));
            const auto *row = static_cast<const unsigned char *>(buf) + off;
            out.append(reinterpret_cast<const char *>(row) + 4, qsizetype(len) - 4);
            next = le32(row);
        }
        return out.left(qsizetype(length));
    }

    // Binds the current row's value of one column, converted to the declared type.
    void bind(sqlite3_stmt *stmt, int position, const ColumnPlan &plan)
    {
        MdbColumn *col = plan.source;
        const int type = col->col_type;
        if (type == MDB_BOOL) { // kept in the null mask: "null" is no
            bindInteger(stmt, position, plan, col->cur_value_len == 0 ? 1 : 0);
            return;
        }
        const int len = col->cur_value_len;
        if (len == 0) {
            check(sqlite3_bind_null(stmt, position));
            return;
        }
        const int start = col->cur_value_start;
        if (len < 0 || start < 0 || start > m_pageSize - len)
            throw DbError(QStringLiteral("a row reaches past the end of its page"));
        const unsigned char *p = m_mdb->pg_buf + start;
        auto need = [&](int n) {
            if (len < n)
                throw DbError(QStringLiteral("a value is shorter than its type"));
        };
        switch (type) {
        case MDB_BYTE:
            bindInteger(stmt, position, plan, p[0]);
            return;
        case MDB_INT:
            need(2);
            bindInteger(stmt, position, plan, qFromLittleEndian<qint16>(p));
            return;
        case MDB_LONGINT:
        case MDB_COMPLEX:
            need(4);
            bindInteger(stmt, position, plan, qFromLittleEndian<qint32>(p));
            return;
        case MDB_FLOAT:
            need(4);
            bindReal(stmt, position, plan, double(qFromLittleEndian<float>(p)));
            return;
        case MDB_DOUBLE:
            need(8);
            bindReal(stmt, position, plan, qFromLittleEndian<double>(p));
            return;
        case MDB_MONEY:
            need(8);
            // A fixed-point number with four decimals.
            bindReal(stmt, position, plan, double(qFromLittleEndian<qint64>(p)) / 10000.0);
            return;
        case MDB_DATETIME: {
            need(8);
            const double days = qFromLittleEndian<double>(p);
            const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
            bindText(stmt, position, plan,
                     epoch.addMSecs(qint64(days * 86400000.0 + (days < 0 ? -0.5 : 0.5)))
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            return;
        }
        case MDB_NUMERIC: {
            char *text = mdb_numeric_to_string(m_mdb, start, col->col_scale, col->col_prec);
            bindText(stmt, position, plan, QString::fromUtf8(text));
            g_free(text);
            return;
        }
        case MDB_REPID: {
            need(16);
            char *text = mdb_uuid_to_string(m_mdb->pg_buf, start);
            bindText(stmt, position, plan, QString::fromUtf8(text));
            g_free(text);
            return;
        }
        case MDB_TEXT:
            bindStoredText(stmt, position, plan, p, len);
            return;
        case MDB_MEMO: {
            const QByteArray bytes = longValue(p, len);
            bindStoredText(stmt, position, plan,
                           reinterpret_cast<const unsigned char *>(bytes.constData()),
                           int(bytes.size()));
            return;
        }
        case MDB_OLE:
        case MDB_BINARY: {
            QByteArray bytes = type == MDB_OLE ? longValue(p, len)
                                               : QByteArray(reinterpret_cast<const char *>(p), len);
            if (plan.declared && plan.target == ColumnType::Picture)
                bytes = unwrapOlePicture(bytes);
            check(sqlite3_bind_blob64(stmt, position, bytes.constData(),
                                      sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
            return;
        }
        default:
            check(sqlite3_bind_null(stmt, position));
            return;
        }
    }

private:
    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            throw DbError(QStringLiteral("a value cannot be stored (SQLite error %1)").arg(rc));
    }

    // The declared type wins: codes are ten-digit texts, texts hold numbers as digits.
    void bindInteger(sqlite3_stmt *stmt, int position, const ColumnPlan &plan, qint64 n)
    {
        if (plan.declared && plan.target == ColumnType::Code) {
            bindUtf8(stmt, position, QByteArray::number(n).rightJustified(10, '0'));
        } else if (plan.declared &&
                   (plan.target == ColumnType::Text || plan.target == ColumnType::Memo)) {
            bindUtf8(stmt, position, QByteArray::number(n));
        } else {
            check(sqlite3_bind_int64(stmt, position, n));
        }
    }

    void bindReal(sqlite3_stmt *stmt, int position, const ColumnPlan &plan, double d)
    {
        const bool whole = std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9e18;
        if (plan.declared && whole &&
            (plan.target == ColumnType::Integer || plan.target == ColumnType::Serial ||
             plan.target == ColumnType::Code))
            bindInteger(stmt, position, plan, qint64(d));
        else if (plan.declared &&
                 (plan.target == ColumnType::Text || plan.target == ColumnType::Memo))
            bindUtf8(stmt, position, QByteArray::number(d, 'g', 15));
        else
            check(sqlite3_bind_double(stmt, position, d));
    }

    // A text for a column declared as a number keeps the number when it is one.
    void bindText(sqlite3_stmt *stmt, int position, const ColumnPlan &plan, const QString &text)
    {
        if (text.isEmpty()) {
            // An empty text reads as no text, as libmdb reports an empty field.
            check(sqlite3_bind_null(stmt, position));
            return;
        }
        if (plan.declared &&
            (plan.target == ColumnType::Integer || plan.target == ColumnType::Serial)) {
            bool ok = false;
            const qint64 n = text.trimmed().toLongLong(&ok);
            if (ok) {
                check(sqlite3_bind_int64(stmt, position, n));
                return;
            }
        }
        bindUtf8(stmt, position, text.toUtf8());
    }

    void bindUtf8(sqlite3_stmt *stmt, int position, const QByteArray &utf8)
    {
        check(sqlite3_bind_text64(stmt, position, utf8.constData(), sqlite3_uint64(utf8.size()),
                                  SQLITE_TRANSIENT, SQLITE_UTF8));
    }

    // Text as the file stores it. Jet 4 text that needs no conversion goes to SQLite as
    // the UTF-16 it is; the rest is decoded first.
    void bindStoredText(sqlite3_stmt *stmt, int position, const ColumnPlan &plan,
                        const unsigned char *p, int len)
    {
        const bool numeric = plan.declared && (plan.target == ColumnType::Integer ||
                                               plan.target == ColumnType::Serial);
        const bool compressed = len >= 2 && p[0] == 0xFF && p[1] == 0xFE;
        if (!m_jet3 && !compressed && !numeric) {
            const int bytes = len & ~1;
            if (bytes == 0) {
                check(sqlite3_bind_null(stmt, position));
                return;
            }
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
            // Qt's converter is many times faster than SQLite's own.
            const QByteArray utf8 =
                QStringView(reinterpret_cast<const char16_t *>(p), bytes / 2).toUtf8();
            bindUtf8(stmt, position, utf8);
#else
            check(sqlite3_bind_text64(stmt, position, reinterpret_cast<const char *>(p),
                                      sqlite3_uint64(bytes), SQLITE_TRANSIENT, SQLITE_UTF16LE));
#endif
            return;
        }
        bindText(stmt, position, plan, text(p, len));
    }

    MdbHandle *m_mdb;
    const uchar *m_file;
    qint64 m_byteCap;
    bool m_jet3 = false;
    int m_pageSize = 4096;
    std::vector<char> m_scratch;
};

QString sqliteTypeOfSource(int colType)
{
    switch (colType) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return QStringLiteral("INTEGER");
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_MONEY:
        return QStringLiteral("REAL");
    case MDB_OLE:
    case MDB_BINARY:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

const TableDef *findDeclared(const std::vector<TableDef> &declared, const QString &name)
{
    for (const TableDef &t : declared)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The mirror being written, through SQLite's own interface: the import binds every value
// of every row, and the wrapper's conversions would cost more than the copy.
class Writer
{
public:
    struct Finalize
    {
        void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
    };
    using Insert = std::unique_ptr<sqlite3_stmt, Finalize>;

    explicit Writer(const QString &path)
    {
        QFile::remove(path);
        const int rc = sqlite3_open_v2(
            QFile::encodeName(path).constData(), &m_db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            fail("open");
    }
    ~Writer()
    {
        if (m_db)
            sqlite3_close_v2(m_db);
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void exec(const QByteArray &sql)
    {
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("write");
    }
    Insert prepare(const QByteArray &sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
            fail("prepare");
        return Insert(s);
    }
    void step(sqlite3_stmt *s)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            fail("insert");
        sqlite3_reset(s);
    }
    void close()
    {
        if (m_db && sqlite3_close(m_db) != SQLITE_OK)
            fail("close");
        m_db = nullptr;
    }

private:
    [[noreturn]] void fail(const char *what)
    {
        const QString message =
            QStringLiteral("the mirror cannot be written (%1): %2")
                .arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(m_db)));
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DbError(message);
    }

    sqlite3 *m_db = nullptr;
};

} // namespace

QByteArray unwrapOlePicture(const QByteArray &stored)
{
    // An OLE object as Access stores it starts with the signature 0x1C15 and the length
    // of its header; the picture file follows somewhere after the class names.
    if (stored.size() < 4 || quint8(stored[0]) != 0x15 || quint8(stored[1]) != 0x1C)
        return stored;
    const int headerSize = qFromLittleEndian<quint16>(stored.constData() + 2);
    if (headerSize >= stored.size())
        return stored;
    struct Signature
    {
        QByteArray magic;
    };
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8), jpeg("\xFF\xD8\xFF", 3), gif("GIF8", 4),
        bmp("BM", 2);
    qsizetype best = -1;
    for (const QByteArray *magic : {&png, &jpeg, &gif}) {
        const qsizetype at = stored.indexOf(*magic, headerSize);
        if (at >= 0 && (best < 0 || at < best))
            best = at;
    }
    // "BM" is short enough to occur by chance: it counts only with a file size that fits.
    for (qsizetype at = stored.indexOf(bmp, headerSize); at >= 0 && at + 14 <= stored.size();
         at = stored.indexOf(bmp, at + 1)) {
        const quint32 size = qFromLittleEndian<quint32>(stored.constData() + at + 2);
        if (size >= 26 && at + qsizetype(size) <= stored.size()) {
            if (best < 0 || at < best)
                return stored.mid(at, qsizetype(size));
            break;
        }
    }
    return best >= 0 ? stored.mid(best) : stored;
}

void importJetFile(const QString &jetPath, const QString &targetPath,
                   const std::vector<TableDef> &declared, const ImportProgress &progress)
{
    // Jet 3 files carry no code page of their own; this library's are Arabic Windows.
    if (qEnvironmentVariableIsEmpty("MDB_JET3_CHARSET"))
        qputenv("MDB_JET3_CHARSET", "CP1256");

    // libmdb reads the file page by page with a system call or three for each; read
    // from a mapping of the whole file it spends its time on the pages instead.
    QFile file(jetPath);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("%1 cannot be read: %2").arg(jetPath, file.errorString()));
    uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    Handle mdb(mapped ? mdb_open_buffer(mapped, std::size_t(file.size()), MDB_NOFLAGS)
                      : mdb_open(QFile::encodeName(jetPath).constData(), MDB_NOFLAGS));
    if (!mdb)
        throw DbError(QStringLiteral("%1 cannot be opened as an Access database").arg(jetPath));
    GPtrArray *catalog = mdb_read_catalog(mdb.get(), MDB_TABLE);
    if (!catalog)
        throw DbError(QStringLiteral("%1 is damaged: its list of tables is unreadable")
                          .arg(QFileInfo(jetPath).fileName()));

    const qint64 byteCap = QFileInfo(jetPath).size();
    const QString fileName = QFileInfo(jetPath).fileName();
    auto damaged = [&](const QString &what) {
        return DbError(QStringLiteral("%1 is damaged: %2").arg(fileName, what));
    };
    QSet<QString> tableNames;
    struct Source
    {
        Table table;
        QString name;
        const TableDef *declared = nullptr;
    };
    std::vector<Source> sources;
    qint64 total = 0;
    for (guint i = 0; i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        if (!mdb_is_user_table(entry))
            continue;
        Table table(mdb_read_table(entry));
        if (!table || !mdb_read_columns(table.get()) || table->num_cols == 0)
            throw DbError(
                QStringLiteral("%1 is damaged: the table %2 cannot be read")
                    .arg(QFileInfo(jetPath).fileName(), QString::fromUtf8(entry->object_name)));
        Source s;
        s.name = QString::fromUtf8(entry->object_name);
        s.declared = findDeclared(declared, s.name);
        // Names come from the file's catalogue; a damaged one repeats or loses them.
        const QString key =
            s.declared ? QString::fromLatin1(s.declared->name).toLower() : s.name.toLower();
        if (s.name.isEmpty())
            throw damaged(QStringLiteral("its list of tables holds a table without a name"));
        if (tableNames.contains(key))
            throw damaged(QStringLiteral("its list of tables names %1 twice").arg(s.name));
        tableNames.insert(key);
        total += table->num_rows;
        s.table = std::move(table);
        sources.push_back(std::move(s));
    }

    // Every Access file lists its own system tables; a list without them was not read.
    if (catalog->len == 0)
        throw DbError(QStringLiteral("%1 is damaged: its list of tables is unreadable")
                          .arg(QFileInfo(jetPath).fileName()));

    Writer out(targetPath);
    out.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    qint64 done = 0;
    qint64 reported = -1;
    const qint64 step = qMax<qint64>(1, total / 200);
    auto report = [&](bool force) {
        if (progress && (force || done - reported >= step)) {
            reported = done;
            progress(done, total);
        }
    };
    report(true);

    // Declared tables that the file lacks still exist in the mirror, empty.
    for (const TableDef &t : declared) {
        bool present = false;
        for (const Source &s : sources)
            present = present || s.declared == &t;
        if (!present) {
            QStringList columns;
            for (const ColumnDef &c : t.columns)
                columns << quoted(QString::fromLatin1(c.name)) + QLatin1Char(' ') +
                               sqliteType(c.type);
            out.exec(
                QStringLiteral("CREATE TABLE %1 (%2)")
                    .arg(quoted(QString::fromLatin1(t.name)), columns.join(QStringLiteral(", ")))
                    .toUtf8());
        }
    }

    TableCopier copier(mdb.get(), mapped, byteCap);
    for (Source &s : sources) {
        MdbTableDef *table = s.table.get();
        std::vector<ColumnPlan> plans;
        QHash<QString, MdbColumn *> byName;
        for (guint c = 0; c < table->num_cols; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            const QString key = QString::fromUtf8(col->name).toLower();
            if (key.isEmpty())
                throw damaged(
                    QStringLiteral("the table %1 has a column without a name").arg(s.name));
            if (byName.contains(key))
                throw damaged(QStringLiteral("the table %1 names the column %2 twice")
                                  .arg(s.name, QString::fromUtf8(col->name)));
            byName.insert(key, col);
        }
        QStringList columnSql;
        QStringList names;
        const QString tableName = s.declared ? QString::fromLatin1(s.declared->name) : s.name;
        if (s.declared) {
            for (const ColumnDef &d : s.declared->columns) {
                const QString name = QString::fromLatin1(d.name);
                columnSql << quoted(name) + QLatin1Char(' ') + sqliteType(d.type);
                MdbColumn *col = byName.take(name.toLower());
                if (col) {
                    plans.push_back({col, d.type, true});
                    names << quoted(name);
                }
            }
        }
        // Columns the library format does not name are kept with their own names.
        for (guint c = 0; c < table->num_cols; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            const QString name = QString::fromUtf8(col->name);
            if (s.declared && !byName.contains(name.toLower()))
                continue;
            columnSql << quoted(name) + QLatin1Char(' ') + sqliteTypeOfSource(col->col_type);
            plans.push_back({col, ColumnType::Text, false});
            names << quoted(name);
        }
        out.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                     .arg(quoted(tableName), columnSql.join(QStringLiteral(", ")))
                     .toUtf8());
        QStringList marks;
        for (std::size_t i = 0; i < plans.size(); ++i)
            marks << QStringLiteral("?%1").arg(i + 1);
        Writer::Insert insert =
            out.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoted(tableName), names.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")))
                            .toUtf8());
        mdb_rewind_table(table);
        qint64 rows = 0;
        while (mdb_fetch_row(table)) {
            try {
                for (std::size_t i = 0; i < plans.size(); ++i)
                    copier.bind(insert.get(), int(i + 1), plans[i]);
            } catch (const DbError &e) {
                throw damaged(QStringLiteral("in the table %1, %2").arg(s.name, e.message()));
            }
            out.step(insert.get());
            ++rows;
            ++done;
            report(false);
        }
        // libmdb skips pages it cannot make sense of; the table's own count tells.
        if (rows < qint64(table->num_rows))
            throw DbError(QStringLiteral("%1 is damaged: the table %2 holds %3 rows, of which "
                                         "only %4 can be read")
                              .arg(QFileInfo(jetPath).fileName(), s.name)
                              .arg(table->num_rows)
                              .arg(rows));
    }
    out.exec("COMMIT");
    out.close();
    // The reader's lookups by code and the tree's order: built once over the copied rows,
    // which is faster than keeping them up to date while copying. A mirror of a user
    // database has none of their tables and gets none.
    {
        const Database mirror = Database::open(targetPath, Database::Mode::ReadWrite);
        mirror.execute(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"));
        createBookIndexes(mirror);
    }
    done = qMax(done, total);
    report(true);
}

} // namespace vd::db::access
