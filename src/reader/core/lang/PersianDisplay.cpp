/*
 * Answers two questions from a language's row in Languages: whether its texts take Persian
 * letters, and which QLocale goes with it. The first check reads the direction, then the interface
 * texts, then the tree titles, and stops at the first Persian-only letter. The locale lookup
 * passes the row's name and direction to localeOfLanguageName, which needs no database. Both catch
 * DbError, so a failed read gives the Persian answer.
 */
#include "reader/core/lang/PersianDisplay.h"

#include "controls/tree/TLumoTreeModel.h"
#include "platform/db/Sqlite.h"
#include "platform/text/PersianLetters.h"
#include "reader/core/lang/LanguageItems.h"

namespace vd::reader {

namespace {
// Enough titles to meet a Persian-only letter in any Persian library.
constexpr int kSampledTitles = 20000;
} // namespace

bool languageShowsPersianLetters(const db::Database &book, int language, const LanguageItems &items,
                                 const controls::TLumoTreeModel *tree)
{
    bool rightToLeft = true;
    try {
        db::Statement s =
            book.prepare(QStringLiteral("SELECT RightToLeft FROM Languages WHERE LangCod=?1"));
        s.bind(1, language);
        if (!s.next())
            return true;
        rightToLeft = s.integer(u"RightToLeft") == 1;
    } catch (const db::DbError &) {
        return true;
    }
    if (!rightToLeft)
        return false;
    if (text::hasPersianOnlyLetters(items.CurrentProjectNam))
        return true;
    // Stops at ItemCount because higher positions may still hold texts of the language loaded
    // before, which would answer for the wrong one.
    for (int k = 1; k <= items.ItemCount; ++k)
        if (text::hasPersianOnlyLetters(items.item(k)))
            return true;
    if (tree)
        for (int id = 0; id < tree->count() && id < kSampledTitles; ++id)
            if (text::hasPersianOnlyLetters(tree->text(tree->nodeAt(id))))
                return true;
    return text::isPersianLanguage(rightToLeft, QString());
}

QLocale localeOfLanguageName(const QString &name, bool rightToLeft)
{
    const QString wanted = name.trimmed();
    if (!wanted.isEmpty()) {
        // A code ("fa", "de_DE") names its language directly.
        const QLocale coded(wanted);
        // QLocale falls back to the C locale for a string it cannot interpret. "de_DE" has five
        // characters and can pass here; "Deutsch" has seven and goes on to the name search.
        if (coded.language() != QLocale::C && wanted.size() <= 6 &&
            !wanted.contains(QLatin1Char(' ')))
            return coded;
        const QList<QLocale> all = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale &l : all) {
            if (l.language() == QLocale::C)
                continue;
            // The first match decides the territory, since a language may be listed once for each
            // of several.
            if (l.nativeLanguageName().compare(wanted, Qt::CaseInsensitive) == 0 ||
                QLocale::languageToString(l.language()).compare(wanted, Qt::CaseInsensitive) == 0)
                return QLocale(l.language(), l.territory());
        }
    }
    return rightToLeft ? QLocale(QLocale::Persian, QLocale::Iran)
                       : QLocale(QLocale::English, QLocale::UnitedStates);
}

QLocale interfaceLocale(const db::Database &book, int language)
{
    try {
        db::Statement s = book.prepare(
            QStringLiteral("SELECT LangNam,RightToLeft FROM Languages WHERE LangCod=?1"));
        s.bind(1, language);
        if (s.next())
            return localeOfLanguageName(s.text(u"LangNam"), s.integer(u"RightToLeft") == 1);
    } catch (const db::DbError &) {
    }
    // Reached without a row or after a failed read; the empty name skips all matching, so the
    // result is Persian, Iran.
    return localeOfLanguageName(QString(), true);
}

} // namespace vd::reader
