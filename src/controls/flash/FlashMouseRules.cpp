/*
 * Turns each mouse message into a fresh set of flags for the caller to act on, and keeps a single
 * press flag from one message to the next.
 */
#include "controls/flash/FlashMouseRules.h"

namespace vd::flash {

MouseOutcome PressTracker::handle(MouseMessage message, bool hasPopupMenu, bool movieMenu,
                                  bool lockMouseClick)
{
    MouseOutcome out;
    switch (message) {
    case MouseMessage::Move:
        out.raiseMove = true;
        break;
    case MouseMessage::LeftDown:
        out.raiseDown = true;
        m_pressed = true;
        break;
    case MouseMessage::RightDown:
        m_pressed = true;
        // The movie's own context menu opens on the right press: keep it away when off.
        out.passToMovie = movieMenu;
        break;
    case MouseMessage::LeftUp:
        out.raiseUp = true;
        // Read before the flag is cleared: a release with no press before it, or one after Leave,
        // raises the up event but no click.
        out.raiseClick = m_pressed;
        m_pressed = false;
        out.passToMovie = !lockMouseClick;
        break;
    case MouseMessage::RightUp:
        if (hasPopupMenu && m_pressed) {
            m_pressed = false;
            out.openPopup = true;
        }
        out.passToMovie = !lockMouseClick;
        break;
    case MouseMessage::Leave:
        m_pressed = false;
        break;
    case MouseMessage::Other:
        break;
    }
    return out;
}

} // namespace vd::flash
