/*
 * Feeds a table view from a snapshot of favourite, excerpt or note rows. The constructor fixes the
 * kind and takes the columns from userGridColumns(); open() replaces the rows with what the
 * repository lists and close() empties them, both inside a model reset so that attached views drop
 * their old indexes. Cell text is chosen by the column's field rather than its position, so the
 * column list alone decides what a grid shows and in which order.
 */
#include "reader/notes/UserRecordModel.h"

namespace vd::reader {

std::vector<UserGridColumn> userGridColumns(UserRecordKind kind, UserGridPlace place)
{
    using F = UserGridColumn::Field;
    const QString pageTitle = QStringLiteral("عنوان صفحه");
    switch (kind) {
    case UserRecordKind::Favorite:
        return {{F::Name, pageTitle, place == UserGridPlace::Tab ? 170 : 450}};
    case UserRecordKind::Fish:
        return {{F::Name, pageTitle, 100}, {F::Text, QStringLiteral("شرح فيش"), 350}};
    case UserRecordKind::Yaddasht:
        break;
    }
    return {{F::Name, pageTitle, 100},
            {F::DscFish, QStringLiteral("متن انتخابي"), 100},
            {F::Text, QStringLiteral("شرح يادداشت"), 250}};
}

UserRecordModel::UserRecordModel(UserRecordKind kind, UserGridPlace place, QObject *parent)
    : QAbstractTableModel(parent), m_kind(kind), m_columns(userGridColumns(kind, place))
{}

void UserRecordModel::open(const NotesRepository &repository, qint64 langCod)
{
    // Queried before the reset begins: if list() throws, m_rows and m_open are untouched and no
    // reset is left half done.
    std::vector<UserRecord> rows = repository.list(m_kind, langCod);
    beginResetModel();
    m_rows = std::move(rows);
    m_open = true;
    endResetModel();
}

void UserRecordModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    endResetModel();
}

// The pointer leads into m_rows and holds only until the next open() or close(). A row outside the
// list gives null, which also covers the -1 of an invalid index.
const UserRecord *UserRecordModel::recordAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return nullptr;
    return &m_rows[size_t(row)];
}

int UserRecordModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent must report 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int UserRecordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant UserRecordModel::data(const QModelIndex &index, int role) const
{
    const UserRecord *r = recordAt(index.row());
    if (!r || index.column() < 0 || index.column() >= int(m_columns.size()))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (m_columns[size_t(index.column())].field) {
    case UserGridColumn::Field::Name:
        return r->Name;
    case UserGridColumn::Field::Text:
        return r->Text;
    case UserGridColumn::Field::DscFish:
        return r->DscFish;
    }
    return {};
}

QVariant UserRecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].title;
    return {};
}

bool UserRecordModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                    int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()) ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    // Changes this model's own copy of the title; userGridColumns() still returns the design
    // title.
    m_columns[size_t(section)].title = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags UserRecordModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace vd::reader
