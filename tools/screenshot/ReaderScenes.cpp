#include "ReaderScenes.h"
#include "platform/files/CopyFolder.h"

#include "Shots.h"
#include "controls/flash/TShockwaveFlashEx.h"
#include "controls/image/TLumoImageEx.h"
#include "controls/tree/TLumoTreeView.h"
#include "platform/db/Sqlite.h"
#include "platform/web/MoviePlayer.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/notes/TfrmUserList.h"
#include "reader/notes/TfrmWordEditor.h"
#include "reader/print/TfrmShajare.h"
#include "reader/search/windows/TfrmSrchResult.h"
#include "reader/skin/CommandTable.h"
#include "reader/skin/SkinController.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <cstdio>
#include <memory>

namespace vd::screenshot {

namespace {

using reader::skin::CommandId;

// The page the guide reads: headings, numbers, page marks and two footnotes, three
// levels down the tree (library, book, page).
const QString kReadingPage = QStringLiteral("0000000041");
// A word of the demo's titles and texts.
const QString kSearchWord = QStringLiteral("خاک");

// Types `text` into `widget` key by key, as the keyboard does. (QTest::keyClicks knows
// the keys of ASCII letters only.)
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// True once `widget` shows more than a few flat colours (a movie's first frame).
bool hasDrawn(QWidget *widget)
{
    const QImage picture = widget->grab().toImage();
    if (picture.isNull())
        return false;
    QSet<QRgb> colours;
    const int step = qMax(1, qMin(picture.width(), picture.height()) / 24);
    for (int y = 0; y < picture.height(); y += step)
        for (int x = 0; x < picture.width(); x += step)
            colours.insert(picture.pixel(x, y));
    return colours.size() >= 6;
}

class ReaderRun
{
public:
    ReaderRun(const QString &library, ShotWriter &shots) : m_library(library), m_shots(shots) {}

    bool start(QString *error)
    {
        m_w = std::make_unique<reader::TfrmTree>(
            QStringList{m_library, QString(), QString(), QStringLiteral("1")}, QString());
        m_parts = &reader::assembleReader(*m_w);
        if (!m_w->FormCreate()) {
            *error = QStringLiteral("the reader did not start on %1").arg(m_library);
            return false;
        }
        reader::createSecondaryWindows(*m_parts);
        m_w->show();
        if (!QTest::qWaitForWindowExposed(m_w.get())) {
            *error = QStringLiteral("the reader's window was not shown");
            return false;
        }
        // The template's movies load in the web engine once the window is shown (each
        // control makes its engine view with its first movie), and draw their first frame
        // a moment after loading: the window's first pictures must show them.
        for (flash::TShockwaveFlashEx *movie : m_w->findChildren<flash::TShockwaveFlashEx *>()) {
            if (movie->movie().isEmpty() || !movie->isVisible())
                continue;
            if (!QTest::qWaitFor([movie] { return movie->player() && hasDrawn(movie); }, 20000))
                std::fprintf(stderr, "vd_guideshots: the movie %s drew nothing\n",
                             qPrintable(movie->movie()));
        }
        return QTest::qWaitFor([this] { return !page().isEmpty(); }, 10000) ||
               (*error = QStringLiteral("the home page was not shown"), false);
    }

    void run()
    {
        reading();
        index();
        search();
        notes();
        preferences();
        printing();
        lineage();
        colours();
        findInPage();
        m_w->close();
    }

private:
    QString page() const { return m_w->pageArea().RichDsc->toPlainText().trimmed(); }
    reader::skin::SkinController &skin() const { return *m_parts->skin; }
    QTabWidget *tabs() const { return m_w->sidePanel().myPageControl; }
    controls::TLumoTreeView &tree() const { return *m_w->sidePanel().MainTree; }

    bool go(const QString &cod)
    {
        if (m_parts->page->CurrentCod == cod)
            return true;
        return m_parts->navigator->Select(m_parts->navigator->GetNodeOfCod(cod)) &&
               QTest::qWaitFor([&] { return m_parts->page->CurrentCod == cod; }, 5000);
    }

    // Clicks the command's toolbar button, as the reader's user does.
    bool click(CommandId id)
    {
        controls::TLumoImageEx *button =
            skin().CommandImages[std::size_t(id)][reader::skin::LookButton];
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
        return true;
    }

    // Selects `length` characters of the page text from the start of its second
    // paragraph (the first is the title).
    void selectPassage(int length)
    {
        QTextEdit *pane = m_w->pageArea().RichDsc;
        QTextCursor c(pane->document());
        c.setPosition(pane->document()->firstBlock().next().position());
        c.setPosition(c.position() + length, QTextCursor::KeepAnchor);
        pane->setTextCursor(c);
    }

    void reading()
    {
        if (!go(kReadingPage))
            return m_shots.fail(QStringLiteral("reading"), QStringLiteral("no reading page"));
        m_shots.save(QStringLiteral("reading"), m_w.get());
    }

