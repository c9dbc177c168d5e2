#include "VdTest.h"
#include "platform/files/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    void touch(const QString &relative)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        touch(QStringLiteral("DataCd/Voice/x.wav"));
        touch(QStringLiteral("Data/pics/12.jpg"));
        touch(QStringLiteral("bin/tool"));
    }

    void resolves_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact with backslashes") << "Data\\pics\\12.jpg"
                                                << "Data/pics/12.jpg";
        QTest::newRow("other case") << "datacd\\voice\\X.WAV"
                                    << "DataCd/Voice/x.wav";
        QTest::newRow("folder") << "DATACD"
                                << "DataCd";
        QTest::newRow("missing file") << "Data\\pics\\13.jpg"
                                      << "";
        QTest::newRow("missing folder") << "Nothing\\12.jpg"
                                        << "";
        QTest::newRow("doubled separators") << "Data\\\\pics\\12.jpg"
                                            << "Data/pics/12.jpg";
    }
    void resolves()
    {
        QFETCH(QString, reference);
        QFETCH(QString, expected);
        const QString found =
            vd::files::resolveExisting(vd::files::joinPath(m_dir.path(), reference));
        if (expected.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found));
        else
            QCOMPARE(found, m_dir.path() + QLatin1Char('/') + expected);
    }

    void fileOnlyAndPrograms()
    {
        QVERIFY(vd::files::resolveExistingFile(m_dir.path() + "/datacd").isEmpty());
        QCOMPARE(vd::files::resolveProgram(m_dir.path() + "\\BIN\\Tool.exe"),
                 m_dir.path() + "/bin/tool");
        QVERIFY(vd::files::resolveProgram(m_dir.path() + "/bin/other.exe").isEmpty());
    }

    void joins()
    {
        QCOMPARE(vd::files::joinPath("/a/", "\\b\\c"), QStringLiteral("/a/b/c"));
        QCOMPARE(vd::files::joinPath("", "b\\c"), QStringLiteral("b/c"));
    }
};

VD_TEST_MAIN(TestFiles)
#include "tst_files.moc"
