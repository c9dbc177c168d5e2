/*
 * Finds an installed family with Arabic letters and puts it second in fonts whose own family is
 * missing or lacks them.
 */
#include "platform/ui/PersianFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace vd::ui {

QString persianFallbackFamily()
{
    const QStringList arabic = QFontDatabase::families(QFontDatabase::Arabic);
    // Sans-serif faces that read well at a window's sizes, in order of preference.
    for (const char *preferred : {"Vazirmatn", "Noto Sans Arabic", "Noto Sans Arabic UI",
                                  "DejaVu Sans", "Nazli", "Noto Naskh Arabic"})
        if (arabic.contains(QLatin1String(preferred), Qt::CaseInsensitive))
            return QLatin1String(preferred);
    // Without a preferred face any Arabic family will do; an empty result makes
    // withPersianFallback() return the font unchanged.
    return arabic.isEmpty() ? QString() : arabic.first();
}

QFont withPersianFallback(QFont font)
{
    const QString family = font.family();
    if (QFontDatabase::hasFamily(family) &&
        QFontDatabase::writingSystems(family).contains(QFontDatabase::Arabic))
        return font;
    const QString fallback = persianFallbackFamily();
    // The comparison keeps one family from being listed twice.
    if (!fallback.isEmpty() && fallback.compare(family, Qt::CaseInsensitive) != 0)
        font.setFamilies({family, fallback});
    return font;
}

} // namespace vd::ui
