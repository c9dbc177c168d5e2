/*
 * Checks an INI reader from raw bytes to looked-up value: matching of sections and keys, trimming
 * and quote handling, duplicates, decoding, and a file that does not exist. Most cases are rows of
 * a table that one short method parses and queries, and the other slots build their own input. No
 * state passes between them, so they can run in any order.
 */
#include "VdTest.h"
#include "platform/ini/IniFile.h"
#include "platform/text/CodePage.h"

#include <QTemporaryDir>

using vd::ini::IniFile;

class TestIni : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookup_data()
    {
        // Columns must exist before the first row is added, and QFETCH in lookup() has to use the
        // same names and types. Qt Test pairs the two slots by the _data suffix.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Spaces stand on both sides of the equals sign and after the value, so finding
        // "NameEnglish" needs the key trimmed as well as the value.
        const QByteArray basic = "[Application]\r\nCostDisk=12\r\nNameEnglish = dorva4 \r\n";
        QTest::newRow("exact") << basic << "Application"
                               << "CostDisk"
                               << "12";
        QTest::newRow("case of section and key") << basic << "APPLICATION"
                                                 << "costdisk"
                                                 << "12";
        QTest::newRow("trimmed value") << basic << "Application"
                                       << "NameEnglish"
                                       << "dorva4";
        QTest::newRow("missing key gives default") << basic << "Application"
                                                   << "NameAll"
                                                   << "<default>";
        QTest::newRow("missing section gives default") << basic << "Persian"
                                                       << "Name"
                                                       << "<default>";
        // An empty value must come back as an empty string, not as the caller's default; the two
        // cases differ only in whether the key is present.
        QTest::newRow("empty value is a value") << QByteArray("[A]\nWelcomeDsc=\n") << "A"
                                                << "WelcomeDsc"
                                                << "";
        // The quotes protect the inner spaces: trimming applies outside them, and they are then
        // removed as a pair.
        QTest::newRow("quotes removed") << QByteArray("[A]\nk=\"  spaced  \"\n") << "A"
                                        << "k"
                                        << "  spaced  ";
        QTest::newRow("single quotes removed") << QByteArray("[A]\nk='x'\n") << "A"
                                               << "k"
                                               << "x";
        QTest::newRow("unmatched quote kept") << QByteArray("[A]\nk=\"x\n") << "A"
                                              << "k"
                                              << "\"x";
        QTest::newRow("first key wins") << QByteArray("[A]\nk=1\nK=2\n") << "A"
                                        << "k"
                                        << "1";
        // A repeated section is ignored as a whole and not merged: j stands only under the second
        // heading, so the lookup gives the default.
        QTest::newRow("first section wins") << QByteArray("[A]\nk=1\n[a]\nk=2\nj=3\n") << "A"
                                            << "j"
                                            << "<default>";
        QTest::newRow("comment ignored") << QByteArray("[A]\n;k=1\nk=2\n") << "A"
                                         << "k"
                                         << "2";
        QTest::newRow("equals in value") << QByteArray("[A]\nk=a=b\n") << "A"
                                         << "k"
                                         << "a=b";
        QTest::newRow("keys before a section ignored") << QByteArray("k=1\n[A]\n") << "A"
                                                       << "k"
                                                       << "<default>";
        QTest::newRow("section name trimmed") << QByteArray("[ A ]\nk=1") << "a"
                                              << "k"
                                              << "1";
        QTest::newRow("no line break at end") << QByteArray("[A]\nk=last") << "A"
                                              << "k"
                                              << "last";
        // After the byte order mark the text is UTF-8, so D9 81 is the single letter U+0641 and
        // not two code page characters.
        QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF[A]\nk=\xD9\x81\n") << "A"
                                    << "k" << QString(QChar(0x0641));
    }
    void lookup()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const IniFile file = IniFile::fromBytes(text);
        // The default is a marker that no row uses as a real value, so a fallback cannot pass for
        // a found key.
        QCOMPARE(file.value(section, key, QStringLiteral("<default>")), expected);
    }

    void decodesArabicCodePage()
    {
        const QString persian = QStringLiteral("به برنامه نصب خوش آمديد");
        const QByteArray bytes = "[Persian]\r\nWelcome=" + vd::text::encode(persian) + "\r\n";
        // The input is 21 bytes of ASCII plus 23 one-byte characters, 44 in all; UTF-8 would need
        // 63 and fail here.
        QVERIFY(bytes.size() < 60); // really 8-bit, not UTF-8
        QCOMPARE(
            IniFile::fromBytes(bytes).value(QStringLiteral("persian"), QStringLiteral("WELCOME")),
            persian);
    }

    void missingFileIsEmpty()
    {
        QTemporaryDir dir;
        const IniFile file = IniFile::load(dir.filePath(QStringLiteral("none.ini")));
        QVERIFY(!file.isLoaded());
        QVERIFY(file.sections().isEmpty());
        QCOMPARE(file.value(QStringLiteral("Application"), QStringLiteral("NameEnglish"),
                            QStringLiteral("Velloquin")),
                 QStringLiteral("Velloquin"));
    }

    void listsSectionsAndKeysInOrder()
    {
        const IniFile file = IniFile::fromBytes("[B]\nz=1\ny=2\n[A]\n[b]\nx=3\n");
        // [b] repeats [B], so it is listed once under its first spelling, and x is missing from
        // the keys below. [A] has no keys but still counts as a section.
        QCOMPARE(file.sections(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
        QCOMPARE(file.keys(QStringLiteral("b")),
                 (QStringList{QStringLiteral("z"), QStringLiteral("y")}));
        QVERIFY(file.hasSection(QStringLiteral("a")));
        QVERIFY(file.contains(QStringLiteral("B"), QStringLiteral("Y")));
    }
};

// Q_OBJECT is used in a source file, so the moc output has to be included after the class.
VD_TEST_MAIN(TestIni)
#include "tst_ini.moc"
