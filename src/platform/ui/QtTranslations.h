#pragma once

// Qt's own texts (the buttons of message boxes, the print and file dialogs, the context
// menus of text boxes) in a language: the translations the system ships for Qt
// (Debian: qt6-translations-l10n), installed into the application. One set is in force at
// a time; asking for another language replaces it. A language the system has no
// translations for leaves Qt's own English texts.

#include <QLocale>
#include <QString>

namespace vd::ui {

// Installs Qt's translations for `locale`; true when a translation was found for it
// (English always counts: it is Qt's own).
bool useQtTranslations(const QLocale &locale);

// The language whose translations are in force (English before the first call).
QLocale::Language qtTranslationsLanguage();

// Where the translations are looked for: Qt's translations folder, unless the
// environment variable VD_QT_TRANSLATIONS names another.
QString qtTranslationsFolder();

} // namespace vd::ui
