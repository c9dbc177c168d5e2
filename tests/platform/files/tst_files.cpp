/*
 * Checks path lookup and output writing in vd::files against real files, folders, links and pipes
 * in temporary folders. A slot ending in _data supplies rows to the slot of the same name, which
 * fetches them by column name and runs once per row; an empty expected path or reason changes what
 * that row checks. The lookup and program tests share one folder that is filled once before them.
 * The tests that make links or a pipe build a new folder for each row, so nothing they plant can
 * reach another row.
 */
#include "VdTest.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

// m_dir lasts as long as the test object and is deleted with it, so a file one slot leaves there
// is still present for the slots that follow.
class TestFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Makes an empty file below m_dir. A failing QVERIFY leaves only this helper, not its caller,
    // but the failure is recorded against initTestCase, and Qt Test then skips the remaining
    // tests.
    void touch(const QString &relative)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + relative;
        // Opening a file for writing does not create its missing parent folders.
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
        // The result carries the spelling on disk, not that of the reference: datacd\voice\X.WAV
        // comes back as DataCd/Voice/x.wav.
        QTest::newRow("other case") << "datacd\\voice\\X.WAV"
                                    << "DataCd/Voice/x.wav";
        QTest::newRow("folder") << "DATACD"
                                << "DataCd";
        QTest::newRow("missing file") << "Data\\pics\\13.jpg"
                                      << "";
        QTest::newRow("missing folder") << "Nothing\\12.jpg"
                                        << "";
        // The empty segment between two separators is dropped and not looked up as a name.
        QTest::newRow("doubled separators") << "Data\\\\pics\\12.jpg"
                                            << "Data/pics/12.jpg";
    }
    void resolves()
    {
        QFETCH(QString, reference);
        QFETCH(QString, expected);
        // The expected paths are relative because the temporary folder's name is known only at run
        // time; it is put in front of both sides.
        const QString found =
            vd::files::resolveExisting(vd::files::joinPath(m_dir.path(), reference));
        if (expected.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found));
        else
            QCOMPARE(found, m_dir.path() + QLatin1Char('/') + expected);
    }

    void fileOnlyAndPrograms()
    {
        // The name matches the folder DataCd when case is ignored, but a folder does not count as
        // a file.
        QVERIFY(vd::files::resolveExistingFile(m_dir.path() + "/datacd").isEmpty());
        // Both the case and the .exe ending are bridged: \BIN\Tool.exe finds bin/tool. That file
        // is empty and was never given the right to run, so this lookup goes by name and does not
        // ask for what isProgramFile requires.
        QCOMPARE(vd::files::resolveProgram(m_dir.path() + "\\BIN\\Tool.exe"),
                 m_dir.path() + "/bin/tool");
        QVERIFY(vd::files::resolveProgram(m_dir.path() + "/bin/other.exe").isEmpty());
    }

    // A reference names a file inside its folder or nothing: ".." that climbs out, rooted
    // and drive references, and links wherever they lead are all "not found".
    void staysInsideItsFolder_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("expected"); // below the library folder; empty: refused
        QTest::newRow("plain") << "Data\\pics\\12.jpg"
                               << "Data/pics/12.jpg";
        QTest::newRow("other case") << "DATA\\PICS\\12.JPG"
                                    << "Data/pics/12.jpg";
        // ".." is accepted here as long as the path ends up inside; liesBelowWithoutLinks, checked
        // further down, refuses the same detour.
        QTest::newRow("dot-dot that stays inside") << "Data\\..\\Data\\pics\\12.jpg"
                                                   << "Data/pics/12.jpg";
        // outside.txt does exist beside the library, so the empty result comes from the boundary
        // and not from a missing file.
        QTest::newRow("dot-dot out of the folder") << "..\\outside.txt"
                                                   << "";
        // The first ".." cancels Data and the other four climb out: from /tmp/x/library they reach
        // /, where a further ".." changes nothing, and the path would end at /etc/passwd.
        QTest::newRow("dot-dot deep") << "Data\\..\\..\\..\\..\\..\\etc\\passwd"
                                      << "";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        QTest::newRow("backslash rooted") << "\\etc\\passwd"
                                          << "";
        QTest::newRow("network share") << "\\\\server\\share\\x"
                                       << "";
        QTest::newRow("drive") << "C:\\Windows\\win.ini"
                               << "";
        // Without its "c:" the reference names an existing library file, so this row fails if the
        // prefix is merely stripped.
        QTest::newRow("drive relative") << "c:Data\\pics\\12.jpg"
                                        << "";
        QTest::newRow("link to a file outside") << "Data\\escape.txt"
                                                << "";
        // Data/up points at the folder that holds the library, so following it would find the real
        // outside.txt.
        QTest::newRow("link to a folder outside") << "Data\\up\\outside.txt"
                                                  << "";
        // A link is a door to anywhere, even where it points inside today.
        QTest::newRow("link inside") << "Data\\same.jpg"
                                     << "";
        QTest::newRow("folder link inside") << "Data\\again\\12.jpg"
                                            << "";
        QTest::newRow("folder link to the root") << "Data\\root\\etc\\passwd"
                                                 << "";
        // The link has to be noticed after the case is matched too, since DATA\ROOT is Data/root
        // on disk.
        QTest::newRow("folder link to the root, other case") << "DATA\\ROOT\\etc\\passwd"
                                                             << "";
        QTest::newRow("folder is not a file") << "Data\\pics"
                                              << "";
        QTest::newRow("the folder itself") << "."
                                           << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void staysInsideItsFolder()
    {
        QFETCH(QString, reference);
        QFETCH(QString, expected);
        // The library sits one level below the temporary folder, which leaves room for a file that
        // is outside it yet still cleaned up with the test.
        QTemporaryDir root;
        const QString library = root.path() + "/library";
        for (const char *name : {"/library/Data/pics/12.jpg", "/outside.txt"}) {
            QDir().mkpath(QFileInfo(root.path() + name).path());
            QFile f(root.path() + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
#ifndef Q_OS_WIN
        // The first argument is what the link points to, the second is the link that is made.
        QVERIFY(QFile::link(root.path() + "/outside.txt", library + "/Data/escape.txt"));
        QVERIFY(QFile::link(root.path(), library + "/Data/up"));
        QVERIFY(QFile::link(library + "/Data/pics/12.jpg", library + "/Data/same.jpg"));
        QVERIFY(QFile::link(library + "/Data/pics", library + "/Data/again"));
        QVERIFY(QFile::link("/", library + "/Data/root"));
#else
        // Rows that need a link are recognised by words in their reference, so a new link row
        // needs its word added here. Only "root" ignores case, because one row spells it ROOT.
        if (reference.contains("escape") || reference.contains("up") ||
            reference.contains("same") || reference.contains("again") ||
            reference.contains("root", Qt::CaseInsensitive))
            QSKIP("links need privileges here");
#endif
        const QString found = vd::files::resolveFileInside(library, reference);
        // The found path is compared in canonical form, as the temporary folder may itself be
        // reached through a link.
        if (expected.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found));
        else
            QCOMPARE(found, QFileInfo(library + '/' + expected).canonicalFilePath());
        QCOMPARE(vd::files::liesInside(library, library + "/Data/pics/12.jpg"), true);
        QCOMPARE(vd::files::liesInside(library, root.path() + "/outside.txt"), false);
        // This path begins with the library's own path as text, so comparing prefixes alone would
        // wrongly accept it.
        QCOMPARE(vd::files::liesInside(library, library + "/../outside.txt"), false);
        QCOMPARE(vd::files::liesInside(library, library), false);
        // The same rule for folders, and for a path made beforehand.
        QCOMPARE(vd::files::resolveFolderInside(library, "DATA\\Pics"),
                 QFileInfo(library + "/Data/pics").canonicalFilePath());
        QCOMPARE(vd::files::liesBelowWithoutLinks(library, library + "/Data/pics/12.jpg"), true);
        // Any ".." is refused here, even one that returns to the same file.
        QCOMPARE(vd::files::liesBelowWithoutLinks(library, library + "/Data/../Data/pics/12.jpg"),
                 false);
        QCOMPARE(vd::files::liesBelowWithoutLinks(library, library), false);
        QCOMPARE(vd::files::liesBelowWithoutLinks(library, root.path() + "/outside.txt"), false);
#ifndef Q_OS_WIN
        QVERIFY(vd::files::resolveFolderInside(library, "Data\\again").isEmpty());
        QVERIFY(vd::files::resolveFolderInside(library, "Data\\root\\etc").isEmpty());
        QCOMPARE(vd::files::liesBelowWithoutLinks(library, library + "/Data/same.jpg"), false);
        QCOMPARE(vd::files::liesBelowWithoutLinks(library, library + "/Data/root/etc/passwd"),
                 false);
#endif
    }

    void rootedReferences_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("rooted");
        QTest::newRow("relative") << "Data\\x" << false;
        // Climbing out is not the same as being rooted: this test looks at how the reference
        // starts, and resolveFileInside is what refuses the climb.
        QTest::newRow("dot-dot") << "..\\x" << false;
        QTest::newRow("slash") << "/x" << true;
        QTest::newRow("backslash") << "\\x" << true;
        QTest::newRow("share") << "\\\\s\\x" << true;
        QTest::newRow("drive") << "D:\\x" << true;
        QTest::newRow("drive without separator") << "d:x" << true;
        // Spaces in front do not hide the root.
        QTest::newRow("leading spaces") << "  /x" << true;
        QTest::newRow("address") << "file:///etc/passwd" << true;
    }
    void rootedReferences()
    {
        QFETCH(QString, reference);
        QFETCH(bool, rooted);
        QCOMPARE(vd::files::isRootedReference(reference), rooted);
    }

    void programFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("program");
        // The literal is split because E is a hexadecimal digit: written in one piece, \x7fE would
        // be read as a single escape.
        QTest::newRow("ELF") << QByteArray("\x7f"
                                           "ELF\x02\x01")
                             << true << true;
        QTest::newRow("script") << QByteArray("#!/bin/sh\n") << true << true;
        QTest::newRow("script without the right to run")
            << QByteArray("#!/bin/sh\n") << false << false;
        // The right to run is not enough; the content must also begin like a program, which
        // neither a PDF, a Windows program nor an empty file does here.
        QTest::newRow("executable document") << QByteArray("%PDF-1.4") << true << false;
        QTest::newRow("windows program") << QByteArray("MZ\x90\x00") << true << false;
        QTest::newRow("empty") << QByteArray() << true << false;
    }
    void programFiles()
    {
#ifdef Q_OS_WIN
        QSKIP("programs are known by their ending on Windows");
#endif
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(bool, program);
        const QString path = m_dir.path() + QStringLiteral("/candidate");
        QFile::remove(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // QFile buffers what is written, so the file is closed before isProgramFile reads it
        // through its path.
        f.close();
        // The call replaces the whole set of permissions, so the two script rows differ only in
        // the owner's right to run.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                        (executable ? QFile::ExeOwner : QFile::Permissions()));
        QCOMPARE(vd::files::isProgramFile(path), program);
        QVERIFY(!vd::files::isProgramFile(m_dir.path())); // a folder is no program
    }

    // The target is looked at again just before the new file takes its place: a link or
    // a pipe put there while the file was written is neither followed nor replaced, and
    // the new file goes.
    void outputTargetChangedMeanwhile_data()
    {
        // The reason is a part of the expected error text; where it is empty the commit must
        // succeed.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a link") << "link"
                                << "symbolic link";
#ifndef Q_OS_WIN
        QTest::newRow("a pipe") << "pipe"
                                << "not a regular file";
#endif
        QTest::newRow("nothing") << ""
                                 << "";
    }
    // The order is the point: the output is opened and written first, then the target path is
    // changed, and only then is it committed.
    void outputTargetChangedMeanwhile()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.txt"));
        // The planted link leads here, so a commit that followed it would overwrite "kept".
        const QString victim = dir.filePath(QStringLiteral("victim.txt"));
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("kept");
        v.close();

        vd::files::OutputFile out(target);
        QVERIFY2(out.open(), qPrintable(out.errorString()));
        QCOMPARE(out.device()->write("new content"), qint64(11));
        // Making the link or the pipe works only while nothing has that name, so these steps also
        // show that the new content is not at the target before the commit.
        if (change == QLatin1String("link"))
            QVERIFY(QFile::link(victim, target));
#ifndef Q_OS_WIN
        else if (change == QLatin1String("pipe"))
            QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
#endif
        // The result is held back until the victim and the folder listing have been read, since
        // those count whether the commit succeeds or not.
        const bool committed = out.commit();
        QFile kept(victim);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));
        // Hidden brings up a leftover with a dot name and System brings up the pipe, which Files
        // alone would leave out. The list is sorted by name, so it can be compared as a whole.
        const QStringList left =
            QDir(dir.path())
                .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (reason.isEmpty()) {
            QVERIFY2(committed, qPrintable(out.errorString()));
            QFile written(target);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), QByteArray("new content"));
            QCOMPARE(left, (QStringList{QStringLiteral("out.txt"), QStringLiteral("victim.txt")}));
            return;
        }
        QVERIFY(!committed);
        QVERIFY2(out.errorString().contains(reason), qPrintable(out.errorString()));
        QCOMPARE(QFileInfo(target).isSymLink(), change == QLatin1String("link"));
        // In a refused row out.txt is the link or pipe itself, still in place; a third name would
        // be the unfinished output left behind.
        QCOMPARE(left, (QStringList{QStringLiteral("out.txt"), QStringLiteral("victim.txt")}));
    }

    void joins()
    {
        // The separators that meet at the seam become one, and the leading backslash does not make
        // the second part start again from the root.
        QCOMPARE(vd::files::joinPath("/a/", "\\b\\c"), QStringLiteral("/a/b/c"));
        // An empty base adds no slash, so a relative path stays relative.
        QCOMPARE(vd::files::joinPath("", "b\\c"), QStringLiteral("b/c"));
    }
};

VD_TEST_MAIN(TestFiles)
#include "tst_files.moc"
