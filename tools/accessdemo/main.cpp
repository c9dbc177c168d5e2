// Builds the demo library in its Access form from the Jet fixtures: the Access book
// database as the publisher ships it, its tree and index files, the template pictures
// it names (drawn here), and a user database converted from the Access one with the
// code of the book database's password.
//
//   vd_accessdemo <folder of the Jet fixtures> <library folder to make>

#include "platform/db/DatabaseFile.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/db/access/JetImport.h"
#include "reader/core/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <cstdio>

namespace {
bool copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to) &&
           QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::ReadOther);
}
// The pictures the fixture's templates name: a title band and five toolbar buttons.
void drawTemplate(const QDir &folder)
{
    QImage top(1000, 50, QImage::Format_RGB32);
    {
        QPainter p(&top);
        QLinearGradient g(0, 0, 0, 50);
        g.setColorAt(0, QColor(0x2E, 0x4A, 0x7A));
        g.setColorAt(1, QColor(0x14, 0x24, 0x40));
        p.fillRect(top.rect(), g);
    }
    if (!top.save(folder.filePath(QStringLiteral("top.bmp")), "BMP"))
        throw vd::db::DbError(QStringLiteral("cannot write the template pictures"));
    // Back, forward, next, previous, and the language switch.
    const struct
    {
        int command;
        QPolygonF glyph;
    } buttons[] = {
        {0, QPolygonF({{28, 10}, {12, 20}, {28, 30}})},
        {1, QPolygonF({{12, 10}, {28, 20}, {12, 30}})},
        {2, QPolygonF({{10, 14}, {30, 14}, {20, 30}})},
        {3, QPolygonF({{10, 26}, {30, 26}, {20, 10}})},
        {16, QPolygonF({{20, 8}, {32, 20}, {20, 32}, {8, 20}})},
    };
    for (const auto &b : buttons) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(QColor(0x20, 0x36, 0x5C));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE8, 0xD9, 0xA8));
        p.drawRoundedRect(QRectF(3, 3, 34, 34), 6, 6);
        p.setBrush(QColor(0x20, 0x36, 0x5C));
        p.drawPolygon(b.glyph);
        p.end();
        if (!image.save(folder.filePath(QStringLiteral("b%1.bmp").arg(b.command)), "BMP"))
            throw vd::db::DbError(QStringLiteral("cannot write the template pictures"));
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: vd_accessdemo <Jet fixture folder> <library folder>\n");
        return 2;
    }
    const QDir fixtures(args[1]);
    const QDir out(args[2]);
    const QString password = QStringLiteral("Ab3#x"); // the fixture's, see its README
    try {
        if (!QDir().mkpath(out.filePath(QStringLiteral("Data"))))
            throw vd::db::DbError(QStringLiteral("cannot create %1").arg(out.path()));
        if (!copyFile(fixtures.filePath(QStringLiteral("book-small-pw-Ab3x.vdb")),
                      out.filePath(QStringLiteral("VellaDex.vdb"))))
            throw vd::db::DbError(QStringLiteral("cannot copy the book database"));
        const QDir data(fixtures.filePath(QStringLiteral("data-small")));
        for (const QString &name : data.entryList(QDir::Files))
            if (!copyFile(data.filePath(name), out.filePath(QStringLiteral("Data/") + name)))
                throw vd::db::DbError(QStringLiteral("cannot copy %1").arg(name));

        if (!QDir().mkpath(out.filePath(QStringLiteral("Template"))))
            throw vd::db::DbError(QStringLiteral("cannot create %1").arg(out.path()));
        drawTemplate(QDir(out.filePath(QStringLiteral("Template"))));

        const QString userPath = out.filePath(QStringLiteral("VellaDexUser.vdb"));
        vd::db::access::importJetFile(fixtures.filePath(QStringLiteral("user-small.vdb")), userPath,
                                      vd::db::userTables());
        const auto user = vd::db::openUserDatabase(userPath);
        vd::db::Statement s = user.prepare(QStringLiteral("UPDATE Setting SET SerialCod=?1"));
        s.bind(1, vd::reader::serialCodForPassword(password, vd::reader::passwordShift()));
        s.exec();
    } catch (const vd::db::DbError &e) {
        std::fprintf(stderr, "vd_accessdemo: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
