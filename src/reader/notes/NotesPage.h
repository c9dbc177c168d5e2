#pragma once

#include <QString>

class QTextEdit;
class QWidget;

namespace vd::reader {

// What the notes need from the reader's page display and content tree. The main window
// implements it; tests give a small page of their own.
class NotesPage
{
public:
    virtual ~NotesPage() = default;

    // The page on display: ten-digit code (empty when none), title, level and the
    // content language in use (DefaultLangCod).
    virtual QString currentCod() const = 0;
    virtual QString currentTitle() const = 0;
    virtual qint64 currentLevelId() const = 0;
    virtual qint64 languageCode() const = 0;
    // The body text of the page as stored, before it was composed into a document.
    virtual QString currentBody() const = 0;

    // The text pane (RichDsc) and whether the page text panel (PanelLeft) is shown.
    virtual QTextEdit *pageText() const = 0;
    virtual bool pageTextVisible() const = 0;

    // Shows a page (Load_Dsc_And_SubDsc with the title and code) and selects its node in
    // the content tree; false when the code has no node. The display reports the new
    // document through UserNotes::pageShown before this returns.
    virtual bool showPage(const QString &title, const QString &cod) = 0;
    // The page on display again (after a note was added or the markers switched).
    virtual void reloadPage() = 0;

    // The window message boxes belong to.
    virtual QWidget *window() const = 0;

    // A line of text shown with the page until the next page is shown (a record whose
    // passage is no longer on its page says so there, without a box to click away).
    virtual void showStatus(const QString &text) = 0;
};

} // namespace vd::reader
