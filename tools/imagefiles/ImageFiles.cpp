/*
 * Writes data files and copies programs into place, creating missing parent folders first; both
 * steps report failure by returning false and filling the error string, which must therefore not
 * be null.
 */
#include "imagefiles/ImageFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vd::imagefiles {

QString exeSuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".exe");
#else
    return {};
#endif
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The bytes sit in a temporary file until commit() renames it, so a short write leaves an
    // existing target as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool copyProgram(const QString &source, const QString &target, QString *error)
{
    // QFile::copy refuses to overwrite, so an older target has to go first.
    QFile::remove(target);
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(source, target)) {
        *error = QStringLiteral("Cannot copy %1 to %2").arg(source, target);
        return false;
    }
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner |
                                      QFileDevice::ExeGroup | QFileDevice::ExeOther |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

} // namespace vd::imagefiles
