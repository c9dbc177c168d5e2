#pragma once

#include <QLocale>
#include <QString>

namespace vd::reader::shelf {

// The shelf's own captions, in Persian or in English after the desktop's interface
// language (a library's captions come from the library; the shelf has none of its own).
struct ShelfTexts
{
    bool rightToLeft = false;
    QString windowTitle;
    QString open;
    QString continueAt; // %1: the title of the page shown last
    QString install;
    QString readWithoutInstalling;
    QString openFolder;
    QString remove;
    QString empty;
    QString languages; // %1: the names, comma separated
    QString installed;
    QString opened;
    QString onMedium;
    QString cd;
    QString demo;
    QString notLibrary;   // %1: a folder
    QString readerFailed; // %1: the library's name, %2: the exit status
    QString cannotStart;  // %1: the program
    QString cannotReadCd; // %1: the reason
    QString unpacking;
    QString unreadable; // %1: the reason
    QString searchPlaceholder;
    QString searching;
    QString noResults;
    QString modes[4];  // root, prefix, suffix, exact
    QString resultsOf; // %1: the library's name, %2: the number of rows

    // Persian when the locale's language is Persian, English otherwise.
    static ShelfTexts forLocale(const QLocale &locale);
    // The desktop's interface language.
    static ShelfTexts forDesktop();
};

} // namespace vd::reader::shelf
