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

void createTables(const Database &db, const std::vector<TableDef> &tables);
inline void createBookSchema(const Database &db)
{
    createTables(db, bookTables());
}
inline void createUserSchema(const Database &db)
{
    createTables(db, userTables());
}

} // namespace vd::db
