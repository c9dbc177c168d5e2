// Favourites, excerpts and notes on the reader as the program assembles it, on the demo
// library: added from the page's context menu, seen in their tab and in the user
// database, opened and deleted; the markers in the shown page; the reading preferences
// stored and applied; the user database refusing a write; and the real program started on
// a library with notes.

#include "DemoReader.h"
#include "NotesFixture.h"
#include "ReaderProgram.h"
#include "VdTest.h"

#include "controls/tree/TLumoTreeView.h"
#include "platform/db/Sqlite.h"
#include "platform/ui/MessageBox.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/Messages.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/lang/InterfaceLanguage.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/notes/NoteMarks.h"
#include "reader/notes/NotesExchange.h"
#include "reader/notes/NotesSubsystem.h"
#include "reader/notes/TPanelUtility.h"
#include "reader/notes/TfrmUserList.h"
#include "reader/notes/TfrmWordEditor.h"
#include "reader/notes/UserNotes.h"
#include "reader/notes/UserRecordTabs.h"
#include "reader/skin/SkinController.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

#ifndef Q_OS_WIN
#include <csignal>
#endif

using namespace vd::reader;

namespace {

const QString kWatering = QStringLiteral("0000000014");
const QString kFlowers = QStringLiteral("0000000015");
const QString kBook = QStringLiteral("0000000020");

// The reader started on a library, as main.cpp starts it, with every box it shows noted.
struct Reader : vd::test::DemoReader
{
    NotesSubsystem *notes = nullptr;

    explicit Reader(const QString &library)
    {
        observeMessages();
        assemble(library);
        if (!create())
            return;
        // ready() waits for the window.
        w->show();
        notes = w->findChild<NotesSubsystem *>(QStringLiteral("NotesSubsystem"));
    }
    ~Reader() override
    {
        if (w)
            w->close();
        vd::ui::setMessageObserver({});
    }
    bool ready() const { return notes && notes->notes() && QTest::qWaitForWindowExposed(w.get()); }

    PageDisplay &display() const { return *parts->page; }
    QTextEdit *pane() const { return w->pageArea().RichDsc; }
    UserNotes &user() const { return *notes->notes(); }
    const vd::db::Database &userDb() const { return w->state().ADOConnectionUser; }

    bool go(const QString &cod) { return display().CurrentCod == cod || DemoReader::go(cod); }
    // Selects characters of the page pane (document positions).
    void select(int start, int length)
    {
        QTextCursor c(pane()->document());
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        pane()->setTextCursor(c);
    }
    // The body's first character: after the title paragraph.
    int bodyStart() const { return pane()->document()->firstBlock().next().position(); }

    // Opens the page's context menu over the page text and chooses an item of it.
    bool choose(QAction *item)
    {
        QMenu *menu = w->userTabs().PopupMenuUser;
        Q_EMIT pane()->customContextMenuRequested(QPoint(10, 10));
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
            return false;
        if (!menu->actions().contains(item))
            return false;
        menu->close();
        item->trigger();
        return true;
    }
    // The note editor answers OK with `text` when it next opens.
    void confirmEditor(const QString &text)
    {
        TfrmWordEditor *editor = notes->editor();
        answerNextDialog([editor, text](QDialog *d) {
            if (d != editor)
                return d->reject();
            editor->memo()->setPlainText(text);
            editor->cmdOkClick();
        });
    }
    int rows(const QString &table) const
    {
        vd::db::Statement s = userDb().prepare("SELECT COUNT(*) FROM " + table);
        return s.next() ? int(s.integer(0)) : -1;
    }
    QTableView *grid(UserRecordKind kind) const
    {
        const UserTabWidgets &t = w->userTabs();
        return kind == UserRecordKind::Favorite ? t.GridFavorite
               : kind == UserRecordKind::Fish   ? t.GridFish
                                                : t.GridYaddasht;
    }
    QAction *menuItem(UserRecordKind kind) const
    {
        const UserTabWidgets &t = w->userTabs();
        return kind == UserRecordKind::Favorite ? t.cmdInsFavorite
               : kind == UserRecordKind::Fish   ? t.cmdInsFish
                                                : t.cmdInsYaddasht;
    }
    QPushButton *deleteButton(UserRecordKind kind) const
    {
        const UserTabWidgets &t = w->userTabs();
        return kind == UserRecordKind::Favorite ? t.cmdDeleteFavorite
               : kind == UserRecordKind::Fish   ? t.cmdDeleteFish
                                                : t.cmdDeleteYaddasht;
    }
    // The texts of the marker characters' places in the page pane.
    std::vector<int> markerPositions() const
    {
        std::vector<int> at;
        const QString text = pane()->document()->toRawText();
        for (int i = 0; i < text.size(); ++i)
            if (text.at(i) == NoteMarks::markerCharacter().at(0))
                at.push_back(i);
        return at;
    }
};

int tabOf(UserRecordKind kind)
{
    return kind == UserRecordKind::Favorite ? UserRecordTabs::kFavoriteTab
           : kind == UserRecordKind::Fish   ? UserRecordTabs::kFishTab
                                            : UserRecordTabs::kYaddashtTab;
}

} // namespace

class TestNotesReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(VD_BINARY_DIR "/demo/VellaDex.vdb"),
                 "the demo library is built with the tests");
    }

    // Each kind from the context menu: the message, the row, the tab's grid, opening it
    // from the grid (the page and its passage), a note's edit, and the delete.
    void recordFromTheContextMenu_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("messageItem");
        QTest::newRow("favourite") << int(UserRecordKind::Favorite) << "Favorites" << 6;
        QTest::newRow("excerpt") << int(UserRecordKind::Fish) << "Fish" << 7;
        QTest::newRow("note") << int(UserRecordKind::Yaddasht) << "YadDasht" << 38;
    }
    void recordFromTheContextMenu()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(int, messageItem);
        const auto k = UserRecordKind(kind);
        DemoLibrary library;
        QVERIFY(library.ok);
        Reader r(library.path());
        QVERIFY(r.ready());
        QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join('\n')));

        QVERIFY(r.go(kWatering));
        const int start = r.bodyStart() + 4;
        const QString passage = r.pane()->document()->toPlainText().mid(start, 6);
        r.select(start, 6);
        if (k == UserRecordKind::Yaddasht)
            r.confirmEditor(QStringLiteral("  a note of the first day  "));
        QVERIFY(r.choose(r.menuItem(k)));

        // Told, and stored for this page and language.
        const QString told = r.parts->language->items().item(messageItem);
        QCOMPARE(r.messages, QStringList{": " + told});
        QCOMPARE(r.rows(table), 1);
        const std::vector<UserRecord> stored = r.user().repository().all(k);
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].Cod, kWatering);
        QCOMPARE(stored[0].LevelId, 3);
        QCOMPARE(stored[0].Name, r.display().CurrentTitle.trimmed());
        if (k != UserRecordKind::Favorite) {
            QCOMPARE(stored[0].StartPos, start);
            QCOMPARE(stored[0].LenFish, 6);
        }
        if (k == UserRecordKind::Fish)
            QCOMPARE(stored[0].Text, passage);
        if (k == UserRecordKind::Yaddasht) {
            QCOMPARE(stored[0].Text, QStringLiteral("a note of the first day"));
            QCOMPARE(stored[0].DscFish, passage);
        }

        // Its tab lists it.
        r.w->sidePanel().myPageControl->setCurrentIndex(tabOf(k));
        QTableView *grid = r.grid(k);
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), stored[0].Name);

        // Opened from the grid on another page: the page, and the passage selected.
        QVERIFY(r.go(kFlowers));
        r.messages.clear();
        if (k == UserRecordKind::Yaddasht)
            r.confirmEditor(QStringLiteral("changed"));
        const QModelIndex first = grid->model()->index(0, 0);
        grid->setCurrentIndex(first);
        Q_EMIT grid->clicked(first);
        QTRY_COMPARE(r.display().CurrentCod, kWatering);
        QCOMPARE(r.w->sidePanel().MainTree->Items().NodeCod(r.w->sidePanel().MainTree->Selected()),
                 kWatering);
        if (k != UserRecordKind::Favorite) {
            // A note's own marker stands just before its passage, outside the selection.
            const QTextCursor c = r.pane()->textCursor();
            QCOMPARE(c.selectionStart(), k == UserRecordKind::Yaddasht ? start + 1 : start);
            QCOMPARE(c.selectedText(), passage);
        }
        if (k == UserRecordKind::Yaddasht) {
            // Stored, told, and the grid keeps the old text until the list opens again.
            QCOMPARE(r.user().repository().list(k, 1)[0].Text, QStringLiteral("changed"));
            QCOMPARE(r.messages, QStringList{": " + noteChangedMessage()});
            QCOMPARE(grid->model()->index(0, 2).data().toString(),
                     QStringLiteral("a note of the first day"));
        }

        // Deleted without a question.
        r.messages.clear();
        r.deleteButton(k)->click();
        QCOMPARE(r.rows(table), 0);
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(r.messages.isEmpty());
    }

    // The menu's order, and the markers of the shown page: one per note, in the pane's
    // document, never in the composed rich text; off with the check item; none on a page
    // without text.
    void markersInTheShownPage()
    {
        DemoLibrary library;
        QVERIFY(library.ok);
        Reader r(library.path());
        QVERIFY(r.ready());
        QStringList order;
        for (QAction *a : r.w->userTabs().PopupMenuUser->actions())
            order << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(order, (QStringList{"cmdInsFish", "cmdInsFavorite", "cmdInsYaddasht", "-",
                                     "chkYaddashtOn", "-", "cmdshajare"}));
        QVERIFY(r.w->userTabs().chkYaddashtOn->isChecked());

        QVERIFY(r.go(kWatering));
        const int body = r.bodyStart();
        const QString page = r.pane()->document()->toPlainText();
        // The first note behind the second's place, then the second with the first
        // marker shown before it.
        r.select(body + 20, 0);
        r.confirmEditor(QStringLiteral("second place"));
        QVERIFY(r.choose(r.w->userTabs().cmdInsYaddasht));
        QCOMPARE(r.markerPositions(), std::vector<int>{body + 20});
        // The caret is back at the note's place.
        QCOMPARE(r.pane()->textCursor().position(), body + 21);

        r.select(body + 30, 5); // displayed, with the marker before it
        const QString passage = r.pane()->textCursor().selectedText();
        r.confirmEditor(QStringLiteral("after the marker"));
        QVERIFY(r.choose(r.w->userTabs().cmdInsYaddasht));
        const auto notes = r.user().repository().pageNotes(kWatering);
        QCOMPARE(notes.size(), size_t(2));
        // Stored at its place in the page's own text.
        QCOMPARE(notes[1].StartPos, body + 29);
        QCOMPARE(notes[1].DscFish, passage);
        QCOMPARE(page.mid(int(notes[1].StartPos), 5), passage);
        // Each marker stands right before its note's place in the page's own text: the
        // second one after the first marker, so one further on in the document.
        QCOMPARE(r.markerPositions(), (std::vector<int>{body + 20, body + 30}));
        QVERIFY(!r.display().dscDocument().contains(NoteMarks::markerCharacter()));

        // Zoom lays the page out anew: the markers come back with it.
        r.w->state().setZoom(2, 1);
        r.display().refresh();
        QCOMPARE(r.markerPositions(), (std::vector<int>{body + 20, body + 30}));

        // Off and on again.
        QVERIFY(r.choose(r.w->userTabs().chkYaddashtOn));
        QVERIFY(!r.w->userTabs().chkYaddashtOn->isChecked());
        QVERIFY(r.markerPositions().empty());
        QCOMPARE(r.pane()->document()->toPlainText(), page);
        QVERIFY(r.choose(r.w->userTabs().chkYaddashtOn));
        QCOMPARE(r.markerPositions().size(), size_t(2));

        // A book's page shows no markers and leaves the page text's as they stand.
        QVERIFY(r.go(kBook));
        QVERIFY(!r.w->pageArea().PanelLeft->isVisible());
        QCOMPARE(r.markerPositions().size(), size_t(2));
        QVERIFY(r.go(kFlowers));
        QVERIFY(r.markerPositions().empty());
        QVERIFY2(r.messages.size() == 2, qPrintable(r.messages.join('\n'))); // the two "added"
    }

    // What the reader sees of the markers on a page of its own text (Persian, with words
    // joined by a zero-width non-joiner, long enough to wrap over several lines): for
    // every note the character right after its marker is the first character of the
    // note's passage, and the marker's glyph stands on the same line right before that
    // character's glyph (to its right, the text running right to left).
    void markersStandBeforeTheirPassages_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("one note") << "one";
        QTest::newRow("four notes") << "four";
        QTest::newRow("sixty notes") << "sixty";
        QTest::newRow("page start and end") << "ends";
        QTest::newRow("adjacent characters") << "adjacent";
        QTest::newRow("inside joined words") << "zwnj";
    }
    void markersStandBeforeTheirPassages()
    {
        QFETCH(QString, where);
        const QString zwnj(QChar(0x200c));
        QString body;
        for (int i = 0; i < 12; ++i)
            body += QStringLiteral("خاک خوب تیره است و ریشه") + zwnj +
                    QStringLiteral("های گیاه در آن می") + zwnj +
                    QStringLiteral("روید و آب را نگه می") + zwnj + QStringLiteral("دارد. ");
        body = body.trimmed();
        DemoLibrary library([&body](const QString &, vd::db::Database &book) {
            vd::db::Statement s =
                book.prepare("UPDATE BookTree SET Dsc=?1 WHERE Cod='" + kWatering + "'");
            s.bind(1, body);
            s.next();
        });
        QVERIFY(library.ok);
        Reader r(library.path());
        QVERIFY(r.ready());
        QVERIFY(r.go(kWatering));
        QVERIFY(r.markerPositions().empty());
        const QString own = r.pane()->document()->toRawText();
        const int start = r.bodyStart();
        const int end = start + int(body.size()) - 1; // the body's last character
        QCOMPARE(own.mid(start, body.size()), body);

        std::vector<int> at;
        if (where == "one") {
            at = {start + 8};
        } else if (where == "four") {
            // "خوب", "تیره", "ریشه‌های", "است" of the first sentence
            for (const char *word : {"خوب", "تیره", "ریشه", "است"})
                at.push_back(start + int(body.indexOf(QString::fromUtf8(word))));
        } else if (where == "sixty") {
            // Every seventh character; a passage starts on a letter, not on a space.
            for (int i = 0; i < 60; ++i) {
                const int p = start + 1 + 7 * i;
                at.push_back(own.at(p).isSpace() ? p + 1 : p);
            }
        } else if (where == "ends") {
            at = {start, end};
        } else if (where == "adjacent") {
            at = {start + 20, start + 21, start + 22, start + 23};
        } else {
            // Right after each joiner, and on the joiner itself.
            for (int i = int(body.indexOf(zwnj)); i >= 0 && at.size() < 12;
                 i = int(body.indexOf(zwnj, i + 1)))
                at.push_back(start + i + (at.size() % 2 ? 0 : 1));
        }
        std::sort(at.begin(), at.end());
        QVERIFY(at.back() <= end);
        // Added in reverse order, so that their order in the table is not the page's.
        for (auto it = at.rbegin(); it != at.rend(); ++it)
            r.user().repository().addYaddasht(
                kWatering, 3, "Watering", "note",
                own.mid(*it, 3).replace(QChar::ParagraphSeparator, '\n'), *it, 3, 1);
        r.notes->reloadPage();

        const std::vector<int> markers = r.markerPositions();
        QCOMPARE(markers.size(), at.size());
        QCOMPARE(r.user().marks().positions(), markers);
        QTextDocument *doc = r.pane()->document();
        // The pane's text without its markers is the page's own text.
        QString shown = doc->toRawText();
        shown.remove(NoteMarks::markerCharacter().at(0));
        QCOMPARE(shown, own);
        const auto caret = [&](int position) {
            QTextCursor c(doc);
            c.setPosition(position);
            return r.pane()->cursorRect(c);
        };
        for (size_t k = 0; k < at.size(); ++k) {
            const int m = markers[k];
            const QString why = QString("note %1 at %2: [%3] %4 %5 %6")
                                    .arg(k)
                                    .arg(at[k])
                                    .arg(own.mid(at[k] - 3, 7))
                                    .arg(caret(m).top())
                                    .arg(caret(m + 1).top())
                                    .arg(caret(m + 2).top());
            QVERIFY2(doc->characterAt(m + 1) == own.at(at[k]), qPrintable(why));
            // On the same line: the caret before the marker, between it and the passage,
            // and after the passage's first character.
            const QRect before = caret(m), between = caret(m + 1), after = caret(m + 2);
            QVERIFY2(before.top() == between.top() && between.top() == after.top(),
                     qPrintable(why));
            // Right to left: the marker's glyph lies right of the passage's first glyph,
            // touching it.
            QVERIFY2(before.x() > between.x(), qPrintable(why));
            if (own.at(at[k]) != zwnj) // a joiner has no width of its own
                QVERIFY2(between.x() > after.x(), qPrintable(why));
            // Selected from the caret before the marker over the passage's first
            // character: stored as that one character, at the note's place.
            r.select(m, 2);
            QCOMPARE(r.user().currentPassage().start, qint64(at[k]));
            QCOMPARE(r.user().currentPassage().length, qint64(1));
            QCOMPARE(r.user().currentPassage().text, QString(own.at(at[k])));
        }

        // Opened from its list, each note selects its own passage, markers left out.
        for (const UserRecord &note : r.user().repository().pageNotes(kWatering)) {
            r.user().selectPassage(note.StartPos, note.LenFish);
            QCOMPARE(NoteMarks::pageText(r.pane()->textCursor()).simplified(),
                     note.DscFish.simplified());
            QCOMPARE(r.user().currentPassage().start, note.StartPos);
        }
    }

    // An excerpt whose words are no longer at its place (made in another edition) opens
    // its page, selects nothing and says so in the page's status line, until the next
    // page; one whose words are there is selected.
    void excerptOfOtherWordsIsToldInTheStatusLine()
    {
        DemoLibrary library;
        QVERIFY(library.ok);
        Reader r(library.path());
        QVERIFY(r.ready());
        QVERIFY(r.go(kWatering));
        const int body = r.bodyStart();
        const QString words = r.pane()->document()->toPlainText().mid(body + 4, 6);
        r.user().repository().addFish(kWatering, 3, r.display().CurrentTitle.trimmed(),
                                      QStringLiteral("کلماتی دیگر"), body + 4, 11, 1);
        r.user().repository().addFish(kWatering, 3, r.display().CurrentTitle.trimmed(), words,
                                      body + 4, 6, 1);
        QVERIFY(r.go(kFlowers));
        r.w->sidePanel().myPageControl->setCurrentIndex(UserRecordTabs::kFishTab);
        QTableView *grid = r.grid(UserRecordKind::Fish);
        QCOMPARE(grid->model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = grid->model()->index(row, 1);
            const bool gone = index.data().toString() != words.trimmed();
            grid->setCurrentIndex(index);
            Q_EMIT grid->clicked(index);
            QTRY_COMPARE(r.display().CurrentCod, kWatering);
            QLabel *status = r.pane()->findChild<QLabel *>(QStringLiteral("lblPageStatus"));
            if (gone) {
                QVERIFY(!r.pane()->textCursor().hasSelection());
                QVERIFY(status && status->isVisible());
                QCOMPARE(status->text(), passageGoneMessage());
                // On the page, along its foot.
                QVERIFY(r.pane()->rect().contains(status->geometry()));
            } else {
                QCOMPARE(r.pane()->textCursor().selectedText(), words);
                QCOMPARE(r.pane()->textCursor().selectionStart(), body + 4);
                QVERIFY(!status || !status->isVisible());
            }
            QVERIFY(r.go(kFlowers));
            QVERIFY(!status || !status->isVisible());
        }
        QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join('\n')));
    }

    // The notes tab's export button writes the records to read or print, in the form the
    // file's name asks for.
    void notesTabExportsReadableNotes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("html") << "mine.html";
        QTest::newRow("markdown") << "mine.md";
    }
    void notesTabExportsReadableNotes()
    {
        QFETCH(QString, name);
        DemoLibrary library;
        QVERIFY(library.ok);
        Reader r(library.path());
        QVERIFY(r.ready());
        QVERIFY(r.go(kWatering));
        const int start = r.bodyStart() + 4;
        r.select(start, 6);
        const QString passage = r.pane()->textCursor().selectedText();
        r.confirmEditor(QStringLiteral("یادداشتی برای چاپ"));
        QVERIFY(r.choose(r.w->userTabs().cmdInsYaddasht));
        r.w->sidePanel().myPageControl->setCurrentIndex(UserRecordTabs::kYaddashtTab);
        auto *button = r.w->findChild<QPushButton *>(QStringLiteral("cmdExportYaddasht"));
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QCOMPARE(button->parentWidget(), r.w->userTabs().PanelYaddashtBottom);
        QTemporaryDir out;
        const QString file = out.filePath(name);
        bool asked = false;
        answerNextDialog([&](QDialog *d) {
            auto *dialog = qobject_cast<QFileDialog *>(d);
            asked = dialog && dialog->acceptMode() == QFileDialog::AcceptSave;
            if (!dialog)
                return d->reject();
            dialog->selectFile(file);
            QMetaObject::invokeMethod(dialog, "accept"); // its own accept, as the Save button
        });
        button->click();
        QVERIFY(asked);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY2(text.contains(passage.trimmed()), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("یادداشتی برای چاپ")));
        QVERIFY(text.contains(r.display().CurrentTitle.trimmed()));
        QCOMPARE(text.startsWith(QStringLiteral("<!DOCTYPE html>")), name.endsWith(".html"));
    }

    // The demo's note editor has one caption (its language item 29, which also names the
    // menu item that adds a note): it fits a note being written and one being changed.
    void editorCaptionFitsAddingAndEditing()
    {
        DemoLibrary library;
        QVERIFY(library.ok);
        Reader r(library.path());
        QVERIFY(r.ready());
        QVERIFY(r.go(kWatering));
        QStringList captions;
        const auto answer = [&](const QString &text) {
            TfrmWordEditor *editor = r.notes->editor();
            answerNextDialog([&captions, editor, text](QDialog *d) {
                captions << d->windowTitle();
                editor->memo()->setPlainText(text);
                editor->cmdOkClick();
            });
        };
        r.select(r.bodyStart() + 4, 6);
        answer(QStringLiteral("first"));
        QVERIFY(r.choose(r.w->userTabs().cmdInsYaddasht));
        r.w->sidePanel().myPageControl->setCurrentIndex(UserRecordTabs::kYaddashtTab);
        QTableView *grid = r.grid(UserRecordKind::Yaddasht);
        answer(QStringLiteral("changed"));
        const QModelIndex first = grid->model()->index(0, 0);
        grid->setCurrentIndex(first);
        Q_EMIT grid->clicked(first);
        QTRY_COMPARE(captions.size(), 2);
        QCOMPARE(captions.at(0), QStringLiteral("یادداشت روی متن"));
        QCOMPARE(captions.at(1), captions.at(0));
        QCOMPARE(r.w->userTabs().cmdInsYaddasht->text(), captions.at(0));
    }

    // The pages an import checks passages against are the reader's own: the text vd_notes
    // reads for a page is what the pane shows of it, up to the child list after the text.
    void importReadsPagesAsThePaneShowsThem()
    {
        DemoLibrary library;
        QVERIFY(library.ok);
        Reader r(library.path());
        QVERIFY(r.ready());
        r.user().chkYaddashtOnClick(); // no markers in the way
        const auto pages = bookPages(r.w->state().ADOConnection1);
        for (const QString &cod : {QStringLiteral("0000000013"), kWatering, kFlowers}) {
            QVERIFY(r.go(cod));
            const QString shown = r.pane()->document()->toRawText();
            const QString read = pages->text(cod, r.display().CurrentTitle);
            QVERIFY2(read.size() > 20, qPrintable(cod));
            // The text's last paragraph end and what follows it are the child list's.
            const qsizetype body = read.lastIndexOf(QChar::ParagraphSeparator);
            QCOMPARE(shown.left(body), read.left(body));
        }
    }

    // The list windows: a favourite added by the toolbar's command opens from the
    // favourites window, which stays open.
    void listWindowOpensTheRecord()
    {
        DemoLibrary library;
        QVERIFY(library.ok);
        Reader r(library.path());
        QVERIFY(r.ready());
        QVERIFY(r.go(kWatering));
        r.parts->skin->commands().handler(vd::reader::skin::CommandId::InsFavorite)(nullptr);
        QCOMPARE(r.rows("Favorites"), 1);
        QVERIFY(r.go(kFlowers));
        TfrmUserList *list = r.notes->listWindow(UserRecordKind::Favorite);
        bool shown = false;
        answerNextDialog([&](QDialog *d) {
            shown = d == list && d->isVisible();
            list->grid()->setCurrentIndex(list->model()->index(0, 0));
            list->DBGrid1DblClick();
            shown = shown && list->isVisible();
            list->cmdExitClick();
        });
        r.parts->skin->commands().handler(vd::reader::skin::CommandId::ShowFavorite)(nullptr);
        QVERIFY(shown);
        QCOMPARE(r.display().CurrentCod, kWatering);
        QCOMPARE(list->windowTitle(), r.parts->language->items().item(32));
    }

    // "تائيد" stores the choice and applies it to the page; the next start applies it
    // again and fills the tab only when it is first shown.
    void preferencesStoredAndApplied()
    {
        DemoLibrary library;
        QVERIFY(library.ok);
        QColor chosen(Qt::yellow);
        QString face;
        {
            Reader r(library.path());
            QVERIFY(r.ready());
            QVERIFY(r.go(kWatering));
            const UtilityTabWidgets &u = r.w->utilityTab();
            QVERIFY(r.w->sidePanel().myPageControl->isTabVisible(6));
            r.w->sidePanel().myPageControl->setCurrentIndex(6);
            QVERIFY(u.cboDscFont->count() > 1);
            u.chkDefault->setChecked(false);
            u.cboDscFont->setCurrentIndex(1);
            face = u.cboDscFont->currentText().trimmed();
            u.txtDscFontSize->setText("23");
            u.txtDscTitleFontSize->setText("25");
            u.txtSubDscFontSize->setText("11");
            r.notes->utility()->DscColorBox->select(chosen);
            u.cmdOk->click();
            QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join('\n')));
            QCOMPARE(r.display().Fonts.Dsc.size, 23);
            QCOMPARE(r.display().Fonts.Dsc.face, face);
            QCOMPARE(r.pane()->palette().color(QPalette::Base), chosen);
            // The page was composed again with the new size (half-points).
            QTRY_VERIFY(r.display().dscDocument().contains("\\fs46"));
            vd::db::Statement s =
                r.userDb().prepare("SELECT DscFontSize, DefaultColor FROM Setting");
            QVERIFY(s.next());
            QCOMPARE(s.integer(0), 23);
            QCOMPARE(s.integer(1), 0);
        }
        Reader again(library.path());
        QVERIFY(again.ready());
        QCOMPARE(again.display().Fonts.Dsc.size, 23);
        QCOMPARE(again.display().Fonts.Dsc.face, face);
        QCOMPARE(again.pane()->palette().color(QPalette::Base), chosen);
        const UtilityTabWidgets &u = again.w->utilityTab();
        QCOMPARE(u.txtDscFontSize->text(), QString());
        again.w->sidePanel().myPageControl->setCurrentIndex(6);
        QCOMPARE(u.txtDscFontSize->text(), QStringLiteral("23"));
        QCOMPARE(u.cboDscFont->currentIndex(), 1);
    }

    // The library decides which of the user's tabs show; the utilities tab always does.
    void tabsFollowTheLibrary()
    {
        DemoLibrary library;
        QVERIFY(library.ok);
        {
            auto book = vd::db::Database::open(library.path() + "/VellaDex.vdb",
                                               vd::db::Database::Mode::ReadWrite);
            book.execute("UPDATE App SET ShowFish=0");
        }
        Reader r(library.path());
        QVERIFY(r.ready());
        QTabWidget *tabs = r.w->sidePanel().myPageControl;
        QVERIFY(tabs->isTabVisible(UserRecordTabs::kFavoriteTab));
        QVERIFY(!tabs->isTabVisible(UserRecordTabs::kFishTab));
        QVERIFY(tabs->isTabVisible(UserRecordTabs::kYaddashtTab));
        QVERIFY(tabs->isTabVisible(6));
    }

    // The lists follow the content language.
    void listsFollowTheLanguage()
    {
        DemoLibrary library;
        QVERIFY(library.ok);
        Reader r(library.path());
        QVERIFY(r.ready());
        QVERIFY(r.go(kWatering));
        r.user().cmdInsFavoriteClick();
        QTabWidget *tabs = r.w->sidePanel().myPageControl;
        tabs->setCurrentIndex(UserRecordTabs::kFavoriteTab);
        QCOMPARE(r.grid(UserRecordKind::Favorite)->model()->rowCount(), 1);
        r.parts->skin->commands().handler(vd::reader::skin::CommandId::ChangeLang)(nullptr);
        QTRY_COMPARE(r.w->state().DefaultLangCod, 2);
        QTRY_COMPARE(r.grid(UserRecordKind::Favorite)->model()->rowCount(), 0);
        QCOMPARE(r.rows("Favorites"), 1);
    }

    // A user database that refuses writes: the reader says why and goes on.
    void refusedWriteIsToldAndTheReaderGoesOn_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only medium") << true;
        QTest::newRow("full disk") << false;
    }
    void refusedWriteIsToldAndTheReaderGoesOn()
    {
        QFETCH(bool, readOnly);
        DemoLibrary library;
        QVERIFY(library.ok);
        Reader r(library.path());
        QVERIFY(r.ready());
        QVERIFY(r.go(kWatering));
        const vd::db::Database &db = r.userDb();
        if (readOnly) {
            db.execute("PRAGMA query_only=ON");
        } else {
            vd::db::Statement pages = db.prepare("PRAGMA page_count");
            QVERIFY(pages.next());
            db.execute(QString("PRAGMA max_page_count=%1").arg(pages.integer(0)));
        }
        r.select(r.bodyStart(), 4);
        // Long enough that it needs a page of its own.
        r.confirmEditor(QString(8000, QLatin1Char('x')));
        QVERIFY(r.choose(r.w->userTabs().cmdInsYaddasht));
        QCOMPARE(r.messages,
                 QStringList{errorTitle() + ": " +
                             (readOnly ? readOnlyUserDatabaseMessage() : fullDiskMessage())});
        QCOMPARE(r.rows("YadDasht"), 0);
        // Still running: the next page shows, and once the database takes writes again
        // a favourite is stored.
        QVERIFY(r.go(kFlowers));
        db.execute(readOnly ? QString("PRAGMA query_only=OFF")
                            : QString("PRAGMA max_page_count=1073741823"));
        r.messages.clear();
        r.user().cmdInsFavoriteClick();
        QCOMPARE(r.rows("Favorites"), 1);
    }

    // The program as a user starts it, on the demo library with notes on its home page:
    // it shows them, ends normally at SIGTERM and leaves the records as they were.
    void programStartsWithNotes()
    {
#ifdef Q_OS_WIN
        QSKIP("signals are POSIX");
#else
        DemoLibrary library;
        QVERIFY(library.ok);
        {
            auto user = vd::db::openUserDatabase(library.userPath());
            NotesRepository repository(user);
            repository.addYaddasht("0000000013", 3, "note", "home note", "", 30, 0, 1);
            repository.addFish("0000000013", 3, "home", "passage", 40, 7, 0);
            repository.addFavorite("0000000013", 3, "home", 1);
        }
        QProcess reader;
        QByteArray log;
        vd::test::startUntilFirstFrame(reader, {library.path()}, log, library.path());
        if (QTest::currentTestFailed())
            return;
        ::kill(pid_t(reader.processId()), SIGTERM);
        QVERIFY(reader.waitForFinished(30000));
        log += reader.readAllStandardError();
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
        // No box: nothing failed.
        QVERIFY2(!log.contains(errorTitle().toUtf8() + ": "), log.constData());
        auto user = vd::db::Database::open(library.userPath(), vd::db::Database::Mode::ReadOnly);
        NotesRepository repository(user);
        QCOMPARE(repository.all(UserRecordKind::Yaddasht).size(), size_t(1));
        QCOMPARE(repository.all(UserRecordKind::Fish).size(), size_t(1));
        QCOMPARE(repository.all(UserRecordKind::Favorite).size(), size_t(1));
        vd::db::Statement check = user.prepare("PRAGMA integrity_check");
        QVERIFY(check.next());
        QCOMPARE(check.text(0), QStringLiteral("ok"));
#endif
    }

    // The program killed while it adds favourites: its home page is a picture whose
    // command adds the page to the favourites, and which moves on after two seconds to a
    // page that goes home again, so the reader adds one every three seconds by itself.
    // Each kill leaves the user database whole, with every favourite the reader confirmed
    // (its message came) and none half-written.
    void killedProgramKeepsEveryConfirmedFavourite()
    {
#ifdef Q_OS_WIN
        QSKIP("uses SIGKILL");
#else
        DemoLibrary library;
        QVERIFY(library.ok);
        {
            auto book = vd::db::Database::open(library.path() + "/VellaDex.vdb",
                                               vd::db::Database::Mode::ReadWrite);
            book.execute("UPDATE App SET HomeTreeCod='0000000023'");
            book.execute("UPDATE BookTreeFile SET CommandAfter='VELLAINSFAVORITE' "
                         "WHERE Cod='0000000023'");
            book.execute("UPDATE BookTreeFile SET CommandAfter='VELLAHOME' "
                         "WHERE Cod='0000000024'");
            // The page moves on by itself (the library gives every node a row of its own).
            book.execute("DELETE FROM BookTreeAdvanced WHERE Cod='0000000023'");
            book.execute("INSERT INTO BookTreeAdvanced (Cod, SoundPath, AutoPlay, RepeatPlay, "
                         "SmallStretch, BigStretch, PanelColor, AutoMoveTime, TimeAutoMoveTime, "
                         "AutoMoveMedia) VALUES ('0000000023', '', 0, 0, 0, 0, 0, 1, 2, 0)");
        }
        QProcessEnvironment env = vd::test::programEnvironment();
        QRandomGenerator random(20261221);
        int confirmed = 0, inFlight = 0;
        constexpr int kTrials = 10;
        for (int trial = 1; trial <= kTrials; ++trial) {
            QProcess reader;
            reader.setProcessEnvironment(env);
            reader.setWorkingDirectory(library.path());
            reader.start(vd::test::readerProgram(), {library.path()});
            QVERIFY(reader.waitForStarted());
            // Killed the moment the reader has told of its first or second favourite: what
            // the user was told must be in the file (the writes cut short inside are the
            // writer program's test).
            const int wanted = 1 + int(random.bounded(2));
            QByteArray err;
            const auto told = [&] {
                err += reader.readAllStandardError();
                int n = 0;
                for (const QByteArray &line : err.split('\n'))
                    n += line.startsWith(": ") ? 1 : 0;
                return n;
            };
            QTRY_VERIFY_WITH_TIMEOUT(told() >= wanted || reader.state() != QProcess::Running,
                                     60000);
            QCOMPARE(reader.state(), QProcess::Running);
            ::kill(pid_t(reader.processId()), SIGKILL);
            QVERIFY(reader.waitForFinished(10000));
            QCOMPARE(reader.exitStatus(), QProcess::CrashExit);
            confirmed += told();
            QVERIFY2(!err.contains(errorTitle().toUtf8() + ": "), err.constData());

            auto user = vd::db::openUserDatabase(library.userPath());
            vd::db::Statement check = user.prepare("PRAGMA integrity_check");
            QVERIFY(check.next());
            QCOMPARE(check.text(0), QStringLiteral("ok"));
            NotesRepository repository(user);
            const std::vector<UserRecord> rows = repository.all(UserRecordKind::Favorite);
            // Every confirmed favourite is there; one whose message the kill cut off may
            // be there too, whole.
            QVERIFY2(int(rows.size()) >= confirmed && int(rows.size()) <= confirmed + inFlight + 1,
                     qPrintable(QString("trial %1: %2 rows, %3 confirmed")
                                    .arg(trial)
                                    .arg(rows.size())
                                    .arg(confirmed)));
            inFlight = int(rows.size()) - confirmed;
            for (const UserRecord &row : rows) {
                QCOMPARE(row.Cod, QStringLiteral("0000000023"));
                QCOMPARE(row.LangCod, 1);
                QVERIFY(!row.Name.trimmed().isEmpty());
            }
        }
        QVERIFY(confirmed >= kTrials);
#endif
    }
};

VD_TEST_MAIN(TestNotesReader)
#include "tst_notes_reader.moc"
