/*
 * Connects the widgets of the subject index tab to a SubjectIndex, which holds the entries and
 * does the lookups. Text changes and the two buttons pass the search text on and move the list's
 * selection to the entry number that comes back; a click or Enter opens the selected entry through
 * the context's chooser and opener. The current entry is recorded nowhere but in the list's
 * selection. The list shows the index's own model, so loading and clearing go through the index,
 * and the count label is refreshed after each.
 */
#include "reader/index/IndexTab.h"

#include "platform/db/Sqlite.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace vd::reader::index {

IndexTab::IndexTab(const IndexTabControls &controls, SubjectIndex &index, Context context,
                   QObject *parent)
    : QObject(parent), m_controls(controls), m_index(index), m_context(std::move(context))
{
    QListView *list = m_controls.ListNamaye;
    // Setting the model also creates the selection model that selectedEntry() and selectEntry()
    // rely on, so neither may run before this.
    list->setModel(&m_index.model());
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list, &QListView::clicked, this, &IndexTab::ListNamayeClick);
    connect(m_controls.txtNamayeSearch, &QLineEdit::textChanged, this,
            &IndexTab::txtNamayeSearchChange);
    connect(m_controls.txtNamayeFullSrch, &QLineEdit::textChanged, this,
            &IndexTab::txtNamayeFullSrchChange);
    connect(m_controls.cmdNamayeSrchPrev, &QAbstractButton::clicked, this,
            &IndexTab::cmdNamayeSrchPrevClick);
    connect(m_controls.cmdNamayeNext, &QAbstractButton::clicked, this,
            &IndexTab::cmdNamayeNextClick);
    m_controls.txtNamayeSearch->installEventFilter(this);
    m_controls.txtNamayeFullSrch->installEventFilter(this);
    updateCount();
}

bool IndexTab::load(const DataFileResolver &files, int language, bool atStartup)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on each way out, the rethrown start-up failure included.
    struct RestoreCursor
    {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    try {
        m_index.FillNamayeArrayFromDatabase(files, language,
                                            m_context.persian && m_context.persian());
        updateCount();
        return true;
    } catch (const IndexFileError &error) {
        // The label is brought in line with what the index holds after the failure, before the
        // error is thrown on or shown.
        updateCount();
        if (atStartup)
            throw;
        if (m_context.reportError)
            m_context.reportError(indexReadErrorMessage(), error.message());
        return false;
    }
}

void IndexTab::clear()
{
    m_index.clearIndex();
    updateCount();
}

void IndexTab::updateCount()
{
    if (m_controls.lblCountNamaye)
        m_controls.lblCountNamaye->setText(m_index.countText());
}

int IndexTab::selectedEntry() const
{
    const QModelIndexList rows = m_controls.ListNamaye->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A negative entry means no selection. Setting the index from here does not raise clicked, so a
// lookup moves the selection without opening a page.
void IndexTab::selectEntry(int entry)
{
    QListView *list = m_controls.ListNamaye;
    if (entry < 0) {
        list->clearSelection();
        return;
    }
    const QModelIndex index = m_index.model().index(entry, 0);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(index);
}

void IndexTab::ListNamayeClick()
{
    // Opening an entry needs both helpers; if either is missing, the click is ignored.
    if (!m_context.chooser || !m_context.opener)
        return;
    try {
        m_index.ListNamayeClick(
            selectedEntry(), m_context.DefaultLangCod ? m_context.DefaultLangCod() : 0,
            *m_context.chooser, *m_context.opener, m_context.persian && m_context.persian());
    } catch (const db::DbError &error) {
        if (m_context.reportError)
            m_context.reportError(error.message(), QString());
    }
}

void IndexTab::txtNamayeSearchChange()
{
    // A negative result clears the selection here, whereas the buttons keep it.
    selectEntry(m_index.txtNamayeSearchChange(m_controls.txtNamayeSearch->text()));
}

void IndexTab::txtNamayeFullSrchChange()
{
    selectEntry(m_index.txtNamayeFullSrchChange(m_controls.txtNamayeFullSrch->text()));
}

void IndexTab::cmdNamayeSrchPrevClick()
{
    // The search gets the selected entry as its starting point, or -1 when there is none; a
    // negative result leaves the selection alone.
    const int found =
        m_index.cmdNamayeSrchPrevClick(m_controls.txtNamayeFullSrch->text(), selectedEntry());
    if (found >= 0)
        selectEntry(found);
}

void IndexTab::cmdNamayeNextClick()
{
    const int found =
        m_index.cmdNamayeNextClick(m_controls.txtNamayeFullSrch->text(), selectedEntry());
    if (found >= 0)
        selectEntry(found);
}

bool IndexTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        (watched == m_controls.txtNamayeSearch || watched == m_controls.txtNamayeFullSrch)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListNamayeClick();
        } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const int selected = selectedEntry();
            const int moved =
                SubjectIndex::arrowKeyMove(key, selected, m_index.list().entryCount());
            // When the entry stays the same, selecting it again would only scroll the list back to
            // it.
            if (moved != selected)
                selectEntry(moved);
        }
    }
    // The boxes get their keys too.
    return QObject::eventFilter(watched, event);
}

} // namespace vd::reader::index
