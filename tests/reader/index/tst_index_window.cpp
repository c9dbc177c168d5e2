// The subject index on the assembled reader, as the program builds it, on the demo
// library: the tab loads when shown (or at start-up when the library asks for it), a
// click opens the entry's page and selects its node, an entry on several pages goes
// through the pick dialog, a language change reloads the index, and a missing index file
// is reported at the tab and ends the program at start-up.

#include "DemoReader.h"
#include "ReaderProgram.h"
#include "VdTest.h"

#include "platform/db/Sqlite.h"
#include "platform/ui/MessageBox.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/lang/LanguageSwitcher.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/index/IndexSubsystem.h"
#include "reader/index/NamayeQuery.h"
#include "reader/index/TfrmListItem.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

using namespace vd::reader;
using namespace vd::reader::index;

namespace {

const QString kReadError = QStringLiteral("خطا: ") + indexReadErrorMessage();

// Adjusts the copied library before the reader starts: its path and its book database.
using Adjust = vd::test::BookEdit;

// Clicks the dialog's way through once it is on the screen (the click that opened it
// waits in the dialog's own loop meanwhile).
void whenDialogShows(std::function<void(TfrmListItem &)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<TfrmListItem *>(w);
            if (dialog && dialog->isVisible()) {
                poll->deleteLater();
                poll->stop();
                act(*dialog);
                return;
            }
        }
    });
    poll->start();
}

// Types `text` into `box` key by key (QTest's key clicks take Latin-1 only).
void type(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

} // namespace

class TestIndexWindow : public QObject
{
    Q_OBJECT

    struct Reader : vd::test::DemoLibraryReader
    {
        IndexSubsystem *index = nullptr;
        bool started = false;

        const IndexTabWidgets &tab() const { return w->indexTab(); }
        QTabWidget &sideTabs() const { return *w->sidePanel().myPageControl; }
        QString page() const { return parts->page->CurrentCod; }
        QString selectedNode() const
        {
            const auto &tree = parts->navigator->tree();
            return tree.Items().NodeCod(tree.Selected());
        }
        QStringList entries() const
        {
            QStringList shown;
            const QAbstractItemModel *m = tab().ListNamaye->model();
            for (int i = 0; m && i < m->rowCount(); ++i)
                shown << m->index(i, 0).data().toString();
            return shown;
        }
        void showIndexTab() const { sideTabs().setCurrentIndex(IndexSubsystem::kIndexTab); }
        // A click on the entry as the user makes it.
        void click(int row) const
        {
            QListView *list = tab().ListNamaye;
            const QModelIndex at = list->model()->index(row, 0);
            list->scrollTo(at);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
        }
        int rowOf(const QString &entry) const { return int(entries().indexOf(entry)); }
        // The entries of the index file of `language` as the list shows them.
        QStringList fileEntries(int language) const
        {
            const NamayeList list =
                readNamayeList(w->state().Files, language, w->state().PersianLetters);
            QStringList shown;
            for (int i = 0; i < list.entryCount(); ++i)
                shown << list.displayEntry(i).toString();
            return shown;
        }
    };

    std::unique_ptr<Reader> start(const Adjust &adjust = {})
    {
        auto r = std::make_unique<Reader>();
        [&] { QVERIFY(r->prepare(adjust)); }();
        r->observeMessages();
        r->assemble(r->path());
        r->index = r->w->findChild<IndexSubsystem *>(QStringLiteral("IndexSubsystem"));
        if (!r->index || !r->create())
            return r;
        r->started = r->show(false);
        return r;
    }

    static void loadFirst(const QString &, vd::db::Database &book)
    {
        book.execute("UPDATE App SET LoadNamayeFirst=1");
    }

private Q_SLOTS:
    void cleanup() { vd::ui::setMessageObserver({}); }

    void indexLoadsWhenItsTabIsShown()
    {
        auto r = start();
        QVERIFY(r->started);
        // Nothing read until the tab is shown.
        QVERIFY(!r->index->subjectIndex().IndexLoaded);
        QCOMPARE(r->entries(), QStringList{});

        r->showIndexTab();
        const QStringList persian = r->fileEntries(1);
        QVERIFY(persian.size() >= 5);
        QCOMPARE(r->entries(), persian);
        QCOMPARE(r->tab().lblCountNamaye->text(), QString::number(persian.size()));
        // Shown with the Persian letters a Persian keyboard types.
        QVERIFY(persian.contains(QStringLiteral("ریشه")));

        // Read once: a later visit does not go to the files again.
        QVERIFY(QFile::remove(r->library->dir.filePath("Data/ListNamaye1.vdb")));
        r->sideTabs().setCurrentIndex(0);
        r->showIndexTab();
        QCOMPARE(r->entries(), persian);
        QVERIFY2(r->messages.isEmpty(), qPrintable(r->messages.join('\n')));
    }

