#pragma once

#include "reader/notes/NotesRepository.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace vd::reader {

// Which grid a model feeds: the main window's tabs and the list windows show the same
// columns at different widths.
enum class UserGridPlace { Tab, ListWindow };

struct UserGridColumn
{
    enum class Field { Name, Text, DscFish } field;
    QString title;
    int width;
};

// The columns of a grid, with their design titles and widths.
std::vector<UserGridColumn> userGridColumns(UserRecordKind kind, UserGridPlace place);

// A read-only grid of favourites, excerpts or notes in the current language. It holds
// the rows as they were when it was opened: a note edited afterwards keeps its old text
// here until the list is opened again, as a query that is not reopened would.
class UserRecordModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    UserRecordModel(UserRecordKind kind, UserGridPlace place, QObject *parent = nullptr);

    UserRecordKind kind() const { return m_kind; }

    // Opens the list: the rows of language 0 and of `langCod`. Throws NotesError; the
    // model keeps its rows then.
    void open(const NotesRepository &repository, qint64 langCod);
    // Closes it: empty, and open() is needed again (a language change does this).
    void close();
    bool isOpen() const { return m_open; }

    const UserRecord *recordAt(int row) const;
    const std::vector<UserRecord> &records() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    UserRecordKind m_kind;
    std::vector<UserGridColumn> m_columns;
    std::vector<UserRecord> m_rows;
    bool m_open = false;
};

} // namespace vd::reader
