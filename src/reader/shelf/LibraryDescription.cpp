/*
 * Collects the name, picture and languages to show for an installed library or a CD. For a library
 * it opens the user database, then the book database with the settings read from it, and queries
 * the App and Languages tables. For a CD it reads setup.ini and touches no database. Both start
 * from weaker sources such as the folder's name and prefer better ones, so a name is there even
 * when little can be read.
 */
#include "reader/shelf/LibraryDescription.h"

#include "platform/db/Sqlite.h"
#include "platform/ini/IniFile.h"
#include "reader/core/LibraryOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace vd::reader::shelf {

namespace {

bool isPicture(const QString &path)
{
    if (path.isEmpty())
        return false;
    QImageReader reader(path);
    // Asks whether Qt has a reader for the file, without decoding the whole picture. A file that
    // merely exists under a picture's name does not pass.
    return reader.canRead();
}

QString folderName(const QString &folder)
{
    // "/media/disc/" is cleaned to "/media/disc" and gives "disc". A root such as "/" has no last
    // part, so the path itself serves as the name.
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(folder) : name;
}

} // namespace

LibraryDescription describeLibrary(const ReaderArguments &arguments)
{
    LibraryDescription description;
    // Set before anything can throw: if a database fails to open, this name and the icon below are
    // what remains.
    description.name = folderName(arguments.AppDir);
    const QString icon = fixedFile(arguments.AppDir, QStringLiteral("VellaDexRead.ico"));
    if (isPicture(icon))
        description.iconFile = icon;
    try {
        ReaderArguments args = arguments;
        const db::Database user = openReaderUserDatabase(args, UserDatabaseAccess::ReadOnly);
        const UserSetting stored = readUserSetting(user);
        const db::Database book = openReaderBookDatabase(args, stored);

        QString appName;
        QString logo;
        int defaultLanguage = 0;
        {
            db::Statement app = book.prepare(QStringLiteral("select * from App"));
            if (app.next()) {
                appName = app.text(u"AppName");
                // An App table without a LogoFile column is accepted and simply gives no logo.
                logo = app.columnIndex(u"LogoFile") >= 0 ? app.text(u"LogoFile") : QString();
                defaultLanguage = int(app.integer(u"LangCodDefault"));
            }
        }
        QString projectName;
        QString storedName;
        db::Statement languages = book.prepare(
            QStringLiteral("select LangCod, LangNam, ProjectNam from Languages order by LangCod"));
        while (languages.next()) {
            const int code = int(languages.integer(u"LangCod"));
            const QString name = languages.text(u"LangNam");
            if (!name.isEmpty())
                description.languages.append(name);
            // Both names come from the same pass, since the App table's default language and the
            // user's stored one may differ.
            if (code == defaultLanguage)
                projectName = languages.text(u"ProjectNam");
            if (code == stored.DefaultLangCod)
                storedName = languages.text(u"ProjectNam");
        }
        // The first name that is not empty wins. With no ProjectNam for the default language, the
        // one for the user's stored language comes before AppName; if all three are empty, the
        // folder's name stays.
        for (const QString &candidate : {projectName, storedName, appName}) {
            if (!candidate.isEmpty()) {
                description.name = candidate;
                break;
            }
        }
        // The logo is a substitute, looked up only when the folder's own icon is missing or
        // unreadable.
        if (description.iconFile.isEmpty() && !logo.isEmpty()) {
            const DataFileResolver files(arguments.AppDir, readDataCdRoot(arguments.AppDir));
            const QString picture = files.FileExistsOnData(logo);
            if (isPicture(picture))
                description.iconFile = picture;
        }
        // Reached only when no step above threw, so readable also vouches for the queries.
        description.readable = true;
    } catch (const db::DbError &error) {
        description.error = error.message();
    }
    return description;
}

LibraryDescription describeLibrary(const QString &folder)
{
    // The folder is made absolute first, so the argument does not depend on the current folder.
    return describeLibrary(
        parseReaderArguments({QDir(folder).absolutePath()}, QDir::currentPath()));
}

CdDescription describeCd(const QString &cdRoot)
{
    CdDescription description;
    const QString setupData = fixedFile(cdRoot, QStringLiteral("SetupData"));
    const ini::IniFile setup =
        ini::IniFile::load(fixedFile(setupData, QStringLiteral("setup.ini")));
    const QString application = QStringLiteral("Application");
    description.nameEnglish = setup.value(application, QStringLiteral("NameEnglish")).trimmed();
    // The numbering must have no gaps: with Lang1, Lang2 and Lang4 present, the loop stops at 3
    // and Lang4 is not read.
    for (int n = 1;; ++n) {
        const QString section = setup.value(application, QStringLiteral("Lang%1").arg(n)).trimmed();
        if (section.isEmpty())
            break;
        const QString code =
            setup.value(application, QStringLiteral("Lang%1CodVelladex").arg(n)).trimmed();
        // The value of LangN does two jobs: it is the language shown in the list and the title of
        // the section that holds the translated name.
        const QString name = setup.value(section, QStringLiteral("Name")).trimmed();
        if (description.name.isEmpty() && !name.isEmpty())
            description.name = name;
        // An entry with code 99 is left out of the languages, yet its Name can still have become
        // the description's name above.
        if (code != QLatin1String("99"))
            description.languages.append(section);
    }
    // Without a translated name, NameEnglish is used, and failing that the name of the CD's
    // folder.
    if (description.name.isEmpty())
        description.name =
            description.nameEnglish.isEmpty() ? folderName(cdRoot) : description.nameEnglish;
    const QString splash =
        fixedFile(fixedFile(cdRoot, QStringLiteral("SetupImg")), QStringLiteral("Splash.bmp"));
    if (isPicture(splash))
        description.iconFile = splash;
    return description;
}

} // namespace vd::reader::shelf
