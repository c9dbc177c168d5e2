// Where a reader's notes are written when the user names the file: `vd_notes export` and
// the note editor's "Save as..." write only a new file or a regular file outside the
// library, never through a link or into a pipe, and leave the target as it was when they
// refuse.

#include "NotesFixture.h"
#include "VdTest.h"
#include "platform/files/OutputFile.h"
#include "platform/ui/MessageBox.h"
#include "reader/notes/TfrmWordEditor.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace vd::reader;

namespace {

// A target of each kind in `outside` (or in the library), and the file whose bytes must
// not change.
struct Target
{
    QString path;
    // Empty when there is nothing to compare afterwards: the regular file is meant to change, and
    // a pipe has no stored bytes.
    QString watched;
};

// Every kind gets victim.txt filled with `kept` first, so the link has a real file behind it and
// the regular case overwrites an existing file rather than creating one. A kind that matches no
// branch falls through to the regular file.
Target makeTarget(const QString &kind, const QTemporaryDir &outside, const NotesLibrary &library,
                  const QByteArray &kept)
{
    const QString victim = outside.filePath(QStringLiteral("victim.txt"));
    QFile v(victim);
    v.open(QIODevice::WriteOnly);
    v.write(kept);
    v.close();
    if (kind == QLatin1String("link")) {
        const QString link = outside.filePath(QStringLiteral("link.json"));
        QFile::link(victim, link);
        return {link, victim};
    }
    if (kind == QLatin1String("pipe")) {
        const QString pipe = outside.filePath(QStringLiteral("pipe.json"));
#ifndef Q_OS_WIN
        ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
#endif
        // With `watched` empty the tests never call contents() on the pipe; opening a pipe for
        // reading blocks while nobody has it open for writing.
        return {pipe, QString()};
    }
    if (kind == QLatin1String("library file")) {
        library.write(QStringLiteral("Template/top.bmp"), kept);
        return {library.path(QStringLiteral("Template/top.bmp")),
                library.path(QStringLiteral("Template/top.bmp"))};
    }
    return {outside.filePath(QStringLiteral("victim.txt")), QString()}; // a regular file
}

// A file that can't be opened reads as empty. Since `kept` is never empty, a watched file that has
// been deleted fails the comparison just as a changed one does.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isPipe(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    struct stat st;
    // lstat looks at the path itself and not at what a link points to, so a pipe replaced by a
    // link or by a regular file is noticed.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
#endif
}

} // namespace

class TestNotesOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Shared rows for both tests. Qt Test doesn't run a slot whose name ends in _data as a test,
    // so this one runs only when the two data slots below call it.
    void targets_data()
    {
        QTest::addColumn<QString>("kind");
        // Looked for as a substring in the program's error output and in the editor's message box,
        // so both must use this wording.
        QTest::addColumn<QString>("reason"); // empty: written
        QTest::newRow("symbolic link") << "link"
                                       << "symbolic link";
#ifndef Q_OS_WIN
        QTest::newRow("pipe") << "pipe"
                              << "not a regular file";
#endif
        QTest::newRow("a file of the library") << "library file"
                                               << "inside the library";
        QTest::newRow("a regular file outside") << "regular" << QString();
    }

    void exportWritesOnlyItsOwnFile_data()
    {
        targets_data();
    }
    void exportWritesOnlyItsOwnFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        NotesLibrary library;
        QTemporaryDir outside;
        const QByteArray kept("not a notes file\n");
        const Target target = makeTarget(kind, outside, library, kept);
        QProcess p;
        p.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_notes"),
                {QStringLiteral("export"), library.dir.path(), target.path});
        // Also false when the program could not be started, so the exit code below is read only
        // after a real run.
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (reason.isEmpty()) {
            QVERIFY2(p.exitCode() == 0, qPrintable(err));
            // The old content begins with 'n', so a leading brace shows that the file was really
            // rewritten.
            QVERIFY(contents(target.path).startsWith('{'));
            return;
        }
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains(reason), qPrintable(err));
        if (!target.watched.isEmpty())
            QCOMPARE(contents(target.watched), kept);
        if (kind == QLatin1String("pipe"))
            QVERIFY(isPipe(target.path));
        // Unchanged bytes in the victim don't show whether the link itself was replaced by a new
        // file. The link must still be a link, and no other target may have become one.
        QVERIFY(QFileInfo(target.path).isSymLink() == (kind == QLatin1String("link")));
    }

    // The reader protects the library it shows; the editor's "Save as..." keeps to that.
    void editorSavesOnlyItsOwnFile_data()
    {
        targets_data();
    }
    void editorSavesOnlyItsOwnFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        NotesLibrary library;
        QTemporaryDir outside;
        const QByteArray kept("not a note\n");
        const Target target = makeTarget(kind, outside, library, kept);
        // This setting and the message observer outlive the editor, so both are reset before the
        // first check: a failing check returns at once, and the observer would keep a reference to
        // the local `boxes`.
        vd::files::setProtectedOutputFolders({library.dir.path()});
        QStringList boxes;
        vd::ui::setMessageObserver(
            [&](QMessageBox::Icon, const QString &, const QString &text) { boxes << text; });
        TfrmWordEditor editor;
        editor.setChooseSaveFile([&] { return target.path; });
        editor.memo()->setPlainText(QStringLiteral("یادداشت"));
        editor.findChild<QToolButton *>(QStringLiteral("cmdSave"))->click();
        vd::ui::setMessageObserver({});
        vd::files::setProtectedOutputFolders({});
        if (reason.isEmpty()) {
            QCOMPARE(boxes, QStringList());
            // The memo text has no line end; saving adds one. An exact match also shows that
            // nothing of the old content is left.
            QCOMPARE(QString::fromUtf8(contents(target.path)), QStringLiteral("یادداشت\n"));
            return;
        }
        // Checked first because first() on an empty list is invalid; a failure here leaves the
        // function.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(reason), qPrintable(boxes.first()));
        if (!target.watched.isEmpty())
            QCOMPARE(contents(target.watched), kept);
        if (kind == QLatin1String("pipe"))
            QVERIFY(isPipe(target.path));
    }
};

VD_TEST_MAIN(TestNotesOutput)
#include "tst_notes_output.moc"