    // One page: the code file's page opens and its node is selected in the tree, by a
    // click or by Enter in either box; Back returns to the page before.
    void entryOpensItsPageAndSelectsItsNode_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::newRow("click") << "click"
                               << "لاله"
                               << "0000000015";
        QTest::newRow("Enter in the begins-with box") << "begins"
                                                      << "پناه"
                                                      << "0000000022";
        QTest::newRow("Enter in the contains box") << "contains"
                                                   << "شمه"
                                                   << "0000000021";
    }
    void entryOpensItsPageAndSelectsItsNode()
    {
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(QString, code);
        auto r = start();
        QVERIFY(r->started);
        const QString home = r->page();
        QCOMPARE(r->selectedNode(), home);
        r->showIndexTab();

        if (how == QLatin1String("click")) {
            const int row = r->rowOf(typed);
            QVERIFY(row >= 0);
            r->click(row);
        } else {
            QLineEdit *box = how == QLatin1String("begins") ? r->tab().txtNamayeSearch
                                                            : r->tab().txtNamayeFullSrch;
            box->setFocus();
            type(box, typed);
            QTest::keyClick(box, Qt::Key_Return);
        }
        QCOMPARE(r->page(), code);
        QCOMPARE(r->selectedNode(), code);
        const QString title =
            r->parts->navigator->tree().Items().text(r->parts->navigator->GetNodeOfCod(code));
        QVERIFY(r->w->pageArea().RichDsc->toPlainText().contains(title.trimmed()));
        // The side panel stays on the index.
        QCOMPARE(r->sideTabs().currentIndex(), IndexSubsystem::kIndexTab);

        // Opened from the index as from the tree: Back goes to the page before.
        r->parts->navigator->ImgBackClick();
        QCOMPARE(r->page(), home);
        QVERIFY2(r->messages.isEmpty(), qPrintable(r->messages.join('\n')));
    }

    // The entry of the page on display opens it again (its node is selected already).
    void entryOfThePageOnDisplay()
    {
        auto r = start();
        QVERIFY(r->started);
        QCOMPARE(r->page(), QStringLiteral("0000000013"));
        r->showIndexTab();
        r->w->pageArea().RichDsc->clear();
        r->click(r->rowOf(QStringLiteral("خاک")));
        QCOMPARE(r->page(), QStringLiteral("0000000013"));
        QCOMPARE(r->selectedNode(), QStringLiteral("0000000013"));
        QVERIFY(!r->w->pageArea().RichDsc->toPlainText().isEmpty());
    }

    // "آبیاری" is on two pages of the Persian books: the dialog offers both, in the
    // language's texts and the tree's look; only OK (or a double click) with a choice
    // opens a page.
    void entryOnSeveralPagesGoesThroughTheDialog_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("opens");
        QTest::newRow("OK with a choice") << "ok" << true;
        QTest::newRow("double click") << "double" << true;
        QTest::newRow("OK without a choice") << "ok none" << false;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("closed") << "close" << false;
    }
    void entryOnSeveralPagesGoesThroughTheDialog()
    {
        QFETCH(QString, action);
        QFETCH(bool, opens);
        auto r = start();
        QVERIFY(r->started);
        const QString home = r->page();
        r->showIndexTab();
        const QString name = QStringLiteral("آبیاری");
        const std::vector<IndexPage> pages = namayePagesOf(r->w->state().ADOConnection1, name, 1);
        QCOMPARE(pages.size(), size_t(2));
        // The page that is not the code file's own line: only the dialog leads there.
        const int pick = pages[0].code == QStringLiteral("0000000042") ? 0 : 1;
        QCOMPARE(pages[size_t(pick)].code, QStringLiteral("0000000042"));

        QStringList offered;
        QString okText;
        bool sameFont = false;
        whenDialogShows([&](TfrmListItem &dialog) {
            QListWidget *list = dialog.listItem();
            for (int i = 0; i < list->count(); ++i)
                offered << list->item(i)->text();
            okText = dialog.findChild<QPushButton *>(QStringLiteral("cmdOk"))->text();
            sameFont = list->font() == r->w->sidePanel().MainTree->font();
            if (action != QLatin1String("ok none"))
                list->setCurrentRow(pick);
            if (action.startsWith(QLatin1String("ok")))
                dialog.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
            else if (action == QLatin1String("cancel"))
                dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            else if (action == QLatin1String("close"))
                dialog.close();
            else
                Q_EMIT list->itemDoubleClicked(list->currentItem());
        });
        r->click(r->rowOf(name));

        QCOMPARE(offered.size(), 2);
        QVERIFY(offered[pick].endsWith(QStringLiteral("-") + name));
        QCOMPARE(okText, QStringLiteral("تایید")); // the language's text, item 39
        QVERIFY(sameFont);
        QCOMPARE(r->page(), opens ? QStringLiteral("0000000042") : home);
        QCOMPARE(r->selectedNode(), opens ? QStringLiteral("0000000042") : home);
        QVERIFY2(r->messages.isEmpty(), qPrintable(r->messages.join('\n')));
    }

    // The next language's index replaces the list: at once when the tab is in view, on the
    // next visit otherwise; the dialog then speaks the new language.
    void languageChangeReloadsTheIndex()
    {
        auto r = start();
        QVERIFY(r->started);
        r->showIndexTab();
        const QStringList persian = r->fileEntries(1);
        QCOMPARE(r->entries(), persian);

        QVERIFY(r->parts->switcher->ImgChangeLangClick());
        QCOMPARE(r->w->state().DefaultLangCod, 2);
        const QStringList english = r->fileEntries(2);
        QVERIFY(english.contains(QStringLiteral("soil")));
        QCOMPARE(r->entries(), english);
        QCOMPARE(r->tab().lblCountNamaye->text(), QString::number(english.size()));

        // "soil" is on two English pages: the dialog, in English.
        QString okText;
        int offered = 0;
        whenDialogShows([&](TfrmListItem &dialog) {
            okText = dialog.findChild<QPushButton *>(QStringLiteral("cmdOk"))->text();
            offered = dialog.listItem()->count();
            dialog.reject();
        });
        r->click(r->rowOf(QStringLiteral("soil")));
        QCOMPARE(offered, 2);
        QCOMPARE(okText, QStringLiteral("OK"));

        // Away from the tab: the list empties and the next visit reads the language's own.
        r->sideTabs().setCurrentIndex(0);
        QVERIFY(r->parts->switcher->ImgChangeLangClick());
        QCOMPARE(r->w->state().DefaultLangCod, 3);
        QCOMPARE(r->entries(), QStringList{});
        r->showIndexTab();
        const QStringList german = r->fileEntries(3);
        QVERIFY(german.contains(QStringLiteral("Regen")));
        QCOMPARE(r->entries(), german);
        QVERIFY2(r->messages.isEmpty(), qPrintable(r->messages.join('\n')));
    }

    // LoadNamayeFirst: read during the start-up, and kept in the start-up's language.
    void indexReadAtStartupKeepsItsLanguage()
    {
        auto r = start(loadFirst);
        QVERIFY(r->started);
        QVERIFY(r->index->subjectIndex().IndexLoaded);
        const QStringList persian = r->fileEntries(1);
        QCOMPARE(r->entries(), persian);
        QCOMPARE(r->tab().lblCountNamaye->text(), QString::number(persian.size()));

        QVERIFY(r->parts->switcher->ImgChangeLangClick());
        QCOMPARE(r->w->state().DefaultLangCod, 2);
        r->showIndexTab();
        QCOMPARE(r->entries(), persian);
        QVERIFY2(r->messages.isEmpty(), qPrintable(r->messages.join('\n')));
    }

    // At the tab a missing file is reported once and the reader goes on with an empty list.
    void missingFileAtTheTab_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::newRow("entries") << "Data/ListNamaye1.vdb";
        QTest::newRow("codes") << "Data/ListNamayeCod1.vdb";
    }
    void missingFileAtTheTab()
    {
        QFETCH(QString, removed);
        auto r = start([&](const QString &library, vd::db::Database &) {
            QVERIFY(QFile::remove(library + '/' + removed));
        });
        QVERIFY(r->started);
        QVERIFY(r->messages.isEmpty());
        r->showIndexTab();
        QCOMPARE(r->messages, QStringList{kReadError});
        QCOMPARE(r->entries(), QStringList{});
        QCOMPARE(r->tab().lblCountNamaye->text(), QStringLiteral("0"));
        // Typing and clicking in the empty tab do nothing; the reader is still there.
        type(r->tab().txtNamayeSearch, QStringLiteral("خ"));
        QTest::keyClick(r->tab().txtNamayeSearch, Qt::Key_Return);
        r->sideTabs().setCurrentIndex(0);
        r->showIndexTab();
        QCOMPARE(r->messages.size(), 1);
        QVERIFY(r->w->isVisible());
        QCOMPARE(r->page(), QStringLiteral("0000000013"));
    }

    // At start-up (LoadNamayeFirst) a missing file ends the start-up with the box.
    void missingFileAtStartup_data() { missingFileAtTheTab_data(); }
    void missingFileAtStartup()
    {
        QFETCH(QString, removed);
        auto r = start([&](const QString &library, vd::db::Database &book) {
            loadFirst(library, book);
            QVERIFY(QFile::remove(library + '/' + removed));
        });
        QVERIFY(r->index);
        QVERIFY(r->w->startupFailed());
        QCOMPARE(r->messages, QStringList{kReadError});
    }

    // The program itself: exit status 1 and the box on standard error.
    void programEndsOnAMissingIndexAtStartup()
    {
        DemoLibrary library([](const QString &path, vd::db::Database &book) {
            loadFirst(path, book);
            QVERIFY(QFile::remove(path + "/Data/ListNamayeCod1.vdb"));
        });
        QVERIFY(library.ok);
        QProcess reader;
        QProcessEnvironment env = vd::test::programEnvironment();
        reader.setProcessEnvironment(env);
        reader.start(vd::test::readerProgram(), {library.path(), "", "", "1"});
        QVERIFY(reader.waitForFinished(60000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 1);
        const QString err = QString::fromUtf8(reader.readAllStandardError());
        QVERIFY2(err.contains(kReadError), qPrintable(err));
    }
};

VD_TEST_MAIN(TestIndexWindow)
#include "tst_index_window.moc"
