#pragma once

#include <QSettings>
#include <memory>

namespace vd::reader {

// The reader's user settings file: VellaDexRead.ini in the user's configuration folder, or
// in $VELLADEX_SETTINGS_DIR/user when that variable moves the programs' settings for
// tests. It holds what belongs to the user rather than to a library: the libraries read
// before, the reading scheme, the reading-aloud preference.
std::unique_ptr<QSettings> openUserSettings();

} // namespace vd::reader
