#pragma once

#include <QString>
#include <QStringList>

namespace vd::tools {

// A generated library for search tests and benchmarks: books of pages in three language
// settings (0 all, 1 Persian, 2 English), with page texts, subtitles and search keys made
// of Persian and Latin words (some spelt with the Arabic yeh and kaf, some holding
// quotes, "%" or "_"), pages that link to pages of another language, groups, and the
// Shakhes rows of the words. The same parameters always give the same library.
struct SearchLibraryParams
{
    int books = 4;
    int pagesPerBook = 40;
    int wordsPerText = 30; // words of a page text
    int termsPerPage = 12; // Shakhes rows of a page
    int vocabulary = 400;  // distinct generated words (besides the fixed ones)
    quint32 seed = 19;
    int SrchNoShakhes = 0;
    int DefaultLangCod = 1;
    QString password = QStringLiteral("Search19");
};

// Writes VellaDex.vdb, VellaDexUser.vdb and Data/1.XML (the tree file) into `folder`,
// with the indexes the search statements rely on. Throws std::runtime_error.
void writeSearchLibrary(const QString &folder, const SearchLibraryParams &params);

// Words the generated texts are sure to hold, for tables of searches.
QStringList searchLibrarySampleWords();

} // namespace vd::tools
