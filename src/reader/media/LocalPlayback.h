#pragma once

namespace vd::reader::media {

// A library's sound and video files are played from the library alone. Some files are
// not media but pointers to it: an adaptive-streaming playlist (HLS, DASH, Smooth
// Streaming) or a session description names addresses on the network, and the platform
// would fetch them. The elements that follow such pointers are taken out of automatic
// selection, so such a file fails like any other unplayable one. Safe to call more than
// once; does nothing where the platform's player is not GStreamer.
void keepPlaybackLocal();

} // namespace vd::reader::media
