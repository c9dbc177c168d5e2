#pragma once

#include <QStringView>

namespace vd::richtext {

// Symbol fonts (character set 2) draw pictures at the places of ordinary letters: "l" in
// Wingdings is a black circle. The reader turns such bytes into the Unicode characters of the
// pictures, so that any installed font can draw them and search and excerpts see real
// characters.
enum class SymbolFont {
    None,      // not a symbol font
    Symbol,    // Greek letters and mathematical signs
    Wingdings, // pictographs, arrows, circled digits
    Other,     // a symbol font without a table: bytes go to the private-use U+F0xx range
};

// Which table a font face uses; `symbolCharset` says the font table gave \fcharset2.
SymbolFont symbolFontOf(QStringView face, bool symbolCharset);

// The Unicode character drawn for byte `code` (0..255) of a symbol font, or 0 when the font
// has no picture there. U+F0xx (how Windows exposes symbol fonts) is accepted for U+00xx.
char32_t symbolToUnicode(SymbolFont font, char32_t code);

} // namespace vd::richtext
