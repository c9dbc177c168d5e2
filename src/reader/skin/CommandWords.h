#pragma once

// Command words: the texts "VELLA" + word that movies and page data send to the reader.
// Parsing is kept apart from running so that every rule of the word table is checked on
// its own.

#include "reader/skin/CommandTable.h"

#include <QString>

namespace vd::reader::skin {

// A word names a command of the command table.
using CommandWord = CommandId;

struct ParsedCommand
{
    CommandWord word = CommandWord::None;
    // For InterfaceNo: the template number, unless the text after the word is not an
    // integer, which is the conversion error the user is shown.
    int interfaceNo = 0;
    bool conversionError = false;
    QString numberText; // what followed "INTERFACENO", for the error message
};

inline constexpr char kCommandPrefix[] = "VELLA";
// The page command that also ends the program at once.
inline constexpr char kExitAtOnce[] = "VELLAEXIT";

// The text as the command test sees it: converted to the 8-bit code page (characters it
// cannot carry become "?"), ASCII letters upper-cased, trimmed.
QString normaliseCommandText(const QString &text);

// Parses one command text. Words are tested in the dispatcher's order; every test is an
// equality of the whole word except "INTERFACENO", which is tested on the first eleven
// characters of the word after trimming it.
ParsedCommand parseCommand(const QString &text);

// The word's name as sent ("BACK", "INTERFACENO", ...); empty for None.
QString commandWordName(CommandWord word);

// The conversion error's text for a number that is not an integer.
QString conversionErrorText(const QString &numberText);

} // namespace vd::reader::skin
