#pragma once

#include <QByteArray>
#include <QString>

namespace vd::text {

// The library's 8-bit texts (index files, setup.ini, RTF \'hh bytes, command words)
// are in a Windows code page, Arabic (1256) unless they say otherwise.
inline constexpr int kArabicCodePage = 1256;

// Name of a Windows code page as the platform's converters know it; empty if unknown.
QByteArray codePageName(int codePage);
bool isCodePageSupported(int codePage);

// Decodes bytes of a code page; an unknown code page falls back to 1256.
QString decode(QByteArrayView bytes, int codePage = kArabicCodePage);
// Encodes text into a code page; characters without a byte there become '?'. For the
// Arabic code page, Farsi yeh becomes yeh and Persian digits become ASCII digits first.
QByteArray encode(QStringView text, int codePage = kArabicCodePage);

// Windows character set of a font (RTF \fcharset, LOGFONT lfCharSet) to its code page;
// 0 when the character set implies none (ANSI default, symbol).
int codePageOfCharset(int charset);

} // namespace vd::text
