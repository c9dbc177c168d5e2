#include "platform/files/OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vd::files {

namespace {

enum class Entry { Missing, Regular, Link, Other };

// What the name itself is, without following a link at its end.
Entry entryAt(const QString &path)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction() || info.isShortcut())
        return Entry::Link;
    if (!info.exists())
        return Entry::Missing;
    return info.isFile() ? Entry::Regular : Entry::Other;
#else
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? Entry::Missing : Entry::Other;
    if (S_ISLNK(st.st_mode))
        return Entry::Link;
    return S_ISREG(st.st_mode) ? Entry::Regular : Entry::Other;
#endif
}

bool isInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return path.compare(folder, cs) == 0 || path.startsWith(folder + QLatin1Char('/'), cs);
}

QString systemError(int error, const QFileDevice &file)
{
#ifdef Q_OS_WIN
    Q_UNUSED(error);
    return file.errorString();
#else
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString();
#endif
}

QStringList &programProtectedFolders()
{
    static QStringList folders;
    return folders;
}

} // namespace

void setProtectedOutputFolders(QStringList folders)
{
    programProtectedFolders() = std::move(folders);
}

QStringList protectedOutputFolders()
{
    return programProtectedFolders();
}

// Passes writes on to the new file and keeps the reason of the first that fails: a full
// disk is reported as such, also when later buffered writes seem to succeed.
class OutputFile::Writer : public QIODevice
{
public:
    explicit Writer(QFileDevice &file) : m_file(file) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    QString firstError;

    void noteFailure()
    {
        if (firstError.isEmpty())
            firstError = systemError(errno, m_file);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        errno = 0;
        const qint64 written = m_file.write(data, length);
        if (written != length)
            noteFailure();
        return written;
    }

private:
    QFileDevice &m_file;
};

QString outputPathRefusal(const QString &path, const QStringList &protectedFolders)
{
    if (path.isEmpty())
        return QStringLiteral("no file name given");
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    switch (entryAt(info.filePath())) {
    case Entry::Link:
        return QStringLiteral("%1 is a symbolic link, not written through").arg(path);
    case Entry::Other:
        return QStringLiteral("%1 is not a regular file, not written to").arg(path);
    case Entry::Missing:
    case Entry::Regular:
        break;
    }
    // The folder after links and "..": a link on the way may lead into a protected folder.
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    if (folder.isEmpty())
        return QStringLiteral("the folder of %1 does not exist").arg(path);
    const QString target = folder + QLatin1Char('/') + info.fileName();
    for (const QString &own : protectedFolders + programProtectedFolders()) {
        if (own.isEmpty())
            continue;
        const QString canonical = QFileInfo(own).canonicalFilePath();
        const QString lexical = QDir::cleanPath(QFileInfo(own).absoluteFilePath());
        if (isInside(target, canonical) || isInside(info.filePath(), lexical))
            return QStringLiteral("%1 lies inside the library (%2), not written there")
                .arg(path, QDir::toNativeSeparators(own));
    }
    return {};
}

OutputFile::OutputFile(QString path, QStringList protectedFolders)
    : m_path(std::move(path)), m_protected(std::move(protectedFolders))
{}

OutputFile::~OutputFile() = default;

bool OutputFile::fail(const QString &why)
{
    m_error = why;
    m_writer.reset();
    m_file.reset(); // removes the new file
    return false;
}

bool OutputFile::open()
{
    if (const QString refusal = outputPathRefusal(m_path, m_protected); !refusal.isEmpty())
        return fail(refusal);
    const QFileInfo info(QDir::cleanPath(QFileInfo(m_path).absoluteFilePath()));
    // Hidden and beside the target, so that the final rename stays on one file system.
    m_file = std::make_unique<QTemporaryFile>(info.path() + QStringLiteral("/.") + info.fileName() +
                                              QStringLiteral(".XXXXXX"));
    m_file->setAutoRemove(true);
    if (!m_file->open())
        return fail(QStringLiteral("%1: %2").arg(m_path, m_file->errorString()));
    m_writer = std::make_unique<Writer>(*m_file);
    return true;
}

QIODevice *OutputFile::device() const
{
    return m_writer.get();
}

bool OutputFile::commit()
{
    if (!m_file)
        return fail(m_error.isEmpty() ? QStringLiteral("%1: not open").arg(m_path) : m_error);
    // A buffered write that failed may be followed by ones that seemed to succeed: the
    // bytes on the disk are compared with the bytes written.
    const qint64 written = m_file->pos();
    errno = 0;
    if (!m_file->flush())
        m_writer->noteFailure();
#ifndef Q_OS_WIN
    if (m_writer->firstError.isEmpty() && ::fsync(m_file->handle()) != 0)
        m_writer->noteFailure();
#endif
    if (!m_writer->firstError.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(m_path, m_writer->firstError));
    if (QFileInfo(m_file->fileName()).size() != written)
        return fail(QStringLiteral("%1: the disk did not take the whole file").arg(m_path));

    // The target may have changed while the content was written.
    if (const QString refusal = outputPathRefusal(m_path, m_protected); !refusal.isEmpty())
        return fail(refusal);
    const QString target = QDir::cleanPath(QFileInfo(m_path).absoluteFilePath());
    const Entry existing = entryAt(target);
    if (existing != Entry::Missing && existing != Entry::Regular)
        return fail(QStringLiteral("%1 is not a regular file, not written to").arg(m_path));

    // A replaced file keeps its permissions; a new one gets those any new file gets (the
    // temporary file was made for its owner only).
    if (existing == Entry::Regular) {
        m_file->setPermissions(QFileInfo(target).permissions());
    } else {
#ifdef Q_OS_WIN
        m_file->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                               QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
#else
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_file->handle(), 0666 & ~mask);
#endif
    }
    m_file->close();

#ifdef Q_OS_WIN
    const bool moved =
        ::MoveFileExW(
            reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(m_file->fileName()).utf16()),
            reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()),
            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    const QString reason = moved ? QString() : QStringLiteral("the file could not be renamed");
#else
    // rename() replaces the directory entry itself: a link put there meanwhile is
    // replaced, never followed.
    const bool moved = ::rename(QFile::encodeName(m_file->fileName()).constData(),
                                QFile::encodeName(target).constData()) == 0;
    const QString reason = moved ? QString() : QString::fromLocal8Bit(std::strerror(errno));
#endif
    if (!moved)
        return fail(QStringLiteral("%1: %2").arg(m_path, reason));
    m_file->setAutoRemove(false);
    m_file.reset();
    return true;
}

} // namespace vd::files
