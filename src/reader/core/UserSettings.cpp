/*
 * Picks between a folder named by an environment variable and Qt's per-user location, and hands
 * the caller a new QSettings object to own.
 */
#include "reader/core/UserSettings.h"

#include <QDir>

namespace vd::reader {

std::unique_ptr<QSettings> openUserSettings()
{
    const QString moved = qEnvironmentVariable("VELLADEX_SETTINGS_DIR");
    if (!moved.isEmpty()) {
        const QString folder = moved + QStringLiteral("/user");
        // Creates missing parent folders too, and succeeds without change when the path already
        // exists.
        QDir().mkpath(folder);
        return std::make_unique<QSettings>(folder + QStringLiteral("/VellaDexRead.ini"),
                                           QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("VellaDex"), QStringLiteral("VellaDexRead"));
}

} // namespace vd::reader
