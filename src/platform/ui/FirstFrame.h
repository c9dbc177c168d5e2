#pragma once

#include <functional>

class QObject;
class QWidget;

namespace vd::ui {

// Runs `work` from the event loop, after `window`'s first frame when the window has been
// shown but is not exposed yet; at once (queued) when it is hidden, minimised or already
// exposed. For start-up work the first frame does not need and the user does not see
// begin (a sound, a player), so that the window appears first. Nothing runs once
// `context` is gone.
void runAfterFirstFrame(QWidget *window, QObject *context, std::function<void()> work);

} // namespace vd::ui
