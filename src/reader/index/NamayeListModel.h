#pragma once

#include "reader/index/NamayeList.h"

#include <QAbstractListModel>

namespace vd::reader::index {

// The entry list as a model over the index's one text: a list of half a million entries
// costs no object per entry, and a view asks only for the rows it shows.
class NamayeListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit NamayeListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setList(NamayeList list);
    const NamayeList &list() const { return m_list; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    NamayeList m_list;
};

} // namespace vd::reader::index
