/*
 * Builds a complete SQLite library in a temporary directory that is removed with the object. The
 * constructor writes the book database, the user database and three tree files, with codes that
 * agree across them. A test then calls book(), user() or write() to alter one part. The two SQL
 * helpers open a connection for each call and keep none in between.
 */
#pragma once

// A small library folder for start-up tests: both databases with the rows the start-up
// reads, which each test then changes to show one fault.

#include "platform/db/DatabaseFile.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class LibraryFixture
{
public:
    QTemporaryDir dir;
    QString password = QStringLiteral("Secret42");

    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    QString bookPath() const { return path(QStringLiteral("VellaDex.vdb")); }
    QString userPath() const { return path(QStringLiteral("VellaDexUser.vdb")); }

    LibraryFixture()
    {
        using vd::db::Database;
        Database book = Database::open(bookPath(), Database::Mode::Create);
        vd::db::createBookSchema(book);
        // The codes refer to one another: fonts 1 and 7, used by Languages and App, exist in
        // Fonts. The blanks round Tahoma, Demo and 240 are stored, so whoever reads these rows
        // meets untrimmed text.
        book.execute(QStringLiteral(
            "INSERT INTO Fonts (FontCod, FontNam) VALUES (1, ' Tahoma '), (7, 'Noto Naskh Arabic');"
            "INSERT INTO Languages (LangCod, LangNam, LangFontCod, ProjectNam, RightToLeft) VALUES"
            " (1, 'fa', 1, 'Library', 1), (2, 'en', 1, 'Library', 0), (3, 'de', 1, 'Bibliothek', "
            "0);"
            "INSERT INTO LangInterface (LangCod, InterfaceCod) VALUES (1, 1), (1, 4), (2, 6), (2, "
            "5);"
            "INSERT INTO App (AppName, DscFontCod, TreeFontCod, TabPos, ShowFavorite, ShowFish,"
            " ShowYaddasht, FormBorder, BtnFaceColor, PanelSrch1Show, PanelSrch2Show,"
            " PanelSrch3Show, PanelSrch4Show, PanelSrch5Show, LogoWidth, LogoHeight, LineSpace)"
            " VALUES (' Demo ', 7, 1, 3, 1, 0, 1, 1, 255, 1, 1, 0, 1, 1, 100, 80, ' 240 ')"));
        vd::db::setDatabasePassword(book, password);

        Database user = Database::open(userPath(), Database::Mode::Create);
        vd::db::createUserSchema(user);
        // SerialCod is derived from the password the book database was just given, so the two
        // match until a test changes one. Language 1 with interface 4 is a pair listed in
        // LangInterface.
        vd::db::Statement s =
            user.prepare(QStringLiteral("INSERT INTO Setting (SerialCod, ActiveInterfaceCod, "
                                        "DefaultLangCod) VALUES (?1, 4, 1)"));
        s.bind(1, vd::reader::serialCodForPassword(password, vd::reader::passwordShift()));
        s.exec();

        for (const char *language : {"1", "2", "3"})
            write(QStringLiteral("Data/%1.XML").arg(QLatin1String(language)),
                  "<?xml version=\"1.0\"?><tree2xml app=\"test\"><item text=\"Root\" "
                  "imageIndex=\"0\" stateIndex=\"0\" SelectedIndex=\"0\" TagString=\"0000000001\" "
                  "TagString2=\"\" TagInt64=\"0\"/></tree2xml>");
    }

    void book(const QString &sql) const
    {
        vd::db::Database::open(bookPath(), vd::db::Database::Mode::ReadWrite).execute(sql);
    }
    void user(const QString &sql) const
    {
        vd::db::Database::open(userPath(), vd::db::Database::Mode::ReadWrite).execute(sql);
    }
    void write(const QString &name, const QByteArray &bytes) const
    {
        // QFile creates no folders, so the parent is made first. WriteOnly empties an existing
        // file, so writing a name again replaces its content.
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};
