#pragma once

#include "reader/search/SearchTypes.h"

#include <QString>
#include <QStringList>

namespace vd::reader::shelf {

// A program to start: what a shortcut or a command line holds.
struct LaunchCommand
{
    QString program;
    QStringList arguments;
    QString workingDirectory;
    bool isValid() const { return !program.isEmpty(); }
};

// The option that opens the reader at a page (a node code) instead of its home page.
inline const QString kPageOption = QStringLiteral("--page");
// The options that colour a search's hits on that page: the text, and the mode (root,
// prefix, suffix or exact; root by default).
inline const QString kFindOption = QStringLiteral("--find");
inline const QString kFindModeOption = QStringLiteral("--find-mode");
// The mode's word on the command line, and back (false for an unknown word).
QString findModeWord(search::SearchMode mode);
bool parseFindMode(const QString &word, search::SearchMode *mode);

// The reader on a library folder, as the command line starts it: the folder as argument
// 1, the book and user databases as arguments 2 and 3 when they were given, and the page.
LaunchCommand readerCommand(const QString &readerProgram, const QString &folder,
                            const QString &bookDb = {}, const QString &userDb = {},
                            const QString &pageCode = {});

// What the reader makes of its command line before the start-up reads it.
struct StartRequest
{
    bool shelf = false;    // no library given and none found: show the shelf
    QStringList arguments; // the positional arguments, 1 to 4, for the start-up
    QString pageCode;      // --page CODE: the page to open after the start-up
    QString findText;      // --find TEXT: the hits to colour on that page
    search::SearchMode findMode = search::SearchMode::Root;
    QString error; // a wrong option (the start-up is not attempted)
};

// - "--page CODE", "--find TEXT" and "--find-mode MODE" are taken out; the rest are the positional
// arguments of the start-up.
// - A book database file given as argument 1 (a file manager opening it) makes its folder
//   argument 1 and the file argument 2.
// - Without arguments 1 and 2, the library is the one in the current folder, or the one
//   beside the program when the current folder has none; when neither has one the shelf
//   opens.
StartRequest decideStart(const QStringList &arguments, const QString &currentDir,
                         const QString &programDir);

} // namespace vd::reader::shelf
