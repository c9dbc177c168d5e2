#include "controls/shape/WindowShape.h"

#include <algorithm>

namespace vd::controls {

SeeThroughBand::SeeThroughBand(const QColor &transparent, int tolerance)
{
    const QColor rgb = transparent.toRgb();
    const int channels[3] = {rgb.red(), rgb.green(), rgb.blue()};
    tolerance = std::max(0, tolerance);
    for (int c = 0; c < 3; ++c) {
        low[c] = std::max(0, channels[c] - tolerance);
        high[c] = std::min(255, channels[c] + tolerance);
    }
}

namespace {

// One 32-bit copy of the picture, so that every row reads the same way whatever format
// the picture came in.
QImage argbCopy(const QImage &picture)
{
    return picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32
               ? picture
               : picture.convertToFormat(QImage::Format_ARGB32);
}

template <typename Sink> void scanRuns(const QImage &picture, const SeeThroughBand &band, Sink sink)
{
    const QImage image = argbCopy(picture);
    const int width = image.width();
    const bool opaqueFormat = image.format() == QImage::Format_RGB32;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int x = 0;
        while (x < width) {
            // Skip see-through pixels, then take the run up to the next one.
            auto seeThrough = [&](int at) {
                const QRgb pixel = opaqueFormat ? (row[at] | 0xff000000u) : row[at];
                return band.contains(pixel);
            };
            while (x < width && seeThrough(x))
                ++x;
            const int x0 = x;
            while (x < width && !seeThrough(x))
                ++x;
            if (x > x0)
                sink(QRect(x0, y, x - x0, 1));
        }
    }
}

} // namespace

std::vector<QRect> opaqueRuns(const QImage &picture, const QColor &transparent, int tolerance)
{
    std::vector<QRect> runs;
    scanRuns(picture, SeeThroughBand(transparent, tolerance),
             [&](const QRect &run) { runs.push_back(run); });
    return runs;
}

WindowShape pictureRegion(const QImage &picture, const QColor &transparent, int tolerance,
                          int batchSize)
{
    WindowShape shape;
    if (picture.isNull())
        return shape;
    batchSize = std::max(1, batchSize);
    std::vector<QRect> batch;
    batch.reserve(size_t(batchSize));
    auto flush = [&] {
        if (batch.empty())
            return;
        // Runs of one scan are y-x banded, each band one pixel high, and never touch
        // horizontally (a see-through pixel lies between two runs of a row): exactly the
        // form a region can take over without further work.
        QRegion part;
        part.setRects(batch.data(), int(batch.size()));
        shape.region = shape.region.united(part);
        ++shape.batches;
        batch.clear();
    };
    scanRuns(picture, SeeThroughBand(transparent, tolerance), [&](const QRect &run) {
        batch.push_back(run);
        ++shape.runs;
        if (int(batch.size()) >= batchSize)
            flush();
    });
    flush();
    return shape;
}

} // namespace vd::controls
