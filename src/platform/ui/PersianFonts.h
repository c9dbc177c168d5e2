#pragma once

// Font names that libraries and the reader's windows ask for (Tahoma above all, the face
// of the original's windows) may not be installed. Where such a face is missing, or has no
// Persian letters, a font asks for an installed face that has them next, so its text does
// not fall back, letter by letter, to whatever face the system finds.

#include <QFont>
#include <QString>

namespace vd::ui {

// The installed family with Arabic-script letters that stands in for missing faces
// (empty when the system has none).
QString persianFallbackFamily();

// `font` as it is where its family is installed with the Persian letters; otherwise the
// same font, still named by its family, with persianFallbackFamily() after it.
QFont withPersianFallback(QFont font);

} // namespace vd::ui
