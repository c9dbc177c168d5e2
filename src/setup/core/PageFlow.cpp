/*
 * Works out the page before or after a given one from two state strings, without touching a window
 * or keeping anything between calls. The two functions mirror each other, so a page that is
 * switched off is skipped in both directions.
 */
#include "setup/core/PageFlow.h"

namespace vd::setup {

namespace {
bool on(const QString &state)
{
    // The match is exact: " 1" or "true" counts as off.
    return state == QLatin1String("1");
}
} // namespace

Page nextPage(Page from, const QString &licenceState, const QString &customState)
{
    switch (from) {
    case Page::Welcome:
        if (on(licenceState))
            return Page::License;
        return on(customState) ? Page::Customize : Page::SelectFolder;
    case Page::License:
        return on(customState) ? Page::Customize : Page::SelectFolder;
    case Page::Customize:
        return Page::SelectFolder;
    case Page::SelectFolder:
    case Page::Finish:
        return Page::Finish;
    }
    return Page::Finish;
}

Page previousPage(Page from, const QString &licenceState, const QString &customState)
{
    switch (from) {
    case Page::SelectFolder:
        if (on(customState))
            return Page::Customize;
        return on(licenceState) ? Page::License : Page::Welcome;
    case Page::Customize:
        return on(licenceState) ? Page::License : Page::Welcome;
    case Page::License:
    case Page::Welcome:
        return Page::Welcome;
    // There is no way back from Finish, so it answers with itself.
    case Page::Finish:
        return Page::Finish;
    }
    return Page::Welcome;
}

} // namespace vd::setup
