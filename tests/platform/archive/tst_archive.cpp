/*
 * Drives cabinet writing, listing and extraction with real files in one temporary folder. The
 * round-trip, refusal, legacy-name and link tests lay down source files, pack them under chosen
 * entry names, extract, then compare both the returned lists and the disk with what was packed.
 * The name table checks the path rules without an archive, and the damaged and missing cases check
 * that a failure carries an error text. All tests share the folder, so each keeps to its own names
 * inside it.
 */
#include "VdTest.h"
#include "platform/archive/Cabinet.h"
#include "platform/text/CodePage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd::archive;

// The temporary folder is removed with the test object, so no test cleans up after itself.
class TestArchive : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Opening for writing truncates, so an existing file is replaced. The file object closes on
    // return, which puts the bytes on disk before the caller uses the path. A failed open yields
    // an empty string.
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
    // A missing file and an empty one both give an empty array, so only a comparison with
    // non-empty bytes also proves that the file exists.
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
        // Single-dot components vanish: of ".", "a", "." and "b" only "a/b" remains.
        QTest::newRow("dot component") << ".\\a\\.\\b" << true << "a/b";
        // Two dots are a parent step only when they are the whole component.
        QTest::newRow("dotted name") << "a..b" << true << "a..b";
        QTest::newRow("parent") << "..\\evil" << false << "";
        // Depth decides here: "a" goes to 1, the first ".." back to 0, the second to -1, which is
        // outside.
        QTest::newRow("parent inside") << "a\\..\\..\\evil" << false << "";
        QTest::newRow("parent slash") << "a/../../evil" << false << "";
        QTest::newRow("root backslash") << "\\etc\\passwd" << false << "";
        QTest::newRow("root slash") << "/etc/passwd" << false << "";
        QTest::newRow("drive") << "C:\\Windows\\x.dll" << false << "";
        // A drive letter without a separator still selects a drive, so it is refused like the full
        // form.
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
        // A refused name has no path to compare; its path column is only a filler.
        if (safe)
            QCOMPARE(entryPath(name), path);
    }

    void roundTripsFilesAndMarksPrograms()
    {
        // 300003 bytes exceed the 32768 uncompressed bytes a cabinet data block can hold: nine
        // blocks take 294912 and a tenth the last 5091. The different ending reveals a lost or
        // misplaced tail.
        const QByteArray big = QByteArray(300000, 'x') + "end";
        // The ELF literal is split because "E" is a hex digit and would otherwise be read as part
        // of the \x7f escape. Source file names differ from entry names, so the result shows that
        // the given name is stored.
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
        // An older file already stands at one entry's place; extraction has to replace it, not
        // skip it or fail.
        write(QStringLiteral("install/VellaDexUser.vdb"), "old contents");
        const ExtractResult result = extractCabinet(cab, target);
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(result.refused.isEmpty());
        QCOMPARE(result.extracted.size(), 4);
        QCOMPARE(read(target + QStringLiteral("/VellaDexUser.vdb")), big);
        QCOMPARE(read(target + QStringLiteral("/Help/Deep/page.htm")), QByteArray("<p>"));
        // Both kinds of program must come out runnable, the binary by its ELF start and the script
        // by its "#!" line, though write() asks for no execute right on the sources.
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
        // The writer takes these names as they are, so the refusal tested below is the extractor's
        // work.
        QVERIFY2(writeCabinet(cab, inputs, &error), qPrintable(error));
        // The target is nested so that climbing stays within the temporary folder: two steps up
        // from deep/a/b/install is deep/a, where escaped.txt would land.
        const QString target = m_dir.filePath(QStringLiteral("deep/a/b/install"));
        const ExtractResult result = extractCabinet(cab, target);
        // A refused entry does not make the extraction fail; it is reported in its own list while
        // the good entry is still unpacked.
        QVERIFY(result.ok);
        QCOMPARE(result.extracted, QStringList{QStringLiteral("good.txt")});
        QCOMPARE(result.refused.size(), 2);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("deep/a/escaped.txt"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("deep/a/b/escaped.txt"))));
        // A rooted name must not be turned into a relative one either.
        QVERIFY(!QFile::exists(target + QStringLiteral("/abs.txt")));
        QVERIFY(!QFile::exists(QStringLiteral("/abs.txt")));
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("good.txt")});
    }

    void damagedArchiveIsAnError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a cabinet") << QByteArray("PK\x03\x04 this is a zip");
        QTest::newRow("empty") << QByteArray();
        // The explicit size keeps the zero bytes; without it the array would end at the first one
        // and hold only the four signature letters.
        QTest::newRow("truncated header") << QByteArray("MSCF\0\0\0\0", 8);
    }
    void damagedArchiveIsAnError()
    {
        QFETCH(QByteArray, bytes);
        // Each row overwrites the same bad.cab.
        const QString cab = write(QStringLiteral("bad.cab"), bytes);
        const ExtractResult result = extractCabinet(cab, m_dir.filePath(QStringLiteral("bad")));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.extracted.isEmpty());
    }

    // Older cabinet tools wrote Persian names in code page 1256, without the UTF-8 flag.
    void namesWithoutTheUtf8FlagAreCodePage1256()
    {
        const QString utf8Name = QStringLiteral("کتاب.txt");       // 12 bytes of UTF-8
        const QString legacyName = QStringLiteral("کتابخانه.txt"); // 12 bytes of code page 1256
        const QByteArray legacy = vd::text::encode(legacyName);
        // Equal lengths let the name be swapped in place, so the offsets stored in the cabinet
        // stay right.
        QCOMPARE(legacy.size(), utf8Name.toUtf8().size());
        const QString cab = m_dir.filePath(QStringLiteral("legacy.cab"));
        QVERIFY(writeCabinet(cab, {{utf8Name, write(QStringLiteral("legacy/src"), "old")}}));
        // The name as an old tool stored it: the same bytes' room, the flag (0x80 of the
        // attributes just before the name) cleared.
        QByteArray bytes = read(cab);
        const qsizetype at = bytes.indexOf(utf8Name.toUtf8());
        // Also catches a name that was not found (-1) and leaves room for the two attribute bytes
        // before it.
        QVERIFY(at > 2);
        bytes.replace(at, legacy.size(), legacy);
        // The attributes are a little-endian 16-bit value, so the low byte with the flag is at -
        // 2. The check proves the writer set the flag, otherwise clearing it would test nothing.
        QVERIFY(bytes[at - 2] & char(0x80));
        bytes[at - 2] = char(bytes.at(at - 2) & ~0x80);
        write(QStringLiteral("legacy.cab"), bytes);

        QCOMPARE(listCabinet(cab), QStringList{legacyName});
        const QString target = m_dir.filePath(QStringLiteral("legacy/out"));
        const ExtractResult result = extractCabinet(cab, target);
        QVERIFY2(result.ok, qPrintable(result.failed.join('|') + result.error));
        QCOMPARE(read(target + QLatin1Char('/') + legacyName), QByteArray("old"));
        // The same decoder is checked directly with the flag on and off.
        QCOMPARE(decodeEntryName(utf8Name.toUtf8(), true), utf8Name);
        QCOMPARE(decodeEntryName(legacy, false), legacyName);
    }

    // A link at an entry's name, or at one of its folders, is replaced, not written through.
    void linksAtEntryNamesAreReplaced()
    {
        const QString cab = m_dir.filePath(QStringLiteral("links.cab"));
        QVERIFY(writeCabinet(
            cab, {{QStringLiteral("voice.ini"), write(QStringLiteral("l/a"), "new")},
                  {QStringLiteral("Help\\page.htm"), write(QStringLiteral("l/b"), "<p>")}}));
        const QString outside = m_dir.filePath(QStringLiteral("l/outside"));
        write(QStringLiteral("l/outside/file.txt"), "outside");
        const QString target = m_dir.filePath(QStringLiteral("l/target"));
        // The target has to exist first, since making a link does not create its parent folders.
        QDir().mkpath(target);
        QVERIFY(QFile::link(outside + QStringLiteral("/file.txt"),
                            target + QStringLiteral("/voice.ini")));
        // Followed, this link would put page.htm into the outside folder; the listing below would
        // then show a second file.
        QVERIFY(QFile::link(outside, target + QStringLiteral("/Help")));
        const ExtractResult result = extractCabinet(cab, target);
        QVERIFY2(result.ok, qPrintable(result.failed.join('|')));
        // Writing through the voice.ini link would have left "new" here.
        QCOMPARE(read(outside + QStringLiteral("/file.txt")), QByteArray("outside"));
        QCOMPARE(QDir(outside).entryList(QDir::Files), QStringList{QStringLiteral("file.txt")});
        QVERIFY(!QFileInfo(target + QStringLiteral("/voice.ini")).isSymLink());
        QVERIFY(!QFileInfo(target + QStringLiteral("/Help")).isSymLink());
        QCOMPARE(read(target + QStringLiteral("/Help/page.htm")), QByteArray("<p>"));
        // The real folder made in place of the link is reported, relative to the target.
        QCOMPARE(result.folders, QStringList{QStringLiteral("Help")});
        // Nothing of the private unpacking folder is left.
        QCOMPARE(
            QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
            2);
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
