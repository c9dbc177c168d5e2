// Searches a library from the command line with the reader's own statements, for
// publishers checking their libraries. Prints each result row on one line: Cod, LevelId,
// BookName, TitleName, ShortDsc, CountSrch and kind, separated by tabs, in UTF-8.
//
//   vd_search LIBRARY TEXT [--engine index|text] [--mode root|prefix|suffix|exact]
//             [--kinds 1,2,3] [--lang N] [--plain | --build-index]
//   vd_search LIBRARY TEXT --subject-index begins|contains [--lang N]
//   vd_search --all TEXT [--engine index|text] [--mode ...] [--kinds ...] [--lang N] [--plain]
//
// The search answers at once: a ready search index serves, and without one the plain
// statements give the same rows; --build-index builds the index first, for the searches
// after this one.
//
// The third form searches every library the shelf lists (installed, read before, on
// mounted media, the demo), one worker per library, and prints each library's rows as
// soon as it is done: library folder, Cod, TitleName and ShortDsc, separated by tabs.
//
// The second form looks the text up in the subject index as the index tab does and
// prints every matching entry and its page code (entry, tab, code), in file order.
//
// Exit status: 0 when the search ran (with or without rows), 1 when the library or the
// statement failed, 2 for a wrong command line.

#include "SearchCommand.h"
#include "platform/db/Sqlite.h"
#include "platform/sysconfig/SystemSettings.h"
#include "reader/core/DataFiles.h"
#include "reader/index/SubjectIndex.h"
#include "reader/search/SearchExecution.h"
#include "reader/search/SearchIndex.h"
#include "reader/search/SearchLibrary.h"
#include "reader/shelf/CdReading.h"
#include "reader/shelf/CrossSearch.h"
#include "reader/shelf/ShelfCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace vd::reader::search;

