#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QTemporaryDir;

namespace vd::bench {

// The middle value of a few runs: steadier than the mean on a busy machine.
double median(std::vector<double> values);

// Debian's unrtf, or empty when it is not installed.
QString unrtfProgram();

// What `unrtf --html` makes of the RTF. unrtf reads a file, so the RTF is written into
// dir first: that is part of what the comparison path costs. Empty when unrtf fails.
QByteArray unrtfToHtml(const QByteArray &rtf, const QTemporaryDir &dir);

} // namespace vd::bench
