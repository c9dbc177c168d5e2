#pragma once

#include <QString>

namespace vd::reader {

// The reader's own texts that are not language items.
inline QString startupErrorMessage()
{
    return QStringLiteral("اشكال در شروع برنامه");
}
inline QString appReadErrorMessage()
{
    return QStringLiteral("اشکال در خواندن مشخصات برنامه");
}
inline QString fontsReadErrorMessage()
{
    return QStringLiteral("اشکال در خواندن زبانهاي برنامه");
}
inline QString pleaseWaitText()
{
    return QStringLiteral("لطفا منتظر بمانيد");
}
inline QString errorTitle()
{
    return QStringLiteral("خطا");
}

} // namespace vd::reader
