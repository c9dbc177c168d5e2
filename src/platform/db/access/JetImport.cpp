#include "platform/db/access/JetImport.h"

#include "platform/db/Sqlite.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimeZone>
#include <QtEndian>

#include <mdbtools.h>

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
    TableCopier(MdbHandle *mdb, qint64 byteCap) : m_mdb(mdb), m_byteCap(byteCap)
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
            if (mdb_find_pg_row(m_mdb, int(pgRow), &buf, &off, &len) != 0)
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
            if (mdb_find_pg_row(m_mdb, int(next), &buf, &off, &len) != 0 || len < 4)
                throw DbError(QStringLiteral("a long value's page chain is broken"));
            const auto *row = static_cast<const unsigned char *>(buf) + off;
            out.append(reinterpret_cast<const char *>(row) + 4, qsizetype(len) - 4);
            next = le32(row);
        }
        return out.left(qsizetype(length));
    }

    QVariant value(const ColumnPlan &plan)
    {
        MdbColumn *col = plan.source;
        const int type = col->col_type;
        if (type == MDB_BOOL) // kept in the null mask: "null" is no
            return convert(plan, QVariant(qint64(col->cur_value_len == 0 ? 1 : 0)));
        const int len = col->cur_value_len;
        if (len == 0)
            return QVariant();
        const int start = col->cur_value_start;
        if (start < 0 || start + len > m_pageSize)
            throw DbError(QStringLiteral("a row reaches past the end of its page"));
        const unsigned char *p = m_mdb->pg_buf + start;
        auto need = [&](int n) {
            if (len < n)
                throw DbError(QStringLiteral("a value is shorter than its type"));
        };
        QVariant v;
        switch (type) {
        case MDB_BYTE:
            v = qint64(p[0]);
            break;
        case MDB_INT:
            need(2);
            v = qint64(qFromLittleEndian<qint16>(p));
            break;
        case MDB_LONGINT:
        case MDB_COMPLEX:
            need(4);
            v = qint64(qFromLittleEndian<qint32>(p));
            break;
        case MDB_FLOAT:
            need(4);
            v = double(qFromLittleEndian<float>(p));
            break;
        case MDB_DOUBLE:
            need(8);
            v = qFromLittleEndian<double>(p);
            break;
        case MDB_DATETIME: {
            need(8);
            const double days = qFromLittleEndian<double>(p);
            const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
            v = epoch.addMSecs(qint64(days * 86400000.0 + (days < 0 ? -0.5 : 0.5)))
                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            break;
        }
        case MDB_MONEY: {
            need(8);
            // A fixed-point number with four decimals.
            const qint64 raw = qFromLittleEndian<qint64>(p);
            v = double(raw) / 10000.0;
            break;
        }
        case MDB_NUMERIC: {
            char *s = mdb_numeric_to_string(m_mdb, start, col->col_scale, col->col_prec);
            v = QString::fromUtf8(s);
            g_free(s);
            break;
        }
        case MDB_REPID: {
            need(16);
            char *s = mdb_uuid_to_string(m_mdb->pg_buf, start);
            v = QString::fromUtf8(s);
            g_free(s);
            break;
        }
        case MDB_TEXT:
        case MDB_MEMO: {
            QString t;
            if (type == MDB_TEXT) {
                t = text(p, len);
            } else {
                const QByteArray bytes = longValue(p, len);
                t = text(reinterpret_cast<const unsigned char *>(bytes.constData()),
                         int(bytes.size()));
            }
            // An empty text reads as no text, as libmdb reports an empty field.
            if (t.isEmpty())
                return QVariant();
            v = t;
            break;
        }
        case MDB_OLE:
            v = longValue(p, len);
            break;
        case MDB_BINARY:
            v = QByteArray(reinterpret_cast<const char *>(p), len);
            break;
        default:
            return QVariant();
        }
        return convert(plan, std::move(v));
    }

private:
    // The declared type wins: codes are ten-digit texts, integers whole numbers.
    static QVariant convert(const ColumnPlan &plan, QVariant v)
    {
        if (!plan.declared || v.isNull())
            return v;
        const bool number = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
        switch (plan.target) {
        case ColumnType::Integer:
        case ColumnType::Serial:
            if (v.typeId() == QMetaType::Double) {
                const double d = v.toDouble();
                if (d == double(qint64(d)))
                    return qint64(d);
                return v;
            }
            if (v.typeId() == QMetaType::QString) {
                bool ok = false;
                const qint64 n = v.toString().trimmed().toLongLong(&ok);
                if (ok)
                    return n;
            }
            return v;
        case ColumnType::Code:
            if (number)
                return QString::number(v.toLongLong()).rightJustified(10, QLatin1Char('0'));
            return v;
        case ColumnType::Text:
        case ColumnType::Memo:
            if (number)
                return v.toString();
            return v;
        case ColumnType::Picture:
            if (v.typeId() == QMetaType::QByteArray)
                return unwrapOlePicture(v.toByteArray());
            return v;
        }
        return v;
    }

    MdbHandle *m_mdb;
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

void importJetFile(const QString &jetPath, const Database &target,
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
        total += table->num_rows;
        s.table = std::move(table);
        sources.push_back(std::move(s));
    }

    // Every Access file lists its own system tables; a list without them was not read.
    if (catalog->len == 0)
        throw DbError(QStringLiteral("%1 is damaged: its list of tables is unreadable")
                          .arg(QFileInfo(jetPath).fileName()));

    Transaction tx(target);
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
        if (!present)
            createTables(target, {t});
    }

    TableCopier copier(mdb.get(), byteCap);
    for (Source &s : sources) {
        MdbTableDef *table = s.table.get();
        std::vector<ColumnPlan> plans;
        QHash<QString, MdbColumn *> byName;
        for (guint c = 0; c < table->num_cols; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
            byName.insert(QString::fromUtf8(col->name).toLower(), col);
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
        target.execute(QStringLiteral("CREATE TABLE %1 (%2)")
                           .arg(quoted(tableName), columnSql.join(QStringLiteral(", "))));
        if (plans.empty())
            continue;
        QStringList marks;
        for (std::size_t i = 0; i < plans.size(); ++i)
            marks << QStringLiteral("?%1").arg(i + 1);
        Statement insert =
            target.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoted(tableName), names.join(QStringLiteral(", ")),
                                    marks.join(QStringLiteral(", "))));
        mdb_rewind_table(table);
        qint64 rows = 0;
        while (mdb_fetch_row(table)) {
            for (std::size_t i = 0; i < plans.size(); ++i)
                insert.bind(int(i + 1), copier.value(plans[i]));
            insert.exec();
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
    tx.commit();
    done = qMax(done, total);
    report(true);
}

} // namespace vd::db::access
