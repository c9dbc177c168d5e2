// Helper for the reader's crash test: the reader started as its program starts it, with a
// user at it who adds, changes and deletes favourites, excerpts and notes as fast as the
// reader goes, until the test kills it. Everything goes the user's way: the page is chosen
// in the content tree, a passage selected in the page text, the record added from the
// page's context menu (a note written in the note editor and confirmed there), a note
// changed from the notes tab through the editor, a record deleted with its tab's button.
//
//   vd_test_notes_reader_user LIBRARY SEED COD...   (COD: text pages to work on)
//
// Before each write it prints what the reader is about to store:
//   "B add K DIGEST"          K: F favourite, E excerpt, N note
//   "B edit N SERIAL DIGEST"
//   "B delete K SERIAL"
// and once the reader has confirmed it (its message came; a delete tells nothing, so: the
// row left the tab) "C SERIAL". A write the reader did not confirm prints "X" and what it
// showed instead. "R" once the reader is up.

#include "RecordDigest.h"

#include "platform/db/Sqlite.h"
#include "platform/ui/MessageBox.h"
#include "platform/web/WebEnvironment.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/lang/InterfaceLanguage.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/notes/NotesSubsystem.h"
#include "reader/notes/TfrmWordEditor.h"
#include "reader/notes/UserNotes.h"
#include "reader/notes/UserRecordTabs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <vector>

using namespace vd::reader;

namespace {

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

constexpr UserRecordKind kKinds[] = {UserRecordKind::Favorite, UserRecordKind::Fish,
                                     UserRecordKind::Yaddasht};

class ReaderUser : public QObject
{
public:
    ReaderUser(TfrmTree &w, ReaderParts &parts, NotesSubsystem &notes, quint32 seed,
               QStringList pages)
        : m_w(w), m_parts(parts), m_notes(notes), m_random(seed), m_pages(std::move(pages))
    {
        vd::ui::setMessageObserver(
            [this](QMessageBox::Icon icon, const QString &title, const QString &text) {
                m_boxes.push_back({icon, title, text});
            });
        // The note editor is answered as it opens: the planned text, then OK.
        m_notes.editor()->installEventFilter(this);
        connect(&m_tick, &QTimer::timeout, this, &ReaderUser::step);
        m_tick.start(0);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_notes.editor() && event->type() == QEvent::Show)
            ++m_editorShown, QTimer::singleShot(0, m_notes.editor(), [this] {
                TfrmWordEditor *editor = m_notes.editor();
                if (m_planned.isNull())
                    return editor->cmdCancelClick();
                editor->memo()->setPlainText(m_planned);
                editor->cmdOkClick();
            });
        return QObject::eventFilter(watched, event);
    }

private:
    struct Box
    {
        QMessageBox::Icon icon;
        QString title, text;
    };

    UserNotes &user() const { return *m_notes.notes(); }
    NotesRepository &repository() const { return user().repository(); }

    QTableView *grid(UserRecordKind kind) const
    {
        const UserTabWidgets &t = m_w.userTabs();
        return kind == UserRecordKind::Favorite ? t.GridFavorite
               : kind == UserRecordKind::Fish   ? t.GridFish
                                                : t.GridYaddasht;
    }
    QAction *menuItem(UserRecordKind kind) const
    {
        const UserTabWidgets &t = m_w.userTabs();
        return kind == UserRecordKind::Favorite ? t.cmdInsFavorite
               : kind == UserRecordKind::Fish   ? t.cmdInsFish
                                                : t.cmdInsYaddasht;
    }
    QPushButton *deleteButton(UserRecordKind kind) const
    {
        const UserTabWidgets &t = m_w.userTabs();
        return kind == UserRecordKind::Favorite ? t.cmdDeleteFavorite
               : kind == UserRecordKind::Fish   ? t.cmdDeleteFish
                                                : t.cmdDeleteYaddasht;
    }
    static int tabOf(UserRecordKind kind)
    {
        return kind == UserRecordKind::Favorite ? UserRecordTabs::kFavoriteTab
               : kind == UserRecordKind::Fish   ? UserRecordTabs::kFishTab
                                                : UserRecordTabs::kYaddashtTab;
    }
    // The tab of a kind shown, so its list is open; its rows.
    UserRecordModel *showTab(UserRecordKind kind) const
    {
        m_w.sidePanel().myPageControl->setCurrentIndex(tabOf(kind));
        return m_notes.tabs()->model(kind);
    }

