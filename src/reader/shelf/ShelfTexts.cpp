/*
 * Fills one structure with the shelf's visible texts, in Persian for a Persian locale and in
 * English for every other. Each branch assigns its own full set and nothing falls back from one
 * language to the other, so a new text must be added to both.
 */
#include "reader/shelf/ShelfTexts.h"

namespace vd::reader::shelf {

ShelfTexts ShelfTexts::forLocale(const QLocale &locale)
{
    ShelfTexts t;
    // Only the language is compared, not the country: fa_IR and fa_AF both get Persian, while
    // de_DE gets English.
    if (locale.language() == QLocale::Persian) {
        // Set in this branch alone; the English one leaves the structure's initial value.
        t.rightToLeft = true;
        t.windowTitle = QStringLiteral("کتابخانه‌ها");
        t.open = QStringLiteral("باز کردن");
        // The numbered markers are places for QString::arg() and must survive translation; their
        // numbers let a language put the values in another order.
        t.continueAt = QStringLiteral("ادامه از «%1»");
        t.install = QStringLiteral("نصب");
        t.readWithoutInstalling = QStringLiteral("خواندن بدون نصب");
        t.openFolder = QStringLiteral("باز کردن پوشه…");
        t.remove = QStringLiteral("برداشتن از فهرست");
        t.empty = QStringLiteral(
            "کتابخانه‌ای پیدا نشد. پوشهٔ یک کتابخانه را باز کنید یا "
            "لوح فشردهٔ کتابخانه را در دستگاه بگذارید.");
        t.languages = QStringLiteral("زبان‌ها: %1");
        t.installed = QStringLiteral("نصب‌شده");
        t.opened = QStringLiteral("خوانده‌شده");
        t.onMedium = QStringLiteral("روی رسانه");
        t.cd = QStringLiteral("لوح فشرده");
        t.demo = QStringLiteral("نمونه");
        t.notLibrary = QStringLiteral("«%1» پوشهٔ کتابخانه نیست.");
        // Takes two values, the name as %1 and the exit status as %2, in both languages.
        t.readerFailed = QStringLiteral("«%1» باز نشد (وضعیت خروج %2).");
        t.cannotStart = QStringLiteral("برنامهٔ «%1» اجرا نشد.");
        t.cannotReadCd = QStringLiteral("لوح فشرده خوانده نشد: %1");
        t.unpacking = QStringLiteral("در حال آماده کردن لوح فشرده برای خواندن…");
        t.unreadable = QStringLiteral("خوانده نشد: %1");
        t.searchPlaceholder = QStringLiteral("جستجو در همهٔ کتابخانه‌ها");
        t.searching = QStringLiteral("در حال جستجو…");
        t.noResults = QStringLiteral("چیزی پیدا نشد.");
        // The index carries the meaning: 0 is root, 1 prefix, 2 suffix and 3 exact. Both languages
        // must keep this order, or a label would name the wrong mode.
        t.modes[0] = QStringLiteral("ریشه");
        t.modes[1] = QStringLiteral("پیشوند");
        t.modes[2] = QStringLiteral("پسوند");
        t.modes[3] = QStringLiteral("دقیق");
        t.resultsOf = QStringLiteral("%1 (%2)");
        // Returning here keeps the English assignments below from overwriting the Persian texts.
        return t;
    }
    t.windowTitle = QStringLiteral("Libraries");
    t.open = QStringLiteral("Open");
    // Typographic quotes and the ellipsis are written as escapes in this branch.
    t.continueAt = QStringLiteral("continue at \u201c%1\u201d");
    t.install = QStringLiteral("Install");
    t.readWithoutInstalling = QStringLiteral("Read without installing");
    t.openFolder = QStringLiteral("Open a folder\u2026");
    t.remove = QStringLiteral("Remove from list");
    t.empty = QStringLiteral("No library found. Open a library's folder or insert a library's CD.");
    t.languages = QStringLiteral("Languages: %1");
    t.installed = QStringLiteral("Installed");
    t.opened = QStringLiteral("Read before");
    t.onMedium = QStringLiteral("On a medium");
    t.cd = QStringLiteral("CD");
    t.demo = QStringLiteral("Demo");
    t.notLibrary = QStringLiteral("\u201c%1\u201d is not a library folder.");
    t.readerFailed = QStringLiteral("\u201c%1\u201d could not be opened (exit status %2).");
    t.cannotStart = QStringLiteral("\u201c%1\u201d could not be started.");
    t.cannotReadCd = QStringLiteral("The CD could not be read: %1");
    t.unpacking = QStringLiteral("Making the CD ready for reading\u2026");
    t.unreadable = QStringLiteral("Not readable: %1");
    t.searchPlaceholder = QStringLiteral("Search every library");
    t.searching = QStringLiteral("Searching\u2026");
    t.noResults = QStringLiteral("Nothing found.");
    t.modes[0] = QStringLiteral("Root");
    t.modes[1] = QStringLiteral("Beginning");
    t.modes[2] = QStringLiteral("End");
    t.modes[3] = QStringLiteral("Exact");
    t.resultsOf = QStringLiteral("%1 (%2)");
    return t;
}

ShelfTexts ShelfTexts::forDesktop()
{
    // system() reads the desktop's own settings, so a default set through QLocale::setDefault()
    // does not change the shelf's language.
    return forLocale(QLocale::system());
}

} // namespace vd::reader::shelf
