// vd_notes: moves a reader's favourites, excerpts and notes out of and into a library's
// user database, as one JSON file.
//
//   vd_notes export LIBRARY FILE
//   vd_notes import LIBRARY FILE
//
// LIBRARY is the reader's program folder; the user and book databases are found there as
// the reader finds them. Records whose page is not in the book database are kept and
// named on standard error.

#include "platform/db/DatabaseFile.h"
#include "platform/files/OutputFile.h"
#include "reader/core/DataFiles.h"
#include "reader/core/LibraryOpener.h"
#include "reader/core/ReaderData.h"
#include "reader/notes/NotesExchange.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace vd;
using namespace vd::reader;

namespace {

constexpr qint64 kMaxFileSize = 256ll * 1024 * 1024;

void err(const QString &text)
{
    std::fprintf(stderr, "vd_notes: %s\n", qPrintable(text));
}

void out(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
}

int usage()
{
    std::fprintf(stderr, "usage: vd_notes export LIBRARY FILE\n"
                         "       vd_notes import LIBRARY FILE\n");
    return 2;
}

// The page codes of the book database; no lookup (and a warning) when it cannot be
// opened, so the notes still move.
PageExists pageLookup(const ReaderArguments &paths, const db::Database &user)
{
    try {
        const db::Database book = openReaderBookDatabase(paths, readUserSetting(user));
        return bookPageLookup(book);
    } catch (const db::DbError &e) {
        err(QStringLiteral("cannot read the pages of %1 (%2); missing pages are not listed")
                .arg(QDir::toNativeSeparators(paths.BookDbPath), e.message()));
        return {};
    }
}

void reportMissing(const std::vector<ExchangeRecord> &missing)
{
    for (const ExchangeRecord &e : missing)
        err(QStringLiteral("page missing: %1").arg(describeRecord(e)));
}

QString counts(const std::vector<ExchangeRecord> &records)
{
    int n[3] = {0, 0, 0};
    for (const ExchangeRecord &e : records)
        ++n[int(e.kind)];
    return QStringLiteral("%1 favourites, %2 excerpts, %3 notes").arg(n[0]).arg(n[1]).arg(n[2]);
}

int exportTo(const ReaderArguments &paths, const db::Database &user, const QString &file)
{
    const std::vector<ExchangeRecord> records = collectRecords(NotesRepository(user));
    files::OutputFile target(
        file, {paths.AppDir,
               DataFileResolver(paths.AppDir, readDataCdRoot(paths.AppDir)).dataCdFolder()});
    const QByteArray bytes = exportDocument(records);
    if (!target.open() || target.device()->write(bytes) != bytes.size() || !target.commit()) {
        err(QStringLiteral("cannot write %1: %2").arg(file, target.errorString()));
        return 1;
    }
    reportMissing(recordsOfMissingPages(records, pageLookup(paths, user)));
    out(QStringLiteral("exported %1 to %2").arg(counts(records), file));
    return 0;
}

int importFrom(const ReaderArguments &paths, const db::Database &user, const QString &file)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("cannot read %1: %2").arg(file, source.errorString()));
        return 1;
    }
    if (source.size() > kMaxFileSize) {
        err(QStringLiteral("%1 is larger than a notes file can be").arg(file));
        return 1;
    }
    std::vector<ExchangeRecord> records;
    try {
        records = parseDocument(source.readAll());
    } catch (const ExchangeError &e) {
        err(QStringLiteral("%1: %2").arg(file, e.message()));
        return 1;
    }
    const ImportResult result = importRecords(user, records, pageLookup(paths, user));
    reportMissing(result.missingPages);
    out(QStringLiteral("imported %1 records (%2 already present) from %3 (%4)")
            .arg(result.added)
            .arg(result.alreadyPresent)
            .arg(file, counts(records)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3 ||
        (args.at(0) != QLatin1String("export") && args.at(0) != QLatin1String("import")))
        return usage();
    const QString library = args.at(1);
    if (!QFileInfo(library).isDir()) {
        err(QStringLiteral("%1 is not a library folder").arg(library));
        return 1;
    }
    // The reader's own rule: the first argument is the program folder, the databases
    // lie in it under their usual names.
    ReaderArguments paths = parseReaderArguments({library}, QDir::currentPath());
    try {
        // An export only reads; an import writes, so an Access user database is first
        // converted to SQLite, once, as the reader converts it.
        const db::Database user = openReaderUserDatabase(
            paths, args.at(0) == QLatin1String("export") ? UserDatabaseAccess::ReadOnly
                                                         : UserDatabaseAccess::ReadWrite);
        if (args.at(0) == QLatin1String("export"))
            return exportTo(paths, user, args.at(2));
        return importFrom(paths, user, args.at(2));
    } catch (const NotesError &e) {
        err(QStringLiteral("%1 (%2)").arg(e.message(), e.detail()));
    } catch (const db::DbError &e) {
        err(e.message());
    }
    return 1;
}
