/*
 * Holds one process-wide level and announces its changes, which can be driven by another object's
 * signal.
 */
#include "controls/flash/MovieVolume.h"

#include <QCoreApplication>

#include <algorithm>

namespace vd::flash {

MovieVolume *MovieVolume::instance()
{
    static MovieVolume *volume = new MovieVolume(QCoreApplication::instance());
    return volume;
}

void MovieVolume::setLevel(int level)
{
    level = std::clamp(level, 0, 255);
    // Compared after clamping, so 300 at level 255 emits nothing.
    if (level == m_level)
        return;
    m_level = level;
    emit levelChanged(level);
}

bool MovieVolume::follow(QObject *source, int current)
{
    MovieVolume *v = instance();
    // Tested before the disconnect, so a refused source leaves the earlier one connected.
    if (!source || source->metaObject()->indexOfSignal("changed(int)") < 0)
        return false;
    QObject::disconnect(v->m_source);
    // By signature: the volume object belongs to another part of the program.
    v->m_source = QObject::connect(source, SIGNAL(changed(int)), v, SLOT(setLevel(int)));
    v->setLevel(current);
    return bool(v->m_source);
}

} // namespace vd::flash
