#include "reader/app/ReaderAssembly.h"
#include "reader/app/TerminationSignals.h"

#include "platform/db/access/ImportHelper.h"
#include "platform/ui/FirstFrame.h"
#include "platform/ui/QtTranslations.h"
#include "platform/web/WebEnvironment.h"
#include "reader/core/TfrmTree.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <cstring>

int main(int argc, char **argv)
{
    // The reader started as its own Access import helper: no window, no web engine.
    if (argc >= 2 && std::strcmp(argv[1], vd::db::access::kImportArgument) == 0) {
        QCoreApplication app(argc, argv);
        return vd::db::access::importCommandMain(app.arguments().mid(2));
    }
    vd::web::prepareProcess();
    QApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);
    // Qt's own buttons in Persian until the library's interface language is known: the
    // boxes of a start-up that fails before then speak Persian too.
    vd::ui::useQtTranslations(QLocale(QLocale::Persian, QLocale::Iran));

    QStringList arguments = app.arguments();
    arguments.removeFirst();
    vd::reader::TfrmTree frmTree(arguments, QDir::currentPath());
    vd::reader::ReaderParts &parts = vd::reader::assembleReader(frmTree);
    // Before the start-up: a logo that never ends must not make the reader deaf to SIGTERM.
    vd::reader::handleTerminationSignals([&frmTree] { frmTree.requestTermination(); });
    if (!frmTree.FormCreate())
        return frmTree.terminated() ? 0 : 1;
    vd::reader::createSecondaryWindows(parts);

    // The start-up benchmark asks for the time of the window's first frame.
    vd::ui::reportFirstFrame(&frmTree, qEnvironmentVariable("VELLADEX_FIRST_FRAME_FILE"));
    frmTree.show();
    return app.exec();
}
