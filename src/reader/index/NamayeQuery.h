#pragma once

#include <QString>
#include <vector>

namespace vd::db {
class Database;
}

namespace vd::reader::index {

// One page an index entry leads to, as the pick dialog offers it.
struct IndexPage
{
    QString code;    // trimmed Cod
    QString caption; // BookName + "-" + Name
};

// The pages of the book database's Namaye table whose trimmed name is `name` (yeh and
// kaf folded on both sides), in the language in use (every language for 99), in the
// order the engine returns them. The name is bound as a parameter. Throws db::DbError.
std::vector<IndexPage> namayePagesOf(const db::Database &book, const QString &name,
                                     int DefaultLangCod);

} // namespace vd::reader::index
