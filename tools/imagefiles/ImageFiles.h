#pragma once

// File steps shared by the tools that assemble a CD image.

#include <QByteArray>
#include <QString>

namespace vd::imagefiles {

// The ending of program files on this system: ".exe" on Windows, none elsewhere.
QString exeSuffix();

// Writes `bytes` to `path` (folders created), replacing it only once the whole file is
// written. On failure sets *error and returns false.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error);

// Copies a program, replacing the target, and makes it readable and executable for all.
bool copyProgram(const QString &source, const QString &target, QString *error);

} // namespace vd::imagefiles
