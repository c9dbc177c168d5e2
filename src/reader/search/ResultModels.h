#pragma once

#include "reader/search/SearchTypes.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QStringList>

namespace vd::reader::search {

// What the two result grids share: a table over a vector of rows whose column titles are
// the interface language's (the language loader sets them with setHeaderData, whether or
// not the grid has its model yet), each falling back to its design title.
class TitledRowsBase : public QAbstractTableModel
{
public:
    // Column titles; an empty one keeps the design title.
    void setTitles(const QStringList &titles);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    // Texts of the rows shown with the Persian yeh and kaf (the language in use shows
    // them so); what the rows hold stays as stored.
    void setPersianLetters(bool persian);
    bool persianLetters() const { return m_persianLetters; }

protected:
    TitledRowsBase(QStringList designTitles, QObject *parent);
    QString shown(const QString &text) const;

private:
    bool m_persianLetters = false;
    QStringList m_designTitles;
    QStringList m_titles;
};

template <typename Rows> class TitledRowsModel : public TitledRowsBase
{
public:
    void setRows(Rows rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const Rows &rows() const { return m_rows; }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

protected:
    using TitledRowsBase::TitledRowsBase;
    // The row a valid index of this model names; null past the end.
    const typename Rows::value_type *rowOf(const QModelIndex &index) const
    {
        return index.isValid() && index.row() < int(m_rows.size()) ? &m_rows[size_t(index.row())]
                                                                   : nullptr;
    }

private:
    Rows m_rows;
};

// The result rows of a search as the result grid shows them: book, page title, context
// and count (the language texts title the grid's columns in this order). The rows keep
// all seven columns.
class ResultRowsModel : public TitledRowsModel<ResultRows>
{
    Q_OBJECT
public:
    enum Column { BookName, TitleName, ShortDsc, CountSrch, ColumnCount };

    explicit ResultRowsModel(QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The grid's font: the count column shows it in bold.
    void setFont(const QFont &font);

private:
    QFont m_bold;
};

// The occurrences of the word in one page as their grid shows them: context and place.
class OccurrenceRowsModel : public TitledRowsModel<OccurrenceRows>
{
    Q_OBJECT
public:
    enum Column { ShortDsc, Kind, ColumnCount };

    explicit OccurrenceRowsModel(QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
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