    void index()
    {
        tabs()->setCurrentWidget(m_w->sidePanel().TabSheetIndex);
        // The begins-with box selects the first entry that starts with what is typed.
        typeText(m_w->indexTab().txtNamayeSearch, kSearchWord.left(1));
        m_shots.save(QStringLiteral("index"), m_w.get());
    }

    void search()
    {
        tabs()->setCurrentWidget(m_w->sidePanel().TabSheetSearch);
        const reader::SearchTabWidgets &tab = m_w->searchTab();
        // The option panels where and how, opened at their titles.
        for (int panel : {0, 1})
            if (tab.lblPanelSrch[panel] && tab.lblPanelSrch[panel]->isVisible())
                QTest::mouseClick(tab.lblPanelSrch[panel], Qt::LeftButton);
        // Titles and texts, so that the hits are coloured in the page opened below.
        if (!tab.chkSrchDsc->isChecked())
            tab.chkSrchDsc->click();
        tab.txtSearch->setFocus();
        typeText(tab.txtSearch, kSearchWord);
        m_shots.save(QStringLiteral("search"), m_w.get());

        auto *results =
            m_w->findChild<reader::search::TfrmSrchResult *>(QStringLiteral("frmSrchResult"));
        QTest::keyClick(tab.txtSearch, Qt::Key_Return);
        if (!results || !QTest::qWaitFor([results] { return results->isVisible(); }, 20000))
            return m_shots.fail(QStringLiteral("search-results"),
                                QStringLiteral("the results window did not open"));
        m_shots.save(QStringLiteral("search-results"), results);
        // The first row that is a page of text (the first may be a heading), opened with
        // its hits coloured.
        auto *grid = results->findChild<QTableView *>(QStringLiteral("DBGrid1"));
        const auto &rows = results->results();
        for (std::size_t i = 0; grid && i < rows.size(); ++i) {
            const controls::TLumoTreeNode node = m_parts->navigator->GetNodeOfCod(rows[i].Cod);
            const qint64 type = node ? tree().Items().NodeType(node) : 0;
            if (type == 2 || type == 4) {
                // A click on the row, as the reader's user does.
                const QRect cell = grid->visualRect(grid->model()->index(int(i), 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                break;
            }
        }
        results->cmdShowPageClick();
        results->close();
        m_shots.save(QStringLiteral("search-page"), m_w.get());
    }

    void notes()
    {
        if (!go(kReadingPage))
            return m_shots.fail(QStringLiteral("note-editor"), QStringLiteral("no reading page"));
        tabs()->setCurrentWidget(m_w->sidePanel().TabSheetContent);
        // A favourite and an excerpt of this page, then a note on a passage of it.
        click(CommandId::InsFavorite);
        selectPassage(14);
        click(CommandId::InsFish);
        selectPassage(8);
        const bool edited =
            shootModal([this] { click(CommandId::InsYaddasht); },
                       [](QWidget *modal) { return qobject_cast<reader::TfrmWordEditor *>(modal); },
                       [this](QWidget *modal) {
                           auto *editor = static_cast<reader::TfrmWordEditor *>(modal);
                           editor->memo()->appendPlainText(
                               QStringLiteral("خاک را پیش از کاشت با کود برگ آماده کنم."));
                           m_shots.save(QStringLiteral("note-editor"), editor);
                           editor->cmdOkClick();
                       });
        if (!edited)
            m_shots.fail(QStringLiteral("note-editor"), QStringLiteral("the editor did not open"));

        // The notes tab lists it, and the page shows its marker.
        tabs()->setCurrentWidget(m_w->sidePanel().TabSheetYaddasht);
        m_shots.save(QStringLiteral("notes"), m_w.get());

        const bool listed = shootModal(
            [this] { click(CommandId::ShowFavorite); },
            [](QWidget *modal) { return qobject_cast<reader::TfrmUserList *>(modal); },
            [this](QWidget *modal) { m_shots.save(QStringLiteral("favourites"), modal); });
        if (!listed)
            m_shots.fail(QStringLiteral("favourites"),
                         QStringLiteral("the favourites window did not open"));
    }

    void preferences()
    {
        tabs()->setCurrentWidget(m_w->sidePanel().TabSheetUtil);
        m_shots.save(QStringLiteral("preferences"), m_w.get());
        tabs()->setCurrentWidget(m_w->sidePanel().TabSheetContent);
    }

    void printing()
    {
        if (!go(kReadingPage))
            return m_shots.fail(QStringLiteral("print-preview"), QStringLiteral("no reading page"));
        const bool shown =
            shootModal([this] { click(CommandId::Prn); },
                       [](QWidget *modal) {
                           auto *dialog = qobject_cast<QPrintPreviewDialog *>(modal);
                           auto *pages =
                               dialog ? dialog->findChild<QPrintPreviewWidget *>() : nullptr;
                           return pages && pages->pageCount() > 0;
                       },
                       [this](QWidget *modal) {
                           // Large enough to read the page; the preview fits it to its width.
                           modal->resize(800, 640);
                           if (auto *pages = modal->findChild<QPrintPreviewWidget *>())
                               pages->fitToWidth();
                           m_shots.save(QStringLiteral("print-preview"), modal);
                       });
        if (!shown)
            m_shots.fail(QStringLiteral("print-preview"),
                         QStringLiteral("the print preview did not open"));
    }

    void lineage()
    {
        QAction *item = m_w->userTabs().cmdshajare;
        const bool shown =
            item &&
            shootModal(
                [item] { item->trigger(); },
                [](QWidget *modal) { return qobject_cast<reader::print::TfrmShajare *>(modal); },
                [this](QWidget *modal) { m_shots.save(QStringLiteral("lineage"), modal); });
        if (!shown)
            m_shots.fail(QStringLiteral("lineage"),
                         QStringLiteral("the lineage window did not open"));
    }

    // Presses `key` on the window as the user does: the window is the active one.
    bool press(int key, Qt::KeyboardModifiers modifiers)
    {
        m_w->activateWindow();
        if (!QTest::qWaitForWindowActive(m_w.get()))
            return false;
        QTest::keyClick(m_w.get(), Qt::Key(key), modifiers);
        return true;
    }

    // The page colours key (Ctrl+Shift+B) in turn: sepia, dark, and the library's again.
    void colours()
    {
        if (!go(kReadingPage))
            return m_shots.fail(QStringLiteral("page-sepia"), QStringLiteral("no reading page"));
        tabs()->setCurrentWidget(m_w->sidePanel().TabSheetContent);
        QTextEdit *pane = m_w->pageArea().RichDsc;
        for (const QString &name :
             {QStringLiteral("page-sepia"), QStringLiteral("page-dark"), QString()}) {
            const QColor before = pane->palette().color(QPalette::Base);
            if (!press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier) ||
                !QTest::qWaitFor([&] { return pane->palette().color(QPalette::Base) != before; },
                                 5000)) {
                if (!name.isEmpty())
                    m_shots.fail(name, QStringLiteral("the page colours did not change"));
                return;
            }
            if (!name.isEmpty())
                m_shots.save(name, m_w.get());
        }
    }

    // Ctrl+F over the reading page, a word typed into its bar, its occurrences coloured.
    void findInPage()
    {
        const QString name = QStringLiteral("find-in-page");
        if (!go(kReadingPage))
            return m_shots.fail(name, QStringLiteral("no reading page"));
        tabs()->setCurrentWidget(m_w->sidePanel().TabSheetContent);
        auto *text = m_w->findChild<QLineEdit *>(QStringLiteral("txtFind"));
        auto *count = m_w->findChild<QLabel *>(QStringLiteral("lblFindCount"));
        if (!text || !count || !press(Qt::Key_F, Qt::ControlModifier) ||
            !QTest::qWaitFor([text] { return text->isVisible() && text->hasFocus(); }, 5000))
            return m_shots.fail(name, QStringLiteral("the find bar did not open"));
        typeText(text, kSearchWord);
        if (!QTest::qWaitFor([count] { return !count->text().isEmpty(); }, 5000))
            return m_shots.fail(name, QStringLiteral("the find bar counted nothing"));
        // The second occurrence is the current one, so that both colours show.
        QTest::keyClick(text, Qt::Key_Return);
        m_shots.save(name, m_w.get());
        QTest::keyClick(text, Qt::Key_Escape);
    }

    QString m_library;
    ShotWriter &m_shots;
    std::unique_ptr<reader::TfrmTree> m_w;
    reader::ReaderParts *m_parts = nullptr;
};

} // namespace

QString prepareReaderLibrary(const QString &library, const QString &work, ShotWriter &shots)
{
    // The reader writes what its user adds into the library's user database: it works on
    // a copy. The copy starts without its logo movie, which only holds the start back.
    const QString copy = QDir(work).filePath(QStringLiteral("library"));
    if (!vd::files::copyFolder(library, copy)) {
        shots.fail(QStringLiteral("reader"),
                   QStringLiteral("cannot copy the library %1").arg(library));
        return {};
    }
    try {
        db::Database::open(copy + QStringLiteral("/VellaDex.vdb"), db::Database::Mode::ReadWrite)
            .execute(QStringLiteral("UPDATE App SET LogoFile=''"));
    } catch (const std::exception &e) {
        shots.fail(QStringLiteral("reader"), QString::fromUtf8(e.what()));
        return {};
    }
    return copy;
}

QString readingPageCode()
{
    return kReadingPage;
}

void shootReader(const QString &copy, ShotWriter &shots)
{
    if (copy.isEmpty())
        return;
    ReaderRun run(copy, shots);
    QString error;
    if (!run.start(&error))
        return shots.fail(QStringLiteral("reader"), error);
    run.run();
}

} // namespace vd::screenshot
