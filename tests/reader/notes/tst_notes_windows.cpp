// The list windows of favourites, excerpts and notes: shape, title strip, the language's
// rows, opening and deleting from them.

#include "NotesFixture.h"
#include "VdTest.h"
#include "controls/shape/TQXImageForm.h"
#include "platform/ui/MessageBox.h"
#include "reader/notes/TfrmUserList.h"
#include "reader/notes/TfrmWordEditor.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace vd::reader;

namespace {

struct Desk
{
    NotesLibrary library;
    vd::db::Database user = library.openUser();
    FakePage page;
    TfrmWordEditor editor;
    UserNotes notes{user, page, editor};
    std::vector<QString> boxes;
    Desk()
    {
        // The page and the notes refer to each other. The notes get the page when they are
        // constructed, so the way back can only be set here.
        page.notes = &notes;
        NotesRepository &repo = notes.repository();
        // The last argument is the row's language. The two favourites differ in it, so a window
        // shows one or the other and never both: "12" in language 1, "13" in language 2.
        repo.addFavorite(QStringLiteral("12"), 2, QStringLiteral("Page twelve"), 1);
        repo.addFavorite(QStringLiteral("13"), 2, QStringLiteral("Page thirteen"), 2);
        // The excerpt is stored under language 0 and is still listed while the page has its
        // starting language, which openFromWindow() relies on. The 3 here and the 4 of the note
        // below match the lengths of "two" and "beta", the words that must be found selected after
        // opening.
        repo.addFish(QStringLiteral("13"), 2, QStringLiteral("Page thirteen"),
                     QStringLiteral("two"), 18, 3, 0);
        repo.addYaddasht(QStringLiteral("12"), 2, QStringLiteral("Page twelve"),
                         QStringLiteral("about beta"), QStringLiteral("beta"), 18, 4, 1);
        // Message texts land in boxes, so a test can check which messages came, or that none did.
        vd::ui::setMessageObserver([this](QMessageBox::Icon, const QString &, const QString &text) {
            boxes.push_back(text);
        });
    }
    // The observer captures this, so it must be gone before boxes is destroyed.
    ~Desk() { vd::ui::setMessageObserver({}); }
    // The language is handed over as a callback that reads page.language when it is called. A test
    // can therefore change the language later and call the window's own prepare() again, without
    // setting the callback a second time. It is set before prepare() because the rows listed
    // depend on it.
    void prepare(TfrmUserList &w)
    {
        w.setLanguageCode([this] { return page.language; });
        w.prepare();
        w.show();
    }
};

} // namespace

