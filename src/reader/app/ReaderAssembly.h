#pragma once

#include "reader/core/TfrmTree.h"
#include "reader/search/SearchTypes.h"

#include <QObject>
#include <memory>

namespace vd::reader {

class TreeNavigator;
class InterfaceLanguage;
class LanguageSwitcher;
class PageDisplay;
class FileViewers;
class PageSubsystem;
namespace skin {
class SkinController;
}

// The parts of the reader that every build has, as the main window's subsystems: the
// content tree and the interface languages, the page display with its viewers, and the
// template. The optional subsystems of this build (media, search, subject index, notes,
// printing) are created beside them by assembleReader. A child of the main window; it
// lives as long as the window.
class ReaderParts : public QObject, public ReaderSubsystem
{
    Q_OBJECT
public:
    explicit ReaderParts(TfrmTree &frmTree);
    ~ReaderParts() override;

    TfrmTree &frmTree;
    TreeNavigator *navigator = nullptr;
    std::unique_ptr<InterfaceLanguage> language;
    std::unique_ptr<LanguageSwitcher> switcher;
    skin::SkinController *skin = nullptr;
    PageDisplay *page = nullptr;
    FileViewers *viewers = nullptr;

    // The captions, the tree's icons and the content tree at start-up.
    void startupStep(StartupStep step) override;
    // Whether the language's texts show Persian letters, decided once its tree is there.
    void decideLetters();
    // The interface language's locale, and Qt's own texts in that language.
    void decideInterfaceLocale();
};

// Creates the subsystems of this build, registers them with the main window (in the order
// their start-up steps run) and wires them together. Call before TfrmTree::FormCreate.
ReaderParts &assembleReader(TfrmTree &frmTree);

// The secondary windows, created once after the main window's start-up.
void createSecondaryWindows(ReaderParts &parts);

// After the start-up: shows the page `code` (a node code, padded or not) as a pick in the
// subject index does, and, in a build with the search, colours the hits of `findText` in
// its text and footnote as the search's results do. False when there is no such page.
bool openStartPage(ReaderParts &parts, const QString &code, const QString &findText = {},
                   search::SearchMode findMode = search::SearchMode::Root);

} // namespace vd::reader
