#pragma once

// Reading SWF files before they reach the player: a movie that cannot be read is refused
// up front (nothing is started), and a movie that must not loop is given a stop action on
// its last frame, as the original player's loop switch did.

#include <QByteArray>
#include <QSize>
#include <QString>

namespace vd::web {

struct SwfInfo
{
    bool valid = false;
    QString error;      // why the file was refused, when !valid
    char signature = 0; // 'F' plain, 'C' zlib, 'Z' LZMA
    int version = 0;
    QSize stage; // in pixels
    double frameRate = 0;
    int frameCount = 0;   // from the header
    int shownFrames = -1; // ShowFrame tags of the main timeline; -1 when not walked (LZMA)
    bool actionScript3 = false;
};

// Movies larger than this (after decompression) are refused.
constexpr qint64 kMaxSwfBytes = 256LL * 1024 * 1024;

// Checks the header and walks the tags of the main timeline (a truncated or corrupt file
// fails here). LZMA bodies are checked by their header only.
SwfInfo inspectSwf(const QByteArray &file);

// The same movie, uncompressed, with a stop action on the last frame of the main timeline.
// Empty when that is not possible (invalid, LZMA, ActionScript 3): play the file as it is.
QByteArray swfStoppingAtEnd(const QByteArray &file);

} // namespace vd::web