// Each test makes its own Desk, so deleted or edited rows never reach the next one. The slots of
// the windows and of the title strip are mostly called directly, with positions given as
// arguments, so no real mouse is needed.
class TestNotesWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shapedBorderlessWindow()
    {
        Desk d;
        TfrmFavorite w(d.notes);
        QCOMPARE(w.objectName(), QStringLiteral("frmFavorite"));
        QCOMPARE(w.size(), QSize(581, 306));
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w.layoutDirection(), Qt::RightToLeft);
        for (const char *name :
             {"ImageTop", "imgTopRight", "cmdExit", "lblSrchResult", "DBGrid1", "cmdDelete"})
            QVERIFY2(w.findChild<QWidget *>(QLatin1String(name)), name);
        // The shape is checked through its region: a point outside the region is a hole, a point
        // inside belongs to the window.
        auto *shape = w.findChild<vd::controls::TQXImageForm *>();
        QVERIFY(shape);
        // The drawn picture's rounded corners are teal: holes in the window.
        QVERIFY(!shape->windowRegion().contains(QPoint(0, 0)));
        QVERIFY(shape->windowRegion().contains(QPoint(290, 150)));

        // A skin picture: its teal part is see-through.
        QImage picture(581, 306, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // The teal strip covers x from 0 to 99. After setPicture() the point at x = 50 must be a
        // hole and the one at x = 150 must still be solid, which shows that the region is worked
        // out again from the new picture.
        QPainter(&picture).fillRect(0, 0, 100, 306, QColor(0, 128, 128));
        w.setPicture(picture);
        QVERIFY(!shape->windowRegion().contains(QPoint(50, 150)));
        QVERIFY(shape->windowRegion().contains(QPoint(150, 150)));
    }

    void draggedByTitleStrip()
    {
        Desk d;
        TfrmFish w(d.notes);
        w.move(50, 60);
        auto *strip = w.findChild<TitleStrip *>(QStringLiteral("imgTopRight"));
        // A press with the right button must not start a drag, so the move that follows leaves the
        // window at (50, 60).
        strip->imgTopRightMouseDown(Qt::RightButton, QPoint(100, 100));
        strip->imgTopRightMouseMove(QPoint(300, 300));
        QCOMPARE(w.pos(), QPoint(50, 60)); // only the left button drags
        // The window moves by the distance from the press: (150, 170) less (100, 100) is (50, 70),
        // which takes it from (50, 60) to (100, 130).
        strip->imgTopRightMouseDown(Qt::LeftButton, QPoint(100, 100));
        strip->imgTopRightMouseMove(QPoint(150, 170));
        QCOMPARE(w.pos(), QPoint(100, 130));
        QCOMPARE(w.size(), QSize(581, 306));
        strip->imgTopRightMouseUp(Qt::LeftButton); // still held: still dragging
        QVERIFY(strip->dragging());
        // With no left button held the drag ends, and the later move to (400, 400) has no effect.
        strip->imgTopRightMouseUp(Qt::NoButton);
        strip->imgTopRightMouseMove(QPoint(400, 400));
        QCOMPARE(w.pos(), QPoint(100, 130));
    }

    void listsTheLanguagesRows()
    {
        Desk d;
        TfrmFavorite favourites(d.notes);
        d.prepare(favourites);
        QCOMPARE(favourites.model()->rowCount(), 1);
        QCOMPARE(favourites.model()->index(0, 0).data().toString(), QStringLiteral("Page twelve"));
        QCOMPARE(favourites.grid()->columnWidth(0), 450);
        // Changing the language does not touch the list by itself; the rows are read again in
        // prepare().
        d.page.language = 2;
        favourites.prepare(); // prepared again each time it is shown
        QCOMPARE(favourites.model()->index(0, 0).data().toString(),
                 QStringLiteral("Page thirteen"));

        // The stored note is in language 1 and the page is now in language 2, so the list starts
        // empty and fills once the language is set back.
        TfrmYaddasht notes(d.notes);
        d.prepare(notes);
        QCOMPARE(notes.model()->rowCount(), 0);
        d.page.language = 1;
        notes.prepare();
        QCOMPARE(notes.model()->columnCount(), 3);
        QCOMPARE(notes.model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("متن انتخابي"));
        QCOMPARE(notes.model()->index(0, 1).data().toString(), QStringLiteral("beta"));
        QCOMPARE(notes.model()->index(0, 2).data().toString(), QStringLiteral("about beta"));
    }

    void deleteFromWindow()
    {
        Desk d;
        TfrmFavorite w(d.notes);
        d.page.language = 99; // lists language 0 only: nothing
        d.prepare(w);
        // With no row listed, the button must leave both stored favourites alone.
        w.findChild<QPushButton *>(QStringLiteral("cmdDelete"))->click(); // empty: nothing
        QCOMPARE(d.notes.repository().all(UserRecordKind::Favorite).size(), size_t(2));
        d.page.language = 1;
        w.prepare();
        // The test chooses no row first: the click removes the one listed, "Page twelve". The
        // favourite of language 2 is not in the list and must survive. Neither click may bring up
        // a message.
        w.findChild<QPushButton *>(QStringLiteral("cmdDelete"))->click();
        QVERIFY(d.boxes.empty());
        QCOMPARE(w.model()->rowCount(), 0);
        const auto rest = d.notes.repository().all(UserRecordKind::Favorite);
        QCOMPARE(rest.size(), size_t(1));
        QCOMPARE(rest[0].Name, QStringLiteral("Page thirteen"));
    }

    void openFromWindow_data()
    {
        // The excerpt window closes once its page is opened, while the other two stay. An empty
        // selected means that no selection is checked, as a favourite stands for a whole page.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<QString>("selected");
        QTest::newRow("favourite") << int(UserRecordKind::Favorite) << true << QString();
        QTest::newRow("excerpt") << int(UserRecordKind::Fish) << false << QStringLiteral("two");
        QTest::newRow("note") << int(UserRecordKind::Yaddasht) << true << QStringLiteral("beta");
    }
    void openFromWindow()
    {
        QFETCH(int, kind);
        QFETCH(bool, staysOpen);
        QFETCH(QString, selected);
        Desk d;
        TfrmUserList w(UserRecordKind(kind), d.notes);
        d.prepare(w);
        w.grid()->setCurrentIndex(w.model()->index(0, 0));
        // The answer is arranged before the double click, because the note's editor opens during
        // that call.
        if (UserRecordKind(kind) == UserRecordKind::Yaddasht)
            answerNextDialog([&](QDialog *) {
                // The blanks around the word must be gone from the stored note, which is compared
                // with "changed" below.
                d.editor.memo()->setPlainText(QStringLiteral(" changed "));
                d.editor.cmdOkClick();
            });
        w.DBGrid1DblClick();
        // Rows were added with short codes, but the page is asked for the code padded to ten
        // digits: "12" becomes "0000000012".
        QCOMPARE(d.page.cod, UserRecordKind(kind) == UserRecordKind::Fish
                                 ? QStringLiteral("0000000013")
                                 : QStringLiteral("0000000012"));
        QCOMPARE(w.isVisible(), staysOpen);
        if (!selected.isEmpty())
            QCOMPARE(d.page.pane->textCursor().selectedText(), selected);
        if (UserRecordKind(kind) == UserRecordKind::Yaddasht) {
            QCOMPARE(d.notes.repository().all(UserRecordKind::Yaddasht)[0].Text,
                     QStringLiteral("changed"));
            // Saving the note must give exactly one message.
            QCOMPARE(d.boxes, std::vector<QString>{noteChangedMessage()});
        }
    }

    void closeButton()
    {
        Desk d;
        TfrmFish w(d.notes);
        d.prepare(w);
        w.findChild<QToolButton *>(QStringLiteral("cmdExit"))->click();
        QVERIFY(!w.isVisible());
    }
};

VD_TEST_MAIN(TestNotesWindows)
#include "tst_notes_windows.moc"