    // A note long enough to span pages of the database, so that a write cut short shows.
    QString plannedNote()
    {
        QString text = QStringLiteral("note %1 ").arg(++m_written);
        const int length = 1000 + int(m_random.bounded(4000));
        for (int i = 0; i < length; ++i)
            text += QChar(u'ا' + int((m_written + i) % 30));
        return text;
    }

    bool told(const QString &text) const
    {
        return m_boxes.size() == 1 && m_boxes[0].icon == QMessageBox::Information &&
               m_boxes[0].text == text;
    }
    // The write was not confirmed: what the reader showed instead.
    void otherBoxes()
    {
        for (const Box &b : m_boxes)
            say("X " + b.title.toUtf8() + ": " + b.text.toUtf8());
        if (m_boxes.empty())
            say("X no message; page " + m_parts.page->CurrentCod.toLatin1() + ", editor shown " +
                QByteArray::number(m_editorShown) + " times");
        m_boxes.clear();
    }

    qint64 lastSerial(UserRecordKind kind) const
    {
        vd::db::Statement s = repository().database().prepare(
            QStringLiteral("SELECT max(SerialNo) FROM %1").arg(tableOf(kind)));
        return s.next() ? s.integer(0) : 0;
    }

    void step()
    {
        if (!m_started) {
            m_started = true;
            say("R");
        }
        if (m_goingTo) {
            // Waiting for the page chosen in the tree.
            if (m_parts.page->CurrentCod != m_goingTo->cod)
                return;
            const UserRecordKind kind = m_goingTo->kind;
            m_goingTo.reset();
            add(kind);
            return;
        }
        int live = 0;
        for (UserRecordKind kind : kKinds)
            live += showTab(kind)->rowCount();
        const int dice = int(m_random.bounded(100));
        if (live < 6 || (live < 40 && dice < 45)) {
            const UserRecordKind kind = kKinds[m_random.bounded(3)];
            const QString cod = m_pages.at(int(m_random.bounded(int(m_pages.size()))));
            m_goingTo = Going{kind, cod};
            if (m_parts.page->CurrentCod != cod)
                m_parts.navigator->Select(m_parts.navigator->GetNodeOfCod(cod));
        } else if (dice < 75 && showTab(UserRecordKind::Yaddasht)->rowCount() > 0) {
            edit();
        } else {
            const UserRecordKind kind = kKinds[m_random.bounded(3)];
            remove(kind);
        }
    }

