#include "reader/app/ReaderAssembly.h"
#include "reader/app/TerminationSignals.h"

#include "platform/web/WebEnvironment.h"
#include "reader/core/TfrmTree.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    vd::web::prepareProcess();
    QApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);

    QStringList arguments = app.arguments();
    arguments.removeFirst();
    vd::reader::TfrmTree frmTree(arguments, QDir::currentPath());
    vd::reader::ReaderParts &parts = vd::reader::assembleReader(frmTree);
    if (!frmTree.FormCreate())
        return 1;
    vd::reader::createSecondaryWindows(parts);

    vd::reader::handleTerminationSignals([&frmTree] { frmTree.close(); });
    frmTree.show();
    return app.exec();
}
