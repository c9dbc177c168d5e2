/*
 * Turns the command line of the search tool into a SearchCommand and formats result rows as lines
 * of text. One table of options drives both the parser and the usage text: the parser finds an
 * entry by name and lets its handler write into the command. After the last argument it checks
 * which options go together, assigns the positional arguments and fills the defaults that depend
 * on --all. Errors travel as returned text, where an empty string means success. The two line
 * functions share one helper that keeps separators out of the values.
 */
#include "SearchCommand.h"

namespace vd::tools {

using reader::search::SearchEngine;
using reader::search::SearchMode;

// The table is built on the first call, and every call returns a reference to that same vector, so
// an entry added by a caller is seen by later parsing and usage calls.
std::vector<CommandOption> &searchCommandOptions()
{
    static std::vector<CommandOption> options = {
        {QStringLiteral("--engine"), true,
         [](SearchCommand &c, const QString &v) -> QString {
             if (v == QLatin1String("index"))
                 c.engine = SearchEngine::IndexTerms;
             else if (v == QLatin1String("text"))
                 c.engine = SearchEngine::FullText;
             else
                 return QStringLiteral("--engine takes index or text");
             return {};
         },
         QStringLiteral("index|text   index terms (Shakhes) or page texts; default from the book")},
        {QStringLiteral("--mode"), true,
         [](SearchCommand &c, const QString &v) -> QString {
             // The position in this list is cast straight to SearchMode, so the names must stand
             // in the order of the enumerators: root is 0, prefix 1, suffix 2, exact 3.
             static const QStringList names = {QStringLiteral("root"), QStringLiteral("prefix"),
                                               QStringLiteral("suffix"), QStringLiteral("exact")};
             const qsizetype i = names.indexOf(v);
             if (i < 0)
                 return QStringLiteral("--mode takes root, prefix, suffix or exact");
             c.mode = SearchMode(int(i));
             return {};
         },
         QStringLiteral("root|prefix|suffix|exact   default root")},
        {QStringLiteral("--kinds"), true,
         [](SearchCommand &c, const QString &v) -> QString {
             // Clearing first makes the list replace the default instead of adding to it: "2,3"
             // selects texts and subtitles without titles. A repeated --kinds likewise replaces
             // the earlier one.
             c.kinds = {false, false, false};
             c.kindsGiven = true;
             // Empty parts are skipped and blanks trimmed, so "1, ,3" and "1,3" select the same
             // kinds.
             for (const QString &part : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                 const QString k = part.trimmed();
                 if (k == QLatin1String("1"))
                     c.kinds.titles = true;
                 else if (k == QLatin1String("2"))
                     c.kinds.texts = true;
                 else if (k == QLatin1String("3"))
                     c.kinds.subtitles = true;
                 else
                     return QStringLiteral("--kinds takes a list of 1, 2 and 3");
             }
             return {};
         },
         QStringLiteral("1,2,3   titles, texts, subtitles; default 1")},
        {QStringLiteral("--lang"), true,
         [](SearchCommand &c, const QString &v) -> QString {
             bool ok = false;
             // The whole value must be a number: "12a" clears ok and is refused.
             const int n = v.toInt(&ok);
             if (!ok)
                 return QStringLiteral("--lang takes a language code");
             c.language = n;
             return {};
         },
         QStringLiteral("N   content language; 99 all; default the stored one")},
        {QStringLiteral("--plain"), false,
         [](SearchCommand &c, const QString &) -> QString {
             c.plain = true;
             return {};
         },
         QStringLiteral("   search without the search index")},
        {QStringLiteral("--build-index"), false,
         [](SearchCommand &c, const QString &) -> QString {
             c.buildIndex = true;
             return {};
         },
         QStringLiteral("   build the search index first when it is missing or out of date "
                        "(kept for the next searches); without it a missing index is not "
                        "waited for")},
        {QStringLiteral("--all"), false,
         [](SearchCommand &c, const QString &) -> QString {
             c.all = true;
             return {};
         },
         QStringLiteral("   search every library the shelf lists (TEXT only, no LIBRARY); prints "
                        "library, Cod, TitleName and ShortDsc; engine text and kinds 1,2,3 "
                        "unless given")},
        {QStringLiteral("--subject-index"), true,
         [](SearchCommand &c, const QString &v) -> QString {
             using Match = reader::index::NamayeList::Match;
             if (v == QLatin1String("begins"))
                 c.subjectIndex = Match::BeginsWith;
             else if (v == QLatin1String("contains"))
                 c.subjectIndex = Match::Contains;
             else
                 return QStringLiteral("--subject-index takes begins or contains");
             return {};
         },
         QStringLiteral("begins|contains   look the text up in the subject index of the language; "
                        "prints each entry and its page code")},
    };
    return options;
}

// Options and positional arguments may be mixed in any order. The first error ends the parse and
// leaves the command partly filled, so use it only when the returned text is empty.
QString parseSearchCommand(const QStringList &arguments, SearchCommand &command)
{
    QStringList positional;
    auto &options = searchCommandOptions();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // A single leading dash does not make an option, so a text such as "-5" stays positional,
        // and so does a bare "--".
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            positional << arg;
            continue;
        }
        QString name = arg;
        QString value;
        bool inlineValue = false;
        // Only the first equals sign splits: "--lang=99" becomes the name "--lang" and the value
        // "99".
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
            inlineValue = true;
        }
        auto option = std::find_if(options.begin(), options.end(),
                                   [&](const CommandOption &o) { return o.name == name; });
        if (option == options.end())
            return QStringLiteral("unknown option %1").arg(name);
        if (option->takesValue && !inlineValue) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("%1 needs a value").arg(name);
            // The next argument is taken whatever it looks like: in "--mode --plain" the handler
            // of --mode receives "--plain" and refuses it. Advancing i keeps the value from being
            // read again as an argument.
            value = arguments.at(++i);
        }
        if (const QString error = option->apply(command, value); !error.isEmpty())
            return error;
    }
    // Combinations are checked after the loop so that the order of the options does not matter.
    if (command.plain && command.buildIndex)
        return QStringLiteral("--plain and --build-index exclude each other");
    if (command.all) {
        if (command.buildIndex)
            return QStringLiteral("--all uses the indexes there are; it builds none");
        if (command.subjectIndex)
            return QStringLiteral("--all searches the pages, not the subject index");
        if (positional.size() != 1)
            return QStringLiteral("--all expects TEXT only");
        command.text = positional.at(0);
        // Defaults fill only what was not given. The kinds need their own flag because an explicit
        // "--kinds 1" leaves the same values as no option at all.
        if (!command.engine)
            command.engine = reader::search::SearchEngine::FullText;
        if (!command.kindsGiven)
            command.kinds = {true, true, true};
    } else {
        if (positional.size() != 2)
            return QStringLiteral("expected LIBRARY and TEXT");
        command.library = positional.at(0);
        command.text = positional.at(1);
    }
    // Trimming serves the test only; the text is kept with its outer blanks.
    if (command.text.trimmed().isEmpty())
        return QStringLiteral("the search text is empty");
    return {};
}

QString searchCommandUsage()
{
    QString usage = QStringLiteral(
        "usage: vd_search LIBRARY TEXT [options]\n       vd_search --all TEXT [options]\n");
    for (const CommandOption &o : searchCommandOptions())
        usage += QStringLiteral("  %1 %2\n").arg(o.name, o.help);
    return usage;
}

namespace {

// Replaces one character by one blank, so a carriage return with a line feed becomes two blanks.
QString clean(QString v)
{
    for (QChar &c : v)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return v;
}

} // namespace

QString allResultLine(const QString &library, const reader::search::ResultRow &row)
{
    return QStringList{clean(library), clean(row.Cod), clean(row.TitleName), clean(row.ShortDsc)}
        .join(QLatin1Char('\t'));
}

QString resultLine(const reader::search::ResultRow &row)
{
    // The numbers go in uncleaned, since their formatting yields no tab or line break.
    return QStringList{clean(row.Cod),      QString::number(row.LevelId),
                       clean(row.BookName), clean(row.TitleName),
                       clean(row.ShortDsc), QString::number(row.CountSrch),
                       clean(row.kind)}
        .join(QLatin1Char('\t'));
}

} // namespace vd::tools
