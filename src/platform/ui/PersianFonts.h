#pragma once

// Font names that libraries and the reader's windows ask for (Tahoma above all, the face
// of the original's windows) may not be installed. Where such a face is missing, Qt is
// told to use an installed face that has the Persian letters instead, so a text in it
// never falls back, letter by letter, to a face without them.

#include <QString>

namespace vd::ui {

// The installed family with Arabic-script letters that stands in for missing faces
// (empty when the system has none).
QString persianFallbackFamily();

// Substitutes persianFallbackFamily() for `family` when `family` is not installed; safe
// to call again. True when the family can show Persian letters afterwards.
bool ensurePersianFace(const QString &family);

} // namespace vd::ui
