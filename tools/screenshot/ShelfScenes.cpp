#include "ShelfScenes.h"

#include "ReaderScenes.h"
#include "Shots.h"
#include "platform/db/Sqlite.h"
#include "platform/sysconfig/SystemSettings.h"
#include "reader/shelf/LibraryDetection.h"
#include "reader/shelf/RecentLibraries.h"
#include "reader/shelf/windows/TfrmShelf.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>

namespace vd::screenshot {

namespace {

// The title of the page `code` as the library's book database spells it.
QString pageTitle(const QString &library, const QString &code)
{
    try {
        auto book = db::Database::open(library + QStringLiteral("/VellaDex.vdb"),
                                       db::Database::Mode::ReadOnly);
        auto row = book.prepare(QStringLiteral("SELECT Name FROM BookTree WHERE Cod=?"));
        row.bind(1, code);
        return row.next() ? row.text(0).trimmed() : QString();
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

void shootShelf(const QString &demo, const QString &read, const QString &cd, const QString &work,
                ShotWriter &shots)
{
    using namespace reader::shelf;
    const QString name = QStringLiteral("shelf");
    if (read.isEmpty())
        return shots.fail(name, QStringLiteral("no library read before"));
    if (!isProductCd(cd))
        return shots.fail(name, QStringLiteral("no CD in %1").arg(cd));
    // The CD in a drive: a medium whose top is the CD.
    const QString drive = QDir(work).filePath(QStringLiteral("media/cdrom"));
    QDir().mkpath(QDir(work).filePath(QStringLiteral("media")));
    if (!QFile::exists(drive) && !QFile::link(cd, drive))
        return shots.fail(name, QStringLiteral("cannot make the drive %1").arg(drive));

    const sysconfig::SystemSettings installations = sysconfig::SystemSettings::machine();
    // Read before, as the reader notes the library it opens and the page it shows.
    RecentLibraries recent;
    recent.noteOpened(read);
    recent.notePage(read, readingPageCode(), pageTitle(read, readingPageCode()));
    ShelfOptions options;
    options.sources.installations = &installations;
    options.sources.recent = &recent;
    options.sources.media = MediaRoots::of({drive});
    options.sources.demoFolder = demo;
    options.sources.dataHome = QDir(work).filePath(QStringLiteral("data"));
    options.texts = ShelfTexts::forLocale(QLocale(QLocale::Persian, QLocale::Iran));
    // Nothing is opened from the picture; the reader named is never started.
    options.readerProgram = QStringLiteral("VellaDexRead");
    TfrmShelf shelf(std::move(options), recent);
    shelf.show();
    if (!QTest::qWaitForWindowExposed(&shelf))
        return shots.fail(name, QStringLiteral("the shelf was not shown"));
    if (shelf.entries().size() < 4)
        return shots.fail(
            name, QStringLiteral("the shelf lists %1 libraries, not the read one, the installed "
                                 "one, the CD and the demo")
                      .arg(shelf.entries().size()));
    shelf.list()->setFocus();
    shots.save(name, &shelf);
    shelf.close();
}

} // namespace vd::screenshot
