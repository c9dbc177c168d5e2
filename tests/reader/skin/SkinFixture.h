/*
 * Puts a throwaway library folder on disk for one test and fills it step by step. The constructor
 * writes both databases with one font, two languages and one settings row, but no template;
 * picture() then adds image files, add() the rows that name them, and link() the language they
 * belong to. The helpers that write rows open the book database anew by its path for each call, so
 * they share no handle. Rows have to be in place before a reader that takes the file as unchanging
 * opens it.
 */
#pragma once

// A small library folder with interface templates: both databases with the rows the
// start-up reads, and pictures drawn here in plain colours, so that a test tells one
// look from another by its picture.

#include "platform/db/DatabaseFile.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

// The folder is removed together with this object, so whatever keeps files open in it has to be
// destroyed first.
class SkinFixture
{
public:
    QTemporaryDir dir;
    // One string serves both databases: it is set on the book and, turned into a number, stored as
    // SerialCod in the user database. The two have to agree.
    QString password = QStringLiteral("Skin42");

    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    QString bookPath() const { return path(QStringLiteral("VellaDex.vdb")); }
    QString userPath() const { return path(QStringLiteral("VellaDexUser.vdb")); }
    QStringList arguments() const { return {dir.path(), bookPath(), userPath()}; }

    // Both codes are stored unchecked. Only languages 1 and 2 exist here, and the active template
    // has no rows until a test adds them.
    explicit SkinFixture(int activeTemplate = 1, int language = 1)
    {
        using vd::db::Database;
        Database book = Database::open(bookPath(), Database::Mode::Create);
        vd::db::createBookSchema(book);
        book.execute(QStringLiteral(
            "INSERT INTO Fonts (FontCod, FontNam) VALUES (1, 'Sans');"
            "INSERT INTO Languages (LangCod, LangNam, LangFontCod, ProjectNam, RightToLeft) VALUES"
            " (1, 'fa', 1, 'Library', 1), (2, 'en', 1, 'Library', 0);"
            "INSERT INTO App (AppName, TreeFontCod, DscFontCod, TreeFontSize, FormBorder,"
            " PanelSrch1Show, PanelSrch2Show, PanelSrch3Show, PanelSrch4Show, PanelSrch5Show)"
            " VALUES (' Skin test ', 1, 1, 10, 1, 1, 1, 1, 1, 1)"));
        vd::db::setDatabasePassword(book, password);

        Database user = Database::open(userPath(), Database::Mode::Create);
        vd::db::createUserSchema(user);
        vd::db::Statement s =
            user.prepare(QStringLiteral("INSERT INTO Setting (SerialCod, ActiveInterfaceCod, "
                                        "DefaultLangCod) VALUES (?1, ?2, ?3)"));
        s.bind(1, vd::reader::serialCodForPassword(password, vd::reader::passwordShift()));
        s.bind(2, activeTemplate);
        s.bind(3, language);
        s.exec();
    }

    void book(const QString &sql) const
    {
        vd::db::Database::open(bookPath(), vd::db::Database::Mode::ReadWrite).execute(sql);
    }

    // A picture file of one colour, under Template\.
    QString picture(const QString &name, const QColor &color, QSize size = QSize(24, 24)) const
    {
        QDir().mkpath(path(QStringLiteral("Template")));
        // A format without alpha, saved under a .png name, gives back exactly the colour that was
        // filled in.
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        image.save(path(QStringLiteral("Template/") + name));
        // The file is written with a forward slash, but the reference handed back has the
        // backslash that template rows use.
        return QStringLiteral("Template\\") + name;
    }

    // One Interface row; the columns not given are 0.
    struct Row
    {
        int cod = 1, row = 0, kind = 0;
        QString file;
        // 24 x 24 is also the size picture() draws by default, so such a row shows its picture
        // unscaled.
        int left = 0, top = 0, width = 24, height = 24;
        int command = 0, state = 0;
        int anchors = 0; // 1 top, 2 left, 4 bottom, 8 right
        int deltaW = 0, deltaH = 0;
        QString tile;
        int waitSwf = 0;
        QString hint;
        qint64 back = 0, fore = 0;
        int backOrForward = 0;
        qint64 bigWidth = 0, bigHeight = 0; // when set, the width and height as stored
    };
    void add(const Row &r) const
    {
        vd::db::Database db = vd::db::Database::open(bookPath(), vd::db::Database::Mode::ReadWrite);
        // The 25 columns take 22 parameters: Stretch, AutoSize and Transparent are fixed at 0, so
        // BackOrForward is ?22.
        vd::db::Statement s = db.prepare(QStringLiteral(
            "INSERT INTO Interface (InterfaceCod,[Row],Kind,FilePath,[Left],[Top],[Width],[Height],"
            "CommandIndex,CommandIndexState,AnchorTop,AnchorLeft,AnchorBottom,AnchorRight,"
            "DeltaTrackW,DeltaTrackH,Tile,WaitSwfFlag,Hint,BackColor,ForeColor,Stretch,AutoSize,"
            "Transparent,BackOrForward) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,"
            "?16,?17,?18,?19,?20,?21,0,0,0,?22)"));
        s.bind(1, r.cod).bind(2, r.row).bind(3, r.kind).bind(4, r.file).bind(5, r.left);
        s.bind(6, r.top);
        // Zero means "not set" here and falls back to the plain width.
        s.bind(7, r.bigWidth ? r.bigWidth : qint64(r.width));
        s.bind(8, r.bigHeight ? r.bigHeight : qint64(r.height));
        s.bind(9, r.command).bind(10, r.state);
        // The bit mask is spread over four columns: 4 | 8 = 12 stores bottom and right as 1, top
        // and left as 0.
        s.bind(11, (r.anchors & 1) ? 1 : 0).bind(12, (r.anchors & 2) ? 1 : 0);
        s.bind(13, (r.anchors & 4) ? 1 : 0).bind(14, (r.anchors & 8) ? 1 : 0);
        s.bind(15, r.deltaW).bind(16, r.deltaH).bind(17, r.tile).bind(18, r.waitSwf);
        s.bind(19, r.hint).bind(20, r.back).bind(21, r.fore).bind(22, r.backOrForward);
        s.exec();
    }
    void link(int language, int cod) const
    {
        book(QStringLiteral("INSERT INTO LangInterface (LangCod, InterfaceCod) VALUES (%1, %2)")
                 .arg(language)
                 .arg(cod));
    }
};
