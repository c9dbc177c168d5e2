/*
 * Presents the list to Qt views as flat rows and makes a row's text only when asked. setList swaps
 * the list inside a model reset, so views drop their old rows.
 */
#include "reader/index/NamayeListModel.h"

namespace vd::reader::index {

void NamayeListModel::setList(NamayeList list)
{
    beginResetModel();
    m_list = std::move(list);
    endResetModel();
}

int NamayeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_list.entryCount();
}

QVariant NamayeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.entryCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_list.displayEntry(index.row()).toString();
    return {};
}

} // namespace vd::reader::index
