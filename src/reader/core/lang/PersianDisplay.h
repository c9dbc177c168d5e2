#pragma once

// Whether the texts of the current language are shown with the Persian letters yeh and
// kaf. The rule is the one of vd::text::isPersianLanguage: a language written right to
// left (Languages.RightToLeft 1) whose texts use letters only Persian has. The texts
// looked at are the language's interface texts and product name and the titles of its
// content tree. A language the book database does not describe counts as Persian, the
// language this reader is made for.

#include <QLocale>
#include <QString>

namespace vd::db {
class Database;
}
namespace vd::controls {
class TLumoTreeModel;
}

namespace vd::reader {

class LanguageItems;

bool languageShowsPersianLetters(const db::Database &book, int language, const LanguageItems &items,
                                 const controls::TLumoTreeModel *tree);

// The locale of an interface language, for what the library's texts do not cover (Qt's
// own buttons and dialogs, the names of colours): the language whose name, in its own
// words or in English, or whose code, is the language's `LangNam` ("فارسی", "Deutsch",
// "English", "fa"); failing that Persian for a language written right to left
// (`RightToLeft` 1) or one the book database does not describe, else English.
QLocale interfaceLocale(const db::Database &book, int language);
QLocale localeOfLanguageName(const QString &name, bool rightToLeft);

} // namespace vd::reader
