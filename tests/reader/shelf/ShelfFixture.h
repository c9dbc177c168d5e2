#pragma once

// Small folders for the shelf's tests: library folders, CDs and volumes made of files.

#include "DemoLibrary.h"
#include "platform/archive/Cabinet.h"
#include "platform/files/CopyFolder.h"
#include "platform/text/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace vd::test {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Files and folders below `root`, a trailing '/' naming a folder.
inline void makeLayout(const QString &root, const QStringList &paths)
{
    for (const QString &path : paths) {
        if (path.endsWith(QLatin1Char('/')))
            QDir().mkpath(root + QLatin1Char('/') + path);
        else
            writeFile(root + QLatin1Char('/') + path, "x");
    }
}

// setup.ini as a CD carries it: code page 1256, product `nameEnglish`, one language.
inline QByteArray setupIni(const QString &nameEnglish, const QString &name)
{
    const QString text = QStringLiteral("[Application]\r\nNameEnglish=%1\r\nLang1=Farsi\r\n"
                                        "Lang1CodVelladex=1\r\nLang2=Hidden\r\n"
                                        "Lang2CodVelladex=99\r\n[Farsi]\r\nName=%2\r\n")
                             .arg(nameEnglish, name);
    return vd::text::encode(text, 1256);
}

// A CD of `library` (a library folder): SetupData with setup.ini, the library's Data and
// Template, and VellaDex.cab with its databases, as the CD image tool lays it out.
inline bool makeCd(const QString &root, const QString &library, const QString &nameEnglish,
                   const QString &name)
{
    const QString data = root + QStringLiteral("/SetupData");
    if (!writeFile(data + QStringLiteral("/setup.ini"), setupIni(nameEnglish, name)) ||
        !vd::files::copyFolder(library + QStringLiteral("/Data"), data + QStringLiteral("/Data")) ||
        !vd::files::copyFolder(library + QStringLiteral("/Template"),
                               data + QStringLiteral("/Template")))
        return false;
    QDir().mkpath(data + QStringLiteral("/DataCD"));
    return vd::archive::writeCabinet(
        data + QStringLiteral("/VellaDex.cab"),
        {{QStringLiteral("VellaDex.vdb"), library + QStringLiteral("/VellaDex.vdb")},
         {QStringLiteral("VellaDexUser.vdb"), library + QStringLiteral("/VellaDexUser.vdb")}});
}

} // namespace vd::test
