/*
 * Carries a reader's request from a menu item or list to the user database and back to the page on
 * display. Adding takes the selection from the page pane, translates it to positions in the page's
 * own text, stores a record and emits recordsChanged; opening goes the other way, from stored
 * positions to a selection in the document. Both directions go through m_marks, which has to
 * describe the document now in the pane, so pageShown must run after each new document and before
 * any position is translated. A NotesError is caught in the method that made the database call,
 * shown in a box, and ends that operation.
 */
#include "reader/notes/UserNotes.h"

#include "platform/ui/MessageBox.h"
#include "reader/core/lang/LanguageItems.h"
#include "reader/notes/NotesExchange.h"
#include "reader/notes/NotesPage.h"
#include "reader/notes/TfrmWordEditor.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace vd::reader {

QString noteChangedMessage()
{
    return QStringLiteral("يادداشت گذاري اصلاح شد");
}

QString passageGoneMessage()
{
    return QStringLiteral("متن انتخابي اين مورد ديگر در اين صفحه نيست");
}

namespace {

// The window owns the menu and the menu owns its actions. The actions are not put in the menu here
// and have no text; the constructor that takes a Menu does both.
UserNotes::Menu ownMenu(QWidget *window)
{
    UserNotes::Menu m;
    m.PopupMenuUser = new QMenu(window);
    m.PopupMenuUser->setObjectName(QStringLiteral("PopupMenuUser"));
    const auto action = [&m](const char *name) {
        auto *a = new QAction(m.PopupMenuUser);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    m.cmdInsFish = action("cmdInsFish");
    m.cmdInsFavorite = action("cmdInsFavorite");
    m.cmdInsYaddasht = action("cmdInsYaddasht");
    m.chkYaddashtOn = action("chkYaddashtOn");
    m.cmdshajare = action("cmdshajare");
    return m;
}

} // namespace

UserNotes::UserNotes(const db::Database &user, NotesPage &page, TfrmWordEditor &editor,
                     QObject *parent)
    : UserNotes(user, page, editor, ownMenu(page.window()), parent)
{}

// All six pointers in `menu` must be set, as they are used without a check. `page` and `editor`
// are kept as references and must outlive this object.
UserNotes::UserNotes(const db::Database &user, NotesPage &page, TfrmWordEditor &editor,
                     const Menu &menu, QObject *parent)
    : QObject(parent), m_repository(user), m_page(page), m_editor(editor)
{
    PopupMenuUser = menu.PopupMenuUser;
    cmdInsFish = menu.cmdInsFish;
    cmdInsFavorite = menu.cmdInsFavorite;
    cmdInsYaddasht = menu.cmdInsYaddasht;
    chkYaddashtOn = menu.chkYaddashtOn;
    cmdshajare = menu.cmdshajare;
    PopupMenuUser->setLayoutDirection(Qt::RightToLeft);
    // The menu's order: the three additions, the markers, the lineage; items others put
    // in the menu follow.
    QList<QAction *> others;
    // actions() returns a copy of the list, so removing from the menu does not disturb the loop.
    // Separators found here are dropped and two new ones are added below: a menu holding X,
    // cmdshajare, a separator and cmdInsFish ends as the three additions, separator, markers,
    // separator, lineage, X.
    for (QAction *a : PopupMenuUser->actions()) {
        PopupMenuUser->removeAction(a);
        if (!a->isSeparator() && a != cmdInsFish && a != cmdInsFavorite && a != cmdInsYaddasht &&
            a != chkYaddashtOn && a != cmdshajare)
            others << a;
    }
    const auto add = [this](QAction *a, const char *caption) {
        if (a->text().isEmpty())
            a->setText(QString::fromUtf8(caption));
        PopupMenuUser->addAction(a);
    };
    add(cmdInsFish, "فيش برداري متن انتخاب شده");
    add(cmdInsFavorite, "اضافه کردن به صفحات مورد علاقه");
    add(cmdInsYaddasht, "يادداشت گذاري روي متن");
    PopupMenuUser->addSeparator();
    add(chkYaddashtOn, "مشخص كردن محلهاي يادداشت گذاري شده");
    chkYaddashtOn->setCheckable(true);
    chkYaddashtOn->setChecked(true);
    PopupMenuUser->addSeparator();
    add(cmdshajare, "شجره نامه");
    PopupMenuUser->addActions(others);

    connect(cmdInsFish, &QAction::triggered, this, &UserNotes::cmdInsFishClick);
    connect(cmdInsFavorite, &QAction::triggered, this, &UserNotes::cmdInsFavoriteClick);
    connect(cmdInsYaddasht, &QAction::triggered, this, &UserNotes::cmdInsYaddashtClick);
    // The check item toggles itself before the handler runs; the handler's toggle is
    // that one.
    connect(chkYaddashtOn, &QAction::triggered, this, [this] { m_page.reloadPage(); });
    connect(cmdshajare, &QAction::triggered, this, &UserNotes::lineageRequested);
}

UserNotes::~UserNotes() = default;

// Without language items the result is an empty string, so the messages after adding appear with
// no text.
QString UserNotes::item(int position) const
{
    return m_items ? m_items->item(position) : QString();
}

void UserNotes::information(const QString &text) const
{
    ui::showMessage(m_page.window(), QMessageBox::Information, QString(), text);
}

void UserNotes::error(const NotesError &e) const
{
    ui::showError(m_page.window(), e.message());
}

qint64 UserNotes::languageCode() const
{
    return m_page.languageCode();
}

// The check state of the menu item is the only record of whether markers are on; there is no
// separate flag to keep in step.
bool UserNotes::markersShown() const
{
    return chkYaddashtOn->isChecked();
}

// Without a pane the passage is all zero and empty. With a caret but no selection the length is 0
// and the start is the caret's place. The direction of dragging does not matter: from 20 back to
// 12 gives document start 12 and length 8, which m_marks then turns into page positions.
UserNotes::Passage UserNotes::currentPassage() const
{
    Passage p;
    QTextEdit *pane = m_page.pageText();
    if (!pane)
        return p;
    const QTextCursor cursor = pane->textCursor();
    const auto [start, length] = m_marks.toPageSelection(
        cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    p.start = start;
    p.length = length;
    p.text = NoteMarks::pageText(cursor);
    return p;
}

// A favourite stands for the whole page, so neither a visible text nor a selection is needed, only
// a current page.
void UserNotes::cmdInsFavoriteClick()
{
    if (m_page.currentCod().isEmpty())
        return;
    try {
        m_repository.addFavorite(m_page.currentCod(), m_page.currentLevelId(),
                                 m_page.currentTitle(), m_page.languageCode());
    } catch (const NotesError &e) {
        error(e);
        return;
    }
    information(item(6));
    Q_EMIT recordsChanged(UserRecordKind::Favorite);
}

// An excerpt is nothing without its words, so an empty selection ends here silently, before the
// database is touched.
void UserNotes::cmdInsFishClick()
{
    if (!m_page.pageTextVisible() || m_page.currentCod().isEmpty())
        return;
    const Passage p = currentPassage();
    if (p.length <= 0)
        return;
    try {
        m_repository.addFish(m_page.currentCod(), m_page.currentLevelId(), m_page.currentTitle(),
                             p.text, p.start, p.length, m_page.languageCode());
    } catch (const NotesError &e) {
        error(e);
        return;
    }
    information(item(7));
    Q_EMIT recordsChanged(UserRecordKind::Fish);
}

void UserNotes::cmdInsYaddashtClick()
{
    if (!m_page.pageTextVisible() || m_page.currentCod().isEmpty())
        return;
    // Read before the editor opens and the page is reloaded, because the reload can replace the
    // document and its selection. An empty selection is accepted here: the note then belongs to
    // the caret's place and the editor starts with just a line break.
    const Passage p = currentPassage();
    QString text = p.text.trimmed() + QLatin1Char('\n');
    const bool confirmed = m_editor.edit(text);
    if (confirmed) {
        try {
            m_repository.addYaddasht(m_page.currentCod(), m_page.currentLevelId(),
                                     m_page.currentTitle(), text.trimmed(), p.text, p.start,
                                     p.length, m_page.languageCode());
        } catch (const NotesError &e) {
            error(e);
            return;
        }
        information(item(38));
    }
    // The page again, so that the new marker shows; the caret goes back to the note's
    // place in the page text.
    m_page.reloadPage();
    if (QTextEdit *pane = m_page.pageText()) {
        // Translated only after the reload: p.start counts in the page's own text, and the markers
        // of the new document decide where that falls. Length 0 places a caret without selecting.
        const auto [at, length] = m_marks.toDocumentSelection(p.start, 0);
        Q_UNUSED(length);
        QTextCursor cursor(pane->document());
        cursor.setPosition(qBound(0, at, qMax(0, pane->document()->characterCount() - 1)));
        pane->setTextCursor(cursor);
        pane->ensureCursorVisible();
    }
    if (confirmed)
        Q_EMIT recordsChanged(UserRecordKind::Yaddasht);
}

// For callers other than the menu item, which has already flipped itself when it reports a click;
// connected to it, this would flip it straight back. setChecked does not emit triggered, so the
// page is reloaded once.
void UserNotes::chkYaddashtOnClick()
{
    chkYaddashtOn->setChecked(!chkYaddashtOn->isChecked());
    m_page.reloadPage();
}

// The marks are cleared even with markers switched off; otherwise positions would still be
// translated by the marks of the previous document.
void UserNotes::pageShown()
{
    m_marks.clear();
    if (markersShown())
        InsertYadDashtPosition();
}

// Each early return leaves the marks empty, so a page without notes, or one whose notes could not
// be read, is treated as plain text.
void UserNotes::InsertYadDashtPosition()
{
    m_marks.clear();
    QTextEdit *pane = m_page.pageText();
    const QString cod = m_page.currentCod();
    if (!pane || cod.trimmed().isEmpty() || m_page.currentBody().trimmed().isEmpty())
        return;
    std::vector<qint64> positions;
    try {
        for (const UserRecord &note : m_repository.pageNotes(cod))
            positions.push_back(note.StartPos);
    } catch (const NotesError &e) {
        error(e);
        return;
    }
    if (positions.empty())
        return;
    // The pane shows what it had laid out; the markers join that document.
    m_marks.insert(pane->document(), std::move(positions));
}

void UserNotes::selectPassage(qint64 startPos, qint64 length)
{
    QTextEdit *pane = m_page.pageText();
    if (!pane)
        return;
    pane->setFocus();
    const auto [from, count] = m_marks.toDocumentSelection(startPos, length);
    // characterCount includes the final paragraph separator, so the last caret position is one
    // less: "abc" counts 4 and ends at 3. A passage from 2 with count 5 is cut to 2..3 instead of
    // giving setPosition a place outside the document.
    const int end = qMax(0, pane->document()->characterCount() - 1);
    QTextCursor cursor(pane->document());
    cursor.setPosition(qBound(0, from, end));
    // The first setPosition moves anchor and caret together; KeepAnchor here moves the caret
    // alone, which makes the selection.
    cursor.setPosition(qBound(0, from + count, end), QTextCursor::KeepAnchor);
    pane->setTextCursor(cursor);
    pane->ensureCursorVisible();
}

// A record with a blank passage, such as a note made without a selection, has no words to compare
// and goes straight to its place.
bool UserNotes::selectRecordPassage(UserRecordKind kind, const UserRecord &record)
{
    QTextEdit *pane = m_page.pageText();
    if (!pane || kind == UserRecordKind::Favorite)
        return false;
    const QString passage = kind == UserRecordKind::Fish ? record.Text : record.DscFish;
    if (!passage.trimmed().isEmpty()) {
        // The words at the stored place, read as the selection that made the record read
        // them: when they are other words (a new edition, a record from elsewhere) the
        // reader says so rather than select them.
        const auto [from, count] = m_marks.toDocumentSelection(record.StartPos, record.LenFish);
        const int end = qMax(0, pane->document()->characterCount() - 1);
        QTextCursor cursor(pane->document());
        cursor.setPosition(qBound(0, from, end));
        cursor.setPosition(qBound(0, from + count, end), QTextCursor::KeepAnchor);
        if (!samePassage(NoteMarks::pageText(cursor), passage)) {
            // A fresh cursor stands at the start of the document with no selection, so the pane
            // does not keep an earlier selection that could be taken for the record's passage.
            QTextCursor start(pane->document());
            pane->setTextCursor(start);
            m_page.showStatus(passageGoneMessage());
            return false;
        }
    }
    selectPassage(record.StartPos, record.LenFish);
    return true;
}

// The page has to be shown first, since the passage is looked up in the document on display. A
// passage that is no longer there does not make this fail: true means the page was opened, and the
// status line tells the rest.
bool UserNotes::openRecord(UserRecordKind kind, const UserRecord &record)
{
    if (!m_page.showPage(record.Name, record.Cod))
        return false;
    if (kind != UserRecordKind::Favorite)
        selectRecordPassage(kind, record);
    return true;
}

// False covers a page that could not be shown, a deleted note, a cancelled editor, a database
// failure and an update that changed nothing; the message appears only after a real change.
bool UserNotes::openAndEditNote(const UserRecord &record)
{
    if (!openRecord(UserRecordKind::Yaddasht, record))
        return false;
    // The note as it is stored now: a list keeps the text it was opened with, and editing
    // that one after a change would quietly undo the change.
    std::optional<UserRecord> stored;
    try {
        stored = m_repository.find(UserRecordKind::Yaddasht, record.SerialNo);
    } catch (const NotesError &e) {
        error(e);
        return false;
    }
    if (!stored) // deleted since the list was opened: nothing to change
        return false;
    QString text = stored->Text.trimmed();
    if (!m_editor.edit(text))
        return false;
    bool changed = false;
    try {
        changed = m_repository.updateNote(record.SerialNo, text.trimmed());
    } catch (const NotesError &e) {
        error(e);
        return false;
    }
    if (!changed)
        return false;
    information(noteChangedMessage());
    return true;
}

bool UserNotes::deleteRecord(UserRecordKind kind, qint64 serialNo)
{
    bool removed = false;
    try {
        removed = m_repository.remove(kind, serialNo);
    } catch (const NotesError &e) {
        error(e);
        return false;
    }
    // Sent even when no row was removed, so that a list still showing a record already gone is
    // read again. After a database failure it is not sent.
    Q_EMIT recordsChanged(kind);
    return removed;
}

} // namespace vd::reader
