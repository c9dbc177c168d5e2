#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vd::archive {

// Cabinet (.cab) archives through libgcab. Entry names use '\' between folders, as the
// Windows tools write them.

// True when `name`, with '\' and '/' both taken as separators, stays inside the folder it
// is extracted to: not empty, not absolute (no leading separator, no drive "C:"), no ".."
// component, no control characters.
bool isSafeEntryName(const QString &name);

// The entry name as a relative path of this system ('/' between folders).
QString entryPath(const QString &name);

// True for the first bytes of a file that this system runs as a program: an ELF image or
// a script starting with "#!".
bool looksLikeProgram(const QByteArray &head);

struct ExtractResult
{
    bool ok = false;       // the archive was read and every safe entry written
    QString error;         // why not, when !ok
    QStringList extracted; // relative paths written, in archive order
    QStringList refused;   // entry names refused as unsafe (nothing was written for them)
};

// Extracts every entry of `cabinet` into `destination` (created when missing), replacing
// existing files and creating subfolders. Unsafe entries are refused and listed. Files
// that look like programs get execute permission for everybody who may read them.
ExtractResult extractCabinet(const QString &cabinet, const QString &destination);

// Entry names of `cabinet`; empty with `error` set when it cannot be read.
QStringList listCabinet(const QString &cabinet, QString *error = nullptr);

struct CabinetInput
{
    QString name;       // entry name, '\' between folders
    QString sourceFile; // file whose contents go in
};

// Writes a cabinet of one MSZIP-compressed folder holding `inputs` in order.
bool writeCabinet(const QString &cabinet, const QList<CabinetInput> &inputs,
                  QString *error = nullptr);

} // namespace vd::archive
