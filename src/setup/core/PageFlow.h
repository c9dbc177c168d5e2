#pragma once

#include <QString>

namespace vd::setup {

// The wizard's pages and their order. The agreement page is shown when LicenceState is
// "1", the optional-items page when CustomState is "1".
enum class Page { Welcome, License, Customize, SelectFolder, Finish };

Page nextPage(Page from, const QString &licenceState, const QString &customState);
// The page Back returns to; Welcome from Welcome.
Page previousPage(Page from, const QString &licenceState, const QString &customState);

} // namespace vd::setup
