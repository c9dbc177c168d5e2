#pragma once

#include "reader/search/SearchTypes.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace vd::reader::search {

// The result rows of a search as the result grid shows them: book, page title, context
// and count (the language texts title the grid's columns in this order). The rows keep
// all seven columns.
class ResultRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { BookName, TitleName, ShortDsc, CountSrch, ColumnCount };

    explicit ResultRowsModel(QObject *parent = nullptr);

    void setRows(ResultRows rows);
    const ResultRows &rows() const { return m_rows; }
    // Column titles; an empty one keeps the design title.
    void setTitles(const QStringList &titles);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    ResultRows m_rows;
    QStringList m_titles;
};

// The occurrences of the word in one page as their grid shows them: context and place.
class OccurrenceRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ShortDsc, Kind, ColumnCount };

    explicit OccurrenceRowsModel(QObject *parent = nullptr);

    void setRows(OccurrenceRows rows);
    const OccurrenceRows &rows() const { return m_rows; }
    void setTitles(const QStringList &titles);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    OccurrenceRows m_rows;
    QStringList m_titles;
};

// The three parts of the count line that the interface language gives.
struct CountTexts
{
    QString ResultCountPrefix;
    QString ResultCountMiddle;
    QString ResultCountSuffix;
};

// The count line of a result: the middle text, then (only when the hits T differ from
// the pages R) T and the prefix text, then R and the suffix text. No rows: middle, "0",
// suffix.
QString composeCountLine(const CountTexts &texts, const ResultRows &rows);

} // namespace vd::reader::search
