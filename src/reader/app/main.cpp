#include "reader/app/ReaderAssembly.h"
#include "reader/app/TerminationSignals.h"

#include "platform/db/access/ImportHelper.h"
#include "platform/sysconfig/SystemSettings.h"
#include "platform/ui/FirstFrame.h"
#include "platform/ui/QtTranslations.h"
#include "platform/web/WebEnvironment.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/shelf/ReaderLaunch.h"
#include "reader/shelf/RecentLibraries.h"
#include "reader/shelf/windows/TfrmShelf.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace {

// The shelf: the libraries of this machine, each opened in a reader of its own. The
// shelf's process ends once its window is closed and the readers it started have ended,
// so that closing the shelf never closes a library being read.
int runShelf(QApplication &app)
{
    using namespace vd::reader::shelf;
    const vd::sysconfig::SystemSettings installations = vd::sysconfig::SystemSettings::machine();
    RecentLibraries recent;
    ShelfOptions options =
        ShelfOptions::standard(QCoreApplication::applicationFilePath(), &installations, &recent);
    app.setLayoutDirection(options.texts.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Qt's own buttons and dialogs in the desktop's language, as the shelf's captions.
    vd::ui::useQtTranslations(QLocale::system());
    TfrmShelf frmShelf(std::move(options), recent);
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [&] {
        if (frmShelf.starter().running() == 0)
            QCoreApplication::quit();
        else
            QObject::connect(&frmShelf.starter(), &ReaderStarter::allFinished, &app,
                             &QCoreApplication::quit);
    });
    vd::reader::handleTerminationSignals([&frmShelf] { frmShelf.close(); });
    vd::ui::reportFirstFrame(&frmShelf, qEnvironmentVariable("VELLADEX_FIRST_FRAME_FILE"));
    frmShelf.show();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // The reader started as its own Access import helper: no window, no web engine.
    if (argc >= 2 && std::strcmp(argv[1], vd::db::access::kImportArgument) == 0) {
        QCoreApplication app(argc, argv);
        return vd::db::access::importCommandMain(app.arguments().mid(2));
    }
    vd::web::prepareProcess();
    QApplication app(argc, argv);

    QStringList arguments = app.arguments();
    arguments.removeFirst();
    const vd::reader::shelf::StartRequest request = vd::reader::shelf::decideStart(
        arguments, QDir::currentPath(), QCoreApplication::applicationDirPath());
    if (!request.error.isEmpty()) {
        std::fprintf(stderr, "VellaDexRead: %s\n", qPrintable(request.error));
        return 2;
    }
    if (request.shelf)
        return runShelf(app);

    app.setLayoutDirection(Qt::RightToLeft);
    // Qt's own buttons in Persian until the library's interface language is known: the
    // boxes of a start-up that fails before then speak Persian too.
    vd::ui::useQtTranslations(QLocale(QLocale::Persian, QLocale::Iran));
    vd::reader::TfrmTree frmTree(request.arguments, QDir::currentPath());
    vd::reader::ReaderParts &parts = vd::reader::assembleReader(frmTree);
    // Before the start-up: a logo that never ends must not make the reader deaf to SIGTERM.
    vd::reader::handleTerminationSignals([&frmTree] { frmTree.requestTermination(); });
    if (!frmTree.FormCreate())
        return frmTree.terminated() ? 0 : 1;
    vd::reader::createSecondaryWindows(parts);

    // The shelf lists the library as opened before, with the page it showed last.
    vd::reader::shelf::RecentLibraries recent;
    {
        const vd::reader::ReaderArguments given =
            vd::reader::parseReaderArguments(request.arguments, QDir::currentPath());
        auto argument = [&](int position) {
            return position <= request.arguments.size() &&
                   !request.arguments.at(position - 1).trimmed().isEmpty();
        };
        recent.noteOpened(given.AppDir, argument(2) ? given.BookDbPath : QString(),
                          argument(3) ? given.UserDbPath : QString());
    }
    const QString folder = frmTree.state().AppDir;
    auto notePage = [&recent, &parts, folder](const QString &code) {
        recent.notePage(folder, code, parts.page->CurrentTitle.trimmed());
    };
    if (!parts.page->CurrentCod.isEmpty())
        notePage(parts.page->CurrentCod);
    QObject::connect(&frmTree.state(), &vd::reader::ReaderState::pageShown, &frmTree,
                     [notePage](const QString &code, bool) { notePage(code); });
    if (!request.pageCode.isEmpty())
        vd::reader::openStartPage(parts, request.pageCode, request.findText, request.findMode);

    // The start-up benchmark asks for the time of the window's first frame.
    vd::ui::reportFirstFrame(&frmTree, qEnvironmentVariable("VELLADEX_FIRST_FRAME_FILE"));
    frmTree.show();
    return app.exec();
}
