#include "reader/app/ReaderAssembly.h"

#include "controls/flash/MovieVolume.h"
#include "controls/tree/TLumoTreeView.h"
#include "platform/media/WaveVolume.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/Messages.h"
#include "reader/core/lang/InterfaceLanguage.h"
#include "reader/core/lang/LanguageSwitcher.h"
#include "reader/core/lang/PersianDisplay.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/ContentTree.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/core/windows/StartupWindows.h"
#include "reader/skin/SkinController.h"
#include "reader/viewers/FileViewers.h"
#include "reader/viewers/PageDisplayInstall.h"

#include <QLabel>

namespace vd::reader {

ReaderParts::ReaderParts(TfrmTree &owner) : QObject(&owner), frmTree(owner)
{
    setObjectName(QStringLiteral("ReaderParts"));
}

ReaderParts::~ReaderParts() = default;

ReaderParts &assembleReader(TfrmTree &w)
{
    auto *parts = new ReaderParts(w);
    attachStartupWindows(w);

    // Every movie plays at the reader's wave volume, so "MUTE" silences movies too.
    media::WaveVolume &wave = media::WaveVolume::instance();
    flash::MovieVolume::follow(&wave, wave.volume());

    // Content tree and navigation.
    parts->navigator = new TreeNavigator(*w.MainTree, w.AppRec, parts);
    TreeNavigator *nav = parts->navigator;
    nav->setHideTreeHint([&w] {
        if (w.TreeHint)
            w.TreeHint->hide();
    });

    // Pages and the viewers of attached files; the tree shows pages through them.
    const PageDisplayParts page = installPageDisplay(w, nav);
    parts->page = page.display;
    parts->viewers = page.viewers;
    FileViewers *viewers = page.viewers;

    // Interface languages.
    parts->language =
        std::make_unique<InterfaceLanguage>(w.ADOConnection1, w.DefaultLangCod, &w.AppRec);
    parts->language->registerWindow(QStringLiteral("frmTree"), &w);
    InterfaceLanguage *language = parts->language.get();
    // Whether the language's texts show Persian letters, decided once its tree is there.
    auto decideLetters = [&w, language] {
        w.PersianLetters = languageShowsPersianLetters(w.ADOConnection1, w.DefaultLangCod,
                                                       language->items(), &w.MainTree->Items());
        w.MainTree->Items().setPersianLetters(w.PersianLetters);
    };

    LanguageSwitchSteps steps;
    steps.showLoadingWindow = [&w] {
        if (w.ShowLoadingWindow)
            w.ShowLoadingWindow(w);
    };
    steps.freeLoadingWindow = [&w] {
        if (w.FreeLogoWindows)
            w.FreeLogoWindows(w);
    };
    steps.FillTreeFromDataBase = [&w, nav, decideLetters] {
        nav->FillTreeFromDataBase(w.ADOConnection1, w.DefaultLangCod);
        decideLetters();
    };
    steps.reportError = [&w](const QString &message) { ui::showError(&w, message); };
    // The template of the new language is loaded shortly after the switch.
    steps.enableTimerChangeTemplate = [parts] {
        if (parts->skin)
            parts->skin->enableTimerChangeTemplate();
    };
    parts->switcher = std::make_unique<LanguageSwitcher>(w.ADOConnection1, w.DefaultLangCod,
                                                         w.ActiveInterfaceCod, *language, steps);

    // The template: toolbar, pictures, movies, colours and the command words.
    skin::SkinHandlers handlers;
    LanguageSwitcher *switcher = parts->switcher.get();
    handlers.LanguageChanged = [switcher] { return switcher->LanguageChanged; };
    handlers.SetinitPageFonts = [&w, fonts = page.SetinitPageFonts] { fonts(w); };

    ReaderSubsystems &s = w.subsystems();
    skin::addSkinSteps(s);
    parts->skin = &skin::installSkin(w, handlers);
    // The commands that the tree, the viewers and the languages own.
    using skin::CommandId;
    skin::CommandRegistry &commands = parts->skin->commands();
    commands.setHandler(CommandId::Back, [nav] { nav->ImgBackClick(); });
    commands.setHandler(CommandId::Forward, [nav] { nav->ImgForwardClick(); });
    commands.setHandler(CommandId::Next, [nav] { nav->ImgNextClick(); });
    commands.setHandler(CommandId::Previous, [nav] { nav->ImgPreviousClick(); });
    commands.setHandler(CommandId::Home, [nav] { nav->ImgHomeClick(); });
    commands.setHandler(CommandId::ChangeLang, [switcher] { switcher->ImgChangeLangClick(); });
    commands.setHandler(CommandId::ZoomIn, [viewers] { viewers->ImgZoomInClick(); });
    commands.setHandler(CommandId::ZoomOut, [viewers] { viewers->ImgZoomOutClick(); });
    skin::SkinController *skinController = parts->skin;
    page.display->setRunCommandAfter(
        [skinController](const QString &command) { skinController->setCommandAfter(command); });
    s.LoadLanguageItems = [language](TfrmTree &) {
        language->LoadLanguageItems(QStringLiteral("frmTree"));
    };
    s.SetinitImageListIconTree = [nav](TfrmTree &t) {
        nav->SetinitImageListIconTree(t.ADOConnection1);
    };
    s.BuildContentTree = [nav, decideLetters](TfrmTree &t) {
        nav->XML2Tree(treeXmlFilePath(t.AppDir, t.DefaultLangCod));
        decideLetters();
    };
    s.ShowHomePage = page.ShowHomePage;
    s.StopPageMovie = page.StopPageMovie;
    return *parts;
}

void createSecondaryWindows(ReaderParts &parts)
{
    auto *frmProgress = new TfrmProgress(parts.frmTree);
    parts.language->registerWindow(QStringLiteral("frmProgress"), frmProgress);
    parts.language->LoadLanguageItems(QStringLiteral("frmProgress"));
    frmProgress->FormCreate();
}

} // namespace vd::reader
