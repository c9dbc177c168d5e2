#pragma once

// The loudness every Flash movie of the process plays at (0..255, the wave volume's scale).
// The reader points it at its wave volume once; "MUTE" then silences movies too.

#include <QObject>

namespace vd::flash {

class MovieVolume : public QObject
{
    Q_OBJECT
public:
    static MovieVolume *instance();

    int level() const { return m_level; }

    // Makes the movies follow `source`: any object with a signal changed(int) carrying
    // 0..255. `current` is the source's level now. Returns false when source has no such
    // signal. A later call replaces the earlier source.
    static bool follow(QObject *source, int current);

public slots:
    void setLevel(int level);

signals:
    void levelChanged(int level);

private:
    using QObject::QObject;
    int m_level = 255;
    QMetaObject::Connection m_source;
};

} // namespace vd::flash
