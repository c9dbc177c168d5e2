#include "reader/core/DataFiles.h"

#include "platform/files/PathResolver.h"
#include "platform/files/SmallFile.h"
#include "platform/text/CodePage.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

#ifndef VELLADEX_PASSWORD_SHIFT
#define VELLADEX_PASSWORD_SHIFT 7
#endif

namespace vd::reader {

QString PadLeft(const QString &text, int width, QChar fill)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() >= width)
        return trimmed;
    return QString(width - trimmed.size(), fill) + trimmed;
}

ReaderArguments parseReaderArguments(const QStringList &arguments, const QString &currentDir)
{
    auto argument = [&](int position) -> QString {
        if (position > arguments.size())
            return {};
        const QString value = arguments.at(position - 1);
        return value.trimmed().isEmpty() ? QString() : value;
    };

    ReaderArguments result;
    QString appDir = currentDir;
    if (appDir.endsWith(QLatin1Char('\\')) ||
        (appDir.endsWith(QLatin1Char('/')) && appDir.size() > 1))
        appDir.chop(1);
    if (const QString a = argument(1); !a.isEmpty())
        appDir = a;
    result.AppDir = appDir;
    result.BookDbPath = files::joinPath(appDir, QStringLiteral("VellaDex.vdb"));
    result.UserDbPath = files::joinPath(appDir, QStringLiteral("VellaDexUser.vdb"));
    if (const QString a = argument(2); !a.isEmpty())
        result.BookDbPath = a;
    if (const QString a = argument(3); !a.isEmpty())
        result.UserDbPath = a;
    if (const QString a = argument(4); !a.isEmpty()) {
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
    const QString path =
        files::resolveExistingFile(files::joinPath(appDir, QStringLiteral("voice.ini")));
    if (path.isEmpty())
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
    if (text.contains(QChar::ReplacementCharacter))
        text = text::decode(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(QLatin1Char('\n')).join(QString()).trimmed();
}

QString DataFileResolver::FileExistsOnData(const QString &reference) const
{
    const QString trimmed = reference.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString inProgramFolder = files::resolveExistingFile(files::joinPath(m_appDir, trimmed));
    if (!inProgramFolder.isEmpty())
        return inProgramFolder;
    if (trimmed.left(6).toUpper() == QLatin1String("DATACD")) {
        // voice.ini carries its own trailing separator: no separator is inserted.
        const QString onMedium = files::resolveExistingFile(m_dataCdRoot + trimmed);
        if (!onMedium.isEmpty())
            return onMedium;
    }
    return {};
}

QString DataFileResolver::ProgramExistsOnData(const QString &reference) const
{
    const QString found = FileExistsOnData(reference);
#ifndef Q_OS_WIN
    const QString trimmed = reference.trimmed();
    if (found.isEmpty() && trimmed.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return FileExistsOnData(trimmed.chopped(4));
#endif
    return found;
}

QString BookDbPassword(const QString &serialCod, int shift)
{
    const QString trimmed = serialCod.trimmed();
    if (trimmed.size() <= 4)
        return {};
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
    const QString pad = padding.size() >= 4 ? padding : QStringLiteral("VDVD");
    return pad.left(2) + text::decode(bytes) + pad.mid(2, 2);
}

int passwordShift()
{
    return VELLADEX_PASSWORD_SHIFT;
}

} // namespace vd::reader
