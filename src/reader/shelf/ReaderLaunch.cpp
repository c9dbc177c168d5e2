/*
 * Builds the reader's command line from a library and a page, and reads such a command line back
 * into a start request. Both directions share the option names and the positional order of folder,
 * book database and user database, so they must change together. Parsing takes the options out
 * first, because the folder rules that follow count positional arguments.
 */
#include "reader/shelf/ReaderLaunch.h"

#include "reader/shelf/LibraryDetection.h"

#include <QDir>
#include <QFileInfo>

namespace vd::reader::shelf {

// Position carries the meaning, so a later database needs a filler for an earlier one: with only
// userDb given, the arguments are the folder, a single space and userDb.
LaunchCommand readerCommand(const QString &readerProgram, const QString &folder,
                            const QString &bookDb, const QString &userDb, const QString &pageCode)
{
    LaunchCommand command;
    command.program = readerProgram;
    command.workingDirectory = folder;
    command.arguments << folder;
    // A blank argument keeps the default, as the installer's shortcuts rely on.
    if (!bookDb.isEmpty() || !userDb.isEmpty())
        command.arguments << (bookDb.isEmpty() ? QStringLiteral(" ") : bookDb);
    if (!userDb.isEmpty())
        command.arguments << userDb;
    if (!pageCode.isEmpty())
        command.arguments << kPageOption << pageCode;
    return command;
}

QString findModeWord(search::SearchMode mode)
{
    switch (mode) {
    case search::SearchMode::Root:
        break;
    case search::SearchMode::Prefix:
        return QStringLiteral("prefix");
    case search::SearchMode::Suffix:
        return QStringLiteral("suffix");
    case search::SearchMode::Exact:
        return QStringLiteral("exact");
    }
    return QStringLiteral("root");
}

// Compares with findModeWord's own output, so the two directions agree. The match is
// case-sensitive, and *mode stays untouched on failure.
bool parseFindMode(const QString &word, search::SearchMode *mode)
{
    for (const auto m : {search::SearchMode::Root, search::SearchMode::Prefix,
                         search::SearchMode::Suffix, search::SearchMode::Exact}) {
        if (word == findModeWord(m)) {
            *mode = m;
            return true;
        }
    }
    return false;
}

StartRequest decideStart(const QStringList &arguments, const QString &currentDir,
                         const QString &programDir)
{
    StartRequest request;
    // An option's value, given as the next argument or after '='.
    auto optionValue = [&](qsizetype &i, const QString &option, QString *value) {
        const QString &arg = arguments.at(i);
        if (arg == option) {
            // A missing value still returns true, which keeps the option out of the positional
            // arguments; the error then ends the caller's loop.
            if (i + 1 >= arguments.size()) {
                request.error = QStringLiteral("%1 needs a value").arg(option);
                return true;
            }
            *value = arguments.at(++i);
            return true;
        }
        // Requiring '=' right after the name keeps "--find-mode=exact" from being taken as
        // "--find".
        if (arg.startsWith(option + QLatin1Char('='))) {
            *value = arg.mid(option.size() + 1);
            return true;
        }
        return false;
    };
    QString modeWord;
    for (qsizetype i = 0; i < arguments.size() && request.error.isEmpty(); ++i) {
        QString value;
        if (optionValue(i, kPageOption, &value))
            request.pageCode = value.trimmed();
        else if (optionValue(i, kFindOption, &value))
            request.findText = value;
        else if (optionValue(i, kFindModeOption, &value))
            modeWord = value.trimmed();
        else
            request.arguments << arguments.at(i);
    }
    if (!request.error.isEmpty())
        return request;
    if (!modeWord.isEmpty() && !parseFindMode(modeWord, &request.findMode)) {
        request.error =
            QStringLiteral("%1 takes root, prefix, suffix or exact").arg(kFindModeOption);
        return request;
    }
    if (!request.pageCode.isEmpty()) {
        bool ok = false;
        // The number itself is dropped: the code stays a string, so leading zeros survive.
        request.pageCode.toLongLong(&ok);
        if (!ok) {
            request.error = QStringLiteral("%1 takes a page code").arg(kPageOption);
            return request;
        }
    }
    auto blank = [&](int position) {
        // Positions count from 1, and the size test comes first so that at() is never reached for
        // an absent argument.
        return position > request.arguments.size() ||
               request.arguments.at(position - 1).trimmed().isEmpty();
    };

    if (!blank(1) && blank(2)) {
        // With "/srv" as current folder, "lib/a.db" becomes "/srv/lib" and "/srv/lib/a.db";
        // arguments 3 and 4 keep their places.
        const QFileInfo given(QDir(currentDir).absoluteFilePath(request.arguments.at(0)));
        if (given.isFile()) {
            while (request.arguments.size() < 2)
                request.arguments << QString();
            request.arguments[1] = given.absoluteFilePath();
            request.arguments[0] = given.absolutePath();
        }
    }
    // Runs after the file step, which may have filled both positions. A library in the current
    // folder leaves the arguments as they are.
    if (blank(1) && blank(2) && bookDatabaseIn(currentDir).isEmpty()) {
        if (!programDir.isEmpty() && !bookDatabaseIn(programDir).isEmpty()) {
            if (request.arguments.isEmpty())
                request.arguments << QString();
            request.arguments[0] = QDir::cleanPath(programDir);
        } else {
            request.shelf = true;
        }
    }
    return request;
}

} // namespace vd::reader::shelf