namespace {

// Every library of the shelf, searched at once.
int searchEveryLibrary(const vd::tools::SearchCommand &command)
{
    using namespace vd::reader::shelf;
    const vd::sysconfig::SystemSettings installations = vd::sysconfig::SystemSettings::machine();
    const RecentLibraries recent;
    ShelfSources sources;
    sources.installations = &installations;
    sources.recent = &recent;
    sources.media = MediaRoots::standard();
    sources.demoFolder = standardDemoFolder(QCoreApplication::applicationDirPath());
    sources.dataHome = userDataHome();
    std::vector<SearchTarget> targets;
    for (const ShelfEntry &entry : gatherShelf(sources)) {
        if (entry.kind == ShelfEntry::Kind::Cd) {
            // A CD is searched once it has been read: its book database is in its cabinet.
            if (entry.readingFolder.isEmpty() || !isLibraryFolder(entry.readingFolder)) {
                std::fprintf(stderr, "vd_search: %s is a CD not read yet; left out\n",
                             qPrintable(entry.folder));
                continue;
            }
            targets.push_back({entry.readingFolder, entry.folder});
        } else {
            targets.push_back({entry.bookDb.isEmpty() ? entry.folder : entry.bookDb, entry.folder});
        }
    }
    CrossSearchOptions options;
    options.text = command.text;
    options.mode = command.mode;
    options.kinds = command.kinds;
    options.engine = command.engine;
    options.language = command.language;
    // As the shelf: an index there is serves, a missing one is not waited for.
    options.index =
        command.plain ? CrossSearchOptions::Index::None : CrossSearchOptions::Index::Existing;
    int status = 0;
    CrossSearch search;
    QEventLoop loop;
    QObject::connect(&search, &CrossSearch::libraryDone, &loop, [&](const LibraryResults &results) {
        if (!results.error.isEmpty()) {
            std::fprintf(stderr, "vd_search: %s: %s\n", qPrintable(results.name),
                         qPrintable(results.error));
            status = 1;
            return;
        }
        QByteArray out;
        for (const ResultRow &row : results.rows)
            out += vd::tools::allResultLine(results.library, row).toUtf8() + '\n';
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fflush(stdout);
    });
    QObject::connect(&search, &CrossSearch::finished, &loop, &QEventLoop::quit);
    search.start(targets, options);
    loop.exec();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vd::tools::SearchCommand command;
    if (const QString error = vd::tools::parseSearchCommand(app.arguments().mid(1), command);
        !error.isEmpty()) {
        std::fprintf(stderr, "vd_search: %s\n%s", qPrintable(error),
                     qPrintable(vd::tools::searchCommandUsage()));
        return 2;
    }
    if (command.all)
        return searchEveryLibrary(command);
    // A library that is not there at all is named as such, not as a missing database.
    if (!QFileInfo::exists(command.library)) {
        std::fprintf(stderr, "vd_search: no library folder or book database at %s\n",
                     qPrintable(command.library));
        return 1;
    }
    try {
        const SearchLibrary library = openSearchLibrary(command.library);
        if (command.subjectIndex) {
            // The index files lie in the Data folder beside the book database.
            const QFileInfo given(command.library);
            const QString appDir =
                QDir(given.isDir() ? given.absoluteFilePath() : given.absolutePath())
                    .absolutePath();
            const vd::reader::DataFileResolver files(appDir, vd::reader::readDataCdRoot(appDir));
            QByteArray out;
            for (const vd::reader::index::IndexMatch &m : vd::reader::index::lookUpSubjectIndex(
                     files, command.language.value_or(library.DefaultLangCod), command.text,
                     *command.subjectIndex))
                out += m.entry.toUtf8() + '\t' + m.code.toUtf8() + '\n';
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            return 0;
        }
        SearchOptions options;
        options.text = command.text;
        options.mode = command.mode;
        options.kinds = command.kinds;
        options.language = command.language.value_or(library.DefaultLangCod);
        const SearchEngine engine = command.engine.value_or(engineOfSetting(library.SrchNoShakhes));

        QString indexPath;
        if (!command.plain) {
            // The index only makes the search faster: a ready one serves, and a missing
            // one is not waited for, since the plain statements give the same rows. Only
            // --build-index builds it first (for the searches after this one); when it
            // cannot be built (a cache folder that cannot be written, a full disk) the
            // plain statements answer.
            try {
                if (command.buildIndex)
                    indexPath = ensureSearchIndex(
                        library.bookPath, defaultIndexFolder(), [](qint64 done, qint64 total) {
                            std::fprintf(stderr, "\rbuilding the search index %3d%%",
                                         int(done * 100 / total));
                            if (done == total)
                                std::fprintf(stderr, "\n");
                            return true;
                        });
                else
                    indexPath = readySearchIndex(library.bookPath, defaultIndexFolder());
            } catch (const vd::db::DbError &error) {
                std::fprintf(stderr, "\nvd_search: searching without the search index: %s\n",
                             qPrintable(error.message()));
                indexPath.clear();
            }
        }
        const SearchPlan plan = buildSearch(engine, options, SearchScope{}, !indexPath.isEmpty());
        bool indexFailed = false;
        const ResultRows rows = [&] {
            const vd::db::Database db = openSearchConnection(library.bookPath, indexPath);
            return runPlan(db, plan, &indexFailed);
        }();
        if (indexFailed) {
            // An index that fails a search is never trusted again: it goes, and is built anew
            // by the reader or by --build-index.
            QFile::remove(indexPath);
            std::fprintf(stderr, "vd_search: the search index failed; searched without it\n");
        }
        QByteArray out;
        for (const ResultRow &row : rows)
            out += vd::tools::resultLine(row).toUtf8() + '\n';
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        return 0;
    } catch (const vd::db::DbError &error) {
        std::fprintf(stderr, "vd_search: %s\n", qPrintable(error.message()));
        return 1;
    } catch (const vd::reader::index::IndexFileError &error) {
        std::fprintf(stderr, "vd_search: %s\n", qPrintable(error.message()));
        return 1;
    }
}
