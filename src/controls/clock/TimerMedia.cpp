/*
 * Applies one fixed set of look and counting settings to a clock panel, and neither starts nor
 * resets its count.
 */
#include "controls/clock/TimerMedia.h"

#include "controls/clock/TLumoCTimer.h"
#include "platform/text/StoredColor.h"

namespace vd::controls {

void configureTimerMedia(TLumoCTimer *timer)
{
    if (!timer)
        return;
    timer->setObjectName(QStringLiteral("TimerMedia"));
    // Tahoma first; where it is missing, a sans-serif face that covers Arabic script.
    QFont font(QStringLiteral("Tahoma"));
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Noto Sans Arabic")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    timer->setFont(font);
    timer->setFontColor(vd::text::decodeStoredColor(0xFFFFFF)); // white
    timer->setColor(vd::text::decodeStoredColor(0x000000));     // black
    // Zeroing one part at a time passes only through smaller totals, such as 01:30:00, then
    // 00:30:00, then 0, so each step stays in the accepted range.
    timer->setEndHour(0);
    timer->setEndMin(0);
    timer->setEndSec(0);
    timer->setDisplayStyle(tsText);
    timer->setDisplayFormat(QStringLiteral("hh:nn:ss"));
    timer->setIncrementStyle(isForward);
}

} // namespace vd::controls
