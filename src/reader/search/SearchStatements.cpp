#include "reader/search/SearchStatements.h"

#include "reader/core/DataFiles.h"
#include "reader/search/LetterFolding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace vd::reader::search {

namespace {

// Collects the parameters of one statement and names them ?1, ?2, ...
class Binder
{
public:
    QString add(const QVariant &value)
    {
        m_values << value;
        return QStringLiteral("?%1").arg(m_values.size());
    }
    QVariantList take() { return std::move(m_values); }

private:
    QVariantList m_values;
};

QString trimmedText(const SearchOptions &options)
{
    return options.text.trimmed();
}

bool hasWildcard(const QString &text)
{
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
}

// The word condition of the index-term engine on a term column, by mode. Both sides are
// folded, letters and case alike, so LIKE and NOCASE find nothing more to ignore.
QString termCondition(const QString &column, SearchMode mode, const QString &folded, Binder &binder)
{
    const QString term = QStringLiteral("vd_fold(%1)").arg(column);
    switch (mode) {
    case SearchMode::Root:
        return QStringLiteral("%1 LIKE %2")
            .arg(term, binder.add(QLatin1Char('%') + folded + QLatin1Char('%')));
    case SearchMode::Prefix: {
        const QString pattern = binder.add(folded + QLatin1Char('%'));
        return QStringLiteral("%1 LIKE %2 AND %1 <> %3 COLLATE NOCASE")
            .arg(term, pattern, binder.add(folded));
    }
    case SearchMode::Suffix: {
        const QString pattern = binder.add(QLatin1Char('%') + folded);
        return QStringLiteral("%1 LIKE %2 AND %1 <> %3 COLLATE NOCASE")
            .arg(term, pattern, binder.add(folded));
    }
    case SearchMode::Exact:
        return QStringLiteral("%1 = %2 COLLATE NOCASE").arg(term, binder.add(folded));
    }
    return {};
}

QString kindExclusions(const SearchKinds &kinds)
{
    QString sql;
    if (!kinds.titles)
        sql += QStringLiteral(" AND Shakhes.Kind <> 1");
    if (!kinds.texts)
        sql += QStringLiteral(" AND Shakhes.Kind <> 2");
    if (!kinds.subtitles)
        sql += QStringLiteral(" AND Shakhes.Kind <> 3");
    return sql;
}

// The domain condition: the page's code within one of the ranges, the ranges passed as a
// JSON array of [first, last] code texts. As one bound value it stays a short statement
// for any number of ranges (a chain of ORs would hit SQLite's expression depth limit).
QString domainCondition(const SearchScope &scope, Binder &binder)
{
    if (!scope.domainOn)
        return {};
    QJsonArray ranges;
    for (const CodeRange &r : scope.ranges)
        ranges.append(QJsonArray{codeText(r.first), codeText(r.last)});
    const QString json = QString::fromUtf8(QJsonDocument(ranges).toJson(QJsonDocument::Compact));
    return QStringLiteral(" AND BookTree.rowid IN (SELECT d.rowid FROM json_each(%1) AS r"
                          " JOIN BookTree AS d ON d.Cod >= (r.value ->> 0)"
                          " AND d.Cod <= (r.value ->> 1))")
        .arg(binder.add(json));
}

// The group condition: the page belongs to one of the ticked groups; none ticked finds
// nothing. Group codes are numbers in the table; a code that is not a number matches no
// group.
QString groupCondition(const SearchScope &scope, const QString &pageColumn, Binder &binder)
{
    if (!scope.groupsOn)
        return {};
    QJsonArray codes;
    for (const QString &code : scope.groupCodes) {
        bool ok = false;
        const qint64 n = code.trimmed().toLongLong(&ok);
        codes.append(ok ? QJsonValue(n) : QJsonValue(code));
    }
    const QString json = QString::fromUtf8(QJsonDocument(codes).toJson(QJsonDocument::Compact));
    return QStringLiteral(" AND EXISTS (SELECT Cod FROM BookTreeGroup WHERE BookTreeGroup.Cod = %1"
                          " AND BookTreeGroup.GroupCod IN (SELECT value FROM json_each(%2)))")
        .arg(pageColumn, binder.add(json));
}

QString scopeCondition(const SearchScope &scope, const QString &pageColumn, Binder &binder)
{
    const QString domain = domainCondition(scope, binder);
    return domain + groupCondition(scope, pageColumn, binder);
}

const QString kShakhesSelect = QStringLiteral(
    "SELECT Shakhes.Cod AS Cod, Shakhes.LevelId AS LevelId,"
    " Min(BookTreeBookName.Nam) AS BookName, Min(BookTree.Name) AS TitleName,"
    " '...' || Min(ifnull(trim(Shakhes.NameBefore), '') || ' ' || ifnull(trim(Shakhes.Name), '')"
    " || ' ' || ifnull(trim(Shakhes.NameAfter), '')) || '...' AS ShortDsc,"
    " Count(*) AS CountSrch,"
    " CASE Min(Shakhes.Kind) WHEN 1 THEN 'عنوان' WHEN 2 THEN 'شرح' ELSE 'زيرنويس' END AS kind"
    " FROM Shakhes JOIN BookTree ON Shakhes.Cod = BookTree.Cod"
    " JOIN BookTreeBookName ON BookTree.BookCod = BookTreeBookName.Cod");
const QString kShakhesGroup = QStringLiteral(" GROUP BY Shakhes.Cod, Shakhes.LevelId");

SqlStatement shakhesStatement(const SearchOptions &options, const SearchScope &scope, bool indexed)
{
    Binder binder;
    const QString folded = foldLetters(trimmedText(options));
    QString where = termCondition(QStringLiteral("Shakhes.Name"), options.mode, folded, binder);
    where += kindExclusions(options.kinds);
    where += scopeCondition(scope, QStringLiteral("Shakhes.Cod"), binder);
    if (indexed) {
        // Candidate occurrences from the vocabulary of distinct terms; the condition on
        // the vocabulary is the same word condition, so the set is exact, and the full
        // condition above still decides every row.
        const QString schema = QLatin1String(kIndexSchema);
        QString words = termCondition(QStringLiteral("w.Name"), options.mode, folded, binder);
        if (options.mode == SearchMode::Exact) {
            words += QStringLiteral(" AND w.FoldKey = %1").arg(binder.add(asciiLower(folded)));
        } else {
            const QString query = trigramQuery(folded);
            if (!query.isEmpty())
                words +=
                    QStringLiteral(" AND w.WordId IN (SELECT rowid FROM %1.ShakhesWordTri(%2))")
                        .arg(schema, binder.add(query));
        }
        where += QStringLiteral(" AND Shakhes.rowid IN (SELECT p.ShakhesRow FROM %1.ShakhesPosting"
                                " AS p WHERE p.WordId IN (SELECT w.WordId FROM %1.ShakhesWord AS w"
                                " WHERE %2))")
                     .arg(schema, words);
    }
    return {kShakhesSelect + QStringLiteral(" WHERE ") + where + kShakhesGroup, binder.take()};
}

SqlStatement alwaysFalseShakhes()
{
    return {kShakhesSelect + QStringLiteral(" WHERE 1=2") + kShakhesGroup, {}};
}

// The text condition of the full-text engine on the matching page `table`: the padded
// fields of the ticked kinds, and always SearchKey.
QString textCondition(const QString &table, const SearchKinds &kinds, const QString &pattern)
{
    QStringList fields;
    if (kinds.titles)
        fields << QStringLiteral("Name");
    if (kinds.texts)
        fields << QStringLiteral("Dsc");
    if (kinds.subtitles)
        fields << QStringLiteral("SubDsc");
    fields << QStringLiteral("SearchKey");
    QStringList tests;
    for (const QString &f : fields)
        tests << QStringLiteral("' ' || vd_fold(%1.%2) || ' ' LIKE %3").arg(table, f, pattern);
    return QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The pages whose ticked fields (and SearchKey) hold the literal, from the phrase tables.
QString pageHits(const SearchKinds &kinds, const QString &query)
{
    const QString schema = QLatin1String(kIndexSchema);
    QStringList tables;
    if (kinds.titles)
        tables << QStringLiteral("PageName");
    if (kinds.texts)
        tables << QStringLiteral("PageDsc");
    if (kinds.subtitles)
        tables << QStringLiteral("PageSubDsc");
    tables << QStringLiteral("PageKey");
    QStringList selects;
    for (const QString &t : tables)
        selects << QStringLiteral("SELECT rowid FROM %1.%2(%3)").arg(schema, t, query);
    return selects.join(QStringLiteral(" UNION "));
}

// The literal a full-text pattern holds between its outer "%" marks.
QString patternLiteral(SearchMode mode, const QString &folded)
{
    switch (mode) {
    case SearchMode::Root:
        return folded;
    case SearchMode::Prefix:
        return QLatin1Char(' ') + folded;
    case SearchMode::Suffix:
        return folded + QLatin1Char(' ');
    case SearchMode::Exact:
        return QLatin1Char(' ') + folded + QLatin1Char(' ');
    }
    return folded;
}

// The full-text statement. Without `phrase` every text condition is the padded LIKE;
// with it the matching pages come from the phrase tables of the index, which hold each
// field padded, folded and in ASCII lower case: a page holds the phrase exactly when the
// field's LIKE "%" + literal + "%" holds, so the rows are the same.
SqlStatement fullTextStatement(const SearchOptions &options, const SearchScope &scope,
                               const QString &phrase)
{
    Binder binder;
    const QString folded = foldLetters(trimmedText(options));
    const bool indexed = !phrase.isEmpty();
    const QString pattern = indexed ? QString() : binder.add(fullTextPattern(options.mode, folded));
    const QString query = indexed ? binder.add(phrase) : QString();
    const bool allLanguages = options.language == 99;
    const QString language = allLanguages ? QString() : binder.add(options.language);
    const QString matches = indexed
                                ? QStringLiteral("BookTree.rowid IN PageHits")
                                : textCondition(QStringLiteral("BookTree"), options.kinds, pattern);
    const QString constants = QStringLiteral(" '......' AS ShortDsc, 1 AS CountSrch,"
                                             " 'عنوان' AS kind");

    QString direct = QStringLiteral("SELECT BookTree.Cod AS Cod, BookTree.LevelId AS LevelId,"
                                    " BookTreeBookName.Nam AS BookName,"
                                    " BookTree.Name AS TitleName,") +
                     constants +
                     QStringLiteral(" FROM BookTree JOIN BookTreeBookName"
                                    " ON BookTree.BookCod = BookTreeBookName.Cod WHERE ");
    if (!allLanguages)
        direct +=
            QStringLiteral("(BookTree.LangCod = 0 OR BookTree.LangCod = %1) AND ").arg(language);
    direct += matches;
    const QString scopeSql = scopeCondition(scope, QStringLiteral("BookTree.Cod"), binder);
    direct += scopeSql;

    QString linked = QStringLiteral("SELECT myBookTree.Cod AS Cod, myBookTree.LevelId AS LevelId,"
                                    " BookTreeBookName.Nam AS BookName,"
                                    " myBookTree.Name AS TitleName,") +
                     constants +
                     QStringLiteral(" FROM BookTree JOIN BookTree AS myBookTree"
                                    " ON BookTree.Cod = myBookTree.LinkCod"
                                    " JOIN BookTreeBookName"
                                    " ON BookTree.BookCod = BookTreeBookName.Cod WHERE ");
    if (!allLanguages)
        linked += QStringLiteral("(myBookTree.LangCod = 0 OR myBookTree.LangCod = %1)"
                                 " AND BookTree.LangCod <> 0 AND BookTree.LangCod <> %1 AND ")
                      .arg(language);
    linked += matches;
    // The same parameters serve both halves: the scope names the matching page in each.
    linked += scopeSql;

    QString sql = direct + QStringLiteral(" UNION ") + linked;
    if (indexed)
        sql = QStringLiteral("WITH PageHits AS MATERIALIZED (") + pageHits(options.kinds, query) +
              QStringLiteral(") ") + sql;
    return {sql, binder.take()};
}

} // namespace

QString asciiLower(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return text;
}

QString trigramQuery(const QString &literal)
{
    if (hasWildcard(literal))
        return {};
    const QList<uint> points = literal.toUcs4();
    if (points.size() < 3)
        return {};
    QStringList terms;
    QSet<QString> seen;
    for (qsizetype i = 0; i + 3 <= points.size(); ++i) {
        const QString window =
            QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + i), 3);
        const QString key = asciiLower(window);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        QString quoted = window;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        terms << QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return terms.join(QStringLiteral(" AND "));
}

