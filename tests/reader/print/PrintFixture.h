#pragma once

// A small library for printing: a heading, a book with details, a long Persian page with
// one child page, each paragraph of the long page numbered so that the order of the
// printed text can be checked.

#include "../core/LibraryFixture.h"

#include <QProcess>
#include <QStandardPaths>

class PrintFixture : public LibraryFixture
{
public:
    static constexpr int kParagraphs = 120;

    // The words of paragraph n, as they are stored and as a reader reads them.
    static QString paragraph(int n)
    {
        return QStringLiteral("بند %1 کتابخانه‌ی آزمایشی واژه‌های "
                              "فارسی را به ترتیب خواندن چاپ می‌کند")
            .arg(n);
    }

    // Codes 1 to 5 are the root heading, the book, the long page, its child page and an alias
    // whose TagString2 names node 4.
    PrintFixture()
    {
        QString body;
        for (int n = 1; n <= kParagraphs; ++n)
            body += paragraph(n) + QStringLiteral("\\par ");
        // Font 2 gives the stored-preference test a choice that differs from the book's own font.
        book(QStringLiteral("INSERT INTO Fonts (FontCod, FontNam) VALUES (2, 'Noto Sans Arabic')"));
        vd::db::Database db = vd::db::Database::open(bookPath(), vd::db::Database::Mode::ReadWrite);
        vd::db::Statement page = db.prepare(QStringLiteral(
            "INSERT INTO BookTree (Cod, LevelId, Dsc, SubDsc) VALUES (?1, 2, ?2, '')"));
        page.bind(1, QStringLiteral("0000000003")).bind(2, body).exec();
        page.bind(1, QStringLiteral("0000000004"))
            .bind(2, QStringLiteral("صفحه‌ی کوتاه"))
            .exec();
        db.execute(QStringLiteral(
            "INSERT INTO BookTreeBookName (Cod, LevelId, Nam, Moalef, NumJeld, ChapCity, Nasher) "
            "VALUES ('0000000002', 1, 'کتاب آزمون', 'نویسنده‌ی نمونه', "
            "'2', 'تهران', 'ناشر نمونه')"));
        write(QStringLiteral("Data/1.XML"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tree2xml app=\"test\"><item "
              "text=\"ریشه\" imageIndex=\"0\" stateIndex=\"0\" SelectedIndex=\"0\" "
              "TagString=\"0000000001\" TagString2=\"\" TagInt64=\"0\"><item text=\"کتاب "
              "آزمون\" imageIndex=\"0\" stateIndex=\"0\" SelectedIndex=\"0\" "
              "TagString=\"0000000002\" TagString2=\"\" TagInt64=\"1\"><item "
              "text=\"صفحه‌ی بلند\" imageIndex=\"0\" stateIndex=\"0\" "
              "SelectedIndex=\"0\" TagString=\"0000000003\" TagString2=\"\" "
              "TagInt64=\"2\"><item text=\"صفحه‌ی فرزند\" imageIndex=\"0\" "
              "stateIndex=\"0\" SelectedIndex=\"0\" TagString=\"0000000004\" TagString2=\"\" "
              "TagInt64=\"2\"/></item></item><item text=\"نام مستعار\" "
              "imageIndex=\"0\" stateIndex=\"0\" SelectedIndex=\"0\" TagString=\"0000000005\" "
              "TagString2=\"0000000004\" TagInt64=\"2\"/></item></tree2xml>");
    }

    // Proofs go beside the library, never into it.
    QTemporaryDir outputs;
    QString output(const QString &name) const { return outputs.filePath(name); }

    struct Run
    {
        int exitCode = -1;
        QString standardError;
    };
    static Run vdPrint(const QStringList &arguments)
    {
        QProcess p;
        p.setProgram(QStringLiteral(VD_BINARY_DIR "/bin/vd_print"));
        p.setArguments(arguments);
        p.start();
        p.waitForFinished(120000);
        // The exit code means something only after a normal exit, so a crash is reported as -1,
        // which none of the tests expects.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }
};
