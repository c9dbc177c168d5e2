/*
 * Gives a volume control its fixed object name and leaves a null pointer alone.
 */
#include "controls/volume/VolumeControl1.h"

#include "controls/volume/TVolumeControl.h"

namespace vd::controls {

void configureVolumeControl1(TVolumeControl *control)
{
    if (control)
        control->setObjectName(QStringLiteral("VolumeControl1"));
}

} // namespace vd::controls
