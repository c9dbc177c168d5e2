#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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
    QString error;         // why the archive could not be read at all (empty when it was)
    QStringList extracted; // relative paths written, in archive order
    QStringList refused;   // entry names refused as unsafe (nothing was written for them)
    QStringList failed;    // entries that could not be read or written, "name: reason"
    QStringList folders;   // relative folders that were made, outermost first
};

// Extracts every entry of `cabinet` into `destination` (created when missing), replacing
// existing files and creating subfolders. Unsafe entries are refused and listed. Every
// other entry is tried, so that `failed` lists all that could not be written, not only
// the first. Entries are unpacked into a private folder inside `destination` first and
// then moved into place: a link already standing at an entry's name (or at one of its
// folders) is replaced, never written through. Files that look like programs get
// execute permission for everybody who may read them.
ExtractResult extractCabinet(const QString &cabinet, const QString &destination);

// An entry's name as stored: UTF-8 when the entry carries the UTF-8 flag, otherwise the
// 8-bit text of code page 1256 that older cabinet tools wrote.
QString decodeEntryName(const QByteArray &stored, bool utf8Flag);

// Entry names of `cabinet`; empty with `error` set when it cannot be read.
QStringList listCabinet(const QString &cabinet, QString *error = nullptr);

// The size of everything `cabinet` holds once unpacked, in bytes; nullopt when it cannot
// be read.
std::optional<qint64> cabinetContentBytes(const QString &cabinet);

struct CabinetInput
{
    QString name;       // entry name, '\' between folders
    QString sourceFile; // file whose contents go in
};

// Writes a cabinet of one MSZIP-compressed folder holding `inputs` in order.
bool writeCabinet(const QString &cabinet, const QList<CabinetInput> &inputs,
                  QString *error = nullptr);

} // namespace vd::archive
