// vd_notes: moves a reader's favourites, excerpts and notes out of and into a library's
// user database, as one JSON file, and writes them out to be read or printed.
//
//   vd_notes export LIBRARY FILE [--format json|html|markdown]
//   vd_notes import LIBRARY FILE [--into-other-library]
//
// LIBRARY is the reader's program folder; the user and book databases are found there as
// the reader finds them. An import checks each passage against the library's page: found
// at its place it stays, found elsewhere on the page it moves there (re-anchored), not
// found or its page gone it is kept as it was and named on standard error (orphaned). A
// file made in another library is refused unless --into-other-library is given.

#include "platform/db/DatabaseFile.h"
#include "platform/files/OutputFile.h"
#include "reader/core/DataFiles.h"
#include "reader/core/LibraryOpener.h"
#include "reader/core/ReaderData.h"
#include "reader/notes/NotesExchange.h"
#include "reader/notes/NotesReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <optional>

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
    std::fprintf(stderr, "usage: vd_notes export LIBRARY FILE [--format json|html|markdown]\n"
                         "       vd_notes import LIBRARY FILE [--into-other-library]\n");
    return 2;
}

// The library's book database, its name and pages; none (and a warning) when it cannot be
// opened, so the notes still move, unchecked.
struct Book
{
    std::optional<db::Database> database;
    LibraryIdentity identity;
    std::unique_ptr<LibraryPages> pages;
};

Book openBook(const ReaderArguments &paths, const db::Database &user)
{
    Book book;
    try {
        book.database = openReaderBookDatabase(paths, readUserSetting(user));
        book.identity = libraryIdentity(*book.database);
        book.pages = bookPages(*book.database);
    } catch (const db::DbError &e) {
        err(QStringLiteral("cannot read the pages of %1 (%2); passages and pages are not checked")
                .arg(QDir::toNativeSeparators(paths.BookDbPath), e.message()));
        book.pages.reset();
        book.database.reset();
    }
    return book;
}

void reportMissing(const std::vector<ExchangeRecord> &missing)
{
    for (const ExchangeRecord &e : missing)
        err(QStringLiteral("page missing: %1").arg(describeRecord(e)));
}

// The one place a file is written: whole, or not at all.
// Writes FILE as vd_print writes its PDF: a new or regular file outside the library and
// its DATACD folder, whole or not at all.
bool writeOutputFile(const ReaderArguments &paths, const QString &file, const QByteArray &bytes)
{
    files::OutputFile target(
        file, {paths.AppDir,
               DataFileResolver(paths.AppDir, readDataCdRoot(paths.AppDir)).dataCdFolder()});
    if (!target.open() || target.device()->write(bytes) != bytes.size() || !target.commit()) {
        err(QStringLiteral("cannot write %1: %2").arg(file, target.errorString()));
        return false;
    }
    return true;
}

QString counts(const std::vector<ExchangeRecord> &records)
{
    int n[3] = {0, 0, 0};
    for (const ExchangeRecord &e : records)
        ++n[int(e.kind)];
    return QStringLiteral("%1 favourites, %2 excerpts, %3 notes").arg(n[0]).arg(n[1]).arg(n[2]);
}

enum class Format { Json, Html, Markdown };

int exportTo(const ReaderArguments &paths, const db::Database &user, const QString &file,
             Format format)
{
    const std::vector<ExchangeRecord> records = collectRecords(NotesRepository(user));
    const Book book = openBook(paths, user);
    QByteArray bytes;
    if (format == Format::Json) {
        bytes = exportDocument(records, book.identity);
    } else {
        const NotesOutline outline =
            book.database ? notesOutline(*book.database, records) : NotesOutline{};
        bytes = (format == Format::Html ? notesHtml(records, outline, book.identity)
                                        : notesMarkdown(records, outline, book.identity))
                    .toUtf8();
    }
    if (!writeOutputFile(paths, file, bytes))
        return 1;
    reportMissing(recordsOfMissingPages(records, book.pages.get()));
    out(QStringLiteral("exported %1 to %2").arg(counts(records), file));
    return 0;
}

int importFrom(const ReaderArguments &paths, const db::Database &user, const QString &file,
               bool intoOtherLibrary)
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
    ExchangeDocument document;
    try {
        document = readDocument(source.readAll());
    } catch (const ExchangeError &e) {
        err(QStringLiteral("%1: %2").arg(file, e.message()));
        return 1;
    }
    const Book book = openBook(paths, user);
    // The same name and root is the same library, in any edition; records made in another
    // would land on its unrelated pages.
    if (!document.library.isEmpty() && book.database && !(document.library == book.identity)) {
        if (!intoOtherLibrary) {
            err(QStringLiteral("%1 holds the notes of %2, not of this library %3; nothing was "
                               "imported (--into-other-library imports them all the same)")
                    .arg(file, describeLibrary(document.library), describeLibrary(book.identity)));
            return 1;
        }
        err(QStringLiteral("importing the notes of %1 into %2, as asked")
                .arg(describeLibrary(document.library), describeLibrary(book.identity)));
    }
    if (document.library.isEmpty())
        err(QStringLiteral("%1 names no library (written before notes files named theirs); "
                           "its passages are checked against this library's pages")
                .arg(file));
    const ImportResult result = importRecords(user, document.records, book.pages.get());
    for (const AnchorChange &c : result.reanchored)
        err(QStringLiteral("re-anchored: %1: from %2 to %3")
                .arg(describeRecord(c.record))
                .arg(c.record.record.StartPos)
                .arg(c.newStart));
    for (const AnchorChange &c : result.orphaned)
        err(QStringLiteral("%1: %2: %3")
                .arg(c.pageGone ? QStringLiteral("page missing") : QStringLiteral("orphaned"),
                     describeRecord(c.record), c.reason));
    out(QStringLiteral("imported %1 records from %2 (%3): %4 added, %5 already present, "
                       "%6 re-anchored, %7 orphaned")
            .arg(document.records.size())
            .arg(file, counts(document.records))
            .arg(result.added)
            .arg(result.alreadyPresent)
            .arg(result.reanchored.size())
            .arg(result.orphaned.size()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A page is read as the reader reads it, fonts included: a GUI application, offscreen
    // when there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 3 ||
        (args.at(0) != QLatin1String("export") && args.at(0) != QLatin1String("import")))
        return usage();
    const bool exporting = args.at(0) == QLatin1String("export");
    Format format = Format::Json;
    bool intoOtherLibrary = false;
    for (int i = 3; i < args.size(); ++i) {
        if (exporting && args.at(i) == QLatin1String("--format") && i + 1 < args.size()) {
            const QString f = args.at(++i);
            if (f == QLatin1String("json"))
                format = Format::Json;
            else if (f == QLatin1String("html"))
                format = Format::Html;
            else if (f == QLatin1String("markdown"))
                format = Format::Markdown;
            else
                return usage();
        } else if (!exporting && args.at(i) == QLatin1String("--into-other-library")) {
            intoOtherLibrary = true;
        } else {
            return usage();
        }
    }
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
            paths, exporting ? UserDatabaseAccess::ReadOnly : UserDatabaseAccess::ReadWrite);
        if (exporting)
            return exportTo(paths, user, args.at(2), format);
        return importFrom(paths, user, args.at(2), intoOtherLibrary);
    } catch (const NotesError &e) {
        err(QStringLiteral("%1 (%2)").arg(e.message(), e.detail()));
    } catch (const db::DbError &e) {
        err(e.message());
    }
    return 1;
}
