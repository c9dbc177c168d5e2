#include "reader/search/SearchStatements.h"

#include "reader/core/DataFiles.h"
#include "reader/search/LetterFolding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <functional>

namespace vd::reader::search {

namespace {

// Collects the parameters of one statement and names them ?1, ?2, ...
class Binder
{
public:
    // The placeholder carries its own number, so a fragment may repeat it or stand anywhere in the
    // statement: the first value gets ?1, the second ?2. The number means something only together
    // with this Binder's own list.
    QString add(const QVariant &value)
    {
        m_values << value;
        return QStringLiteral("?%1").arg(m_values.size());
    }
    // Moves the list out, so it is called once, after the last add; placeholders handed out later
    // would not match the values already taken.
    QVariantList take() { return std::move(m_values); }

private:
    QVariantList m_values;
};

QString trimmedText(const SearchOptions &options)
{
    return options.text.trimmed();
}

// In a LIKE pattern % stands for any run of characters and _ for exactly one. Text holding either
// is a pattern rather than a literal, and the FTS queries below can only look for literals.
bool hasWildcard(const QString &text)
{
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
}

// A text with few folded letters is tested with LIKE once per spelling (fast on any
// text); with more, with one GLOB of letter classes.
constexpr int kMaxSpellings = 4;

// The word condition of the index-term engine on a term column, by mode. Both sides are
// folded, letters and case alike, so LIKE and NOCASE find nothing more to ignore. The
// term is folded only when that can change the answer (Folding::WhenNeeded): a text
// without such letters is compared with the term as it is; one with them is tested
// with a LIKE that leaves those letters open and then a GLOB of their classes, and only
// the rows that pass both fold for the tests against the whole word.
QString termCondition(const QString &column, SearchMode mode, const QString &text, Folding folding,
                      Binder &binder)
{
    const QString folded = folding == Folding::None ? text : foldLetters(text);
    const bool classes = folding == Folding::WhenNeeded && foldingCanChange(folded);
    const QString term =
        folding == Folding::Always || classes ? QStringLiteral("vd_fold(%1)").arg(column) : column;
    QString like;
    switch (mode) {
    case SearchMode::Root:
        like = QLatin1Char('%') + folded + QLatin1Char('%');
        break;
    case SearchMode::Prefix:
        like = folded + QLatin1Char('%');
        break;
    case SearchMode::Suffix:
        like = QLatin1Char('%') + folded;
        break;
    case SearchMode::Exact:
        like = folded;
        break;
    }
    if (classes) {
        QString sql =
            QStringLiteral("%1 LIKE %2").arg(column, binder.add(likeWithFoldedLettersAsAny(like)));
        // The whole word: equal to one of its spellings (NOCASE, like the folded test),
        // or, with too many spellings, folded.
        const QStringList words =
            mode == SearchMode::Root ? QStringList() : likeSpellingsOfFolded(folded, kMaxSpellings);
        auto equalsWord = [&](bool equal) {
            if (words.isEmpty())
                return QStringLiteral("%1 %2 %3 COLLATE NOCASE")
                    .arg(term, QLatin1String(equal ? "=" : "<>"), binder.add(folded));
            QStringList tests;
            for (const QString &w : words)
                tests << QStringLiteral("%1 %2 %3 COLLATE NOCASE")
                             .arg(column, QLatin1String(equal ? "=" : "<>"), binder.add(w));
            return QLatin1Char('(') + tests.join(QLatin1String(equal ? " OR " : " AND ")) +
                   QLatin1Char(')');
        };
        if (mode == SearchMode::Exact)
            return QLatin1Char('(') + sql + QStringLiteral(" AND ") + equalsWord(true) +
                   QLatin1Char(')');
        const QStringList spellings = likeSpellingsOfFolded(like, kMaxSpellings);
        if (spellings.isEmpty()) {
            sql +=
                QStringLiteral(" AND %1 GLOB %2").arg(column, binder.add(globOfFoldedLike(like)));
        } else {
            QStringList ways;
            for (const QString &spelling : spellings)
                ways << QStringLiteral("%1 LIKE %2").arg(column, binder.add(spelling));
            sql += QStringLiteral(" AND (%1)").arg(ways.join(QStringLiteral(" OR ")));
        }
        if (mode != SearchMode::Root)
            sql += QStringLiteral(" AND ") + equalsWord(false);
        return QLatin1Char('(') + sql + QLatin1Char(')');
    }
    switch (mode) {
    case SearchMode::Root:
        return QStringLiteral("%1 LIKE %2").arg(term, binder.add(like));
    case SearchMode::Prefix:
    case SearchMode::Suffix: {
        const QString pattern = binder.add(like);
        return QStringLiteral("%1 LIKE %2 AND %1 <> %3 COLLATE NOCASE")
            .arg(term, pattern, binder.add(folded));
    }
    case SearchMode::Exact:
        return QStringLiteral("%1 = %2 COLLATE NOCASE").arg(term, binder.add(folded));
    }
    return {};
}

// Unticked kinds are shut out rather than ticked ones let in, so with all three ticked nothing is
// added. Titles alone give " AND Shakhes.Kind <> 2 AND Shakhes.Kind <> 3". Each piece starts with
// AND and therefore has to follow another condition.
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
    // Without domain limiting neither a condition nor a parameter is added, so the numbering of
    // later values moves up.
    if (!scope.domainOn)
        return {};
    QJsonArray ranges;
    for (const CodeRange &r : scope.ranges)
        ranges.append(QJsonArray{codeText(r.first), codeText(r.last)});
    const QString json = QString::fromUtf8(QJsonDocument(ranges).toJson(QJsonDocument::Compact));
    // The operators ->> 0 and ->> 1 take the first and last code out of a pair, and both ends
    // belong to the range. IN keeps a page single when ranges overlap; joining the ranges directly
    // would return it once per range and raise Count(*).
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
        // Blanks around a number do not matter: " 12 " enters the array as the number 12, while a
        // text such as "a1" enters unchanged.
        codes.append(ok ? QJsonValue(n) : QJsonValue(code));
    }
    const QString json = QString::fromUtf8(QJsonDocument(codes).toJson(QJsonDocument::Compact));
    // EXISTS instead of a join, so a page listed in two ticked groups still gives one row and the
    // counts are not multiplied. The page column is a name spliced into the SQL, not a bound
    // value, so it must come from this code.
    return QStringLiteral(" AND EXISTS (SELECT Cod FROM BookTreeGroup WHERE BookTreeGroup.Cod = %1"
                          " AND BookTreeGroup.GroupCod IN (SELECT value FROM json_each(%2)))")
        .arg(pageColumn, binder.add(json));
}

