/*
 * Maps requested font names to families installed here, from a process-wide cache that is filled
 * on the first lookup and guarded by a mutex. installedFamily() and defaultPersianFamily() take
 * the lock, call loadLocked() and read the result; familiesFor() combines the two into an ordered
 * list, and refreshInstalledFamilies() makes the next lookup load again.
 */
#include "platform/richtext/FontFallback.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace vd::richtext {

namespace {

struct FamilyCache
{
    QMutex mutex;
    bool loaded = false;
    QHash<QString, QString> byFoldedName; // case-folded name -> installed spelling
    QString persian;

    // The caller holds the mutex; it is not taken again here because QMutex is not recursive and a
    // second lock would deadlock.
    void loadLocked()
    {
        if (loaded)
            return;
        loaded = true;
        byFoldedName.clear();
        const QStringList families = QFontDatabase::families();
        for (const QString &family : families)
            byFoldedName.insert(family.toCaseFolded(), family);

        static const char *const preferred[] = {
            "Noto Naskh Arabic",
            "Noto Sans Arabic",
            "Noto Naskh Arabic UI",
            "Noto Sans Arabic UI",
            "Nazli",
            "Lotoos",
            "Roya",
            "Homa",
            "Koodak",
            "Nazanin",
            "Vazirmatn",
        };
        persian.clear();
        for (const char *name : preferred) {
            const auto it = byFoldedName.constFind(QString::fromLatin1(name).toCaseFolded());
            if (it != byFoldedName.constEnd()) {
                persian = it.value();
                break;
            }
        }
        if (persian.isEmpty()) {
            const QStringList arabic = QFontDatabase::families(QFontDatabase::Arabic);
            if (!arabic.isEmpty())
                persian = arabic.constFirst();
        }
        // Last resort: no preferred name and no family with Arabic script was found, so the
        // system's general font stands in.
        if (persian.isEmpty() && !families.isEmpty())
            persian = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }
};

FamilyCache &cache()
{
    static FamilyCache instance;
    return instance;
}

} // namespace

QString installedFamily(const QString &face)
{
    const QString name = face.trimmed();
    if (name.isEmpty())
        return {};
    FamilyCache &c = cache();
    QMutexLocker lock(&c.mutex);
    c.loadLocked();
    return c.byFoldedName.value(name.toCaseFolded());
}

QString defaultPersianFamily()
{
    FamilyCache &c = cache();
    QMutexLocker lock(&c.mutex);
    c.loadLocked();
    return c.persian;
}

QStringList familiesFor(const QString &face, const QString &fallback)
{
    // No lock is held here, as each helper takes the mutex itself.
    QString second = installedFamily(fallback);
    if (second.isEmpty())
        second = defaultPersianFamily();
    const QString first = installedFamily(face);
    QStringList result;
    if (!first.isEmpty())
        result << first;
    // When the face itself is the fallback, it is listed once; when the face is missing, `first`
    // is empty and the fallback stands alone.
    if (!second.isEmpty() && second.compare(first, Qt::CaseInsensitive) != 0)
        result << second;
    return result;
}

void refreshInstalledFamilies()
{
    FamilyCache &c = cache();
    QMutexLocker lock(&c.mutex);
    // The old names stay until loadLocked() replaces them.
    c.loaded = false;
}

} // namespace vd::richtext
