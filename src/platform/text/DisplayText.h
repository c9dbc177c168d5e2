#pragma once

// Texts from a library that label controls (titles, names, captions) can be of any size;
// a label shows at most a few thousand characters, so that measuring and drawing it
// stays quick whatever the data holds.

#include <QString>
#include <QStringView>

namespace vd::text {

inline constexpr qsizetype kMaxLabelChars = 4000;

// The text cut to `maxChars` characters (an ellipsis marks the cut), never in the middle
// of a surrogate pair.
QString labelText(const QString &text, qsizetype maxChars = kMaxLabelChars);

} // namespace vd::text
