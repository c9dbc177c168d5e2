#pragma once

#include "reader/core/page/PageFonts.h"

#include <QString>
#include <QStringList>

namespace vd::reader {

// The rich-text documents of a page, composed as RTF in code page 1256 (text outside
// ASCII stands for itself). The page texts stored in BookTree are RTF body text and are
// pasted in unchanged; titles are plain text, so the RTF characters \ { } in them are
// escaped (an ordinary title comes out exactly as written).
//
// Colour tables: the description and the book use \cf1 numbers, \cf2 page marks, \cf3
// titles, \cf4 body, \cf5 blue; the sub-description \cf1 numbers, \cf2 green, \cf3 blue,
// \cf4 its own colour. Font sizes are in half points, scaled by the zoom ratio.
struct PageComposer
{
    const PageFonts &fonts;
    int zoomNumerator = 1;
    int zoomDenominator = 1;
    QString lineSpace; // the settings' LineSpace, trimmed here

    // Zn x (points x 2) / Zd, in half points, integer division.
    int halfPoints(int points) const;

    // The description: title paragraph, body, then each child title after ">".
    QString dscDocument(const QString &title, const QString &text,
                        const QStringList &childTitles) const;
    QString subDscDocument(const QString &text) const;
    QString bookDocument(const QString &title, const QString &details) const;
};

// Title text made safe to paste into RTF.
QString rtfPlainText(const QString &text);

// The book details pasted into the book document: author, volumes, printing city and
// publisher, each present one followed by a paragraph end except the last field.
struct BookDetails
{
    QString Nam, Moalef, NumJeld, ChapCity, Nasher;
};
QString bookDetailsText(const BookDetails &book);

} // namespace vd::reader
