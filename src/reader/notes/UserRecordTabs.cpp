/*
 * Ties three grids and their add and delete buttons to one model per record kind. A list is read
 * when its tab is first shown and stays open; reopen() is the one place that reads rows, reached
 * from a tab change, a language change, a deletion or the recordsChanged signal. Clicks go through
 * currentRecord() to the notes object, which does the actual opening, editing and deleting. The
 * kind's enum value indexes both m_models and m_controls, so the two arrays must stay in step with
 * the enum.
 */
#include "reader/notes/UserRecordTabs.h"

#include "platform/ui/MessageBox.h"
#include "reader/core/lang/InterfaceLanguage.h"
#include "reader/notes/UserNotes.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTableView>

namespace vd::reader {

UserRecordTabs::UserRecordTabs(UserNotes &notes, std::function<qint64()> language, QObject *parent)
    : QObject(parent), m_notes(notes), m_language(std::move(language))
{
    for (UserRecordKind kind :
         {UserRecordKind::Favorite, UserRecordKind::Fish, UserRecordKind::Yaddasht})
        m_models[size_t(kind)] = new UserRecordModel(kind, UserGridPlace::Tab, this);
    // An added or deleted record shows in an open list at once.
    connect(&m_notes, &UserNotes::recordsChanged, this, [this](UserRecordKind kind) {
        // A closed list is skipped, since it reads fresh rows when its tab is next shown.
        if (m_models[size_t(kind)]->isOpen())
            reopen(kind);
    });
}

// Call once for a set of controls: connections are added and none removed, so a second call would
// run each handler twice per click. A null control is skipped.
void UserRecordTabs::attach(UserRecordKind kind, const TabControls &controls)
{
    m_controls[size_t(kind)] = controls;
    UserRecordModel *model = m_models[size_t(kind)];
    if (controls.grid) {
        // Read before setModel(), because afterwards the header shows the model's titles instead
        // of those the grid was given.
        const QStringList titles = InterfaceLanguage::columnTitles(*controls.grid);
        controls.grid->setModel(model);
        for (int c = 0; c < titles.size() && c < model->columnCount(); ++c)
            if (!titles.at(c).isEmpty())
                model->setHeaderData(c, Qt::Horizontal, titles.at(c));
        // Widths come after setModel(), as the header needs its sections before they can be sized.
        const std::vector<UserGridColumn> columns = userGridColumns(kind, UserGridPlace::Tab);
        for (int c = 0; c < int(columns.size()); ++c)
            controls.grid->setColumnWidth(c, columns[size_t(c)].width);
        controls.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        controls.grid->setSelectionMode(QAbstractItemView::SingleSelection);
        controls.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(controls.grid, &QTableView::clicked, this, [this, kind] { cellClick(kind); });
    }
    if (controls.insert)
        connect(controls.insert, &QAbstractButton::clicked, this, [this, kind] {
            switch (kind) {
            case UserRecordKind::Favorite:
                m_notes.cmdInsFavoriteClick();
                break;
            case UserRecordKind::Fish:
                m_notes.cmdInsFishClick();
                break;
            case UserRecordKind::Yaddasht:
                m_notes.cmdInsYaddashtClick();
                break;
            }
        });
    if (controls.remove)
        connect(controls.remove, &QAbstractButton::clicked, this,
                [this, kind] { deleteClick(kind); });
}

void UserRecordTabs::reopen(UserRecordKind kind)
{
    UserRecordModel *model = m_models[size_t(kind)];
    const TabControls &c = m_controls[size_t(kind)];
    // Remembered before open(), whose model reset clears the grid's current index; -1 stands for
    // no grid or no current row.
    const int row = c.grid ? c.grid->currentIndex().row() : -1;
    try {
        model->open(m_notes.repository(), m_language ? m_language() : m_notes.languageCode());
    } catch (const NotesError &e) {
        // The model keeps its earlier rows and open state here, so a list that was closed stays
        // closed and is tried again when its tab is next shown.
        ui::showError(c.grid ? c.grid->window() : nullptr, e.message());
        return;
    }
    // The old row is clamped to the new list: with row 4 current and four rows left, qBound(0, 4,
    // 3) selects row 3, the new last one; -1 becomes row 0.
    if (c.grid && model->rowCount() > 0)
        c.grid->setCurrentIndex(model->index(qBound(0, row, model->rowCount() - 1), 0));
}

void UserRecordTabs::myPageControlChange(int tabIndex)
{
    const auto open = [this](UserRecordKind kind) {
        // A list that is already open is left alone, which keeps its rows and its current row.
        if (!m_models[size_t(kind)]->isOpen())
            reopen(kind);
    };
    switch (tabIndex) {
    case kFavoriteTab:
        open(UserRecordKind::Favorite);
        break;
    case kFishTab:
        open(UserRecordKind::Fish);
        break;
    case kYaddashtTab:
        open(UserRecordKind::Yaddasht);
        break;
    default:
        break;
    }
}

void UserRecordTabs::languageChanged(int shownTabIndex)
{
    // All three close, not just the shown one, so that the hidden lists read the new language when
    // their tabs are shown.
    for (UserRecordModel *model : m_models)
        model->close();
    myPageControlChange(shownTabIndex);
}

const UserRecord *UserRecordTabs::currentRecord(UserRecordKind kind) const
{
    const TabControls &c = m_controls[size_t(kind)];
    const UserRecordModel *model = m_models[size_t(kind)];
    if (model->rowCount() == 0)
        return nullptr;
    // With no current row in the grid, or no grid at all, the first record counts as current.
    const int row = c.grid && c.grid->currentIndex().isValid() ? c.grid->currentIndex().row() : 0;
    return model->recordAt(row);
}

void UserRecordTabs::cellClick(UserRecordKind kind)
{
    const UserRecord *current = currentRecord(kind);
    if (!current)
        return;
    // A copy, because a reopen of the list during the calls below would replace the rows `current`
    // points into.
    const UserRecord record = *current;
    if (kind == UserRecordKind::Yaddasht)
        m_notes.openAndEditNote(record); // the list keeps the old text until reopened
    else
        m_notes.openRecord(kind, record);
}

void UserRecordTabs::deleteClick(UserRecordKind kind)
{
    const UserRecord *current = currentRecord(kind);
    if (!current)
        return;
    // Taken out before the deletion, since the recordsChanged handler may reopen the list and
    // leave `current` dangling.
    const qint64 serial = current->SerialNo;
    m_notes.deleteRecord(kind, serial);
    reopen(kind); // closed and opened again, whether or not the row was still there
}

} // namespace vd::reader
