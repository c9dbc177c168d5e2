#pragma once

namespace vd::reader {

// The zoom ratio of the page: n/1 or 1/n with n >= 1. One step in either direction walks
// ... 1/3, 1/2, 1/1, 2/1, 3/1 ... without limit (it stops only where an int would
// overflow).
struct ZoomRatio
{
    int numerator = 1;
    int denominator = 1;
    bool isOne() const { return numerator == denominator; }
    friend bool operator==(const ZoomRatio &, const ZoomRatio &) = default;
};

constexpr int kMaxZoomSteps = 1 << 20;

constexpr ZoomRatio zoomedIn(ZoomRatio r)
{
    if (r.denominator < 2)
        return {r.numerator < kMaxZoomSteps ? r.numerator + 1 : r.numerator, 1};
    return {1, r.denominator - 1};
}

constexpr ZoomRatio zoomedOut(ZoomRatio r)
{
    if (r.numerator < 2)
        return {1, r.denominator < kMaxZoomSteps ? r.denominator + 1 : r.denominator};
    return {r.numerator - 1, 1};
}

} // namespace vd::reader