QString scopeCondition(const SearchScope &scope, const QString &pageColumn, Binder &binder)
{
    // Built in its own statement because both parts add to the Binder and the operands of + have
    // no fixed order. The domain part names BookTree itself, so that table must be in the FROM
    // clause; only the group part takes its column from the caller.
    const QString domain = domainCondition(scope, binder);
    return domain + groupCondition(scope, pageColumn, binder);
}

// The rows of a page and level collapse into one, so Min picks a single value for each column
// outside the grouping: the snippet is the smallest in text order, not the first occurrence, and
// kinds 2 and 3 on one page show the word for 2. The ifnull calls are needed because joining with
// NULL gives NULL, which would lose the whole snippet.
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

SqlStatement shakhesStatement(const SearchOptions &options, const SearchScope &scope, bool indexed,
                              Folding folding)
{
    Binder binder;
    const QString folded = foldLetters(trimmedText(options));
    QString where = termCondition(QStringLiteral("Shakhes.Name"), options.mode,
                                  trimmedText(options), folding, binder);
    where += kindExclusions(options.kinds);
    where += scopeCondition(scope, QStringLiteral("Shakhes.Cod"), binder);
    if (indexed) {
        // Candidate occurrences from the vocabulary of distinct terms; the condition on
        // the vocabulary is the same word condition, so the set is exact, and the full
        // condition above still decides every row.
        const QString schema = QLatin1String(kIndexSchema);
        QString words = termCondition(QStringLiteral("w.Name"), options.mode, trimmedText(options),
                                      Folding::Always, binder);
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
    // The GROUP BY matters here: an aggregate query without it returns one row even when nothing
    // matches, with it none. The columns are those of a real search.
    return {kShakhesSelect + QStringLiteral(" WHERE 1=2") + kShakhesGroup, {}};
}

// The text condition of the full-text engine on the matching page `table`: the padded
// fields of the ticked kinds, and always SearchKey. `tests` gives the test of one padded
// field.
QString textCondition(const QString &table, const SearchKinds &kinds,
                      const std::function<QString(const QString &field)> &test)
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
        tests << test(QStringLiteral("%1.%2").arg(table, f));
    return QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The test of one padded field against the full-text pattern of the folded text. The
// field is folded only when that can change the answer: a pattern without such letters
// is the padded LIKE on the field as it is; one with them a LIKE that leaves those
// letters open, then a GLOB of their classes, with no function called per row.
std::function<QString(const QString &)> fieldTest(SearchMode mode, const QString &text,
                                                  Folding folding, Binder &binder)
{
    const QString folded = folding == Folding::None ? text : foldLetters(text);
    const QString pattern = fullTextPattern(mode, folded);
    if (folding == Folding::Always) {
        const QString like = binder.add(pattern);
        return [like](const QString &field) {
            return QStringLiteral("' ' || vd_fold(%1) || ' ' LIKE %2").arg(field, like);
        };
    }
    if (folding == Folding::None || !foldingCanChange(folded)) {
        const QString like = binder.add(pattern);
        return [like](const QString &field) {
            return QStringLiteral("' ' || %1 || ' ' LIKE %2").arg(field, like);
        };
    }
    const QString like = binder.add(likeWithFoldedLettersAsAny(pattern));
    const QStringList spellings = likeSpellingsOfFolded(pattern, kMaxSpellings);
    if (spellings.isEmpty()) {
        const QString glob = binder.add(globOfFoldedLike(pattern));
        return [like, glob](const QString &field) {
            return QStringLiteral("(' ' || %1 || ' ' LIKE %2 AND ' ' || %1 || ' ' GLOB %3)")
                .arg(field, like, glob);
        };
    }
    QStringList names;
    for (const QString &spelling : spellings)
        names << binder.add(spelling);
    return [like, names](const QString &field) {
        const QString padded = QStringLiteral("' ' || %1 || ' '").arg(field);
        QStringList ways;
        for (const QString &name : names)
            ways << padded + QStringLiteral(" LIKE ") + name;
        return QStringLiteral("(%1 LIKE %2 AND (%3))")
            .arg(padded, like, ways.join(QStringLiteral(" OR ")));
    };
}

// The pages whose ticked fields (and SearchKey) hold every three letters of the literal,
// from the trigram tables of the index.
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
        for (int shard = 0; shard < kPageShards; ++shard)
            selects << QStringLiteral("SELECT rowid FROM %1.%2_%3(%4)")
                           .arg(schema, t)
                           .arg(shard)
                           .arg(query);
    return selects.join(QStringLiteral(" UNION "));
}

