/*
 * Turns the stored font and colour settings into the fonts and backgrounds that pages are composed
 * and drawn with, putting fixed defaults in place of colours that do not decode.
 */
#include "reader/core/page/PageFonts.h"

#include "platform/richtext/FontFallback.h"
#include "platform/text/StoredColor.h"

namespace vd::reader {

QFont PageFont::font() const
{
    QFont f;
    const QStringList families = richtext::familiesFor(face);
    if (!families.isEmpty())
        f.setFamilies(families);
    // QFont accepts only point sizes above 0; for 0 or less the default size stays.
    if (size > 0)
        f.setPointSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

PageFont pageFontOf(const AppFont &stored, const FontTable &table)
{
    PageFont f;
    f.face = table.faceName(stored.fontRow);
    f.size = stored.size;
    f.bold = stored.bold();
    f.italic = stored.italic();
    f.color = text::decodeStoredColor(stored.color);
    // Text falls back to black and the backgrounds below to white, so a page whose colours both
    // fail to decode can still be read.
    if (!f.color.isValid())
        f.color = Qt::black;
    return f;
}

PageFonts makePageFonts(const AppRecord &settings, const FontTable &table)
{
    PageFonts fonts;
    fonts.Dsc = pageFontOf(settings.Dsc, table);
    fonts.DscTitle = pageFontOf(settings.DscTitle, table);
    fonts.DscNumer = pageFontOf(settings.DscNumer, table);
    fonts.DscPage = pageFontOf(settings.DscPage, table);
    fonts.SubDsc = pageFontOf(settings.SubDsc, table);
    const QColor dscBack = text::decodeStoredColor(settings.DscBackColor);
    const QColor subBack = text::decodeStoredColor(settings.SubDscBackColor);
    fonts.DscBackColor = dscBack.isValid() ? dscBack : QColor(Qt::white);
    fonts.SubDscBackColor = subBack.isValid() ? subBack : QColor(Qt::white);
    return fonts;
}

} // namespace vd::reader
