// Starts the reader's main window on a library offscreen and saves a picture of it, for
// the documentation:  vd_screenshot <library folder> <picture.png> [language] [node code]

#include "platform/web/WebEnvironment.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/tree/TreeNavigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELLADEX_MESSAGES", "stderr");
    vd::web::prepareProcess();
    QApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(
            stderr, "usage: vd_screenshot <library folder> <picture.png> [language] [node code]\n");
        return 2;
    }
    QStringList readerArgs{args.at(1)};
    if (args.size() > 3)
        readerArgs << QString() << QString() << args.at(3);
    vd::reader::TfrmTree w(readerArgs, args.at(1));
    vd::reader::ReaderParts &parts = vd::reader::assembleReader(w);
    if (!w.FormCreate())
        return 1;
    vd::reader::createSecondaryWindows(parts);
    w.show();
    if (args.size() > 4) {
        // Show this node's page, as a click in the tree would.
        const vd::reader::TLumoTreeNode node = parts.navigator->GetNodeOfCod(args.at(4));
        if (!parts.navigator->Select(node))
            std::fprintf(stderr, "vd_screenshot: no node %s in this tree\n",
                         qPrintable(args.at(4)));
    }
    if (!QTest::qWaitForWindowExposed(&w))
        std::fprintf(stderr, "vd_screenshot: the window was not shown\n");
    // Let movies and pages render their first frames.
    QTest::qWait(2500);
    const bool saved = w.grab().save(args.at(2));
    w.close();
    return saved ? 0 : 1;
}
