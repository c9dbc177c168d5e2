#pragma once

#include <QString>
#include <QStringList>

namespace vd::shell {

// Splits a Windows command-line text into arguments the way the C runtime of Windows
// does it (the "standard command-line parser" the stored command lines were written
// for): blanks separate arguments outside quotes; 2n backslashes before a quote give n
// backslashes and the quote opens or closes quoting, 2n+1 give n backslashes and a
// literal quote; a doubled quote inside quotes is a literal quote; other backslashes
// are literal. An empty quoted pair is an empty argument.
QStringList splitWindowsCommandLine(const QString &text);

// Quotes one argument so that splitWindowsCommandLine gives it back unchanged.
QString quoteWindowsArgument(const QString &argument);

} // namespace vd::shell
