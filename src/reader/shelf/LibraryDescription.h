#pragma once

#include "reader/core/DataFiles.h"

#include <QString>
#include <QStringList>

namespace vd::reader::shelf {

// What the shelf shows of a library before it is opened.
struct LibraryDescription
{
    bool readable = false; // the databases opened; otherwise only the folder is known
    QString name;          // ProjectNam of its default language, else AppName
    QString iconFile;      // its icon, or its logo picture when that is a picture
    QStringList languages; // LangNam of every language it offers, in code order
    QString error;         // why the databases could not be read
};

// Reads the library's App and Languages tables, as the reader opens them (the user
// database for the password; nothing is written). A library that cannot be read keeps its
// folder's name and says why.
LibraryDescription describeLibrary(const ReaderArguments &arguments);
LibraryDescription describeLibrary(const QString &folder);

// What the installer's setup.ini on a CD says: the product's name in its first language,
// the offered languages, the splash picture, and the Latin-letter product code.
struct CdDescription
{
    QString name;
    QString nameEnglish;
    QStringList languages;
    QString iconFile;
};
CdDescription describeCd(const QString &cdRoot);

} // namespace vd::reader::shelf
