#pragma once

namespace vd::controls {

class TVolumeControl;

// Names a volume control as the reader's `VolumeControl1`. The control is created over
// the reader's own audio outputs (TVolumeControl's default constructor), so its wave
// volume is the level every player and Flash movie follows; it binds no track bar (the
// reader's volume thumb is a template picture that sets WaveVolume directly).
void configureVolumeControl1(TVolumeControl *control);

} // namespace vd::controls