// The literal a full-text pattern holds between its outer "%" marks.
QString patternLiteral(SearchMode mode, const QString &folded)
{
    // For ab this gives "ab", " ab", "ab " or " ab ". The blanks count as characters, so an exact
    // search for the single letter a still yields the three that a phrase needs.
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

// The full-text statement. Without `query` every text condition is the padded LIKE; with
// it the candidate pages come from the trigram tables of the index, which hold each field
// padded, folded and in ASCII lower case, and tell which pages hold each three letters:
// every page whose field holds the literal is among them, and the text condition still
// tests each candidate, so the rows are the same.
SqlStatement fullTextStatement(const SearchOptions &options, const SearchScope &scope,
                               const QString &trigrams, Folding folding)
{
    Binder binder;
    const bool indexed = !trigrams.isEmpty();
    const auto test = fieldTest(options.mode, trimmedText(options), folding, binder);
    const QString query = indexed ? binder.add(trigrams) : QString();
    const bool allLanguages = options.language == 99;
    const QString language = allLanguages ? QString() : binder.add(options.language);
    // The index only narrows the pages to test: the text condition decides every row, so
    // an index that does not fit the book can leave rows out but never add one.
    const QString condition = textCondition(QStringLiteral("BookTree"), options.kinds, test);
    const QString matches =
        indexed ? QStringLiteral("BookTree.rowid IN PageHits AND ") + condition : condition;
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
        // Only A to Z move, by 32, so A (65) becomes a (97). A general lower-casing would also
        // merge letters that LIKE keeps apart.
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return text;
}

QString trigramQuery(const QString &literal)
{
    if (hasWildcard(literal))
        return {};
    // Counted in code points, because a character outside the basic plane takes two QChars but is
    // one character to the trigram tokenizer.
    const QList<uint> points = literal.toUcs4();
    if (points.size() < 3)
        return {};
    QStringList terms;
    QSet<QString> seen;
    // The window moves on by one character: "abcd" gives abc and bcd, and the query "abc" AND
    // "bcd".
    for (qsizetype i = 0; i + 3 <= points.size(); ++i) {
        const QString window =
            QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + i), 3);
        const QString key = asciiLower(window);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // FTS5 writes a double quote inside a string twice. The quotes around the window keep
        // operators and punctuation in the text from being read as query syntax.
        QString quoted = window;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        terms << QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return terms.join(QStringLiteral(" AND "));
}

