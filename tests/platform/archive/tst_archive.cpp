#include "VdTest.h"
#include "platform/archive/Cabinet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd::archive;

class TestArchive : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString write(const QString &relative, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return path;
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void entryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "VellaDexRead" << true << "VellaDexRead";
        QTest::newRow("subfolder") << "Help\\index.htm" << true << "Help/index.htm";
        QTest::newRow("dot component") << ".\\a\\.\\b" << true << "a/b";
        QTest::newRow("dotted name") << "a..b" << true << "a..b";
        QTest::newRow("parent") << "..\\evil" << false << "";
        QTest::newRow("parent inside") << "a\\..\\..\\evil" << false << "";
        QTest::newRow("parent slash") << "a/../../evil" << false << "";
        QTest::newRow("root backslash") << "\\etc\\passwd" << false << "";
        QTest::newRow("root slash") << "/etc/passwd" << false << "";
        QTest::newRow("drive") << "C:\\Windows\\x.dll" << false << "";
        QTest::newRow("drive relative") << "c:x.dll" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("only separators") << "\\\\" << false << "";
        QTest::newRow("control character") << "a\nb" << false << "";
    }
    void entryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QFETCH(QString, path);
        QCOMPARE(isSafeEntryName(name), safe);
        if (safe)
            QCOMPARE(entryPath(name), path);
    }

    void roundTripsFilesAndMarksPrograms()
    {
        const QByteArray big = QByteArray(300000, 'x') + "end";
        const QList<CabinetInput> inputs{
            {QStringLiteral("VellaDexRead"), write(QStringLiteral("src/reader"), "\x7f"
                                                                                 "ELF\x02rest")},
            {QStringLiteral("tool.sh"), write(QStringLiteral("src/tool.sh"), "#!/bin/sh\necho\n")},
            {QStringLiteral("VellaDexUser.vdb"), write(QStringLiteral("src/user.vdb"), big)},
            {QStringLiteral("Help\\Deep\\page.htm"), write(QStringLiteral("src/page.htm"), "<p>")},
        };
        const QString cab = m_dir.filePath(QStringLiteral("out/VellaDex.cab"));
        QString error;
        QVERIFY2(writeCabinet(cab, inputs, &error), qPrintable(error));
        QCOMPARE(listCabinet(cab).size(), 4);

        const QString target = m_dir.filePath(QStringLiteral("install"));
        write(QStringLiteral("install/VellaDexUser.vdb"), "old contents");
        const ExtractResult result = extractCabinet(cab, target);
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(result.refused.isEmpty());
        QCOMPARE(result.extracted.size(), 4);
        QCOMPARE(read(target + QStringLiteral("/VellaDexUser.vdb")), big);
        QCOMPARE(read(target + QStringLiteral("/Help/Deep/page.htm")), QByteArray("<p>"));
        QVERIFY(QFileInfo(target + QStringLiteral("/VellaDexRead")).isExecutable());
        QVERIFY(QFileInfo(target + QStringLiteral("/tool.sh")).isExecutable());
        QVERIFY(!(QFile::permissions(target + QStringLiteral("/VellaDexUser.vdb")) &
                  QFileDevice::ExeOwner));
    }

    void refusesHostileEntries()
    {
        const QString payload = write(QStringLiteral("hostile/payload"), "owned");
        const QList<CabinetInput> inputs{
            {QStringLiteral("good.txt"), write(QStringLiteral("hostile/good"), "fine")},
            {QStringLiteral("..\\..\\escaped.txt"), payload},
            {QStringLiteral("\\abs.txt"), payload},
        };
        const QString cab = m_dir.filePath(QStringLiteral("hostile.cab"));
        QString error;
        QVERIFY2(writeCabinet(cab, inputs, &error), qPrintable(error));
        const QString target = m_dir.filePath(QStringLiteral("deep/a/b/install"));
        const ExtractResult result = extractCabinet(cab, target);
        QVERIFY(result.ok);
        QCOMPARE(result.extracted, QStringList{QStringLiteral("good.txt")});
        QCOMPARE(result.refused.size(), 2);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("deep/a/escaped.txt"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("deep/a/b/escaped.txt"))));
        QVERIFY(!QFile::exists(target + QStringLiteral("/abs.txt")));
        QVERIFY(!QFile::exists(QStringLiteral("/abs.txt")));
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("good.txt")});
    }

    void damagedArchiveIsAnError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a cabinet") << QByteArray("PK\x03\x04 this is a zip");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated header") << QByteArray("MSCF\0\0\0\0", 8);
    }
    void damagedArchiveIsAnError()
    {
        QFETCH(QByteArray, bytes);
        const QString cab = write(QStringLiteral("bad.cab"), bytes);
        const ExtractResult result = extractCabinet(cab, m_dir.filePath(QStringLiteral("bad")));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.extracted.isEmpty());
    }

    void missingArchiveIsAnError()
    {
        const ExtractResult result = extractCabinet(m_dir.filePath(QStringLiteral("none.cab")),
                                                    m_dir.filePath(QStringLiteral("none")));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
    }
};

VD_TEST_MAIN(TestArchive)
#include "tst_archive.moc"
