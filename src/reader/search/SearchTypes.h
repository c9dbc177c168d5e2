#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <tuple>
#include <vector>

namespace vd::reader::search {

// How the search text has to sit in a word: anywhere in it, at its start, at its end, or
// as the whole word (the four mode buttons of the search tab).
enum class SearchMode { Root, Prefix, Suffix, Exact };

// The index-term engine searches the Shakhes table; the full-text engine the page texts.
// The book's SrchNoShakhes setting chooses between them (1: full text).
enum class SearchEngine { IndexTerms, FullText };

inline SearchEngine engineOfSetting(int SrchNoShakhes)
{
    return SrchNoShakhes == 1 ? SearchEngine::FullText : SearchEngine::IndexTerms;
}

// The kind boxes: titles, page texts, subtitles (Shakhes kinds 1, 2, 3).
struct SearchKinds
{
    bool titles = true;
    bool texts = false;
    bool subtitles = false;
};

struct SearchOptions
{
    QString text; // as typed; every builder trims it
    SearchMode mode = SearchMode::Root;
    SearchKinds kinds;
    int language = 0; // DefaultLangCod; 99 switches the language conditions off
};

// The Shakhes kinds as the result columns name them.
inline const QString &kindWord(int kind)
{
    static const QString title = QStringLiteral("عنوان");
    static const QString text = QStringLiteral("شرح");
    static const QString subtitle = QStringLiteral("زيرنويس");
    return kind == 1 ? title : kind == 2 ? text : subtitle;
}

// One result row, in the columns' order.
struct ResultRow
{
    QString Cod;
    qint64 LevelId = 0;
    QString BookName;
    QString TitleName;
    QString ShortDsc;
    qint64 CountSrch = 0;
    QString kind;

    friend bool operator==(const ResultRow &, const ResultRow &) = default;
    // An order for comparing results as multisets.
    friend bool operator<(const ResultRow &a, const ResultRow &b)
    {
        return std::tie(a.Cod, a.LevelId, a.BookName, a.TitleName, a.ShortDsc, a.CountSrch,
                        a.kind) <
               std::tie(b.Cod, b.LevelId, b.BookName, b.TitleName, b.ShortDsc, b.CountSrch, b.kind);
    }
};
using ResultRows = std::vector<ResultRow>;

// One occurrence of the word in one page.
struct OccurrenceRow
{
    QString Cod;
    qint64 LevelId = 0;
    QString ShortDsc;
    QString kind;

    friend bool operator==(const OccurrenceRow &, const OccurrenceRow &) = default;
};
using OccurrenceRows = std::vector<OccurrenceRow>;

// An SQL statement with its positional parameters (?1, ?2, ...). Everything that comes
// from outside (search text, codes, group codes, languages) is a parameter; the text
// holds only the statement's own words.
struct SqlStatement
{
    QString sql;
    QVariantList binds;

    bool isEmpty() const { return sql.isEmpty(); }
};

} // namespace vd::reader::search

Q_DECLARE_METATYPE(vd::reader::search::ResultRows)
Q_DECLARE_METATYPE(vd::reader::search::OccurrenceRows)
