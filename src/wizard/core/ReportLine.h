#pragma once

#include <QString>

#include <cstdio>

namespace vd::setup {

// One line on a report stream: "<program>: <text>", each line of a longer text prefixed.
// The installer and the uninstaller report this way when they run without a window.
void reportLine(std::FILE *report, const char *program, const QString &text);

} // namespace vd::setup
