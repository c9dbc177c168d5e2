// Takes pictures of the reader's main window in each of a library's templates, offscreen:
//
//   vd_skin_screenshot <library folder> <output folder>
//
// Writes template-<code>.png for the lowest template of each language. The window runs
// its real start-up with the template, the content tree and the page display.

#include "controls/tree/TLumoTreeView.h"
#include "platform/web/WebEnvironment.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/lang/InterfaceLanguage.h"
#include "reader/core/page/NavigatorPageTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/ContentTree.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/skin/SkinController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

// Keeps the event loop running for a fixed wall-clock time. Waiting for an idle loop would not do,
// since a playing movie may keep posting events. The short sleep stops the loop from using a whole
// core.
void pump(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
        QThread::msleep(10);
    }
}

bool shoot(const QString &library, int language, const QString &out, const QString &pageCod)
{
    using namespace vd::reader;
    const QStringList args = {library, library + QStringLiteral("/VellaDex.vdb"),
                              library + QStringLiteral("/VellaDexUser.vdb"),
                              QString::number(language)};
    // The helpers below hold references to the window and to each other, so each is declared after
    // what it uses and is destroyed before it.
    TfrmTree w(args, library);
    TreeNavigator nav(*w.MainTree, w.AppRec, &w);
    NavigatorPageTree pageTree(nav);
    PageDisplay page(w);
    page.setTree(&pageTree);
    nav.setPageLoader([&page](const QString &title, const QString &code, bool play) {
        page.Load_Dsc_And_SubDsc(title, code, play);
    });

    InterfaceLanguage texts(w.ADOConnection1, w.DefaultLangCod, &w.AppRec);
    texts.registerWindow(QStringLiteral("frmTree"), &w);

    // These start-up steps are filled in before FormCreate is called further down. The lambdas
    // capture the local helpers by reference, so they are valid only while this function runs.
    ReaderSubsystems &s = w.subsystems();
    s.LoadLanguageItems = [&texts](TfrmTree &) {
        texts.LoadLanguageItems(QStringLiteral("frmTree"));
    };
    skin::addSkinSteps(s);
    s.SetinitImageListIconTree = [&nav](TfrmTree &t) {
        nav.SetinitImageListIconTree(t.ADOConnection1);
    };
    s.BuildContentTree = [&nav](TfrmTree &t) {
        nav.XML2Tree(treeXmlFilePath(t.AppDir, t.DefaultLangCod));
    };
    s.ShowHomePage = [&nav](TfrmTree &) { nav.ShowHomePageAtStartup(); };

    skin::SkinHandlers h;
    h.ImgBackClick = [&nav] { nav.ImgBackClick(); };
    h.ImgForwardClick = [&nav] { nav.ImgForwardClick(); };
    h.ImgNextClick = [&nav] { nav.ImgNextClick(); };
    h.ImgPreviousClick = [&nav] { nav.ImgPreviousClick(); };
    h.ImgHomeClick = [&nav] { nav.ImgHomeClick(); };
    h.SetinitPageFonts = [&page] { page.SetinitPageFonts(); };
    skin::SkinController &skin = skin::installSkin(w, h);
    page.setRunCommandAfter([&skin](const QString &command) { skin.setCommandAfter(command); });

    if (!w.FormCreate())
        return false;
    w.show();
    // An empty code skips the selection, and the picture shows whatever page start-up left open.
    if (!pageCod.isEmpty())
        nav.Select(nav.GetNodeOfCod(pageCod));
    pump(4000); // the movies load and play
    // The file name comes from the interface the window reports, not from the language passed in:
    // code 3 gives template-3.png.
    const int cod = w.ActiveInterfaceCod;
    const QString file = QStringLiteral("%1/template-%2.png").arg(out).arg(cod);
    if (!w.grab().save(file)) {
        std::fprintf(stderr, "vd_skin_screenshot: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    w.close();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set
    // earlier. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VELLADEX_MESSAGES"))
        qputenv("VELLADEX_MESSAGES", "stderr");
    vd::web::prepareProcess();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as the first argument, so two folders make three. Exit code 2 means
    // wrong usage, 1 a failed picture.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: vd_skin_screenshot <library folder> <output folder>\n");
        return 2;
    }
    QDir().mkpath(args.at(2));
    bool ok = true;
    // The call stands left of && so that a failed first picture does not skip the second, while ok
    // still remembers the failure.
    ok = shoot(args.at(1), 1, args.at(2), {}) && ok;
    ok = shoot(args.at(1), 2, args.at(2), QStringLiteral("0000000113")) && ok;
    return ok ? 0 : 1;
}
