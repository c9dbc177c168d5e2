#pragma once

// Favourites, excerpts and notes on the reader's main window: the page's context menu and
// its markers over the page display, the three tabs and their list windows, the note
// editor, the utilities tab with the reading preferences, and the toolbar's commands.

#include "reader/core/ReaderSubsystem.h"
#include "reader/notes/NotesPage.h"
#include "reader/notes/NotesRepository.h"
#include "reader/notes/ReadingPreferences.h"

#include <QObject>
#include <QPointer>
#include <array>

class QLabel;
class QPushButton;
class QTextDocument;

namespace vd::reader {

class InterfaceLanguage;
class PageDisplay;
class TPanelUtility;
class TfrmTree;
class TfrmUserList;
class TfrmWordEditor;
class TreeNavigator;
class UserNotes;
class UserRecordTabs;
namespace skin {
class SkinController;
}

class NotesSubsystem : public QObject, public NotesPage, public ReaderSubsystem
{
    Q_OBJECT
public:
    // A child of the window; the display, the navigator, the language and the skin must
    // live as long as it.
    NotesSubsystem(TfrmTree &window, PageDisplay &display, TreeNavigator &navigator,
                   InterfaceLanguage &language, skin::SkinController &skin);
    ~NotesSubsystem() override;

    // The parts work on the user database, so they are made once it is open (the first
    // step of the start-up); null before.
    UserNotes *notes() const { return m_notes; }
    UserRecordTabs *tabs() const { return m_tabs; }
    TPanelUtility *utility() const { return m_utility; }
    TfrmWordEditor *editor() const { return m_editor; }
    TfrmUserList *listWindow(UserRecordKind kind) const { return m_lists[size_t(kind)]; }

    // The toolbar's commands: adding (ImgInsFavoriteClick, ImgInsFishClick,
    // ImgInsYaddashtClick) and the list windows (ImgShowFavoriteClick, ...).
    void connectSkin(skin::SkinController &skin);
    void ImgShowClick(UserRecordKind kind);

    // The reading preferences' defaults: the book's fonts and the template's backgrounds.
    PreferenceDefaults currentDefaults() const;

    // NotesPage: the page display's current page, its text pane and the content tree.
    QString currentCod() const override;
    QString currentTitle() const override;
    qint64 currentLevelId() const override;
    qint64 languageCode() const override;
    QString currentBody() const override { return m_body; }
    QTextEdit *pageText() const override;
    bool pageTextVisible() const override;
    bool showPage(const QString &title, const QString &cod) override;
    void reloadPage() override;
    QWidget *window() const override;
    void showStatus(const QString &text) override;

    // The notes tab's button: every favourite, excerpt and note written to a file the user
    // names, as HTML or Markdown (by the name's ending), to read or print.
    void cmdExportYaddashtClick();
    static QString exportButtonCaption();
    // The page's status line (null until a text was shown in it).
    QLabel *statusLine() const { return m_statusLine; }

    // ReaderSubsystem: the parts are made with the window's first texts; the tabs, the
    // preferences and the tabs' visibility come with the template's layout.
    void startupStep(StartupStep step) override;

private:
    void create();
    void pageDisplayed();
    void languageChanged();
    void tabChanged(int index);

    // The one place the notes tab writes a file; false with the reason when it fails.
    static bool writeNotesReport(const QString &file, const QByteArray &bytes, QString *reason);
    QLabel *m_statusLine = nullptr;
    QPushButton *m_exportButton = nullptr;
    TfrmTree &m_window;
    PageDisplay &m_display;
    TreeNavigator &m_navigator;
    InterfaceLanguage &m_language;
    skin::SkinController &m_skin;
    TfrmWordEditor *m_editor = nullptr;
    UserNotes *m_notes = nullptr;
    UserRecordTabs *m_tabs = nullptr;
    TPanelUtility *m_utility = nullptr;
    std::array<TfrmUserList *, 3> m_lists{};
    // The body text of the page last composed, and the page document that holds its
    // markers (a display that shows another pane keeps that document as it is).
    QString m_body;
    QPointer<QTextDocument> m_markedDocument;
};

// Creates the notes on a window whose page display, tree and skin exist, registers them
// and sets their commands.
NotesSubsystem &installNotes(TfrmTree &window, PageDisplay &display, TreeNavigator &navigator,
                             InterfaceLanguage &language, skin::SkinController &skin);

} // namespace vd::reader
