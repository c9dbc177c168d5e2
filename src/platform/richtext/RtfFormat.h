#pragma once

// Character and paragraph properties as RTF states them, kept per group while reading and
// turned into Qt formats by the document builder. Both hash, so each distinct set becomes
// one format.

#include <QHashFunctions>
#include <QtGlobal>

#include <array>
#include <limits>

namespace vd::richtext {

constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxTabStops = 32;
constexpr int kMaxTwips = 31680; // 22 inches, the largest measure RTF writers use
constexpr int kUnset = std::numeric_limits<int>::min();

inline int clampInt(qint64 v, int lo, int hi)
{
    return int(qBound(qint64(lo), v, qint64(hi)));
}

enum class Underline : quint8 { None, Single, Dotted, Dash, Wave, Double };

struct CharProps
{
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    int fg = 0; // colour table indices; 0 is "automatic"
    int bg = 0;
    int highlight = 0;
    int link = -1; // index into the hyperlinks of the document
    Underline underline = Underline::None;
    quint8 vertical = 0; // 1 superscript, 2 subscript
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    bool caps = false;
    bool smallCaps = false;
    bool operator==(const CharProps &) const = default;
};

inline size_t qHash(const CharProps &p, size_t seed = 0)
{
    const uint flags = uint(p.bold) | uint(p.italic) << 1 | uint(p.strike) << 2 |
                       uint(p.hidden) << 3 | uint(p.caps) << 4 | uint(p.smallCaps) << 5 |
                       uint(p.underline) << 8 | uint(p.vertical) << 12;
    return qHashMulti(seed, p.font, p.halfPoints, p.fg, p.bg, p.highlight, p.link, flags);
}

struct ParaProps
{
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    int lin = kUnset, rin = kUnset;       // logical (start/end) indents
    std::array<int, kMaxTabStops> tabs{}; // twips | kind << 20
    quint8 tabCount = 0;
    quint8 align = 0; // 0 start, 1 left, 2 right, 3 centre, 4 justified
    quint8 dir = 0;   // 0 the base direction, 1 left to right, 2 right to left
    quint8 list = 0;  // a QTextListFormat::Style negated, 0 for none
    bool slMult = false;
    bool inTable = false;
    bool operator==(const ParaProps &) const = default;
};

inline size_t qHash(const ParaProps &p, size_t seed = 0)
{
    seed = qHashMulti(seed, p.li, p.ri, p.fi, p.sb, p.sa, p.sl, p.lin, p.rin);
    seed = qHashMulti(seed, p.tabCount, p.align, p.dir, p.list, p.slMult, p.inTable);
    return qHashRange(p.tabs.begin(), p.tabs.begin() + p.tabCount, seed);
}

} // namespace vd::richtext
