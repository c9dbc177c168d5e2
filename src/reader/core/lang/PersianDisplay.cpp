/*
 * Decides whether a language is shown with Persian letters, trying the cheapest evidence first and
 * stopping at the first Persian-only letter.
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
        // A failed read gives the same answer as a language missing from the table.
        return true;
    }
    if (!rightToLeft)
        return false;
    if (text::hasPersianOnlyLetters(items.CurrentProjectNam))
        return true;
    // Stops at ItemCount because later positions may still hold texts of the language loaded
    // before.
    for (int k = 1; k <= items.ItemCount; ++k)
        if (text::hasPersianOnlyLetters(items.item(k)))
            return true;
    // The tree is optional, and the cap bounds the scan when no title has such a letter.
    if (tree)
        for (int id = 0; id < tree->count() && id < kSampledTitles; ++id)
            if (text::hasPersianOnlyLetters(tree->text(tree->nodeAt(id))))
                return true;
    return text::isPersianLanguage(rightToLeft, QString());
}

} // namespace vd::reader
