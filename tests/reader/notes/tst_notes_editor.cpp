// The note editor: its find sequence, the font list entries, the size box, the styles,
// the clipboard buttons, save as text and how it ends.

#include "VdTest.h"
#include "platform/ui/MessageBox.h"
#include "reader/notes/NoteEditorFind.h"
#include "reader/notes/TfrmWordEditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace vd::reader;

// Each test builds its own editor and drives it without a user, calling the handlers directly or
// clicking buttons found by object name. Only the endings test runs the editor through edit(),
// where it is shown and has to be closed.
class TestNotesEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A word twice in the first line and once in the third: the first find takes the
    // first one of line 1, find next the one in line 3, a third find fails.
    void findSequence()
    {
        TfrmWordEditor editor;
        editor.memo()->setPlainText(QStringLiteral("x word and word\nnothing here\nthe word"));
        std::vector<QString> boxes;
        // The observer holds a reference to the local vector, so it is replaced by an empty one
        // before the test returns.
        vd::ui::setMessageObserver([&](QMessageBox::Icon, const QString &, const QString &text) {
            boxes.push_back(text);
        });
        editor.findText()->setText(QStringLiteral("word"));

        QVERIFY(editor.FindDialog1Find());
        QCOMPARE(editor.memo()->textCursor().selectionStart(), 2);
        QCOMPARE(editor.memo()->textCursor().selectedText(), QStringLiteral("word"));
        QVERIFY(editor.FindDialog1Find());
        // One position per line end: 16 + 13 + 4.
        QCOMPARE(editor.memo()->textCursor().selectionStart(), 33);
        QCOMPARE(editor.memo()->textCursor().selectedText(), QStringLiteral("word"));
        QVERIFY(!editor.FindDialog1Find());
        // The message is compared here, before the next failing find, so the list must hold
        // exactly one text: the two successful finds said nothing.
        QCOMPARE(boxes, std::vector<QString>{QStringLiteral("Can not find \"word\"")});
        QVERIFY(!editor.FindDialog1Find()); // keeps failing while the text is the same

        editor.FindDialog1Close(); // closing starts again at the top
        QVERIFY(editor.FindDialog1Find());
        QCOMPARE(editor.memo()->textCursor().selectionStart(), 2);
        vd::ui::setMessageObserver({});
    }

    // The search rules without the window: NoteEditorFind takes the lines as a list and remembers
    // the line to go on from and the text it last looked for.
    void findRules()
    {
        NoteEditorFind find;
        const QStringList lines{QStringLiteral("Abc abc"), QStringLiteral("abc")};
        auto m = find.find(lines, QStringLiteral("abc")); // case-sensitive
        QVERIFY(m);
        // The capitalised word at 0 does not match, so the hit is the one after "Abc ", at 4.
        QCOMPARE(m->start, 4);
        m = find.find(lines, QStringLiteral("abc"));
        QCOMPARE(m->start, 8);
        // Two lines are used up, so the next search for the same text would have no line left to
        // look in.
        QCOMPARE(find.startLine(), 2);
        m = find.find(lines, QStringLiteral("Abc")); // another text: from the top
        QVERIFY(m);
        QCOMPARE(m->start, 0);
        QVERIFY(!find.find(lines, QStringLiteral("zzz")));
        // The new text set the start back to the top, and a search without a hit does not move it.
        QCOMPARE(find.startLine(), 0);
        QVERIFY(!find.find({}, QStringLiteral("abc")));
    }

    void fontEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("family");
        QTest::newRow("kind in parentheses")
            << QStringLiteral("Times New Roman (TrueType)") << QStringLiteral("Times New Roman");
        QTest::newRow("no parentheses") << QStringLiteral("Tahoma") << QStringLiteral("Tahoma");
        // Only the last group in parentheses is the font kind. It goes together with the space
        // before it, and earlier parentheses stay part of the family name.
        QTest::newRow("last parenthesis")
            << QStringLiteral("A (b) (OpenType)") << QStringLiteral("A (b)");
    }
    void fontEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, family);
        // The rule is checked first on the plain function, then through the font box and its
        // handler. The family read back is the one asked for, so the fonts need not be installed.
        QCOMPARE(fontNameOfEntry(entry), family);
        TfrmWordEditor editor;
        editor.fontCombo()->setCurrentText(entry);
        editor.FontComboChange();
        QCOMPARE(editor.memo()->font().family(), family);
    }

    void startsInTahomaWithTheSizes()
    {
        TfrmWordEditor editor;
        QCOMPARE(editor.memo()->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(editor.fontCombo()->currentText(), QStringLiteral("Tahoma"));
        QCOMPARE(editor.sizeCombo()->currentText(),
                 QString::number(editor.memo()->font().pointSize()));
        QStringList sizes;
        for (int i = 0; i < editor.sizeCombo()->count(); ++i)
            sizes << editor.sizeCombo()->itemText(i);
        // Compares the order as well as the values, so the box must list the sizes just as
        // noteEditorSizes() gives them.
        QCOMPARE(sizes, noteEditorSizes());
        QVERIFY(!editor.pasteButton()->isEnabled());
        QVERIFY(!editor.findChild<QToolButton *>(QStringLiteral("cmdCancel"))->isVisible());
        QCOMPARE(editor.objectName(), QStringLiteral("frmWordEditor"));
    }

    void sizeBox()
    {
        TfrmWordEditor editor;
        editor.sizeCombo()->setCurrentText(QStringLiteral("18"));
        editor.SizeComboChange();
        QCOMPARE(editor.memo()->font().pointSize(), 18);
        std::vector<QString> boxes;
        vd::ui::setMessageObserver([&](QMessageBox::Icon, const QString &, const QString &text) {
            boxes.push_back(text);
        });
        // Text that is no number must leave the font at the 18 set before and bring up exactly one
        // message.
        editor.sizeCombo()->setCurrentText(QStringLiteral("big"));
        editor.SizeComboChange();
        vd::ui::setMessageObserver({});
        QCOMPARE(editor.memo()->font().pointSize(), 18); // unchanged
        QCOMPARE(boxes.size(), size_t(1));
    }

    void styles()
    {
        TfrmWordEditor editor;
        // findChild matches object names case-sensitively and returns null when nothing fits, so
        // these spellings must stay equal to the names the editor gives its buttons.
        for (const char *name : {"BoldButton", "Italicbutton", "UnderButton"})
            editor.findChild<QToolButton *>(QLatin1String(name))->click();
        QVERIFY(editor.memo()->font().bold());
        QVERIFY(editor.memo()->font().italic());
        QVERIFY(editor.memo()->font().underline());
        // The buttons toggle, and each acts on its own style: a second click takes bold away and
        // leaves italic on.
        editor.findChild<QToolButton *>(QStringLiteral("BoldButton"))->click();
        QVERIFY(!editor.memo()->font().bold());
        QVERIFY(editor.memo()->font().italic());
    }

    void copyEnablesPaste()
    {
        TfrmWordEditor editor;
        editor.memo()->setPlainText(QStringLiteral("abc"));
        editor.memo()->selectAll();
        // Copying keeps the selection, so the delete button that follows removes the whole text
        // and the paste has an empty memo to fill.
        editor.findChild<QToolButton *>(QStringLiteral("copybutton"))->click();
        QVERIFY(editor.pasteButton()->isEnabled());
        editor.findChild<QToolButton *>(QStringLiteral("deletebutton"))->click();
        QCOMPARE(editor.memo()->toPlainText(), QString());
        editor.pasteButton()->click();
        QCOMPARE(editor.memo()->toPlainText(), QStringLiteral("abc"));
    }

    void saveAsText()
    {
        QTemporaryDir dir;
        TfrmWordEditor editor;
        const QString path = dir.filePath(QStringLiteral("note.txt"));
        // Stands in for the file dialog, which would wait for a user.
        editor.setChooseSaveFile([&] { return path; });
        editor.memo()->setPlainText(QStringLiteral("سطر اول\nline two"));
        editor.findChild<QToolButton *>(QStringLiteral("cmdSave"))->click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is UTF-8 and its last line gets a line end too, which the memo's text does not
        // have. It is opened without text translation, so the check also pins the line ends to a
        // bare "\n".
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("سطر اول\nline two\n"));
        QCOMPARE(editor.memo()->toPlainText(), QStringLiteral("سطر اول\nline two"));
    }

    // OK ends with OK; the close box after editing is Cancel and the caller keeps its text.
    void endings_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("close box") << false;
    }
    void endings()
    {
        QFETCH(bool, ok);
        TfrmWordEditor editor;
        // edit() does not return until the editor is closed, so the user's action is queued
        // beforehand and waits for the window to show.
        QTimer::singleShot(0, &editor, [&] {
            QTRY_VERIFY(editor.isVisible());
            editor.memo()->setPlainText(QStringLiteral("edited"));
            if (ok)
                editor.findChild<QToolButton *>(QStringLiteral("cmdOk"))->click();
            else
                editor.close();
        });
        // edit() takes the text by reference, so the variable itself shows whether the edited text
        // was handed back.
        QString text = QStringLiteral("original");
        QCOMPARE(editor.edit(text), ok);
        QCOMPARE(text, ok ? QStringLiteral("edited") : QStringLiteral("original"));
    }
};

VD_TEST_MAIN(TestNotesEditor)
#include "tst_notes_editor.moc"
