/*
 * Runs the installer's file helpers against real files: making folder chains, counting and copying
 * trees, resetting permissions, and the stack of folder names. All file tests share one temporary
 * folder that lives as long as the test object, so each uses names of its own, such as mk1,
 * blocker, src and prog, to keep clear of the others.
 */
#include "VdTest.h"
#include "wizard/core/FileTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd::setup;

class TestWizardFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Makes the parent folders first and empties a file that exists already. A failed QVERIFY in
    // here returns only from this helper; the test is marked as failed, but the calling slot runs
    // on.
    void touch(const QString &relative, const QByteArray &bytes = "x")
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void makesEveryFolderBeforeASeparator_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("notMade");
        // Only a part followed by a separator is made, so "last" is treated as a file name and
        // left alone.
        QTest::newRow("no trailing separator") << "mk1/a/b/last"
                                               << "mk1/a/b"
                                               << "mk1/a/b/last";
        // With a separator at the end every part is a folder, so there is nothing to name in
        // notMade.
        QTest::newRow("trailing separator") << "mk2/a/b/"
                                            << "mk2/a/b"
                                            << "";
        QTest::newRow("doubled separators") << "mk3//a///b/c"
                                            << "mk3/a/b"
                                            << "mk3/a/b/c";
    }
    void makesEveryFolderBeforeASeparator()
    {
        QFETCH(QString, relative);
        QFETCH(QString, made);
        QFETCH(QString, notMade);
        // An absolute path: the walk starts at the root "/", not after three characters.
        QCOMPARE(MakeAllDir(m_dir.path() + QLatin1Char('/') + relative), QString());
        QVERIFY(QFileInfo(m_dir.filePath(made)).isDir());
        // An empty name would resolve to the temporary folder itself, which exists, and the check
        // would fail.
        if (!notMade.isEmpty())
            QVERIFY(!QFileInfo::exists(m_dir.filePath(notMade)));
    }

    void reportsTheFolderItCannotMake()
    {
        // A plain file stands where the first folder should go. The result must name that blocked
        // folder, not the whole path asked for.
        touch(QStringLiteral("blocker"));
        const QString failed = MakeAllDir(m_dir.filePath(QStringLiteral("blocker/a/b")));
        QCOMPARE(failed, m_dir.filePath(QStringLiteral("blocker")));
    }

    void countsAndCopiesTrees()
    {
        touch(QStringLiteral("src/a.txt"), "A");
        touch(QStringLiteral("src/.hidden"), "H");
        touch(QStringLiteral("src/.git/config"), "G");
        touch(QStringLiteral("src/sub/b.txt"), "B");
        touch(QStringLiteral("src/sub/deeper/c.txt"), "C");
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("src/empty"))));
        // A link to a folder inside the same tree. Following it would count b.txt and c.txt again
        // and give 5 files instead of 3.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("src/sub")),
                            m_dir.filePath(QStringLiteral("src/loop"))));
        touch(QStringLiteral("dst/a.txt"), "old");
        touch(QStringLiteral("dst/kept.txt"), "K");
        // The old copy is made read-only, so the copier must cope with a target it cannot simply
        // open for writing.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("dst/a.txt")), QFileDevice::ReadOwner);

        TreeCopier copier;
        int pumps = 0;
        QList<int> progress;
        // Starts at a value no file count can have, so a callback that is not called shows up.
        int range = -1;
        copier.pump = [&] { ++pumps; };
        copier.fileRange = [&](int maximum) { range = maximum; };
        copier.fileProgress = [&](int value) { progress.append(value); };
        QCOMPARE(copier.CountDirectoryFile(m_dir.filePath(QStringLiteral("src"))), 3);
        const TreeCopier::Result result = copier.CopyDirectory(
            m_dir.filePath(QStringLiteral("src")), m_dir.filePath(QStringLiteral("dst")));
        QCOMPARE(result.copied, 3);
        QCOMPARE(result.failed, 0);
        QCOMPARE(range, 3);
        // Progress begins at 0, rises by one for each of the three files and goes back to 0 at the
        // end.
        QCOMPARE(progress, (QList<int>{0, 1, 2, 3, 0}));

        // An unreadable file gives a marker text, so it cannot be mistaken for an empty one.
        auto read = [&](const QString &relative) {
            QFile file(m_dir.filePath(relative));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
        };
        QCOMPARE(read(QStringLiteral("dst/a.txt")), QByteArray("A"));
        QCOMPARE(read(QStringLiteral("dst/kept.txt")), QByteArray("K"));
        QCOMPARE(read(QStringLiteral("dst/sub/deeper/c.txt")), QByteArray("C"));
        // An empty folder adds nothing to the file count but must still be made.
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("dst/empty"))).isDir());
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("dst/.hidden"))));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("dst/.git"))));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("dst/loop"))));
        QVERIFY(QFile::permissions(m_dir.filePath(QStringLiteral("dst/a.txt"))) &
                QFileDevice::WriteOwner);
    }

    void archiveOnlyKeepsExecuteBits()
    {
        touch(QStringLiteral("prog"), "#!/bin/sh\n");
        const QString path = m_dir.filePath(QStringLiteral("prog"));
        // The file starts without write permission for its owner and with execute bits for owner
        // and others.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadOther | QFileDevice::ExeOther);
        QVERIFY(setArchiveOnly(path));
        const QFileDevice::Permissions now = QFile::permissions(path);
        QVERIFY(now & QFileDevice::WriteOwner);
        QVERIFY(now & QFileDevice::ExeOwner);
        QVERIFY(now & QFileDevice::ExeOther);
        // Only the owner gains write access; others keep what they had.
        QVERIFY(!(now & QFileDevice::WriteOther));
    }

    void stackPopsLastFirstAndEmptyAtTheEnd()
    {
        DirectoryStack stack;
        for (int i = 0; i < 25000; ++i) // more than the old 20000 entries
            stack.Push(QString::number(i));
        // The numbers 0 to 24999 were pushed, so the last one comes off first and 24999 entries
        // remain.
        QCOMPARE(stack.Pop(), QStringLiteral("24999"));
        QCOMPARE(stack.size(), 24999);
        stack.clear();
        QCOMPARE(stack.Pop(), QString());
    }
};

VD_TEST_MAIN(TestWizardFiles)
#include "tst_wizard_files.moc"
