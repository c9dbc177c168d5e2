#include "reader/core/DataFiles.h"

#include "platform/files/PathResolver.h"
#include "platform/files/SmallFile.h"
#include "platform/text/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

#ifndef VELLADEX_PASSWORD_SHIFT
// Only a default: a build may define its own value. A tool that writes a SerialCod and the reader
// that derives the password from it need the same value.
#define VELLADEX_PASSWORD_SHIFT 7
#endif

namespace vd::reader {

QString PadLeft(const QString &text, int width, QChar fill)
{
    // Text already at or over the width is returned whole, never cut. With the defaults, "42" gets
    // eight zeros and becomes "0000000042".
    const QString trimmed = text.trimmed();
    if (trimmed.size() >= width)
        return trimmed;
    return QString(width - trimmed.size(), fill) + trimmed;
}

QString fixedFile(const QString &appDir, const QString &name)
{
    const QString joined = files::joinPath(appDir, name);
    const QString found = files::resolveExisting(joined);
    // The fallback means a non-empty result does not prove that the file exists; readDataCdRoot
    // tests for it separately.
    return found.isEmpty() ? joined : found;
}

ReaderArguments parseReaderArguments(const QStringList &arguments, const QString &currentDir)
{
    // Positions count from 1. A missing argument and a blank one both give an empty string, so the
    // single spaces from ReaderArgumentsFor leave the defaults in place.
    auto argument = [&](int position) -> QString {
        if (position > arguments.size())
            return {};
        const QString value = arguments.at(position - 1);
        return value.trimmed().isEmpty() ? QString() : value;
    };

    // Paths become absolute here, once: nothing derived from them is ever read relative to
    // another folder or taken for an address.
    const QString current = QDir::cleanPath(files::fromStoredReference(currentDir));
    // A path that is already absolute keeps its place; a relative one is joined to the current
    // folder and cleaned. From "/lib", "../db/a.vdb" becomes "/db/a.vdb".
    auto absolute = [&](const QString &path) {
        return QDir::cleanPath(QDir(current).absoluteFilePath(files::fromStoredReference(path)));
    };

    ReaderArguments result;
    QString appDir = current;
    if (const QString a = argument(1); !a.isEmpty())
        appDir = absolute(a);
    result.AppDir = appDir;
    // Both defaults follow the program folder, so the first argument alone moves both databases.
    // Arguments 2 and 3 then replace them one by one, and when relative they start from
    // `currentDir`, not from the program folder.
    result.BookDbPath = fixedFile(appDir, QStringLiteral("VellaDex.vdb"));
    result.UserDbPath = fixedFile(appDir, QStringLiteral("VellaDexUser.vdb"));
    if (const QString a = argument(2); !a.isEmpty())
        result.BookDbPath = absolute(a);
    if (const QString a = argument(3); !a.isEmpty())
        result.UserDbPath = absolute(a);
    if (const QString a = argument(4); !a.isEmpty()) {
        // A bad number leaves `language` unset and raises the flag, which lets a caller tell it
        // from an argument that was not given.
        bool ok = false;
        const int language = a.trimmed().toInt(&ok);
        if (ok)
            result.language = language;
        else
            result.languageInvalid = true;
    }
    return result;
}

QStringList ReaderArgumentsFor(int languageCode)
{
    return {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
            QString::number(languageCode)};
}

QString readDataCdRoot(const QString &appDir)
{
    const QString path = fixedFile(appDir, QStringLiteral("voice.ini"));
    // A missing file is an ordinary case and passes silently; only an oversized one is reported.
    if (!QFileInfo(path).isFile())
        return {};
    // One line naming a folder; a file far larger than that names none.
    const files::SmallFile file = files::readSmallFile(path);
    if (file.status == files::SmallFileStatus::TooLarge)
        std::fprintf(stderr, "VellaDexRead: %s is too large to name a folder; ignored\n",
                     qPrintable(QDir::toNativeSeparators(path)));
    if (file.status != files::SmallFileStatus::Ok)
        return {};
    const QByteArray &bytes = file.bytes;
    // The installer writes the path in the system's 8-bit code page; UTF-8 is accepted too.
    QString text = QString::fromUtf8(bytes);
    // Invalid UTF-8 decodes to replacement characters, so finding one means the bytes are in the
    // 8-bit code page and must be decoded again from the start.
    if (text.contains(QChar::ReplacementCharacter))
        text = text::decode(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Lines are joined with nothing between them: "E:/" followed by "disc" gives "E:/disc".
    return text.split(QLatin1Char('\n')).join(QString()).trimmed();
}

QString DataFileResolver::dataCdFolder(const QString &reference) const
{
    // The first component of a DATACD reference ("DATACD", "DataCd", "DATACDVOICE", ...)
    // names the tree on the medium; voice.ini's text is put before it as it stands.
    const QString relative = files::fromStoredReference(reference.trimmed());
    const QString first = relative.section(QLatin1Char('/'), 0, 0);
    if (first.left(6).toUpper() != QLatin1String("DATACD"))
        return {};
    // The folder voice.ini names is the medium, reached however this system reaches it;
    // from the DATACD folder down, every name is a folder or file of its own, never a
    // link (a DATACD folder that is a link to "/" would serve the whole machine).
    const QString named = files::fromStoredReference(m_dataCdRoot + first);
    const qsizetype slash = named.lastIndexOf(QLatin1Char('/'));
    const QString medium = slash < 0 ? QStringLiteral(".") : named.left(slash + 1);
    const QString mediumFolder = files::resolveExisting(medium);
    if (mediumFolder.isEmpty() || !QFileInfo(mediumFolder).isDir())
        return {};
    return files::resolveFolderInside(mediumFolder, named.mid(slash + 1));
}

QString DataFileResolver::dataCdFolder() const
{
    return dataCdFolder(QStringLiteral("DATACD"));
}

QString DataFileResolver::FileExistsOnData(const QString &reference) const
{
    const QString trimmed = reference.trimmed();
    if (trimmed.isEmpty() || files::isRootedReference(trimmed))
        return {};
    // The program folder wins, so a file copied there hides the one on the medium.
    if (const QString inProgramFolder = files::resolveFileInside(m_appDir, trimmed);
        !inProgramFolder.isEmpty())
        return inProgramFolder;
    if (trimmed.left(6).toUpper() == QLatin1String("DATACD")) {
        // Found on the medium only inside its DATACD tree, whatever ".." says, and never
        // through a link.
        const QString folder = dataCdFolder(trimmed);
        if (folder.isEmpty())
            return {};
        const QString relative = files::fromStoredReference(trimmed);
        // `folder` already stands for the first component, so only the rest is looked up:
        // "DATACD/voice/1.mp3" searches for "voice/1.mp3" inside it. A bare "DATACD" names no
        // file.
        const qsizetype slash = relative.indexOf(QLatin1Char('/'));
        if (slash < 0)
            return {};
        return files::resolveFileInside(folder, relative.mid(slash + 1));
    }
    return {};
}

QString DataFileResolver::ProgramExistsOnData(const QString &reference) const
{
#ifndef Q_OS_WIN
    // A stored "x.exe" stands for the program "x" where programs carry no ending; that
    // program wins over a Windows file of the full name that cannot run here.
    const QString trimmed = reference.trimmed();
    if (trimmed.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        // "tools/Map.exe" is first tried as "tools/Map", which is taken at once only if it is a
        // program file.
        const QString counterpart = FileExistsOnData(trimmed.chopped(4));
        if (!counterpart.isEmpty() && files::isProgramFile(counterpart))
            return counterpart;
        const QString found = FileExistsOnData(trimmed);
        // With no file of the full name, the short-named file is returned even though it is not a
        // program; the result is empty when neither exists.
        return found.isEmpty() ? counterpart : found;
    }
#endif
    return FileExistsOnData(reference);
}

QUrl goUrlTarget(const QString &text, const DataFileResolver &files)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const bool mail = trimmed.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    if (files::isWebAddress(trimmed) || mail) {
        // Strict mode rejects a malformed address instead of repairing it. A refused address ends
        // here and is not tried as a file name; "mailto:" alone is refused for its empty path.
        const QUrl url(trimmed, QUrl::StrictMode);
        if (url.isValid() && (!mail || !url.path().isEmpty()))
            return url;
        return {};
    }
    const QString file = files.FileExistsOnData(trimmed);
    return file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file);
}

