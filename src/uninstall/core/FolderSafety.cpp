/*
 * Decides whether an installation folder may be removed and words the refusal when it may not. The
 * checks go from the text of the path to the entry on disk, then to the protected folders and last
 * to the files inside, and the first that fails settles the verdict. Nothing on disk is changed.
 * The verdict's kind and detail are what refusalMessage() builds its text from.
 */
#include "uninstall/core/FolderSafety.h"

#include "platform/files/PathResolver.h"
#include "wizard/core/InstallLayout.h"

#include <QDir>
#include <QFileInfo>

namespace vd::uninstall {

FolderVerdict checkInstallFolder(const QString &installPath,
                                 const ProtectedFolders &protectedFolders)
{
    FolderVerdict verdict;
    verdict.folder = installPath;
    const QString given = QDir::fromNativeSeparators(installPath.trimmed());
    // A blank value is caught here too, since trimming leaves it empty.
    if (given.isEmpty() || !QDir::isAbsolutePath(given)) {
        verdict.kind = FolderVerdict::Kind::NotAbsolute;
        return verdict;
    }
    // Removes "." and ".." steps and doubled slashes, so "C:/A/../B/" is judged as "C:/B".
    QString clean = QDir::cleanPath(given);
    // A drive root keeps its slash, because "C:" alone means the current folder of that drive; the
    // size test does the same for "/".
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')) &&
           !clean.endsWith(QLatin1String(":/")))
        clean.chop(1);
    const QFileInfo info(clean);
    // Must come before exists(), which follows links: a link with a lost target would otherwise
    // count as Missing, and that is not a refusal.
    if (info.isSymLink() || info.isJunction()) {
        verdict.kind = FolderVerdict::Kind::SymbolicLink;
        verdict.detail = info.symLinkTarget();
        return verdict;
    }
    // Not a refusal: the caller skips the folder but still removes shortcuts and settings.
    if (!info.exists()) {
        verdict.kind = FolderVerdict::Kind::Missing;
        return verdict;
    }
    if (!info.isDir()) {
        verdict.kind = FolderVerdict::Kind::NotAFolder;
        return verdict;
    }
    // Both as given and with every link on the way resolved: a link further up may lead
    // the path into a system folder.
    QString which;
    if (setup::isProtectedFolder(clean, protectedFolders, &which)) {
        verdict.kind = FolderVerdict::Kind::Protected;
        verdict.detail = which;
        return verdict;
    }
    // The installer's own files: the reader from the cabinet and its copy of setup.ini.
    const QString reader = files::resolveProgram(files::joinPath(clean, setup::kReaderProgram));
    // isFile() is asked as well, so a folder that bears the program's name does not pass for the
    // reader.
    if (reader.isEmpty() || !QFileInfo(reader).isFile()) {
        verdict.kind = FolderVerdict::Kind::NotInstalled;
        verdict.detail = setup::platformProgramName(setup::kReaderProgram);
        return verdict;
    }
    const QString ini =
        files::resolveExistingFile(files::joinPath(clean, QStringLiteral("Setup.ini")));
    if (ini.isEmpty()) {
        verdict.kind = FolderVerdict::Kind::NotInstalled;
        verdict.detail = QStringLiteral("Setup.ini");
        return verdict;
    }
    verdict.kind = FolderVerdict::Kind::Remove;
    return verdict;
}

// Remove and Missing give an empty string, since neither is a refusal. The other kinds fill `why`,
// which becomes the second line of the message.
QString refusalMessage(const FolderVerdict &verdict)
{
    const QString folder = QDir::toNativeSeparators(verdict.folder);
    QString why;
    switch (verdict.kind) {
    case FolderVerdict::Kind::NotAbsolute:
        why = QStringLiteral("مسير پوشه كامل نيست.");
        break;
    case FolderVerdict::Kind::NotAFolder:
        why = QStringLiteral("اين مسير پوشه نيست.");
        break;
    case FolderVerdict::Kind::SymbolicLink:
        why = QStringLiteral("اين مسير پيوندي به جاي ديگر است (%1).")
                  .arg(QDir::toNativeSeparators(verdict.detail));
        break;
    case FolderVerdict::Kind::Protected:
        why = QStringLiteral("اين پوشه از پوشه‌هاي سيستم يا كاربر "
                             "است يا آن را در بر دارد (%1).")
                  .arg(QDir::toNativeSeparators(verdict.detail));
        break;
    case FolderVerdict::Kind::NotInstalled:
        why = QStringLiteral(
                  "فايل %1 كه برنامه نصب در پوشه مي‌گذارد در آن "
                  "نيست.")
                  .arg(verdict.detail);
        break;
    case FolderVerdict::Kind::Remove:
    case FolderVerdict::Kind::Missing:
        return {};
    }
    // Both values go in with one arg() call, so a folder name that itself contains "%2" is not
    // taken for a placeholder.
    return QStringLiteral("پوشه «%1» پوشه‌اي نيست كه برنامه نصب "
                          "ساخته باشد و حذف نمي‌شود؛ هيچ چيز حذف "
                          "نشد.\n%2")
        .arg(folder, why);
}

} // namespace vd::uninstall
