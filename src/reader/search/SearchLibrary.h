#pragma once

#include "platform/db/Sqlite.h"

#include <QString>

namespace vd::db {
class AccessImporter;
}

namespace vd::reader::search {

// A library opened for searching the way the reader opens it: the book database with the
// password derived from the user database's SerialCod, the content language in use and
// the engine setting.
struct SearchLibrary
{
    db::Database book;
    // The SQLite file the connection reads (for an Access book, its mirror); search
    // connections and the search index are opened on it.
    QString bookPath;
    int DefaultLangCod = 0;
    int SrchNoShakhes = 0;
};

// `library` is the reader's folder argument (the folder holding VellaDex.vdb and
// VellaDexUser.vdb) or the book database file itself. The user database is only read.
// Throws vd::db::DbError when a database cannot be opened or the password is wrong.
SearchLibrary openSearchLibrary(const QString &library, db::AccessImporter *importer = nullptr);

} // namespace vd::reader::search
