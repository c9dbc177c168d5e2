#include "reader/app/ReaderAssembly.h"

#include "controls/flash/MovieVolume.h"
#include "controls/tree/TLumoTreeView.h"
#include "platform/media/WaveVolume.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtTranslations.h"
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

#if VELLADEX_WITH_MEDIA
#include "reader/media/MediaWindow.h"
#endif
#if VELLADEX_WITH_INDEX
#include "reader/index/IndexSubsystem.h"
#endif
#if VELLADEX_WITH_SEARCH
#include "reader/search/HitHighlighter.h"
#include "reader/search/windows/PageHighlight.h"
#include "reader/search/windows/SearchSubsystem.h"
#endif
#if VELLADEX_WITH_PRINT
#include "reader/print/PrintWindow.h"
#endif
#if VELLADEX_WITH_NOTES
#include "reader/notes/NotesSubsystem.h"
#endif
#if VELLADEX_WITH_SPEECH
#include "reader/speech/ReadAloudSubsystem.h"
#endif
#if VELLADEX_WITH_FIND
#include "reader/find/PageFindBar.h"
#endif
#if VELLADEX_WITH_THEME
#include "reader/theme/ReadingSchemes.h"
#endif

#include <QLabel>

namespace vd::reader {

ReaderParts::ReaderParts(TfrmTree &owner) : QObject(&owner), frmTree(owner)
{
    setObjectName(QStringLiteral("ReaderParts"));
}

// Defined here because the header only forward-declares the two classes held by unique_ptr, and
// deleting them needs their full types. The switcher is declared after the language, so it is
// destroyed before the language it was given.
ReaderParts::~ReaderParts() = default;

void ReaderParts::decideLetters()
{
    // The tree's own items take part in the decision, so this has to follow both ways of filling
    // the tree: from XML at start-up and from the database on a switch. The result goes to the
    // shared state and to the tree's items, which must agree.
    ReaderState &state = frmTree.state();
    state.PersianLetters =
        languageShowsPersianLetters(state.ADOConnection1, state.DefaultLangCod, language->items(),
                                    &frmTree.sidePanel().MainTree->Items());
    frmTree.sidePanel().MainTree->Items().setPersianLetters(state.PersianLetters);
}

void ReaderParts::decideInterfaceLocale()
{
    ReaderState &state = frmTree.state();
    state.InterfaceLocale = interfaceLocale(state.ADOConnection1, state.DefaultLangCod);
    ui::useQtTranslations(state.InterfaceLocale);
}

void ReaderParts::startupStep(StartupStep step)
{
    ReaderState &state = frmTree.state();
    switch (step) {
    case StartupStep::LanguageItems:
        decideInterfaceLocale();
        language->LoadLanguageItems(QStringLiteral("frmTree"));
        break;
    case StartupStep::TreeIcons:
        navigator->SetinitImageListIconTree(state.ADOConnection1);
        break;
    case StartupStep::ContentTree:
        navigator->XML2Tree(treeXmlFilePath(state.AppDir, state.DefaultLangCod));
        decideLetters();
        break;
    case StartupStep::HomePage:
        // Every subsystem has placed its controls (and the title is set): name them all.
        language->nameControls(QStringLiteral("frmTree"));
        break;
    default:
        break;
    }
}

ReaderParts &assembleReader(TfrmTree &w)
{
    auto *parts = new ReaderParts(w);
    ReaderState &state = w.state();
    attachStartupWindows(w);

    // Every movie plays at the reader's wave volume, so "MUTE" silences movies too.
    vd::media::WaveVolume &wave = vd::media::WaveVolume::instance();
    flash::MovieVolume::follow(&wave, wave.volume());

    // Content tree and navigation.
    parts->navigator = new TreeNavigator(*w.sidePanel().MainTree, state.AppRec, parts);
    TreeNavigator *nav = parts->navigator;
    nav->setHideTreeHint([&w] {
        if (w.sidePanel().TreeHint)
            w.sidePanel().TreeHint->hide();
    });

    // Interface languages.
    parts->language = std::make_unique<InterfaceLanguage>(state.ADOConnection1,
                                                          state.DefaultLangCod, &state.AppRec);
    parts->language->registerWindow(QStringLiteral("frmTree"), &w);
    LanguageSwitchSteps steps;
    steps.showLoadingWindow = [&w] {
        if (w.startupWindows().ShowLoadingWindow)
            w.startupWindows().ShowLoadingWindow(w);
    };
    steps.freeLoadingWindow = [&w] {
        if (w.startupWindows().FreeLogoWindows)
            w.startupWindows().FreeLogoWindows(w);
    };
    steps.FillTreeFromDataBase = [parts, nav, &state] {
        parts->decideInterfaceLocale();
        nav->FillTreeFromDataBase(state.ADOConnection1, state.DefaultLangCod);
        parts->decideLetters();
    };
    steps.reportError = [&w](const QString &message) { ui::showError(&w, message); };
    // The template of the new language is loaded shortly after the switch.
    steps.enableTimerChangeTemplate = [parts] { parts->skin->enableTimerChangeTemplate(); };
    // What depends on the language (the index, the user's lists) hears of the switch.
    steps.clearIndexLoaded = [&state] { state.announceLanguageChanging(); };
    steps.myPageControlChange = [&state] { state.announceLanguageChanged(); };
    parts->switcher =
        std::make_unique<LanguageSwitcher>(state.ADOConnection1, state.DefaultLangCod,
                                           state.ActiveInterfaceCod, *parts->language, steps);
    w.addSubsystem(parts);

    // The template: toolbar, pictures, movies, colours and the command words. Registered
    // before the page display, whose fonts and colours follow the template's layout.
    parts->skin = &skin::installSkin(w);

    // Pages and the viewers of attached files; the tree shows pages through them.
    PageSubsystem &page = installPageDisplay(w, nav);
    parts->page = page.display;
    parts->viewers = page.viewers;
    PageDisplay *display = page.display;
    QObject::connect(display, &PageDisplay::pageShown, &state, [&state, display](bool play) {
        state.announcePageShown(display->CurrentCod, play);
    });
    // Another edition of the book was opened while the reader ran: the page on display is
    // read again from it.
    QObject::connect(&state, &ReaderState::libraryReloaded, display, [display] {
        if (!display->CurrentCod.isEmpty())
            display->refresh();
    });

    // The commands that the tree, the viewers and the languages own.
    using skin::CommandId;
    skin::CommandRegistry &commands = parts->skin->commands();
    LanguageSwitcher *switcher = parts->switcher.get();
    FileViewers *viewers = page.viewers;
    commands.setHandler(CommandId::Back, [nav] { nav->ImgBackClick(); });
    commands.setHandler(CommandId::Forward, [nav] { nav->ImgForwardClick(); });
    commands.setHandler(CommandId::Next, [nav] { nav->ImgNextClick(); });
    commands.setHandler(CommandId::Previous, [nav] { nav->ImgPreviousClick(); });
    commands.setHandler(CommandId::Home, [nav] { nav->ImgHomeClick(); });
    commands.setHandler(CommandId::ChangeLang, [switcher] { switcher->ImgChangeLangClick(); });
    commands.setHandler(CommandId::ZoomIn, [viewers] { viewers->ImgZoomInClick(); });
    commands.setHandler(CommandId::ZoomOut, [viewers] { viewers->ImgZoomOutClick(); });
    skin::SkinController *skinController = parts->skin;
    display->setRunCommandAfter(
        [skinController](const QString &command) { skinController->setCommandAfter(command); });

    // The optional subsystems of this build.
#if VELLADEX_WITH_MEDIA
    media::MediaSubsystem &playback = media::installMedia(w, *display, *parts->skin);
    // Space plays; while something plays or is paused it pauses or resumes instead.
    commands.setKeyClaim(CommandId::Pause, [&playback] {
        for (media::QtMediaDevice *p : {&playback.MediaPlayer1(), &playback.MediaPlayerMatn()})
            if (p->isPlaying() || p->isPaused())
                return true;
        return false;
    });
#endif
#if VELLADEX_WITH_INDEX
    index::installIndex(w, *nav, *display, *parts->language);
#endif
#if VELLADEX_WITH_SEARCH
    search::installSearch(w, *parts->language, *display, *nav, *parts->skin);
#endif
#if VELLADEX_WITH_PRINT
    print::installPrint(w, commands, *parts->language);
#endif
#if VELLADEX_WITH_NOTES
    installNotes(w, *display, *nav, *parts->language, *parts->skin);
#endif
#if VELLADEX_WITH_SPEECH
    // After the players: reading aloud takes the playback commands first and hands on
    // those it declines.
    speech::installReadAloud(w, *display, commands);
#endif
#if VELLADEX_WITH_FIND
    find::installPageFind(w, *parts->skin);
#endif
#if VELLADEX_WITH_THEME
    // Last: the colours of every other part's changes to the panes are readable too.
    theme::installReadingSchemes(w, *display);
#endif
    return *parts;
}

void createSecondaryWindows(ReaderParts &parts)
{
    auto *frmProgress = new TfrmProgress(parts.frmTree);
    // Registration comes first, under the same name that the next call loads.
    parts.language->registerWindow(QStringLiteral("frmProgress"), frmProgress);
    parts.language->LoadLanguageItems(QStringLiteral("frmProgress"));
    frmProgress->FormCreate();
}

bool openStartPage(ReaderParts &parts, const QString &code, const QString &findText,
                   search::SearchMode findMode)
{
    const QString cod = PadLeft(code);
    const controls::TLumoTreeNode node = parts.navigator->GetNodeOfCod(cod);
    if (node.isNull())
        return false;
    // Selecting the node shows its page through the tree's change handler, which also
    // records it in the history; a node selected already has its page shown here.
    const bool changed = parts.navigator->Select(node);
    if (!changed || !parts.navigator->changeAttached())
        parts.page->Load_Dsc_And_SubDsc(parts.navigator->tree().Items().text(node).trimmed(), cod,
                                        true);
#if VELLADEX_WITH_SEARCH
    if (!findText.trimmed().isEmpty()) {
        const search::HighlightStrings strings =
            search::prepareHighlight(findText, findMode, false, {});
        // The colour the search tab starts with.
        search::highlightPage(parts.frmTree.pageArea().RichDsc, parts.frmTree.pageArea().RichSubDsc,
                              {true, true, true}, true, strings, QColor(Qt::red));
    }
#else
    Q_UNUSED(findText);
    Q_UNUSED(findMode);
#endif
    return true;
}

} // namespace vd::reader
