#pragma once

#include "reader/core/AppRecord.h"
#include "reader/core/ReaderData.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace vd::reader {

// One of the fonts the page texts are composed with. The documents name the face and
// write the size; the colour goes into their colour tables.
struct PageFont
{
    QString face;
    int size = 0; // points
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;

    // The font as the panes draw it: a face that is not installed here falls back to an
    // installed family that draws Persian.
    QFont font() const;
    friend bool operator==(const PageFont &, const PageFont &) = default;
};

// The five fonts of the page texts and the backgrounds of the text panes, made once at
// start-up from the application settings; the reading preferences replace the faces and
// sizes of the title, description and sub-description fonts and the backgrounds.
struct PageFonts
{
    PageFont Dsc;                       // description body
    PageFont DscTitle;                  // page titles
    PageFont DscNumer;                  // numbers (\cf1)
    PageFont DscPage;                   // page marks and the list of children (\cf2)
    PageFont SubDsc;                    // footnote text
    QColor DscBackColor = Qt::white;    // RichDsc and RichBook
    QColor SubDscBackColor = Qt::white; // RichSubDsc
};

PageFont pageFontOf(const AppFont &stored, const FontTable &table);
PageFonts makePageFonts(const AppRecord &settings, const FontTable &table);

} // namespace vd::reader
