#pragma once

#include "reader/notes/NoteMarks.h"
#include "reader/notes/NotesRepository.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace vd::reader {

class LanguageItems;
class NotesPage;
class TfrmWordEditor;

// Favourites, excerpts and notes of the page on display: the page's context menu
// (PopupMenuUser), adding, opening and editing records, and the note markers of the
// shown page. Every database failure is shown and the reader goes on.
class UserNotes : public QObject
{
    Q_OBJECT
public:
    // The page's context menu as a window made it: its items are arranged in their order
    // (with the separators), given their captions where they have none, and the marker
    // item is made a check item, checked.
    struct Menu
    {
        QMenu *PopupMenuUser = nullptr;
        QAction *cmdInsFish = nullptr, *cmdInsFavorite = nullptr, *cmdInsYaddasht = nullptr,
                *chkYaddashtOn = nullptr, *cmdshajare = nullptr;
    };

    // Without a menu, the notes make their own on the page's window.
    UserNotes(const db::Database &user, NotesPage &page, TfrmWordEditor &editor,
              QObject *parent = nullptr);
    UserNotes(const db::Database &user, NotesPage &page, TfrmWordEditor &editor, const Menu &menu,
              QObject *parent = nullptr);
    ~UserNotes() override;

    NotesRepository &repository() { return m_repository; }
    const NoteMarks &marks() const { return m_marks; }
    TfrmWordEditor &editor() const { return m_editor; }
    // The content language the lists follow (the page display's DefaultLangCod).
    qint64 languageCode() const;

    // Texts of the language items (the messages after adding); without them the
    // messages are empty, as an unloaded language would give.
    void setLanguageItems(const LanguageItems *items) { m_items = items; }

    // The context menu of the page texts (RichDsc, RichBook), in its order.
    QMenu *PopupMenuUser = nullptr;
    QAction *cmdInsFish = nullptr, *cmdInsFavorite = nullptr, *cmdInsYaddasht = nullptr,
            *chkYaddashtOn = nullptr, *cmdshajare = nullptr;

    // --- adding: menu items, tab buttons, toolbar pictures and command words -------
    void cmdInsFavoriteClick();
    void cmdInsFishClick();
    void cmdInsYaddashtClick();
    // Toggles the markers and shows the page again.
    void chkYaddashtOnClick();
    bool markersShown() const;

    // --- the shown page --------------------------------------------------------------
    // Called by the display after every new document of the page text: puts the
    // markers in while they are switched on.
    void pageShown();
    // Marks the notes of the current page in the page's document (nothing without a
    // page or with an empty body).
    void InsertYadDashtPosition();

    // --- opening ---------------------------------------------------------------------
    // Shows the record's page and selects its passage (excerpts and notes; see
    // selectRecordPassage); false when the page has no node.
    bool openRecord(UserRecordKind kind, const UserRecord &record);
    // Opens a note's page, selects the passage and edits the note as it is stored now
    // (not as the list that names it last read it); true when the note was changed.
    bool openAndEditNote(const UserRecord &record);
    // Selects a passage of the page's own text in the page pane.
    void selectPassage(qint64 startPos, qint64 length);
    // Selects an excerpt's or a note's passage in the page on display when the page still
    // holds it at the record's place; otherwise selects nothing and says so in the page's
    // status line. True when selected.
    bool selectRecordPassage(UserRecordKind kind, const UserRecord &record);

    // The current selection of the page pane, as a passage of the page's own text.
    struct Passage
    {
        qint64 start = 0;
        qint64 length = 0;
        QString text;
    };
    Passage currentPassage() const;

    // --- deleting --------------------------------------------------------------------
    // No question is asked. True when a row went.
    bool deleteRecord(UserRecordKind kind, qint64 serialNo);

Q_SIGNALS:
    // A record was added, changed or deleted: lists of that kind open again.
    void recordsChanged(vd::reader::UserRecordKind kind);
    // The lineage item (cmdshajare) was chosen.
    void lineageRequested();

private:
    void information(const QString &text) const;
    void error(const NotesError &error) const;
    QString item(int position) const;

    NotesRepository m_repository;
    NotesPage &m_page;
    TfrmWordEditor &m_editor;
    const LanguageItems *m_items = nullptr;
    NoteMarks m_marks;
};

// The message after a note was changed.
QString noteChangedMessage();
// The status line's words when a record's passage is no longer at its place.
QString passageGoneMessage();

} // namespace vd::reader
