#include "reader/core/page/ReadingColours.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace vd::reader {

namespace {

// Where a recoloured format keeps what it had: the brush, or "none" for a format that
// had no colour of its own.
constexpr int kOriginalForeground = QTextFormat::UserProperty + 0x5643;
constexpr int kOriginalBackground = QTextFormat::UserProperty + 0x5644;
constexpr int kRecoloured = QTextFormat::UserProperty + 0x5645;

// Somewhat above the least readable contrast: thin strokes and small signs (a note
// marker) are drawn with smoothed edges, so their pixels never reach the colour itself.
constexpr double kTarget = kReadableContrast + 1.0;

double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    const QColor c = color.toRgb();
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor withLightness(const QColor &color, double lightness)
{
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF() < 0 ? 0 : hsl.hslHueF(), hsl.hslSaturationF(),
                            std::clamp(lightness, 0.0, 1.0))
        .toRgb();
}

// A marker's or a hit's own ground on the scheme's ground: its hue kept, as dark (on the
// dark ground) or as light (on sepia) as the scheme's ground is, a little apart from it.
QColor schemeBackground(const QColor &color, ReadingScheme scheme)
{
    const double l = color.toHsl().lightnessF();
    if (scheme == ReadingScheme::Dark)
        return withLightness(color, std::min(l, 0.28));
    return withLightness(color, std::max(l, 0.72));
}

struct Range
{
    int position;
    int length;
    QTextCharFormat format;
};

// Every character format of the document, with its range, images left out.
QList<Range> characterRanges(const QTextDocument &document)
{
    QList<Range> ranges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && !fragment.charFormat().isImageFormat())
                ranges.append({fragment.position(), fragment.length(), fragment.charFormat()});
        }
    }
    return ranges;
}

void restoreFormat(QTextCharFormat &format)
{
    if (!format.hasProperty(kRecoloured))
        return;
    const QVariant fg = format.property(kOriginalForeground);
    if (fg.canConvert<QBrush>() && fg.value<QBrush>().style() != Qt::NoBrush)
        format.setForeground(fg.value<QBrush>());
    else
        format.clearForeground();
    const QVariant bg = format.property(kOriginalBackground);
    if (bg.canConvert<QBrush>() && bg.value<QBrush>().style() != Qt::NoBrush)
        format.setBackground(bg.value<QBrush>());
    else
        format.clearBackground();
    format.clearProperty(kOriginalForeground);
    format.clearProperty(kOriginalBackground);
    format.clearProperty(kRecoloured);
}

} // namespace

SchemeColours schemeColours(ReadingScheme scheme)
{
    switch (scheme) {
    case ReadingScheme::Library:
        break;
    case ReadingScheme::Sepia:
        return {QColor(0xF4, 0xEC, 0xD8), QColor(0x5B, 0x46, 0x36)};
    case ReadingScheme::Dark:
        return {QColor(0x1E, 0x1E, 0x1E), QColor(0xE6, 0xE6, 0xE6)};
    }
    return {};
}

QString schemeName(ReadingScheme scheme)
{
    switch (scheme) {
    case ReadingScheme::Library:
        break;
    case ReadingScheme::Sepia:
        return QStringLiteral("sepia");
    case ReadingScheme::Dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("library");
}

ReadingScheme schemeOfName(const QString &name)
{
    if (name == QLatin1String("sepia"))
        return ReadingScheme::Sepia;
    if (name == QLatin1String("dark"))
        return ReadingScheme::Dark;
    return ReadingScheme::Library;
}

ReadingScheme nextScheme(ReadingScheme scheme)
{
    switch (scheme) {
    case ReadingScheme::Library:
        return ReadingScheme::Sepia;
    case ReadingScheme::Sepia:
        return ReadingScheme::Dark;
    case ReadingScheme::Dark:
        break;
    }
    return ReadingScheme::Library;
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &color, const QColor &ground, double minimum)
{
    const QColor rgb = color.toRgb();
    if (!rgb.isValid() || contrastRatio(rgb, ground) >= minimum)
        return rgb;
    // Away from the ground: lighter on a dark ground, darker on a light one. Lightness moves
    // luminance one way, so the least change that reads is found by halving.
    const bool lighter = luminance(ground) < 0.18;
    double lo = rgb.toHsl().lightnessF();
    double hi = lighter ? 1.0 : 0.0;
    if (contrastRatio(withLightness(rgb, hi), ground) < minimum)
        return withLightness(rgb, hi); // as far as it goes (white or black)
    for (int i = 0; i < 24; ++i) {
        const double mid = (lo + hi) / 2;
        if (contrastRatio(withLightness(rgb, mid), ground) >= minimum)
            hi = mid;
        else
            lo = mid;
    }
    return withLightness(rgb, hi);
}

void restoreLibraryColours(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (Range range : characterRanges(document)) {
        if (!range.format.hasProperty(kRecoloured))
            continue;
        restoreFormat(range.format);
        cursor.setPosition(range.position);
        cursor.setPosition(range.position + range.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(range.format);
    }
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    if (root.hasProperty(kRecoloured)) {
        const QVariant bg = root.property(kOriginalBackground);
        if (bg.canConvert<QBrush>() && bg.value<QBrush>().style() != Qt::NoBrush)
            root.setBackground(bg.value<QBrush>());
        else
            root.clearBackground();
        root.clearProperty(kOriginalBackground);
        root.clearProperty(kRecoloured);
        document.rootFrame()->setFrameFormat(root);
    }
    cursor.endEditBlock();
}

void applyScheme(QTextDocument &document, ReadingScheme scheme)
{
    restoreLibraryColours(document);
    if (scheme == ReadingScheme::Library)
        return;
    const SchemeColours colours = schemeColours(scheme);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (Range range : characterRanges(document)) {
        QTextCharFormat format = range.format;
        format.setProperty(kOriginalForeground, format.foreground());
        format.setProperty(kOriginalBackground, format.background());
        format.setProperty(kRecoloured, true);
        QColor ground = colours.ground;
        if (format.background().style() != Qt::NoBrush) {
            ground = schemeBackground(format.background().color(), scheme);
            format.setBackground(ground);
        }
        // The page's body text takes the scheme's colour; every colour of its own (RTF
        // colours, markers, hits, links) is kept as near as reads.
        const bool ownColour =
            format.foreground().style() != Qt::NoBrush && format.foreground().color() != Qt::black;
        format.setForeground(ownColour ? readableOn(format.foreground().color(), ground, kTarget)
                                       : readableOn(colours.text, ground, kTarget));
        cursor.setPosition(range.position);
        cursor.setPosition(range.position + range.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    root.setProperty(kOriginalBackground, root.background());
    root.setProperty(kRecoloured, true);
    root.setBackground(colours.ground);
    document.rootFrame()->setFrameFormat(root);
    cursor.endEditBlock();
}

} // namespace vd::reader
