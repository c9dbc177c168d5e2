#pragma once

// Sizes and positions that a library's data gives windows, controls and movies. Window
// systems and images accept at most 16,384 pixels a side; a value beyond that in the data
// is a fault of the data, and taken as it stands it makes backing stores of gigabytes or
// overflows the arithmetic of geometry. Values are clamped where they are read, in 64
// bits, so that nothing downstream sees more.

#include <QSize>
#include <QtGlobal>

#include <cmath>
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

// Pixel budgets. A side of 16,384 pixels still makes a picture of a gigabyte: what one
// picture (a window, a template picture, a movie) may hold is tied to the screen, and all
// the pictures of a template together to a fixed sum, so that no library can make the
// reader take more memory than a small laptop has.

// All the pictures and movies of one template: 128 MB at four bytes a pixel.
inline constexpr std::int64_t kTemplatePixelBudget = std::int64_t(32) << 20;

// One picture: four times the screen's area (a window larger than the screen, or a dense
// screen's pixels), never less than that of a 1024 x 768 screen.
constexpr std::int64_t picturePixelBudget(QSize screen)
{
    const std::int64_t area = std::int64_t(qMax(0, screen.width())) * qMax(0, screen.height());
    return 4 * qMax<std::int64_t>(area, std::int64_t(1024) * 768);
}

// `declared` scaled down, keeping its proportions, to at most `budget` pixels; as it is
// when it fits. A side that the scaling would make 0 keeps 1 pixel.
inline QSize withinPixelBudget(QSize declared, std::int64_t budget)
{
    const std::int64_t w = qMax(0, declared.width()), h = qMax(0, declared.height());
    if (w * h <= budget || budget <= 0)
        return declared;
    const double f = std::sqrt(double(budget) / double(w * h));
    return QSize(qMax(1, int(std::floor(double(w) * f))), qMax(1, int(std::floor(double(h) * f))));
}

} // namespace vd::ui
