#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vd::db {

class Database;

// The tables of the book database and of the user database, as the reader and the
// authoring tools rely on them. docs/library-format.md describes the same tables.
enum class ColumnType { Text, Code, Integer, Memo, Picture, Serial };

struct ColumnDef
{
    const char *name;
    ColumnType type;
};

struct TableDef
{
    const char *name;
    std::vector<ColumnDef> columns;
};

const std::vector<TableDef> &bookTables();
const std::vector<TableDef> &userTables();

// The 66 columns of App in their order.
const QStringList &appColumns();

// SQLite type of a column type: text, code and memo TEXT, integer INTEGER, picture BLOB.
QString sqliteType(ColumnType type);

// An index the reader's lookups and orders rely on. None is unique: a library made by
// another tool with a repeated code still opens, and a bulk import cannot fail on one.
struct IndexDef
{
    const char *name;
    const char *table;
    const char *columns; // the key: comma-separated, in key order
    // Columns stored in the index after the key, so that a statement reading only those
    // is answered from the index alone, in key order, without a lookup per row.
    const char *covering = nullptr;
};

// The book database's indexes: every page lookup by `Cod` (BookTree, BookTreeAdvanced,
// BookTreeFile, BookTreeBookName), the database tree's order LevelId, SortIndex, Cod,
// the keys of the small tables that start-up and a template switch read in order, and
// the lookups of the searches.
const std::vector<IndexDef> &bookIndexes();

void createTables(const Database &db, const std::vector<TableDef> &tables);
// Creates the indexes that are missing. An importer that inserts many rows creates the
// tables first, inserts, then runs this once: building an index over rows already in
// place is several times faster than keeping it up to date row by row.
void createIndexes(const Database &db, const std::vector<IndexDef> &indexes);
inline void createBookIndexes(const Database &db)
{
    createIndexes(db, bookIndexes());
}
// The indexes of `bookIndexes()` that the file lacks (by table and key columns, whatever
// their names; an absent table needs none): empty for a library this system wrote.
std::vector<IndexDef> missingBookIndexes(const Database &db);

inline void createBookSchema(const Database &db)
{
    createTables(db, bookTables());
    createBookIndexes(db);
}
inline void createUserSchema(const Database &db)
{
    createTables(db, userTables());
}

} // namespace vd::db
