#pragma once

// The mouse rules of the Flash control, apart from any widget: which events a mouse
// message raises, how the press flag changes, and whether the movie gets the message.

namespace vd::flash {

enum class MouseMessage {
    Move,
    LeftDown,
    RightDown,
    LeftUp,
    RightUp,
    Leave, // the pointer left the control (also: released or dragged outside it)
    Other, // any other button or mouse message: passed on, nothing raised
};

struct MouseOutcome
{
    bool raiseMove = false;
    bool raiseDown = false;  // OnMouseDown (left button)
    bool raiseUp = false;    // OnMouseUp (left button), raised before OnClick
    bool raiseClick = false; // OnClick
    bool openPopup = false;  // the control's own popup menu at the message's position
    bool passToMovie = true;
};

class PressTracker
{
public:
    // hasPopupMenu: the control has a popup menu; movieMenu: the movie's Menu property;
    // lockMouseClick: button releases are kept from the movie.
    MouseOutcome handle(MouseMessage message, bool hasPopupMenu, bool movieMenu,
                        bool lockMouseClick);
    bool pressed() const { return m_pressed; }
    void reset() { m_pressed = false; }

private:
    bool m_pressed = false;
};

} // namespace vd::flash
