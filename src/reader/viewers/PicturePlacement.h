#pragma once

#include <QRect>
#include <QSize>

namespace vd::reader {

// The picture viewer's geometry, without widgets. The panel's full width and height
// count: the scroll bars lie over its left and bottom edges.

// One scroll position moves the picture 10 pixels; a bar's maximum is the excess over the
// panel div 9, so its last position shows a little past the picture's far edge.
constexpr int kPictureScrollStep = 10;

struct PictureScroll
{
    bool visible = false;
    int maximum = 0;
};

struct PicturePlace
{
    QRect image;              // where the picture goes, in panel coordinates
    PictureScroll vertical;   // ScrollBarPic1
    PictureScroll horizontal; // ScrollBarPic2
};

// The picture's size at the zoom ratio: each side x numerator div denominator
// (multiplication first), kept within what a widget can be.
QSize zoomedPictureSize(QSize picture, int numerator, int denominator);

// SetAspectRatioPicture: the picture fitted into the panel keeping its proportions
// (rounded to nearest, halves to even), centred.
QRect fitPicture(QSize panel, QSize picture);

// Whether the stretch flags fit this picture: BigStretch for a picture narrower or lower
// than the panel, SmallStretch for one wider or higher. A picture with no size never is.
bool fitsByStretch(QSize panel, QSize picture, bool SmallStretch, bool BigStretch);

// The placing rule for an image of `image` size: a side larger than the panel starts at 0
// with its scroll bar shown, a smaller side is centred.
PicturePlace placePicture(QSize panel, QSize image);

// The whole layout of a shown picture: zoomed, fitted when a stretch flag applies, placed.
PicturePlace layoutPicture(QSize panel, QSize picture, int numerator, int denominator,
                           bool SmallStretch, bool BigStretch);

} // namespace vd::reader
