#pragma once

#include <QString>
#include <QStringList>

namespace vd::richtext {

// Libraries name the faces of the machine they were made on; many are not installed here.
// These helpers answer with installed families only.

// The installed family of that name (matched without regard to case, spelled as installed),
// or an empty string.
QString installedFamily(const QString &face);

// The first installed family that draws Persian well: the Noto Arabic faces, then the
// FarsiWeb faces, then any family with Arabic script; never empty on a machine with fonts.
QString defaultPersianFamily();

// Families for a face in a character format: the face itself when installed, then
// `fallback` (or the default Persian family) for faces that are missing and for characters
// the face lacks.
QStringList familiesFor(const QString &face, const QString &fallback = {});

// Forgets what was learnt about installed fonts (after application fonts were added).
void refreshInstalledFamilies();

} // namespace vd::richtext
