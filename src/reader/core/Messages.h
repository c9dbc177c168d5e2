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
// Shown once at close when the user database did not take the language and template.
inline QString settingNotSavedMessage()
{
    return QStringLiteral("زبان و قالب انتخاب شده ذخيره نشد");
}
inline QString pleaseWaitText()
{
    return QStringLiteral("لطفا منتظر بمانيد");
}
inline QString errorTitle()
{
    return QStringLiteral("خطا");
}

// The book database was replaced by another edition while the reader ran: the page is
// shown again from the new one.
inline QString libraryChangedTitle()
{
    return QStringLiteral("کتابخانه تغییر کرد");
}
inline QString libraryChangedMessage()
{
    return QStringLiteral("کتابخانه پس از شروع برنامه تغییر کرده است؛ صفحه از نو خوانده شد.");
}
inline QString libraryChangedUnreadableMessage()
{
    return QStringLiteral(
        "کتابخانه پس از شروع برنامه تغییر کرده است و خوانده نمی‌شود.");
}

} // namespace vd::reader
