/*
 * Backs the two search grids with Qt table models and composes the count line. The base class
 * keeps the column titles and the letter setting; the two row models map a column number to a
 * field of the row and pass texts through shown, so the stored row stays untouched. Switching the
 * letters resets the whole model, while new titles or a new font only signal the header or the
 * count column.
 */
#include "reader/search/ResultModels.h"

#include "platform/text/PersianLetters.h"

namespace vd::reader::search {

TitledRowsBase::TitledRowsBase(QStringList designTitles, QObject *parent)
    : QAbstractTableModel(parent), m_designTitles(std::move(designTitles))
{}

void TitledRowsBase::setTitles(const QStringList &titles)
{
    m_titles = titles;
    // The number of columns comes from the design titles, so titles beyond them are stored but not
    // shown.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_designTitles.size()) - 1);
}

int TitledRowsBase::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_designTitles.size());
}

QVariant TitledRowsBase::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_designTitles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < m_titles.size() && !m_titles.at(section).isEmpty())
        return m_titles.at(section);
    return m_designTitles.at(section);
}

bool TitledRowsBase::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                   int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_designTitles.size() ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    // Titles may arrive one column at a time and in any order. Setting column 2 first fills
    // columns 0 and 1 with empty strings, which headerData replaces with their design titles.
    while (m_titles.size() <= section)
        m_titles.append(QString());
    m_titles[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

void TitledRowsBase::setPersianLetters(bool persian)
{
    // A reset makes attached views drop their selection and current row, so an unchanged setting
    // must not cause one.
    if (persian == m_persianLetters)
        return;
    beginResetModel();
    m_persianLetters = persian;
    endResetModel();
}

QString TitledRowsBase::shown(const QString &text) const
{
    return text::displayLetters(text, m_persianLetters);
}

// The design titles, until the interface language gives its own.
ResultRowsModel::ResultRowsModel(QObject *parent)
    : TitledRowsModel({QStringLiteral("نام کتاب يا ماخذ"), QStringLiteral("عنوان صفحه"),
                       QStringLiteral("چکيده"), QStringLiteral("تعداد")},
                      parent)
{
    m_bold.setBold(true);
}

QVariant ResultRowsModel::data(const QModelIndex &index, int role) const
{
    const ResultRow *row = rowOf(index);
    if (!row)
        return {};
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case BookName:
            return shown(row->BookName);
        case TitleName:
            return shown(row->TitleName);
        case ShortDsc:
            return shown(row->ShortDsc);
        case CountSrch:
            // The count goes out as a number, not as text, and skips the letter conversion.
            return row->CountSrch;
        default:
            return {};
        }
    }
    if (index.column() == CountSrch) {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::FontRole)
            return m_bold;
    }
    return {};
}

void ResultRowsModel::setFont(const QFont &font)
{
    m_bold = font;
    m_bold.setBold(true);
    // Without rows the last index would be row -1, which is invalid, so nothing is signalled.
    if (!rows().empty())
        Q_EMIT dataChanged(index(0, CountSrch), index(rowCount() - 1, CountSrch), {Qt::FontRole});
}

OccurrenceRowsModel::OccurrenceRowsModel(QObject *parent)
    : TitledRowsModel({QStringLiteral("چکيده"), QStringLiteral("مکان")}, parent)
{}

QVariant OccurrenceRowsModel::data(const QModelIndex &index, int role) const
{
    const OccurrenceRow *row = rowOf(index);
    if (!row || role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ShortDsc:
        return shown(row->ShortDsc);
    case Kind:
        return row->kind;
    default:
        return {};
    }
}

QString composeCountLine(const CountTexts &texts, const ResultRows &rows)
{
    if (rows.empty())
        return texts.ResultCountMiddle + QLatin1Char('0') + texts.ResultCountSuffix;
    // Two rows with counts 3 and 2 give total 5 and pages 2, so both numbers appear. Counts 1 and
    // 1 give 2 and 2, and the number is written once.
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
