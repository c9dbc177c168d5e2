#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

namespace vd::autorun {

// Where the launcher's controls sit on its background picture. The pictures are drawn to
// these places (tools/cdlauncher), and the window puts its controls there.
namespace layout {

inline constexpr QSize kBackground{600, 400};
// The colour of the background picture's top-left pixel, which the window makes see-through.
inline const QColor kSeeThrough{255, 0, 255};

inline constexpr QRect kRunButton{118, 222, 70, 89};     // LumoImageEx2
inline constexpr QRect kSetupButton{222, 222, 70, 89};   // LumoImageEx13
inline constexpr QRect kMobileButton{322, 226, 97, 80};  // LumoImageEx1
inline constexpr QRect kCloseButton{520, 66, 24, 25};    // LumoImageEx16
inline constexpr QRect kAboutMark{448, 240, 41, 49};     // Image2
inline constexpr QRect kInstalledMark{172, 214, 17, 17}; // Image1

} // namespace layout

// The names of the launcher's pictures (resource files and the art tool's output).
namespace pictures {
inline constexpr const char *kBackground = "background.png";
inline constexpr const char *kRun[3] = {"run.png", "run-hover.png", "run-down.png"};
inline constexpr const char *kSetup[2] = {"setup.png", "setup-hover.png"};
inline constexpr const char *kMobile[3] = {"mobile.png", "mobile-hover.png", "mobile-down.png"};
inline constexpr const char *kClose[2] = {"close.png", "close-hover.png"};
inline constexpr const char *kInstalled = "installed.png";
} // namespace pictures

} // namespace vd::autorun