QString phraseQuery(const QString &literal)
{
    if (hasWildcard(literal) || literal.toUcs4().size() < 3)
        return {};
    QString quoted = asciiLower(literal);
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString fullTextPattern(SearchMode mode, const QString &text)
{
    switch (mode) {
    case SearchMode::Root:
        return QLatin1Char('%') + text + QLatin1Char('%');
    case SearchMode::Prefix:
        return QStringLiteral("% ") + text + QLatin1Char('%');
    case SearchMode::Suffix:
        return QLatin1Char('%') + text + QStringLiteral(" %");
    case SearchMode::Exact:
        return QStringLiteral("% ") + text + QStringLiteral(" %");
    }
    return text;
}

SearchPlan SearchWithShakhes(const SearchOptions &options, const SearchScope &scope, bool useIndex)
{
    SearchPlan plan;
    plan.engine = SearchEngine::IndexTerms;
    if (scope.domainNothingChecked()) {
        plan.statement = plan.plain = alwaysFalseShakhes();
        return plan;
    }
    plan.plain = shakhesStatement(options, scope, false);
    // The vocabulary serves every word condition: it depends on the term alone.
    plan.indexed = useIndex;
    plan.statement = useIndex ? shakhesStatement(options, scope, true) : plan.plain;
    return plan;
}

SearchPlan SearchWithoutShakhes(const SearchOptions &options, const SearchScope &scope,
                                bool useIndex)
{
    SearchPlan plan;
    plan.engine = SearchEngine::FullText;
    if (scope.domainNothingChecked()) {
        plan.runsNothing = true;
        return plan;
    }
    plan.plain = fullTextStatement(options, scope, QString());
    const QString phrase =
        useIndex ? phraseQuery(patternLiteral(options.mode, foldLetters(trimmedText(options))))
                 : QString();
    plan.indexed = !phrase.isEmpty();
    plan.statement = plan.indexed ? fullTextStatement(options, scope, phrase) : plan.plain;
    return plan;
}

SearchPlan buildSearch(SearchEngine engine, const SearchOptions &options, const SearchScope &scope,
                       bool useIndex)
{
    return engine == SearchEngine::FullText ? SearchWithoutShakhes(options, scope, useIndex)
                                            : SearchWithShakhes(options, scope, useIndex);
}

SqlStatement occurrenceStatement(const SearchOptions &options, const QString &cod)
{
    Binder binder;
    const QString folded = foldLetters(trimmedText(options));
    QString sql = QStringLiteral(
        "SELECT Shakhes.Cod AS Cod, Shakhes.LevelId AS LevelId,"
        " '...' || ifnull(trim(Shakhes.NameBefore), '') || ' ' || ifnull(trim(Shakhes.Name), '')"
        " || ' ' || ifnull(trim(Shakhes.NameAfter), '') || '...' AS ShortDsc,"
        " CASE Shakhes.Kind WHEN 1 THEN 'عنوان' WHEN 2 THEN 'شرح' ELSE 'زيرنويس' END AS kind"
        " FROM Shakhes JOIN BookTree ON Shakhes.Cod = BookTree.Cod"
        " JOIN BookTreeBookName ON BookTree.BookCod = BookTreeBookName.Cod WHERE ");
    sql += termCondition(QStringLiteral("Shakhes.Name"), options.mode, folded, binder);
    sql += kindExclusions(options.kinds);
    sql += QStringLiteral(" AND Shakhes.Cod = %1").arg(binder.add(cod.trimmed()));
    return {sql, binder.take()};
}

} // namespace vd::reader::search
