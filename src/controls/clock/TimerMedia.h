#pragma once

namespace vd::controls {

class TLumoCTimer;

// Gives a clock panel the look and behaviour of the reader's playback clock
// `TimerMedia`: plain text "hh:nn:ss", white 13-pixel Tahoma (or the nearest installed
// sans-serif face) on black, counting forward with no end time.
void configureTimerMedia(TLumoCTimer *timer);

} // namespace vd::controls
