#pragma once

// A file that a user names for the programs to write (a printed proof, an exported notes
// file, a saved note). The name may point anywhere: at a device, a pipe, a link to
// somewhere else, or into the library that is being read. Only a new file or an existing
// regular file is written, never one inside a protected folder, and never in place: the
// content goes into a new file beside the target, which replaces the target only once all
// of it is on the disk. A write that fails (the disk is full) leaves the target as it was.

#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;
class QTemporaryFile;

namespace vd::files {

// Why `path` may not be written; empty when it may. Refused: an existing entry that is not
// a regular file (a device, a pipe, a folder, a socket), a symbolic link (wherever it
// points), and any path inside one of `protectedFolders` or of protectedOutputFolders()
// (after links and "..").
QString outputPathRefusal(const QString &path, const QStringList &protectedFolders);

// Folders that this program never writes a file the user names into, whatever an
// OutputFile is given besides: the reader sets the library it shows and its DATACD folder.
void setProtectedOutputFolders(QStringList folders);
QStringList protectedOutputFolders();

class OutputFile
{
public:
    explicit OutputFile(QString path, QStringList protectedFolders = {});
    ~OutputFile(); // an uncommitted file is removed
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Checks the target and creates the new file beside it. False with errorString().
    bool open();
    // Where the content goes; valid after a successful open().
    QIODevice *device() const;
    // Puts every byte on the disk, checks the target again and puts the new file in its
    // place. False with errorString() (the new file is removed, the target untouched).
    bool commit();
    QString errorString() const { return m_error; }
    const QString &path() const { return m_path; }

private:
    class Writer;
    bool fail(const QString &why);
    QString m_path;
    QStringList m_protected;
    std::unique_ptr<QTemporaryFile> m_file;
    std::unique_ptr<Writer> m_writer;
    QString m_error;
};

} // namespace vd::files
