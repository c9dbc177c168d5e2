#pragma once

#include "reader/search/SearchScope.h"
#include "reader/search/SearchTypes.h"

namespace vd::reader::search {

// A search as it is to run: the statement, and the plain statement it must agree with.
// When the search index serves the search, `statement` reads it and `plain` is the
// reference the runner falls back to if the index fails; otherwise both are the same.
struct SearchPlan
{
    SearchEngine engine = SearchEngine::IndexTerms;
    // The full-text search with domain limiting on and nothing ticked runs nothing and
    // shows no results window.
    bool runsNothing = false;
    bool indexed = false;
    SqlStatement statement;
    SqlStatement plain;
};

// The page tables of the search index come in this many shards (PageDsc_0 ...), pages
// by rowid modulo, so that a build uses the machine's cores.
inline constexpr int kPageShards = 8;

// The schema name the search index is attached under on a search connection.
inline constexpr const char *kIndexSchema = "vdidx";

// How the plain statements compare the page text with the folded search text.
enum class Folding {
    // Folded only where that can change the answer, and then without a function called
    // per row (foldingCanChange, globOfFoldedLike): the statements the reader runs.
    WhenNeeded,
    // vd_fold over every row's text: the reference the others must agree with.
    Always,
    // No folding on either side, the letters as stored and typed: the comparison as the
    // book's own statements make it (for measuring).
    None,
};

// Builds the statement of one search, once. With `useIndex` the statement reads the
// search index attached as kIndexSchema where the index can serve the search text;
// patterns it cannot serve keep the plain statement.
SearchPlan SearchWithShakhes(const SearchOptions &options, const SearchScope &scope,
                             bool useIndex = false, Folding folding = Folding::WhenNeeded);
SearchPlan SearchWithoutShakhes(const SearchOptions &options, const SearchScope &scope,
                                bool useIndex = false, Folding folding = Folding::WhenNeeded);
SearchPlan buildSearch(SearchEngine engine, const SearchOptions &options, const SearchScope &scope,
                       bool useIndex = false, Folding folding = Folding::WhenNeeded);

// The occurrences of the word in one page (the results window's second list): the word
// condition and kind exclusions of the index-term search, for the page `cod` (trimmed).
SqlStatement occurrenceStatement(const SearchOptions &options, const QString &cod);

// The LIKE pattern of the full-text search for a mode, e.g. "% " + t + "%" for prefix.
QString fullTextPattern(SearchMode mode, const QString &text);

// ASCII letters to lower case and nothing else, as SQLite's NOCASE and LIKE compare.
QString asciiLower(QString text);

// The FTS5 phrase that finds exactly the page fields holding `literal` (the index keeps
// them folded and in ASCII lower case). Empty when the literal is shorter than three
// characters or holds a LIKE wildcard.
QString phraseQuery(const QString &literal);

// The FTS5 query that finds every text holding `literal` (after folding and ASCII case):
// each of its three-character windows as a term, joined by AND. Empty when the literal
// is shorter than three characters or holds a LIKE wildcard.
QString trigramQuery(const QString &literal);

} // namespace vd::reader::search