QString BookDbPassword(const QString &serialCod, int shift)
{
    const QString trimmed = serialCod.trimmed();
    if (trimmed.size() <= 4)
        return {};
    // The shift works on code page bytes, not on characters, so the text is encoded first. With a
    // shift of 1, "12abc34" is cut to "abc" and becomes "bcd", and the mask wraps 0xFF to 0x00.
    QByteArray bytes = text::encode(trimmed.mid(2, trimmed.size() - 4));
    for (char &c : bytes)
        c = char((static_cast<unsigned char>(c) + shift) & 0xFF);
    return text::decode(bytes);
}

QString serialCodForPassword(const QString &password, int shift, const QString &padding)
{
    if (password.isEmpty())
        return {};
    QByteArray bytes = text::encode(password);
    for (char &c : bytes)
        c = char((static_cast<unsigned char>(c) - shift) & 0xFF);
    // BookDbPassword cuts two characters from each end, so a padding under four characters would
    // cost part of the password; the default replaces it. Of a longer padding only the first four
    // are used.
    const QString pad = padding.size() >= 4 ? padding : QStringLiteral("VDVD");
    return pad.left(2) + text::decode(bytes) + pad.mid(2, 2);
}

int passwordShift()
{
    return VELLADEX_PASSWORD_SHIFT;
}

} // namespace vd::reader
