/*
 * Gives a CD a working library folder on the hard disk, built from its cabinet and its small
 * trees. The folder's name comes from the CD's own description, and a stamp file inside it tells
 * which cabinet it was made from. When the stamp matches, just voice.ini is rewritten; otherwise
 * everything is assembled in a temporary folder beside the target and renamed into place near the
 * end. Failures come back as text in the result, and until those renames the existing folder is
 * left as it was.
 */
#include "reader/shelf/CdReading.h"

#include "platform/archive/Cabinet.h"
#include "platform/files/CopyFolder.h"
#include "reader/core/DataFiles.h"
#include "reader/shelf/LibraryDescription.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace vd::reader::shelf {

namespace {

const QString kStampFile = QStringLiteral(".velladex-cd");

// What identifies the cabinet that was unpacked: its size and time.
QByteArray cabinetStamp(const QString &cabinet)
{
    const QFileInfo info(cabinet);
    // A cabinet of 5000 bytes modified two seconds after the epoch gives "5000 2000" and a line
    // end. Comparing stamps needs the file's metadata alone, not its contents.
    return QByteArray::number(info.size()) + ' ' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n';
}

// Keeps ASCII letters, digits, hyphens and underscores, so no path separator or dot can get into
// the folder name: "Vella Dex 2.0" becomes "VellaDex20". A name written wholly in other letters
// comes out empty, and the caller needs a substitute for it.
QString safeName(const QString &text)
{
    QString name;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
            c == QLatin1Char('_'))
            name += c;
    }
    return name.left(64);
}

bool writeVoiceIni(const QString &folder, const QString &setupData)
{
    // The writes below go unchecked because commit() returns false after a failed write, and an
    // earlier voice.ini then stays as it was.
    QSaveFile voice(QDir(folder).filePath(QStringLiteral("voice.ini")));
    if (!voice.open(QIODevice::WriteOnly))
        return false;
#ifdef Q_OS_WIN
    voice.write(QDir::toNativeSeparators(setupData + QLatin1Char('/')).toLocal8Bit() + "\r\n");
#else
    voice.write((setupData + QLatin1Char('/')).toUtf8() + '\n');
#endif
    return voice.commit();
}

} // namespace

QString userDataHome()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(data).filePath(QStringLiteral("velladex"));
}

QString cdReadingFolder(const QString &cdRoot, const QString &dataHome)
{
    // A name taken from the CD gives the same folder wherever the medium is mounted. The
    // substitute, 16 hex digits of a hash of the CD's absolute path, changes with the mount point.
    QString name = safeName(describeCd(cdRoot).nameEnglish);
    if (name.isEmpty())
        name = QString::fromLatin1(
            QCryptographicHash::hash(QDir::cleanPath(QFileInfo(cdRoot).absoluteFilePath()).toUtf8(),
                                     QCryptographicHash::Sha1)
                .toHex()
                .left(16));
    return QDir(dataHome).filePath(QStringLiteral("cd/") + name);
}