QString phraseQuery(const QString &literal)
{
    // Text under three characters produces no trigram, so a phrase made of it would find nothing.
    // The empty result makes SearchWithoutShakhes keep the plain statement.
    if (hasWildcard(literal) || literal.toUcs4().size() < 3)
        return {};
    QString quoted = asciiLower(literal);
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// patternLiteral repeats these cases without the outer % marks. The two have to change together,
// or the indexed and the plain statement would find different pages.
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

SearchPlan SearchWithShakhes(const SearchOptions &options, const SearchScope &scope, bool useIndex,
                             Folding folding)
{
    SearchPlan plan;
    plan.engine = SearchEngine::IndexTerms;
    if (scope.domainNothingChecked()) {
        plan.statement = plan.plain = alwaysFalseShakhes();
        return plan;
    }
    plan.plain = shakhesStatement(options, scope, false, folding);
    // The vocabulary serves every word condition: it depends on the term alone.
    plan.indexed = useIndex;
    plan.statement = useIndex ? shakhesStatement(options, scope, true, folding) : plan.plain;
    return plan;
}

SearchPlan SearchWithoutShakhes(const SearchOptions &options, const SearchScope &scope,
                                bool useIndex, Folding folding)
{
    SearchPlan plan;
    plan.engine = SearchEngine::FullText;
    if (scope.domainNothingChecked()) {
        plan.runsNothing = true;
        return plan;
    }
    plan.plain = fullTextStatement(options, scope, QString(), folding);
    // The pages holding every three letters of the text: the blanks that the mode adds
    // around it would only add the most common windows, so they are looked for only in
    // a text too short for a window of its own.
    const QString folded = asciiLower(foldLetters(trimmedText(options)));
    QString phrase;
    if (useIndex) {
        phrase = trigramQuery(folded);
        if (phrase.isEmpty())
            phrase = trigramQuery(patternLiteral(options.mode, folded));
    }
    plan.indexed = !phrase.isEmpty();
    plan.statement = plan.indexed ? fullTextStatement(options, scope, phrase, folding) : plan.plain;
    return plan;
}

SearchPlan buildSearch(SearchEngine engine, const SearchOptions &options, const SearchScope &scope,
                       bool useIndex, Folding folding)
{
    return engine == SearchEngine::FullText
               ? SearchWithoutShakhes(options, scope, useIndex, folding)
               : SearchWithShakhes(options, scope, useIndex, folding);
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
    sql += termCondition(QStringLiteral("Shakhes.Name"), options.mode, trimmedText(options),
                         Folding::WhenNeeded, binder);
    sql += kindExclusions(options.kinds);
    sql += QStringLiteral(" AND Shakhes.Cod = %1").arg(binder.add(cod.trimmed()));
    return {sql, binder.take()};
}

} // namespace vd::reader::search
