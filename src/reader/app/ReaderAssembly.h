#pragma once

#include "reader/core/TfrmTree.h"

#include <QObject>
#include <memory>

namespace vd::reader {

class TreeNavigator;
class InterfaceLanguage;
class LanguageSwitcher;
class PageDisplay;
class FileViewers;
namespace skin {
class SkinController;
}

// The subsystems of the reader that the main window holds and wires together; it is a
// child of the main window and lives as long as it.
class ReaderParts : public QObject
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
};

// Creates the subsystems of this build and wires them into the main window's start-up
// and close. Call before TfrmTree::FormCreate.
ReaderParts &assembleReader(TfrmTree &frmTree);

// The secondary windows, created once after the main window's start-up.
void createSecondaryWindows(ReaderParts &parts);

} // namespace vd::reader