    void add(UserRecordKind kind)
    {
        QTextEdit *pane = m_w.pageArea().RichDsc;
        QTextDocument *document = pane->document();
        // The body: after the title's paragraph.
        const int body = document->firstBlock().next().position();
        const int end = document->characterCount() - 1;
        if (end - body < 12)
            return;
        const int start = body + int(m_random.bounded(end - body - 10));
        const int length = int(m_random.bounded(9)) + (kind == UserRecordKind::Fish ? 1 : 0);
        QTextCursor cursor(document);
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        pane->setTextCursor(cursor);

        UserRecord expected;
        expected.Cod = m_notes.currentCod();
        expected.LevelId = m_notes.currentLevelId();
        expected.Name = m_notes.currentTitle().trimmed();
        expected.LangCod = m_notes.languageCode();
        if (kind != UserRecordKind::Favorite) {
            const UserNotes::Passage p = user().currentPassage();
            // A selection of markers only is no passage of the page: no excerpt is made.
            if (kind == UserRecordKind::Fish && p.length == 0)
                return;
            expected.StartPos = p.start;
            expected.LenFish = p.length;
            (kind == UserRecordKind::Fish ? expected.Text : expected.DscFish) = p.text;
        }
        m_planned = QString();
        if (kind == UserRecordKind::Yaddasht) {
            m_planned = plannedNote();
            expected.Text = m_planned.trimmed();
        }
        say(QByteArray("B add ") + kindLetter(kind) + ' ' + recordDigest(kind, expected));
        m_boxes.clear();
        menuItem(kind)->trigger();
        const int item = kind == UserRecordKind::Favorite ? 6
                         : kind == UserRecordKind::Fish   ? 7
                                                          : 38;
        if (!told(m_parts.language->items().item(item)))
            return otherBoxes();
        m_boxes.clear();
        say("C " + QByteArray::number(lastSerial(kind)));
    }

    void edit()
    {
        UserRecordModel *model = showTab(UserRecordKind::Yaddasht);
        const int row = int(m_random.bounded(model->rowCount()));
        const qint64 serial = model->recordAt(row)->SerialNo;
        // The tab shows a changed note's old text until it opens again; the row is the truth.
        std::optional<UserRecord> expected = repository().find(UserRecordKind::Yaddasht, serial);
        if (!expected)
            return;
        m_planned = plannedNote();
        expected->Text = m_planned.trimmed();
        say("B edit N " + QByteArray::number(serial) + ' ' +
            recordDigest(UserRecordKind::Yaddasht, *expected));
        m_boxes.clear();
        QTableView *g = grid(UserRecordKind::Yaddasht);
        const QModelIndex index = model->index(row, 0);
        g->setCurrentIndex(index);
        Q_EMIT g->clicked(index);
        if (!told(noteChangedMessage()))
            return otherBoxes();
        m_boxes.clear();
        say("C " + QByteArray::number(serial));
    }

    void remove(UserRecordKind kind)
    {
        UserRecordModel *model = showTab(kind);
        if (model->rowCount() == 0)
            return;
        const int row = int(m_random.bounded(model->rowCount()));
        const qint64 serial = model->recordAt(row)->SerialNo;
        say(QByteArray("B delete ") + kindLetter(kind) + ' ' + QByteArray::number(serial));
        m_boxes.clear();
        grid(kind)->setCurrentIndex(model->index(row, 0));
        deleteButton(kind)->click();
        if (!m_boxes.empty() || repository().find(kind, serial))
            return otherBoxes();
        say("C " + QByteArray::number(serial));
    }

    struct Going
    {
        UserRecordKind kind;
        QString cod;
    };

    TfrmTree &m_w;
    ReaderParts &m_parts;
    NotesSubsystem &m_notes;
    QRandomGenerator m_random;
    QStringList m_pages;
    QTimer m_tick;
    bool m_started = false;
    std::optional<Going> m_goingTo;
    QString m_planned;
    qint64 m_written = 0;
    int m_editorShown = 0;
    std::vector<Box> m_boxes;
};

} // namespace

int main(int argc, char **argv)
{
    // As the reader's program starts.
    vd::web::prepareProcess();
    QApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    TfrmTree frmTree({args.at(1)}, QDir::currentPath());
    ReaderParts &parts = assembleReader(frmTree);
    if (!frmTree.FormCreate())
        return 1;
    createSecondaryWindows(parts);
    frmTree.show();

    auto *notes = frmTree.findChild<NotesSubsystem *>(QStringLiteral("NotesSubsystem"));
    if (!notes || !notes->notes())
        return 1;
    // The user starts once the reader is up: its first event loop turn.
    ReaderUser user(frmTree, parts, *notes, quint32(args.at(2).toUInt()), args.mid(3));
    return app.exec();
}
