#pragma once

#include <functional>

class QObject;
class QString;
class QWidget;

namespace vd::ui {

// Runs `work` from the event loop, after `window`'s first frame when the window has been
// shown but is not exposed yet; at once (queued) when it is hidden, minimised or already
// exposed. For start-up work the first frame does not need and the user does not see
// begin (a sound, a player), so that the window appears first. Nothing runs once
// `context` is gone.
void runAfterFirstFrame(QWidget *window, QObject *context, std::function<void()> work);

// For the start-up benchmark: when `file` is not empty, `window`'s first frame is
// reported to it. At the first exposure of the window, once that exposure has been
// handled (the window painted), the monotonic clock is read; once the window holds a web
// view (or after ten seconds without one), and then every web view meant for the screen
// has painted (it is shown and sized and its pixels show more than one colour; a view
// that its layout has yet to show or size has not painted; views hidden on purpose do not
// count; or after twenty seconds more), the file is written in one piece:
//   exposed <nanoseconds of the monotonic clock>
//   painted <nanoseconds of the monotonic clock when every web view had painted; 0 never>
//   size <width> <height>
//   webviews <web views in the window>
//   widgets <widgets in the window>
// and `done` (when given) is called. Nothing else in the program changes.
void reportFirstFrame(QWidget *window, const QString &file, std::function<void()> done = {});

} // namespace vd::ui
