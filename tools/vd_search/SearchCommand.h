#pragma once

#include "reader/index/NamayeList.h"
#include "reader/search/SearchTypes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vd::tools {

// What the command line asks for.
struct SearchCommand
{
    QString library;
    QString text;
    std::optional<reader::search::SearchEngine> engine; // default: the book's SrchNoShakhes
    reader::search::SearchMode mode = reader::search::SearchMode::Root;
    reader::search::SearchKinds kinds; // titles only, as the check boxes start
    bool kindsGiven = false;
    std::optional<int> language; // default: the stored DefaultLangCod
    bool plain = false;
    // Builds the search index first when it is missing or out of date, for the next
    // searches; without it a missing index is not waited for.
    bool buildIndex = false;
    // Looks the text up in the subject index instead of searching the pages.
    std::optional<reader::index::NamayeList::Match> subjectIndex;
    // Searches every library the shelf lists instead of one; then the engine is the
    // full-text one and the kinds are all three unless given.
    bool all = false;
};

// One option: its name, whether it takes a value, and what it sets. A new option is one
// more entry in the table; its handler returns an error text, or empty when the value
// is good.
struct CommandOption
{
    QString name;
    bool takesValue;
    std::function<QString(SearchCommand &, const QString &value)> apply;
    QString help;
};
std::vector<CommandOption> &searchCommandOptions();

// Parses the arguments (without the program name). Returns an error text, or empty.
QString parseSearchCommand(const QStringList &arguments, SearchCommand &command);
QString searchCommandUsage();

// One result row as a line: the seven columns separated by tabs, tabs and line breaks
// inside a value turned into blanks so every row stays one line.
QString resultLine(const reader::search::ResultRow &row);
// A row of a search over every library: the library, Cod, TitleName and ShortDsc.
QString allResultLine(const QString &library, const reader::search::ResultRow &row);

} // namespace vd::tools
