#include "reader/search/ResultModels.h"

#include <QFont>

namespace vd::reader::search {

namespace {
// The design titles, until the interface language gives its own.
const QString kResultTitles[] = {QStringLiteral("نام کتاب يا ماخذ"), QStringLiteral("عنوان صفحه"),
                                 QStringLiteral("چکيده"), QStringLiteral("تعداد")};
const QString kOccurrenceTitles[] = {QStringLiteral("چکيده"), QStringLiteral("مکان")};

void setTitle(QStringList &titles, int section, const QString &text)
{
    while (titles.size() <= section)
        titles.append(QString());
    titles[section] = text;
}
} // namespace

ResultRowsModel::ResultRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

void ResultRowsModel::setRows(ResultRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ResultRowsModel::setTitles(const QStringList &titles)
{
    m_titles = titles;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int ResultRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const ResultRow &row = m_rows[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case BookName:
            return row.BookName;
        case TitleName:
            return row.TitleName;
        case ShortDsc:
            return row.ShortDsc;
        case CountSrch:
            return row.CountSrch;
        default:
            return {};
        }
    }
    if (index.column() == CountSrch) {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
    }
    return {};
}

QVariant ResultRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < m_titles.size() && !m_titles.at(section).isEmpty())
        return m_titles.at(section);
    return kResultTitles[section];
}

bool ResultRowsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                    int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    setTitle(m_titles, section, value.toString());
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

OccurrenceRowsModel::OccurrenceRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

void OccurrenceRowsModel::setRows(OccurrenceRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void OccurrenceRowsModel::setTitles(const QStringList &titles)
{
    m_titles = titles;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int OccurrenceRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int OccurrenceRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OccurrenceRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || role != Qt::DisplayRole)
        return {};
    const OccurrenceRow &row = m_rows[size_t(index.row())];
    switch (index.column()) {
    case ShortDsc:
        return row.ShortDsc;
    case Kind:
        return row.kind;
    default:
        return {};
    }
}

QVariant OccurrenceRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < m_titles.size() && !m_titles.at(section).isEmpty())
        return m_titles.at(section);
    return kOccurrenceTitles[section];
}

bool OccurrenceRowsModel::setHeaderData(int section, Qt::Orientation orientation,
                                        const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    setTitle(m_titles, section, value.toString());
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

QString composeCountLine(const CountTexts &texts, const ResultRows &rows)
{
    if (rows.empty())
        return texts.ResultCountMiddle + QLatin1Char('0') + texts.ResultCountSuffix;
    qint64 total = 0;
    for (const ResultRow &row : rows)
        total += row.CountSrch;
    const qint64 pages = qint64(rows.size());
    QString line = texts.ResultCountMiddle;
    if (total != pages)
        line += QString::number(total) + texts.ResultCountPrefix;
    line += QString::number(pages) + texts.ResultCountSuffix;
    return line;
}

} // namespace vd::reader::search
