#pragma once

#include "platform/sysconfig/SystemSettings.h"
#include "setup/core/FreeSpace.h"
#include "wizard/core/ReportLine.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace vd::setup {

// The installer for administrators: `Setup --unattended DIR [--language N] [--full]`
// runs the installation without a window, with the answers of a user who accepts every
// page: the language at list position N of the language window (the first when not
// given), the agreement accepted, the optional items as they start (`Checked`), a full
// installation with --full, DIR as the folder (an existing one is used). Everything the
// windows would say goes to standard error.
struct UnattendedOptions
{
    QString folder;
    int language = 0;
    bool full = false;
};

struct UnattendedRequest
{
    bool unattended = false; // --unattended was given
    UnattendedOptions options;
    QString error; // the usage was wrong
};

// Reads the command line (without the program name).
UnattendedRequest parseUnattended(const QStringList &arguments);

// Runs the installation from `sourceDir`; 0 when the product is installed and nothing
// went wrong, 1 otherwise. Reports go to `report` (standard error by default).
int runUnattendedSetup(const QString &sourceDir, const UnattendedOptions &options,
                       const FreeSpaceProbe &freeSpace, sysconfig::SystemSettings settings,
                       std::FILE *report = stderr);

} // namespace vd::setup
