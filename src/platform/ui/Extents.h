#pragma once

// Sizes and positions that a library's data gives windows, controls and movies. Window
// systems and images accept at most 16,384 pixels a side; a value beyond that in the data
// is a fault of the data, and taken as it stands it makes backing stores of gigabytes or
// overflows the arithmetic of geometry. Values are clamped where they are read, in 64
// bits, so that nothing downstream sees more.

#include <QtGlobal>

#include <cstdint>

namespace vd::ui {

inline constexpr int kMaxExtent = 16384;

// A width or height: 0 .. 16,384 (a control may be empty), or from `minimum` for what
// must show something (a window).
constexpr int clampExtent(std::int64_t value, int minimum = 0)
{
    return int(value < minimum ? minimum : value > kMaxExtent ? kMaxExtent : value);
}

// A position or a distance (a thumb's travel): -16,384 .. 16,384.
constexpr int clampOffset(std::int64_t value)
{
    return int(value < -kMaxExtent ? -kMaxExtent : value > kMaxExtent ? kMaxExtent : value);
}

} // namespace vd::ui
