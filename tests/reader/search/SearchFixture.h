/*
 * Builds a book database and a user database in a temporary folder while the object is
 * constructed, so a test has a complete library as soon as it declares one. The book gets its
 * schema, rows, App row and search indexes first, then its password, and is closed; the user file
 * then receives a Setting row derived from that same password. Tests reach both files through the
 * two path methods and open their own connections. The files last only as long as the object,
 * which has to outlive those connections.
 */
#pragma once

// A small library whose searches have results that can be worked out by hand: a few
// pages in two languages, links between them, groups, and the Shakhes rows of some
// words. Each test reads the rows written below to see why a row is or is not found.

#include "platform/db/DatabaseFile.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"
#include "reader/search/SearchIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class SearchFixture
{
public:
    QTemporaryDir dir;
    // Used twice below: to protect the book, and to derive the SerialCod from which the reader
    // gets the password back. The two uses have to agree, or openSearchLibrary throws.
    QString password = QStringLiteral("Fixture7");

    // The reader is given only the folder and finds the files by these names, so they cannot be
    // chosen freely.
    QString bookPath() const { return dir.path() + QStringLiteral("/VellaDex.vdb"); }
    QString userPath() const { return dir.path() + QStringLiteral("/VellaDexUser.vdb"); }

    explicit SearchFixture(int SrchNoShakhes = 0)
    {
        using vd::db::Database;
        Database book = Database::open(bookPath(), Database::Mode::Create);
        vd::db::createBookSchema(book);
        // Links run 6 to 5, 7 to 8 and 11 to 7, each between pages of different languages. Page 3
        // holds one word with both the Persian and the Arabic kaf, and group 3 has no pages.
        // Expected rows in the tests are worked out from these values, so a changed row can alter
        // several of them.
        book.execute(QString::fromUtf8(R"SQL(
INSERT INTO Fonts (FontCod, FontNam) VALUES (1, 'Tahoma');
INSERT INTO Languages (LangCod, LangNam, LangFontCod, ProjectNam, RightToLeft)
  VALUES (1, 'fa', 1, 'Fixture', 1), (2, 'en', 1, 'Fixture', 0);
INSERT INTO LangInterface (LangCod, InterfaceCod) VALUES (1, 1), (2, 1);
INSERT INTO BookTreeBookName (Cod, LevelId, Nam) VALUES
  ('0000000002', 1, 'کتاب اول'), ('0000000010', 1, 'Second book');
-- Cod, LevelId, Name, Type, LinkCod, LangCod, BookCod, Dsc, SubDsc, SearchKey
-- (LIKE reads a text up to a NUL character: page 12's text ends, for it, after its first word)
INSERT INTO BookTree (Cod, LevelId, Name, Type, LinkCod, LangCod, BookCod, Dsc, SubDsc, SearchKey) VALUES
  ('0000000001', 0, 'کتابخانه', 3, '', 0, '0000000001', NULL, NULL, NULL),
  ('0000000002', 1, 'کتاب اول', 1, '', 0, '0000000002', NULL, NULL, NULL),
  ('0000000003', 2, 'آغاز کتاب', 2, '', 1, '0000000002', 'این کتاب درباره یاری است', 'زیرنویس کتابخانه', NULL),
  ('0000000004', 2, 'Book one', 2, '', 1, '0000000002', 'bookcase and notebook say "hi"', NULL, 'o''clock'),
  ('0000000005', 2, 'Travel', 2, '', 2, '0000000010', 'a journey: سفر دور', NULL, NULL),
  ('0000000006', 2, 'سفرنامه', 2, '0000000005', 1, '0000000002', 'دیدار', NULL, NULL),
  ('0000000007', 2, 'سفر', 2, '0000000008', 1, '0000000002', 'از سفر تا خانه', NULL, NULL),
  ('0000000008', 2, 'Trip', 2, '', 2, '0000000002', 'سفر', NULL, NULL),
  ('0000000009', 2, 'عمومی', 2, '', 0, '0000000010', 'سفر همگانی', NULL, 'axb'),
  ('0000000010', 1, 'Second book', 1, '', 0, '0000000010', NULL, NULL, NULL),
  ('0000000011', 2, 'Journey', 2, '0000000007', 2, '0000000010', 'nothing', NULL, NULL),
  ('0000000012', 2, 'صفر', 2, '', 1, '0000000002', 'قبل' || char(0) || ' بعد ', NULL, NULL);
-- Cod, LevelId, Name, NameBefore, NameAfter, Kind
INSERT INTO Shakhes (Cod, LevelId, Name, NameBefore, NameAfter, Kind) VALUES
  ('0000000003', 2, 'کتاب', 'این', 'درباره', 2),
  ('0000000003', 2, 'كتاب', 'آغاز', '', 1),
  ('0000000003', 2, 'کتابخانه', 'زیرنویس', NULL, 3),
  ('0000000004', 2, 'Book', '', 'one', 1),
  ('0000000004', 2, 'bookcase', '', 'and', 2),
  ('0000000004', 2, 'notebook', 'and', 'say', 2),
  ('0000000004', 2, 'o''clock', 'at', 'sharp', 2),
  ('0000000007', 2, 'سفر', 'از', 'تا', 2),
  ('0000000007', 2, 'سفر', '', '', 1);
INSERT INTO Groups (GroupCod, GroupNam) VALUES (1, ' ادبیات '), (2, 'تاریخ'), (3, 'خالی');
INSERT INTO BookTreeGroup (GroupCod, Cod, LevelId) VALUES
  (1, '0000000003', 2), (2, '0000000004', 2), (2, '0000000007', 2);
)SQL"));
        vd::db::Statement app = book.prepare(
            QStringLiteral("INSERT INTO App (AppName, SrchNoShakhes) VALUES ('Fixture', ?1)"));
        app.bind(1, SrchNoShakhes).exec();
        vd::reader::search::createBookSearchIndexes(book);
        vd::db::setDatabasePassword(book, password);
        book.close();

        Database user = Database::open(userPath(), Database::Mode::Create);
        vd::db::createUserSchema(user);
        vd::db::Statement s =
            user.prepare(QStringLiteral("INSERT INTO Setting (SerialCod, ActiveInterfaceCod, "
                                        "DefaultLangCod) VALUES (?1, 1, 1)"));
        // Replacing this value alone is enough to make the library refuse to open, as
        // opensLikeTheReader shows.
        s.bind(1, vd::reader::serialCodForPassword(password, vd::reader::passwordShift()));
        s.exec();
    }
};
