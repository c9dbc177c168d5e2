#include "platform/text/StoredColor.h"

#include <array>

namespace vd::text {

namespace {
// The classic scheme's values for system colour indices 0..30, as 0x00BBGGRR.
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0x00C8C8C8, // 0 scroll bar
    0x00A56E3A, // 1 desktop background
    0x006A240A, // 2 active caption
    0x00808080, // 3 inactive caption
    0x00C0C0C0, // 4 menu
    0x00FFFFFF, // 5 window
    0x00000000, // 6 window frame
    0x00000000, // 7 menu text
    0x00000000, // 8 window text
    0x00FFFFFF, // 9 caption text
    0x00C0C0C0, // 10 active border
    0x00C0C0C0, // 11 inactive border
    0x00808080, // 12 application workspace
    0x006A240A, // 13 highlight
    0x00FFFFFF, // 14 highlight text
    0x00C0C0C0, // 15 button face
    0x00808080, // 16 button shadow
    0x00808080, // 17 grey text
    0x00000000, // 18 button text
    0x00C0C0C0, // 19 inactive caption text
    0x00FFFFFF, // 20 button highlight
    0x00404040, // 21 3-D dark shadow
    0x00C0C0C0, // 22 3-D light
    0x00000000, // 23 info text
    0x00E1FFFF, // 24 info background
    0x00B5B5B5, // 25 (unused slot, hot-light fallback)
    0x00CC6600, // 26 hot light
    0x00F0CAA6, // 27 gradient active caption
    0x00C0C0C0, // 28 gradient inactive caption
    0x00FF9933, // 29 menu highlight
    0x00C0C0C0, // 30 menu bar
};

QColor fromBgr(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
} // namespace

QColor systemColor(int index)
{
    if (index < 0 || index >= int(kSystemColors.size()))
        return {};
    return fromBgr(kSystemColors[std::size_t(index)]);
}

QColor decodeStoredColor(std::int64_t stored)
{
    const auto value = static_cast<std::uint32_t>(stored & 0xFFFFFFFF);
    if (value == kColorNone)
        return QColor(Qt::transparent);
    if (value == kColorDefault)
        return {};
    // System colours: 0x800000nn as the classic platform wrote them, 0xFF0000nn as its
    // later versions do.
    if ((value >> 24) == 0x80 || (value >> 24) == 0xFF)
        return systemColor(int(value & 0xFF));
    return fromBgr(value & 0x00FFFFFF);
}

std::uint32_t encodeStoredColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return std::uint32_t(rgb.red()) | (std::uint32_t(rgb.green()) << 8) |
           (std::uint32_t(rgb.blue()) << 16);
}

} // namespace vd::text
