#pragma once

#include <QColor>
#include <cstdint>

namespace vd::text {

// Colours are stored as the original platform wrote them: 0x00BBGGRR (red in the low
// byte). A value whose high byte is 0x80 or 0xFF names a system colour by its index in
// the low byte (0x8000000F and 0xFF00000F are the button face). Values arrive through integer
// columns, so they may be negative 32-bit numbers; only the low 32 bits count.
QColor decodeStoredColor(std::int64_t stored);

// The 0x00BBGGRR form of a colour (alpha is dropped).
std::uint32_t encodeStoredColor(const QColor &color);

// The colour a system-colour index stands for (classic desktop scheme); invalid when
// the index names no system colour.
QColor systemColor(int index);

inline constexpr std::uint32_t kColorNone = 0x1FFFFFFF;    // "no colour": transparent
inline constexpr std::uint32_t kColorDefault = 0x20000000; // "default": invalid colour

} // namespace vd::text
