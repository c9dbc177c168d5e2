// Favourites, excerpts and notes: adding from the page, the language filter, opening,
// editing and deleting, the note markers of a shown page and the user database's
// failures.

#include "NotesFixture.h"
#include "VdTest.h"
#include "platform/ui/MessageBox.h"
#include "reader/notes/NoteMarks.h"
#include "reader/notes/NotesRepository.h"
#include "reader/notes/TfrmWordEditor.h"
#include "reader/notes/UserRecordTabs.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <climits>
#include <limits>

using namespace vd::reader;

namespace {

// Records the message boxes the program raises, so a test can check them. The observer is one
// program-wide hook whose lambda holds this object's address, so keep one Boxes alive at a time
// and do not copy or move it.
struct Boxes
{
    struct Box
    {
        QMessageBox::Icon icon;
        QString title, text;
    };
    // Holds the boxes in the order they came, counted from this object's construction. Tests
    // therefore create a Boxes just before the step whose messages they check.
    std::vector<Box> seen;
    Boxes()
    {
        vd::ui::setMessageObserver(
            [this](QMessageBox::Icon icon, const QString &title, const QString &text) {
                seen.push_back({icon, title, text});
            });
    }
    // Takes the hook away before the vector it writes to is gone. It also runs when a failed check
    // returns early from a test, so the next test does not inherit a dangling observer.
    ~Boxes() { vd::ui::setMessageObserver({}); }
};

// A page, its notes and the windows the notes use.
struct Desk
{
    // Members are built in this order and destroyed in reverse. The user database comes out of the
    // library, and notes is built from user, page and editor, so those must stay declared above
    // it.
    NotesLibrary library;
    vd::db::Database user = library.openUser();
    FakePage page;
    TfrmWordEditor editor;
    UserNotes notes{user, page, editor};
    Desk()
    {
        // The page gets its pointer to the notes before it is first shown, so that display can
        // already reach them. The pointer leads to a member of this Desk, which is why a Desk must
        // stay where it was built.
        page.notes = &notes;
        page.showPage(QString(), QStringLiteral("0000000012"));
    }
    // The editor answers OK with `text` (empty: as it was filled).
    void confirmEditor(const QString &text = QString())
    {
        // Call this before the step that opens the editor, since the answer is only queued here
        // and runs once the dialog is up. That is after this function has returned, so text is
        // captured by value.
        answerNextDialog([this, text](QDialog *d) {
            QVERIFY(d == &editor);
            // The test is for a null string, which is what the default argument gives. A string
            // that is empty but not null would clear the memo instead of leaving it as filled.
            if (!text.isNull())
                editor.memo()->setPlainText(text);
            editor.cmdOkClick();
        });
    }
};

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot of the same name. Every test builds its own fixtures, so no records or message
// boxes carry over and the order of the slots does not matter.
class TestNotesRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A bare caret is enough for a note: it is stored with length 0 and an empty passage, and the
    // position alone ties it to the page.
    void noteWithoutSelection()
    {
        Desk d;
        Boxes boxes;
        const int caret = d.page.bodyStart() + 6; // before "beta"
        d.page.select(caret, 0);
        // The outer spaces are there to be lost: the list below must give "remember this".
        d.confirmEditor(QStringLiteral("  remember this  "));
        d.notes.cmdInsYaddashtClick();

        const auto rows = d.notes.repository().list(UserRecordKind::Yaddasht, 1);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].DscFish, QString());
        QCOMPARE(rows[0].LenFish, 0);
        QCOMPARE(rows[0].StartPos, caret);
        QCOMPARE(rows[0].Text, QStringLiteral("remember this"));
        QCOMPARE(rows[0].Cod, QStringLiteral("0000000012"));
        QCOMPARE(rows[0].Name, QStringLiteral("Page twelve"));
        // The page was shown again with the marker at the caret, and the caret put back.
        QCOMPARE(d.notes.marks().positions(), std::vector<int>{caret});
        // The marker is inserted before "beta" and takes over the caret's old position, pushing
        // the word one place on. The restored caret stands behind the marker, hence caret + 1.
        QCOMPARE(d.page.pane->document()->characterAt(caret), NoteMarks::markerCharacter().at(0));
        QCOMPARE(d.page.pane->textCursor().position(), caret + 1);
        QCOMPARE(boxes.seen.size(), size_t(1));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
        QCOMPARE(boxes.seen[0].title, QString());
    }

    // Five characters are selected, so a note could be made here, and closing the editor is the
    // only thing that keeps the repository empty.
    void noteEditorCancelledAddsNothing()
    {
        Desk d;
        d.page.select(d.page.bodyStart(), 5);
        answerNextDialog([](QDialog *dialog) { dialog->close(); }); // the close box
        d.notes.cmdInsYaddashtClick();
        QVERIFY(d.notes.repository().all(UserRecordKind::Yaddasht).empty());
    }

    // The selected words go two ways: into DscFish as the note's passage, and into the memo,
    // followed by a line break, as the start of the user's text. The memo has to be read while the
    // dialog is open, so the test answers it by hand instead of through confirmEditor.
    void noteKeepsSelectionAndEditorStartsWithIt()
    {
        Desk d;
        d.page.select(d.page.bodyStart() + 6, 4); // "beta"
        QString memoAtStart;
        answerNextDialog([&](QDialog *) {
            memoAtStart = d.editor.memo()->toPlainText();
            d.editor.cmdOkClick();
        });
        d.notes.cmdInsYaddashtClick();
        QCOMPARE(memoAtStart, QStringLiteral("beta\n"));
        const auto rows = d.notes.repository().all(UserRecordKind::Yaddasht);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].DscFish, QStringLiteral("beta"));
        QCOMPARE(rows[0].LenFish, 4);
    }

    // Each of the two conditions is broken in turn, first no selection and then a selection while
    // the text is hidden. Only the third click, with the same selection and the text visible
    // again, stores an excerpt, so the earlier refusals were not caused by anything else in the
    // setup.
    void excerptNeedsSelectionAndVisibleText()
    {
        Desk d;
        d.page.select(d.page.bodyStart(), 0);
        d.notes.cmdInsFishClick();
        d.page.select(d.page.bodyStart(), 5);
        d.page.textVisible = false;
        d.notes.cmdInsFishClick();
        QVERIFY(d.notes.repository().all(UserRecordKind::Fish).empty());
        d.page.textVisible = true;
        d.notes.cmdInsFishClick();
        const auto rows = d.notes.repository().all(UserRecordKind::Fish);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].Text, QStringLiteral("alpha"));
        QCOMPARE(rows[0].StartPos, d.page.bodyStart());
    }

    // Language 0 is listed in every language; a record made in 99 only in 99.
    void languageFilter_data()
    {
        QTest::addColumn<int>("listed");
        QTest::addColumn<QList<int>>("languages");
        QTest::newRow("language 1") << 1 << QList<int>{0, 1};
        QTest::newRow("language 2") << 2 << QList<int>{0, 2};
        QTest::newRow("language 99") << 99 << QList<int>{0, 99};
    }
    void languageFilter()
    {
        QFETCH(int, listed);
        // The expected list is compared in order as well as content: the record of language 0 was
        // added first and must come first.
        QFETCH(QList<int>, languages);
        // The test counts on a new library without records of its own, because the lists are
        // compared whole.
        NotesLibrary library;
        const auto user = library.openUser();
        NotesRepository repo(user);
        for (UserRecordKind kind :
             {UserRecordKind::Favorite, UserRecordKind::Fish, UserRecordKind::Yaddasht}) {
            // Each kind gets one record per language, and the language is also written into the
            // name. For 99 the name is "in 99", and mid(3) below cuts off "in " to get the 99
            // back.
            for (int lang : {0, 1, 2, 99}) {
                UserRecord r;
                r.Cod = QStringLiteral("12");
                r.Name = QStringLiteral("in %1").arg(lang);
                r.Text = QStringLiteral("  text %1 ").arg(lang);
                r.LangCod = lang;
                repo.add(kind, r);
            }
            QList<int> got;
            for (const UserRecord &r : repo.list(kind, listed)) {
                got << r.Name.mid(3).toInt();
                if (kind != UserRecordKind::Favorite) // lists trim the texts
                    QCOMPARE(r.Text, QStringLiteral("text %1").arg(r.Name.mid(3)));
                // The code was added as "12" and must come back filled with zeros to ten digits,
                // the form in which the page's own code is compared elsewhere in these tests.
                QCOMPARE(r.Cod, QStringLiteral("0000000012"));
            }
            QCOMPARE(got, languages);
        }
    }

    // The grid shows a copy read when the list was opened, while the editor goes to the stored
    // row. The test follows one note through two edits to keep these apart: the database changes
    // at once, the grid only when the list is read again.
    void editedNoteStaysOldInGridUntilReopened()
    {
        Desk d;
        d.notes.repository().addYaddasht(QStringLiteral("12"), 2, QStringLiteral("Page twelve"),
                                         QStringLiteral("old text"), QStringLiteral("beta"),
                                         d.page.bodyStart() + 6, 4, 1);
        QTableView grid;
        QPushButton insert, remove;
        UserRecordTabs tabs(d.notes, [&] { return d.page.language; });
        tabs.attach(UserRecordKind::Yaddasht, {&grid, &insert, &remove});
        tabs.myPageControlChange(UserRecordTabs::kYaddashtTab);
        UserRecordModel *model = tabs.model(UserRecordKind::Yaddasht);
        QCOMPARE(model->rowCount(), 1);
        // The cell click below is called without an index, so the grid's current row has to say
        // which note is meant.
        grid.setCurrentIndex(model->index(0, 0));

        Boxes boxes;
        d.confirmEditor(QStringLiteral("  new text \n"));
        tabs.GridYaddashtCellClick();
        // Stored trimmed, message shown, the page's passage selected.
        QCOMPARE(d.notes.repository().all(UserRecordKind::Yaddasht)[0].Text,
                 QStringLiteral("new text"));
        QCOMPARE(boxes.seen.back().text, noteChangedMessage());
        QCOMPARE(d.page.pane->textCursor().selectedText(), QStringLiteral("beta"));
        // The grid still shows what it was opened with.
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("old text"));
        tabs.myPageControlChange(UserRecordTabs::kYaddashtTab); // open already: no reload
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("old text"));
        // Opened again from the old row, the editor starts with the stored text, so a
        // second change does not undo the first.
        QString offered;
        // The second text is built from whatever the memo offers. Had the editor been filled from
        // the stale grid row, the stored result would be "old text and more" and the first change
        // would be lost.
        answerNextDialog([&](QDialog *) {
            offered = d.editor.memo()->toPlainText();
            d.editor.memo()->setPlainText(offered + QStringLiteral(" and more"));
            d.editor.cmdOkClick();
        });
        tabs.GridYaddashtCellClick();
        QCOMPARE(offered, QStringLiteral("new text"));
        QCOMPARE(d.notes.repository().all(UserRecordKind::Yaddasht)[0].Text,
                 QStringLiteral("new text and more"));
        // Unlike choosing the open tab again, a change of language reads the list anew, so here
        // the grid catches up with both edits.
        tabs.languageChanged(UserRecordTabs::kYaddashtTab);
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("new text and more"));
    }

    // A note deleted since its list was read: the page opens, no editor, no message.
    void editOfANoteGoneMeanwhile()
    {
        Desk d;
        const qint64 serial = d.notes.repository().addYaddasht(
            QStringLiteral("12"), 2, QStringLiteral("Page twelve"), QStringLiteral("text"),
            QStringLiteral("beta"), d.page.bodyStart() + 6, 4, 1);
        // The list is taken before the note is removed, so the record passed to openAndEditNote
        // describes a row the database no longer has.
        const std::vector<UserRecord> listed =
            d.notes.repository().list(UserRecordKind::Yaddasht, 1);
        QVERIFY(d.notes.repository().remove(UserRecordKind::Yaddasht, serial));
        // Should the editor open, it is told "cancel" at once and seen.
        struct ShowWatch : QObject
        {
            bool shown = false;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Show) {
                    shown = true;
                    // The rejection is queued because the show event arrives before the dialog has
                    // begun waiting for its answer. The cast holds because the filter is installed
                    // on the editor alone.
                    QTimer::singleShot(0, static_cast<QDialog *>(watched), &QDialog::reject);
                }
                // False passes the event on, so the dialog behaves as it would without the watch.
                return false;
            }
        } watch;
        d.editor.installEventFilter(&watch);
        Boxes boxes;
        // The result is false because no note was edited, although the page itself did open, as
        // the check of its code shows.
        QVERIFY(!d.notes.openAndEditNote(listed.at(0)));
        d.editor.removeEventFilter(&watch);
        QCOMPARE(d.page.cod, QStringLiteral("0000000012"));
        QVERIFY(!watch.shown);
        QVERIFY(boxes.seen.empty());
        QVERIFY(d.notes.repository().all(UserRecordKind::Yaddasht).empty());
    }

    void deleteAsksNoQuestion()
    {
        Desk d;
        NotesRepository &repo = d.notes.repository();
        repo.addFavorite(QStringLiteral("12"), 2, QStringLiteral("first"), 1);
        // This one belongs to language 0, so it is listed next to the first although the page's
        // language is 1. It becomes row 1, the row deleted first.
        repo.addFavorite(QStringLiteral("13"), 2, QStringLiteral("second"), 0);
        QTableView grid;
        QPushButton insert, remove;
        UserRecordTabs tabs(d.notes, [&] { return d.page.language; });
        tabs.attach(UserRecordKind::Favorite, {&grid, &insert, &remove});
        tabs.myPageControlChange(UserRecordTabs::kFavoriteTab);
        grid.setCurrentIndex(tabs.model(UserRecordKind::Favorite)->index(1, 0));
        Boxes boxes;
        remove.click();
        QVERIFY(boxes.seen.empty());
        const auto rows = repo.all(UserRecordKind::Favorite);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].Name, QStringLiteral("first"));
        QCOMPARE(tabs.model(UserRecordKind::Favorite)->rowCount(), 1); // reopened
        // No row is chosen again before this click. The list reopened after the first deletion
        // must therefore offer its remaining row for deletion by itself.
        remove.click();
        remove.click(); // an empty list: nothing happens
        QVERIFY(repo.all(UserRecordKind::Favorite).empty());
        QVERIFY(boxes.seen.empty());
    }

    void favouriteFromTabButton()
    {
        Desk d;
        QTableView grid;
        QPushButton insert, remove;
        UserRecordTabs tabs(d.notes, [&] { return d.page.language; });
        tabs.attach(UserRecordKind::Favorite, {&grid, &insert, &remove});
        tabs.myPageControlChange(UserRecordTabs::kFavoriteTab);
        // The title is padded to show that the stored name is trimmed. The level and language
        // checked below come from the page shown, as the button passes nothing of its own.
        d.page.pages[d.page.cod].title = QStringLiteral("  Page twelve  ");
        insert.click();
        QCOMPARE(tabs.model(UserRecordKind::Favorite)->rowCount(), 1); // the open list follows
        const auto row = d.notes.repository().all(UserRecordKind::Favorite)[0];
        QCOMPARE(row.Name, QStringLiteral("Page twelve"));
        QCOMPARE(row.LevelId, 2);
        QCOMPARE(row.LangCod, 1);
    }

    // Each marker stands right before the page character its note names, whatever
    // markers come before it.
    void markersBeforeTheirCharacters()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("Title\n0123456789abcdefghij"));
        NoteMarks marks;
        // "Title" and the line break fill positions 0 to 5, so 8 is "2", 12 is "6", 13 is "7" and
        // 16 is "a". Each marker moves the later ones on by one: the document positions become 8,
        // 12 + 1 = 13, 13 + 2 = 15 and 16 + 3 = 19.
        marks.insert(&doc, {16, 8, 12, 13}); // taken in order: 8, 12, 13, 16
        const QString m = NoteMarks::markerCharacter();
        QCOMPARE(doc.toPlainText(), QStringLiteral("Title\n01") + m + QStringLiteral("2345") + m +
                                        QStringLiteral("6") + m + QStringLiteral("789") + m +
                                        QStringLiteral("abcdefghij"));
        QCOMPARE(marks.positions(), (std::vector<int>{8, 13, 15, 19}));
        for (int p : marks.positions()) {
            QTextCursor c(&doc);
            // A cursor reports the format of the character before it, so it has to stand at p + 1
            // to give the marker's colour.
            c.setPosition(p + 1);
            QCOMPARE(c.charFormat().foreground().color(), QColor(0, 0, 255));
        }
    }

    void markersAtTheEndsAndBeyond()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("ab"));
        NoteMarks marks;
        // Stored positions out of every range a page has: the start and the end.
        marks.insert(&doc, {-5, 1000, 1, std::numeric_limits<qint64>::min(),
                            std::numeric_limits<qint64>::max(), 2147483647});
        const QString m = NoteMarks::markerCharacter();
        QCOMPARE(doc.toPlainText(),
                 m + m + QStringLiteral("a") + m + QStringLiteral("b") + m + m + m);
        // Selections from stored values of any size stay inside what an int holds.
        const auto [from, length] = marks.toDocumentSelection(2147483647, 2147483647);
        // The sum is taken in 64 bits because two ints near the limit would overflow in the very
        // check that is meant to catch this.
        QVERIFY(from >= 0 && length >= 0 && qint64(from) + length <= INT_MAX);
        const auto [from2, length2] = marks.toDocumentSelection(-2147483648LL, -5);
        QCOMPARE(from2, 2); // after the two markers of position 0
        QCOMPARE(length2, 0);
    }

    // Document selections next to markers and the passage of the page's own text they
    // stand for, both ways. Page "T\nabcdefgh" with notes at 4 ("c") and 6 ("e"): the
    // document is "T\nab" M "cd" M "efgh", markers at 4 and 7.
    void selectionsNextToMarkers_data()
    {
        QTest::addColumn<int>("docStart");
        QTest::addColumn<int>("docLength");
        QTest::addColumn<qint64>("pageStart");
        QTest::addColumn<qint64>("pageLength");
        QTest::addColumn<QString>("text");
        // The start and end of a selection are each reduced by the markers before them. Here both
        // ends, 2 and 4, lie before or at the first marker, so nothing is taken off.
        QTest::newRow("ends right before a marker") << 2 << 2 << qint64(2) << qint64(2) << "ab";
        // The selection covers the marker, "c" and "d". The marker counts for nothing in the
        // page's text, so three document characters become two, starting at 4.
        QTest::newRow("starts on a marker") << 4 << 3 << qint64(4) << qint64(2) << "cd";
        QTest::newRow("starts right after a marker") << 5 << 2 << qint64(4) << qint64(2) << "cd";
        QTest::newRow("caret before a marker") << 7 << 0 << qint64(6) << qint64(0) << "";
        QTest::newRow("ends right before the next marker")
            << 5 << 2 << qint64(4) << qint64(2) << "cd";
        // The document range 3 to 9 holds "b", a marker, "cd", a marker and "e". Taking off the
        // two markers leaves four characters from page position 3.
        QTest::newRow("spans both markers") << 3 << 6 << qint64(3) << qint64(4) << "bcde";
        QTest::newRow("starts on the second marker") << 7 << 2 << qint64(6) << qint64(1) << "e";
    }
    // The way back need not give the same document range, only the same words. The range 4 with
    // length 3 is stored as 4 with length 2 and comes back as 5 with length 2, its leading marker
    // dropped.
    void selectionsNextToMarkers()
    {
        QFETCH(int, docStart);
        QFETCH(int, docLength);
        QFETCH(qint64, pageStart);
        QFETCH(qint64, pageLength);
        QFETCH(QString, text);
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("T\nabcdefgh"));
        NoteMarks marks;
        marks.insert(&doc, {4, 6});
        QCOMPARE(marks.positions(), (std::vector<int>{4, 7}));
        QTextCursor c(&doc);
        c.setPosition(docStart);
        c.setPosition(docStart + docLength, QTextCursor::KeepAnchor);
        QCOMPARE(NoteMarks::pageText(c), text);
        QCOMPARE(marks.toPageSelection(docStart, docLength),
                 (std::pair<qint64, qint64>{pageStart, pageLength}));
        // And back: the stored passage selects the same words, markers before it left out.
        const auto [from, length] = marks.toDocumentSelection(pageStart, pageLength);
        QTextCursor back(&doc);
        back.setPosition(from);
        back.setPosition(from + length, QTextCursor::KeepAnchor);
        QCOMPARE(NoteMarks::pageText(back), text);
        // characterAt gives a null character outside the document, so this catches a start past
        // the end. An empty selection is let off, as a caret may stand at the very end.
        QVERIFY(length == 0 || !doc.characterAt(from).isNull());
        // A passage that has words must start on its first word's character. Only a bare caret may
        // stand in front of a marker.
        if (pageLength > 0)
            QVERIFY(doc.characterAt(from) != NoteMarks::markerCharacter().at(0));
    }

    // With markers shown, a record is stored at its place in the page's own text and
    // selected there again.
    void positionsWithMarkersShown_data()
    {
        QTest::addColumn<bool>("excerpt");
        QTest::newRow("excerpt") << true;
        QTest::newRow("note") << false;
    }
    void positionsWithMarkersShown()
    {
        QFETCH(bool, excerpt);
        Desk d;
        const int body = d.page.bodyStart();
        // Two notes before the passage: "alpha beta gamma delta epsilon".
        d.notes.repository().addYaddasht(QStringLiteral("12"), 2, QStringLiteral("Page twelve"),
                                         QStringLiteral("n1"), QString(), body + 1, 0, 1);
        d.notes.repository().addYaddasht(QStringLiteral("12"), 2, QStringLiteral("Page twelve"),
                                         QStringLiteral("n2"), QString(), body + 3, 0, 1);
        // The notes went straight into the repository, so the page has to be shown again before
        // their markers appear.
        d.page.reloadPage();
        QCOMPARE(d.notes.marks().count(), 2);
        const QString own =
            d.page.pages[d.page.cod].title + QLatin1Char('\n') + d.page.pages[d.page.cod].body;
        // "alpha beta " is eleven characters long, so "gamma" starts eleven places into the body.
        const int ownStart = body + 11; // "gamma delta"
        // Find the passage in the displayed document.
        const int shownStart =
            d.page.pane->document()->toPlainText().indexOf(QStringLiteral("gamma"));
        // Both notes stand before "gamma", so each of their markers pushes it one place further in
        // the displayed document.
        QCOMPARE(shownStart, ownStart + 2);
        d.page.select(shownStart, 11);
        if (excerpt) {
            d.notes.cmdInsFishClick();
        } else {
            d.confirmEditor(QStringLiteral("about gamma"));
            d.notes.cmdInsYaddashtClick();
        }
        // The new note stands behind the two others both in position and in age, so it is the last
        // of the page's notes.
        const UserRecord r = excerpt ? d.notes.repository().all(UserRecordKind::Fish)[0]
                                     : d.notes.repository().pageNotes(QStringLiteral("12")).back();
        // What is stored must be the place in the page's own text, without the two places the
        // markers add. Otherwise the record would point at the wrong words once markers are
        // switched off or other notes come and go.
        QCOMPARE(r.StartPos, ownStart);
        QCOMPARE(r.LenFish, 11);
        QCOMPARE(excerpt ? r.Text : r.DscFish, QStringLiteral("gamma delta"));
        QCOMPARE(own.mid(int(r.StartPos), int(r.LenFish)), QStringLiteral("gamma delta"));

        // Opened with the markers shown: the same words are selected.
        d.notes.openRecord(excerpt ? UserRecordKind::Fish : UserRecordKind::Yaddasht, r);
        // In the note case the new note has a marker of its own directly before "gamma". The
        // selection has to begin behind it.
        const QString selected = NoteMarks::pageText(d.page.pane->textCursor());
        QCOMPARE(selected, QStringLiteral("gamma delta"));
        // And with the markers off, too.
        d.notes.chkYaddashtOnClick();
        QCOMPARE(d.notes.marks().count(), 0);
        d.notes.openRecord(excerpt ? UserRecordKind::Fish : UserRecordKind::Yaddasht, r);
        QCOMPARE(d.page.pane->textCursor().selectedText(), QStringLiteral("gamma delta"));
    }

    // A record whose passage is no longer at its place (a new edition, a record from
    // elsewhere) selects nothing and says so in the status line; one whose passage is
    // there is selected, also with other words' markers before it.
    void openingChecksThePassage_data()
    {
        QTest::addColumn<bool>("excerpt");
        QTest::addColumn<QString>("passage");
        QTest::addColumn<qint64>("offset"); // from the body's start
        QTest::addColumn<qint64>("length"); // -1: the passage's
        QTest::addColumn<bool>("selected");
        QTest::newRow("excerpt at its place") << true << "gamma delta" << 11LL << -1LL << true;
        QTest::newRow("note at its place") << false << "gamma delta" << 11LL << -1LL << true;
        // Eleven characters from offset 6 read "beta gamma ", not "gamma delta", so the place
        // exists but holds other words.
        QTest::newRow("excerpt of other words") << true << "gamma delta" << 6LL << -1LL << false;
        QTest::newRow("note of other words") << false << "gamma delta" << 6LL << -1LL << false;
        QTest::newRow("note beyond the page") << false << "gamma" << 5000LL << -1LL << false;
        // The stored length of 13 counts the outer spaces, while the list hands the passage over
        // trimmed to 11 characters. The comparison with the page must therefore ignore spaces at
        // both ends.
        QTest::newRow("note stored with spaces")
            << false << " gamma delta " << 10LL << -1LL << true;
        // Stored values at the ends of what a column holds (a row from another program).
        QTest::newRow("excerpt at the end of int32")
            << true << "gamma" << 2147483647LL << 2147483647LL << false;
        QTest::newRow("note before the page") << false << "gamma" << -2147483648LL << -5LL << false;
        QTest::newRow("excerpt far beyond int32")
            << true << "gamma" << 9000000000000LL << 9000000000000LL << false;
    }
    void openingChecksThePassage()
    {
        QFETCH(bool, excerpt);
        QFETCH(QString, passage);
        QFETCH(qint64, offset);
        QFETCH(qint64, length);
        QFETCH(bool, selected);
        if (length < 0)
            length = passage.size();
        Desk d;
        // Adding the 64-bit offset widens this int, so the extreme rows reach the repository as
        // positions beyond 32 bits without overflowing here.
        const int body = d.page.bodyStart();
        d.notes.repository().addYaddasht(QStringLiteral("12"), 2, QStringLiteral("Page twelve"),
                                         QStringLiteral("earlier"), QString(), body + 1, 0, 1);
        if (excerpt)
            d.notes.repository().addFish(QStringLiteral("12"), 2, QStringLiteral("Page twelve"),
                                         passage, body + offset, length, 1);
        else
            d.notes.repository().addYaddasht(QStringLiteral("12"), 2, QStringLiteral("Page twelve"),
                                             QStringLiteral("n"), passage, body + offset,
                                             passage.size(), 1);
        const auto kind = excerpt ? UserRecordKind::Fish : UserRecordKind::Yaddasht;
        // As the lists give it: their passages trimmed.
        const UserRecord r = d.notes.repository().list(kind, 1).back();
        // Opening succeeds even when the passage is gone. The page is shown all the same, and only
        // the selection and the status line tell the two cases apart.
        QVERIFY(d.notes.openRecord(kind, r));
        const QTextCursor c = d.page.pane->textCursor();
        if (selected) {
            QCOMPARE(NoteMarks::pageText(c).trimmed(), passage.trimmed());
            QCOMPARE(d.page.status, QString());
        } else {
            QVERIFY(!c.hasSelection());
            QCOMPARE(d.page.status, passageGoneMessage());
        }
    }

    void passageAcrossMarkerLeavesMarkerOut()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("T\nabcdef"));
        NoteMarks marks;
        marks.insert(&doc, {4});
        QTextCursor c(&doc);
        c.setPosition(3);
        c.setPosition(6, QTextCursor::KeepAnchor); // b, marker, c
        QCOMPARE(NoteMarks::pageText(c), QStringLiteral("bc"));
        // The marker at 4 lies inside the selection, so document length 3 becomes page length 2.
        // Going back, the passage from 3 to 5 takes the marker in again and has length 3.
        QCOMPARE(marks.toPageSelection(3, 3), (std::pair<qint64, qint64>{3, 2}));
        QCOMPARE(marks.toDocumentSelection(3, 2), (std::pair<int, int>{3, 3}));
    }

    // The switch is tried both through the menu action and by calling its handler directly. Either
    // way the page must be shown anew, as markers are real characters in the document and do not
    // vanish by themselves.
    void markersSwitchOffAndOn()
    {
        Desk d;
        d.notes.repository().addYaddasht(QStringLiteral("12"), 2, QStringLiteral("Page twelve"),
                                         QStringLiteral("n"), QString(), 15, 0, 0);
        d.page.reloadPage();
        QVERIFY(d.notes.chkYaddashtOn->isChecked()); // checked at start
        QCOMPARE(d.notes.marks().count(), 1);
        d.notes.chkYaddashtOn->trigger();
        QVERIFY(!d.notes.chkYaddashtOn->isChecked());
        QCOMPARE(d.notes.marks().count(), 0);
        QVERIFY(!d.page.pane->toPlainText().contains(NoteMarks::markerCharacter()));
        d.notes.chkYaddashtOnClick();
        QCOMPARE(d.notes.marks().count(), 1);
        // Notes of every language are marked; other pages' are not.
        d.notes.repository().addYaddasht(QStringLiteral("13"), 2, QStringLiteral("x"),
                                         QStringLiteral("n"), QString(), 3, 0, 5);
        d.page.reloadPage();
        QCOMPARE(d.notes.marks().count(), 1);
        // An empty body gets none.
        d.page.pages[d.page.cod].body = QStringLiteral("   ");
        d.page.reloadPage();
        QCOMPARE(d.notes.marks().count(), 0);
    }

    void contextMenuOrder()
    {
        Desk d;
        // Actions are compared by object name, which keeps the check independent of their
        // captions. Separators have their place in the order too and are written as "-".
        QStringList names;
        for (QAction *a : d.notes.PopupMenuUser->actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(names, (QStringList{"cmdInsFish", "cmdInsFavorite", "cmdInsYaddasht", "-",
                                     "chkYaddashtOn", "-", "cmdshajare"}));
    }

    // A user database the medium will not write, or a full disk: a clear message, the
    // file as it was, and the program goes on.
    void writeFailures_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only medium") << true;
        QTest::newRow("full disk") << false;
    }
    void writeFailures()
    {
        QFETCH(bool, readOnly);
        NotesLibrary library;
        {
            // The scope ends this connection before the file is opened again for the failing
            // writes. The row is stored in language 0, so the list for language 1 at the end finds
            // it.
            auto user = library.openUser();
            NotesRepository(user).addFavorite(QStringLiteral("12"), 2, QStringLiteral("kept"), 0);
        }
        vd::db::Database user =
            readOnly ? vd::db::Database::open(library.userPath(), vd::db::Database::Mode::ReadOnly)
                     : library.openUser();
        if (!readOnly) {
            // No page beyond those the file has: the next write finds the disk full.
            vd::db::Statement pages = user.prepare(QStringLiteral("PRAGMA page_count"));
            QVERIFY(pages.next());
            // SQLite keeps this limit per connection and does not store it in the file. It must be
            // set on the same connection the notes write through.
            user.execute(QStringLiteral("PRAGMA max_page_count=%1").arg(pages.integer(0)));
        }
        FakePage page;
        TfrmWordEditor editor;
        UserNotes notes(user, page, editor);
        page.notes = &notes;
        page.showPage(QString(), QStringLiteral("0000000012"));
        // A short title might fit into free space on a page the file already has, and the full
        // disk case would then not fail.
        page.pages[page.cod].title = QString(5000, QLatin1Char('t')); // needs new pages

        // The same failure is checked at two levels. The repository throws a NotesError with a
        // reason and message, and the button's handler below must turn it into exactly one box
        // with that message, letting no exception out.
        try {
            notes.repository().addFavorite(page.cod, 2, page.currentTitle(), 1);
            QFAIL("the write went through");
        } catch (const NotesError &e) {
            QCOMPARE(e.reason(),
                     readOnly ? NotesError::Reason::ReadOnly : NotesError::Reason::DiskFull);
            QCOMPARE(e.message(), readOnly ? readOnlyUserDatabaseMessage() : fullDiskMessage());
        }
        Boxes boxes;
        notes.cmdInsFavoriteClick();
        QCOMPARE(boxes.seen.size(), size_t(1));
        QCOMPARE(boxes.seen[0].title, QStringLiteral("خطا"));
        QCOMPARE(boxes.seen[0].text, readOnly ? readOnlyUserDatabaseMessage() : fullDiskMessage());
        // Reading still works and nothing was half-added.
        const auto rows = notes.repository().list(UserRecordKind::Favorite, 1);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].Name, QStringLiteral("kept"));
    }
};

// The test class is defined in this source file, so the output of moc has to be included below it.
// Without that include the code Q_OBJECT declares would be missing at link time.
VD_TEST_MAIN(TestNotesRecords)
#include "tst_notes_records.moc"
