// Sets the password of a book database and writes the matching SerialCod into a user
// database, so that the reader derives the same password at start-up.
//
//   vd_setpassword <book database> <user database> <password>
//   (an empty password removes the protection)

#include "platform/db/DatabaseFile.h"
#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>

// Returns 2 for a wrong number of arguments, 1 for a refused password or a database error, and 0
// when both databases are updated.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: vd_setpassword <book database> <user database> <password>\n");
        return 2;
    }
    const QString password = args.at(3);
    try {
        using vd::db::Database;
        const Database book = Database::open(args.at(1), Database::Mode::ReadWrite);
        const Database user = Database::open(args.at(2), Database::Mode::ReadWrite);
        // Four random letters from A to Z, handed to serialCodForPassword along with the password.
        QString padding;
        for (int i = 0; i < 4; ++i)
            padding += QChar(char16_t(u'A' + QRandomGenerator::global()->bounded(26)));
        const QString serial =
            vd::reader::serialCodForPassword(password, vd::reader::passwordShift(), padding);
        // Derives the password back from the serial before either database is changed, so a
        // password that does not survive the round trip leaves both as they were.
        if (vd::reader::BookDbPassword(serial, vd::reader::passwordShift()) != password) {
            std::fprintf(stderr, "vd_setpassword: the password has characters that code page "
                                 "1256 cannot carry\n");
            return 1;
        }
        vd::db::setDatabasePassword(book, password);
        vd::db::Transaction tx(user);
        // There is no WHERE, so every Setting row gets the new serial.
        vd::db::Statement update = user.prepare(QStringLiteral("UPDATE Setting SET SerialCod=?1"));
        update.bind(1, serial);
        update.exec();
        // No row was updated, so the table is empty and needs its first one.
        if (user.changes() == 0) {
            vd::db::Statement insert =
                user.prepare(QStringLiteral("INSERT INTO Setting (SerialCod) VALUES (?1)"));
            insert.bind(1, serial);
            insert.exec();
        }
        tx.commit();
    } catch (const vd::db::DbError &e) {
        std::fprintf(stderr, "vd_setpassword: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
