#pragma once

// The reading schemes on the main window: the library's colours, sepia and dark for the
// page, footnote, book-details and attached-text panes, the content tree and the lists of
// the side panel. One key (Ctrl+Shift+B) and a row of the utilities tab switch them; the
// choice is kept in the user settings file. The template's pictures and movies keep their
// colours; printing prints the library's colours on white.

#include "reader/core/ReaderSubsystem.h"
#include "reader/core/page/ReadingColours.h"

#include <QHash>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <memory>

class QComboBox;
class QSettings;
class QTextEdit;
class QAbstractItemView;
class QWidget;

namespace vd::reader {
class PageDisplay;
class TfrmTree;
} // namespace vd::reader

namespace vd::reader::theme {

class ReadingSchemes : public QObject, public ReaderSubsystem
{
    Q_OBJECT
public:
    // `settings` replaces the user settings file in tests.
    ReadingSchemes(TfrmTree &window, PageDisplay &display,
                   std::unique_ptr<QSettings> settings = {});
    ~ReadingSchemes() override;

    ReadingScheme scheme() const { return m_scheme; }
    void setScheme(ReadingScheme scheme);
    // The key's command: library, sepia, dark, library.
    void nextScheme();
    QComboBox *option() const { return cboReadingScheme; }

    void startupStep(StartupStep step) override;

private:
    void applyToPanes();
    void applyToLists();
    void paneChanged();
    QList<QTextEdit *> panes() const;

    TfrmTree &m_window;
    PageDisplay &m_display;
    std::unique_ptr<QSettings> m_settings;
    ReadingScheme m_scheme = ReadingScheme::Library;
    ReadingScheme m_panesScheme = ReadingScheme::Library; // what the panes show now
    bool m_applying = false;
    bool m_pending = false;
    // The lists' (and their viewports') own palettes, and the ones this gave them.
    struct Palettes
    {
        QPalette library;
        QPalette scheme;
    };
    QHash<QWidget *, Palettes> m_lists;
    QComboBox *cboReadingScheme = nullptr;
};

ReadingSchemes &installReadingSchemes(TfrmTree &window, PageDisplay &display);

} // namespace vd::reader::theme
