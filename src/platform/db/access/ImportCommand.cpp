#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/access/ImportHelper.h"
#include "platform/db/access/JetImport.h"

#include <QFile>

#include <sqlite3.h>

#include <cstdio>

namespace vd::db::access {

int importCommandMain(const QStringList &arguments)
{
    if (arguments.size() != 3 ||
        (arguments[0] != QLatin1String("book") && arguments[0] != QLatin1String("user"))) {
        std::fprintf(stderr, "usage: %s book|user <Access file> <SQLite file>\n", kImportArgument);
        return 2;
    }
    const std::vector<TableDef> &tables =
        arguments[0] == QLatin1String("book") ? bookTables() : userTables();
    const QString &source = arguments[1];
    const QString &target = arguments[2];
    // This process only writes the one file: SQLite's locks and memory statistics
    // are of no use here.
    sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    try {
        // Whatever the caller left there (an empty temporary file) is replaced. The caller
        // renames the file into place only after this process succeeded.
        importJetFile(source, target, tables, [](qint64 done, qint64 total) {
            std::fprintf(stdout, "progress %lld %lld\n", static_cast<long long>(done),
                         static_cast<long long>(total));
            std::fflush(stdout);
        });
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s%s\n", kImportFailed, e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}

} // namespace vd::db::access
