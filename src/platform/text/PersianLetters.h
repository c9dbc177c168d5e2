#pragma once

// Persian and Arabic share the Arabic script but not every letter: Persian writes yeh and
// kaf as ی and ک (U+06CC, U+06A9), Arabic as ي and ك (U+064A, U+0643). Code page 1256
// has one byte for each pair, which decodes to the Arabic letter, so texts read from 8-bit
// sources (tree files, index files, databases converted from them) show a Persian word
// with Arabic letters unless the display puts the Persian ones back. What is stored is
// never changed: these functions are for what is shown.

#include <QString>
#include <QStringView>

namespace vd::text {

// Letters only Persian (among the languages a library is written in) uses: پ چ ژ گ.
bool hasPersianOnlyLetters(QStringView text);

// The rule that makes a language Persian: it is written right to left and its texts use
// letters only Persian has. `sample` is any of its texts (titles, interface texts).
bool isPersianLanguage(bool rightToLeft, QStringView sample);

// Yeh and kaf as Persian writes them; every other character as it is.
QString persianLetters(QString text);

// The text to show for a language: Persian letters when `persian`, else as stored.
inline QString displayLetters(const QString &text, bool persian)
{
    return persian ? persianLetters(text) : text;
}

} // namespace vd::text
