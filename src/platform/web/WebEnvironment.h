#pragma once

class QWebEngineProfile;

namespace vd::web {

// Must run before the QApplication exists. The web engine shares GL contexts between
// views, and its sandbox cannot start for root: it is switched off only then. Registers
// the private URL schemes (movie player, library pages) and the engine's switches.
void prepareProcess();

bool runningAsRoot();

// What prepareProcess does to the engine itself (scheme, switches); safe to call again and
// after the QApplication exists, as long as no web engine object was created yet. The
// profile getters below call it.
void prepareEngine();

// The one profile of every movie player view: off the record, with the private scheme that
// serves Ruffle and the shown movie's folder, and no way out to the network or the disk.
QWebEngineProfile *playerProfile();

// The profile of the library's own pages: off the record, with the private scheme that
// serves the library folder and the medium's DATACD tree (LibraryFiles), and no way to
// files or to the network.
QWebEngineProfile *libraryProfile();

// The profile of pages from the web (a stored http or https address): off the record;
// they load what they reference as in a browser, but neither private scheme nor any
// file exists for them.
QWebEngineProfile *browserProfile();

} // namespace vd::web
