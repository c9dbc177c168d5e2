#pragma once

// The reading schemes: the library's own colours, a sepia page and a dark one. A page's
// documents are recoloured for a scheme in place, every colour they carry (the library's
// RTF colours, note markers, search hits, links) moved just far enough in lightness to
// read at WCAG AA contrast on the scheme's ground, and the colours they had are kept in
// the formats so that the library's colours come back exactly (for printing, which is
// always on white, and when the library's scheme is chosen again). Pictures are left as
// they are.

#include <QColor>
#include <QString>

class QTextDocument;

namespace vd::reader {

enum class ReadingScheme { Library, Sepia, Dark };

// The scheme's ground and body text colour; the library's scheme has none (invalid).
struct SchemeColours
{
    QColor ground;
    QColor text;
};
SchemeColours schemeColours(ReadingScheme scheme);

// The scheme's name in the user settings, and back (the library's for an unknown name).
QString schemeName(ReadingScheme scheme);
ReadingScheme schemeOfName(const QString &name);
// The next scheme of the command that switches them: library, sepia, dark, library.
ReadingScheme nextScheme(ReadingScheme scheme);

// The contrast ratio of two colours as WCAG 2 defines it: 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);
// The least contrast body text must have on its ground (WCAG AA).
inline constexpr double kReadableContrast = 4.5;

// `color` with its hue and saturation, lighter or darker (away from `ground`) just enough
// to reach `minimum` against it; as it is when it reaches that already.
QColor readableOn(const QColor &color, const QColor &ground, double minimum = kReadableContrast);

// Recolours the document for `scheme`: the page's ground and body text become the
// scheme's, every other colour readable on what it stands on. Applied to a document
// recoloured before, it starts again from the library's colours. The library's scheme
// restores them.
void applyScheme(QTextDocument &document, ReadingScheme scheme);
// The library's colours again (what applyScheme(Library) does).
void restoreLibraryColours(QTextDocument &document);

} // namespace vd::reader
