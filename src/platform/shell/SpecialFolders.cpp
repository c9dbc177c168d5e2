/*
 * Computes each folder path afresh from environment variables, Qt's standard locations and the
 * Windows API; nothing is cached and no folder is created here. Off Windows, isSystemScope decides
 * between systemPath, which puts the systemRoot prefix in front of a fixed path, and
 * userDataFolder. Product names go through pathComponent, which ends in fitFileName, before
 * uninstallerFolderChain joins them to a base folder.
 */
#include "platform/shell/SpecialFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <unistd.h>
#endif

namespace vd::shell {

namespace {

// Strips trailing slashes but stops at "/" and at a drive root: "C:/" keeps its slash because "C:"
// alone means the current folder of that drive.
QString clean(const QString &path)
{
    QString out = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (out.size() > 1 && out.endsWith(QLatin1Char('/')) && !out.endsWith(QLatin1String(":/")))
        out.chop(1);
    return out;
}

QString userDataFolder()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is ignored, as the XDG rules ask, and the default below the home folder is
    // used.
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return clean(env);
    return clean(QDir::homePath() + QStringLiteral("/.local/share"));
}

QString systemPath(const QString &path)
{
    return clean(systemRoot() + path);
}

} // namespace

bool isSystemScope()
{
#ifdef Q_OS_WIN
    return true;
#else
    return ::geteuid() == 0;
#endif
}

QString systemRoot()
{
    const QString root = qEnvironmentVariable("VELLADEX_SYSTEM_ROOT");
    if (root.isEmpty() || !QDir::isAbsolutePath(root))
        return {};
    const QString cleaned = clean(root);
    // A root of "/" equals no prefix, so it becomes empty and prefix plus "/opt" stays "/opt".
    return cleaned == QLatin1String("/") ? QString() : cleaned;
}

QString desktopFolder()
{
#ifndef Q_OS_WIN
    const QString env = qEnvironmentVariable("XDG_DESKTOP_DIR");
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return clean(env);
#endif
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        desktop = QDir::homePath() + QStringLiteral("/Desktop");
    return clean(desktop);
}

QString programsFolder()
{
#ifdef Q_OS_WIN
    return clean(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
#else
    if (isSystemScope())
        return systemPath(QStringLiteral("/usr/local/share/applications"));
    return clean(userDataFolder() + QStringLiteral("/applications"));
#endif
}

QString windowsDirectory()
{
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    // The call returns 0 on failure and the needed size when the buffer is too small, so a length
    // above MAX_PATH means that nothing usable was written.
    if (length == 0 || length > MAX_PATH)
        return {};
    return clean(QString::fromWCharArray(buffer, int(length)));
#else
    return {};
#endif
}

QString fitFileName(const QString &name, qsizetype reserve)
{
    constexpr qsizetype kLimit = 255;
#ifdef Q_OS_WIN
    auto size = [](const QString &text) { return text.size(); };
#else
    auto size = [](const QString &text) { return text.toUtf8().size(); };
#endif
    if (size(name) + reserve <= kLimit)
        return name;
    // The mark is nine ASCII characters, so it takes 9 of the 255 whether bytes or UTF-16 units
    // are counted.
    const QString mark =
        QLatin1Char('~') +
        QString::fromLatin1(
            QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    QString cut;
    qsizetype i = 0;
    while (i < name.size()) {
        // A surrogate pair is one character and is kept or dropped whole.
        const qsizetype step = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString next = cut + name.mid(i, step);
        // With 300 ASCII letters and a reserve of 4, the cut stops at 242 letters: 242 + 9 + 4 =
        // 255. With 200 two-byte letters and no reserve, the UTF-8 limit stops it at 123 letters,
        // 246 + 9 = 255 bytes.
        if (size(next) + size(mark) + reserve > kLimit)
            break;
        cut = next;
        i += step;
    }
    // Trimming can only shorten the cut, so the limit still holds.
    return cut.trimmed() + mark;
}

QString pathComponent(const QString &name)
{
    QString part = name.trimmed();
    for (QChar &c : part) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    // Left as they are, "." and ".." would resolve to the base folder or its parent. Something
    // like "../x" has already become ".._x", a plain name.
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        part = QStringLiteral("_");
    return fitFileName(part);
}

QStringList uninstallerFolderChain(const QString &nameEnglish)
{
    const QString name = pathComponent(nameEnglish);
    QString base;
#ifdef Q_OS_WIN
    base = windowsDirectory() + QStringLiteral("/System32/Velladex");
#else
    base = isSystemScope() ? systemPath(QStringLiteral("/usr/local/lib/velladex"))
                           : userDataFolder() + QStringLiteral("/velladex");
#endif
    return {base, base + QLatin1Char('/') + name,
            base + QLatin1Char('/') + name + QStringLiteral("/Uninst")};
}

QString uninstallerFolder(const QString &nameEnglish)
{
    return uninstallerFolderChain(nameEnglish).constLast() + QLatin1Char('/');
}

QString proposedInstallParent()
{
#ifdef Q_OS_WIN
    const QString windows = windowsDirectory();
    // Takes "C:" from "C:/Windows"; the fixed drive is used when the Windows directory could not
    // be read.
    const QString drive = windows.size() >= 2 ? windows.left(2) : QStringLiteral("c:");
    return drive + QStringLiteral("/Program Files");
#else
    if (isSystemScope())
        return systemPath(QStringLiteral("/opt"));
    return userDataFolder();
#endif
}

} // namespace vd::shell
