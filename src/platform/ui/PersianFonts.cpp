#include "platform/ui/PersianFonts.h"

#include <QFont>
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
    return arabic.isEmpty() ? QString() : arabic.first();
}

bool ensurePersianFace(const QString &family)
{
    if (QFontDatabase::hasFamily(family) &&
        QFontDatabase::writingSystems(family).contains(QFontDatabase::Arabic))
        return true;
    const QString fallback = persianFallbackFamily();
    if (fallback.isEmpty())
        return false;
    if (!QFont::substitutes(family).contains(fallback))
        QFont::insertSubstitution(family, fallback);
    return true;
}

} // namespace vd::ui