CdReadingResult prepareCdForReading(const QString &cdRoot, const QString &dataHome)
{
    CdReadingResult result;
    // Made absolute because this path is written into voice.ini and has to hold whatever the
    // current folder is later.
    const QString setupData =
        QFileInfo(fixedFile(cdRoot, QStringLiteral("SetupData"))).absoluteFilePath();
    const QString cabinet = fixedFile(setupData, QStringLiteral("VellaDex.cab"));
    if (!QFileInfo(cabinet).isFile()) {
        result.error = QStringLiteral("no VellaDex.cab in %1").arg(setupData);
        return result;
    }
    const QString folder = cdReadingFolder(cdRoot, dataHome);
    result.folder = folder;
    const QByteArray stamp = cabinetStamp(cabinet);
    {
        QFile existing(QDir(folder).filePath(kStampFile));
        // A matching stamp is not enough: the book database must still be there, or the cabinet is
        // unpacked again. The block closes the stamp file before the folder is renamed further
        // down, which an open file can prevent on Windows.
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == stamp &&
            QFileInfo(fixedFile(folder, QStringLiteral("VellaDex.vdb"))).isFile()) {
            // Unpacked before: only where the medium is mounted may have changed.
            result.ok = writeVoiceIni(folder, setupData);
            if (!result.ok)
                result.error = QStringLiteral("cannot write voice.ini in %1").arg(folder);
            return result;
        }
    }

    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent)) {
        result.error = QStringLiteral("cannot create %1").arg(parent);
        return result;
    }
    // Created beside the final folder, so the rename at the end stays on one file system and needs
    // no copying. Each early return below lets the destructor delete the partial work.
    QTemporaryDir work(QDir(parent).filePath(QStringLiteral(".unpack-XXXXXX")));
    if (!work.isValid()) {
        result.error = QStringLiteral("cannot create a folder in %1").arg(parent);
        return result;
    }
    const archive::ExtractResult extracted = archive::extractCabinet(cabinet, work.path());
    if (!extracted.ok) {
        // Without a general error message, the names of the files that failed are joined to form
        // one.
        result.error = extracted.error.isEmpty() ? extracted.failed.join(QStringLiteral("; "))
                                                 : extracted.error;
        return result;
    }
    // A tree that is absent from the CD is skipped; only a copy that fails ends the preparation.
    for (const QString &tree : {QStringLiteral("Template"), QStringLiteral("Data")}) {
        const QString source = fixedFile(setupData, tree);
        if (QFileInfo(source).isDir() &&
            !files::copyFolder(source, QDir(work.path()).filePath(tree))) {
            result.error = QStringLiteral("cannot copy %1").arg(source);
            return result;
        }
    }
    // The user's notes of an earlier edition stay the user's.
    const QString oldUser = fixedFile(folder, QStringLiteral("VellaDexUser.vdb"));
    if (QFileInfo(oldUser).isFile()) {
        const QString newUser = fixedFile(work.path(), QStringLiteral("VellaDexUser.vdb"));
        // QFile::copy does not overwrite, so the freshly unpacked user database has to go first.
        // Looking it up through fixedFile finds it even if its spelling differs in case from the
        // old one.
        QFile::remove(newUser);
        if (!QFile::copy(oldUser, QDir(work.path()).filePath(QFileInfo(oldUser).fileName()))) {
            result.error = QStringLiteral("cannot keep the user database %1").arg(oldUser);
            return result;
        }
    }
    // Looked up again because the file may now carry the old folder's spelling. The owner's write
    // permission is added since a copied file keeps its source's permissions, and notes need a
    // writable database.
    const QString user = fixedFile(work.path(), QStringLiteral("VellaDexUser.vdb"));
    QFile::setPermissions(user, QFile::permissions(user) | QFile::WriteOwner);
    if (!writeVoiceIni(work.path(), setupData)) {
        result.error = QStringLiteral("cannot write voice.ini");
        return result;
    }
    {
        // Written after all other content, so a folder that carries a stamp has passed every
        // earlier step.
        QSaveFile stampFile(QDir(work.path()).filePath(kStampFile));
        if (!stampFile.open(QIODevice::WriteOnly) || stampFile.write(stamp) != stamp.size() ||
            !stampFile.commit()) {
            result.error = QStringLiteral("cannot write the unpacking's stamp");
            return result;
        }
    }
    // Into place: the old folder moves aside first and goes only once the new one stands.
    const QString aside = folder + QStringLiteral(".old");
    QDir(aside).removeRecursively();
    const bool hadOld = QFileInfo::exists(folder);
    if (hadOld && !QDir().rename(folder, aside)) {
        result.error = QStringLiteral("cannot replace %1").arg(folder);
        return result;
    }
    // If the new folder cannot take its place, the old one is moved back under its name, and the
    // work folder is still removed automatically.
    if (!QDir().rename(work.path(), folder)) {
        if (hadOld)
            QDir().rename(aside, folder);
        result.error = QStringLiteral("cannot move the unpacked files to %1").arg(folder);
        return result;
    }
    // After the rename the temporary path no longer exists, so the destructor has nothing left to
    // remove there.
    work.setAutoRemove(false);
    QDir(aside).removeRecursively();
    result.ok = true;
    result.unpacked = true;
    return result;
}

} // namespace vd::reader::shelf
