#pragma once

class QWebEngineProfile;

namespace vd::web {

// Must run before the QApplication exists. The web engine shares GL contexts between
// views, and its sandbox cannot start for root: it is switched off only then. Registers
// the movie player's private URL scheme and the engine's switches.
void prepareProcess();

bool runningAsRoot();

// What prepareProcess does to the engine itself (scheme, switches); safe to call again and
// after the QApplication exists, as long as no web engine object was created yet. The
// profile getters below call it.
void prepareEngine();

// The one profile of every movie player view: off the record, with the private scheme that
// serves Ruffle and the shown movie's folder, and no way out to the network or the disk.
QWebEngineProfile *playerProfile();

// The one profile of every web page view: off the record; pages load what they reference
// as a browser would, but the private scheme does not exist for them.
QWebEngineProfile *browserProfile();

} // namespace vd::web
