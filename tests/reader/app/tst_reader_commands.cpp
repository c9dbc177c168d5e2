// Every command word and every toolbar button of the assembled reader, on the demo library,
// checked by what it does: the node it moves to, the zoom it applies, what the window does.
// Commands whose parts are not in this build are checked to reach their registry entry.

#include "DemoReader.h"
#include "VdTest.h"

#include "controls/image/TLumoImageEx.h"
#include "controls/tree/TLumoTreeView.h"
#include "controls/volume/TVolumeControl.h"
#include "platform/db/Sqlite.h"
#include "platform/ui/MessageBox.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/skin/CommandTable.h"
#include "reader/skin/SkinController.h"
#if VELLADEX_WITH_SEARCH
#include "reader/search/windows/TfrmSrchResult.h"
#endif

#if VELLADEX_WITH_MEDIA
#include "controls/clock/TLumoCTimer.h"
#include "reader/media/MediaWindow.h"
#endif
#if VELLADEX_WITH_PRINT
#include "reader/print/TfrmPrn.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#endif

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <functional>

#if VELLADEX_WITH_NOTES
#include "reader/core/lang/InterfaceLanguage.h"
#include "reader/notes/TfrmUserList.h"
#include "reader/notes/TfrmWordEditor.h"

#include <QPlainTextEdit>
#endif

#include <memory>
#include <optional>
#include <vector>

using namespace vd::reader;
using namespace vd::reader::skin;
using vd::controls::TLumoImageEx;

namespace {

// Nodes of the demo tree in reading order from the home page.
const QString kHome = QStringLiteral("0000000013");

enum class Effect {
    Node,       // the page shown is `node`
    Zoom,       // ZoomNumerator / ZoomDenominator
    Exit,       // the window closes after the command returned
    Minimised,  // at once (button) or after the movie's event returned (word)
    SidePanel,  // the side panel is hidden
    FullPage,   // the page area fills the window
    Muted,      // the wave volume is 0
    Language,   // the next interface language
    Template,   // the next template is chosen and loaded a moment later
    About,      // the about program of the Data folder
    AboutCd,    // ... of the DataCd folder
    MainHint,   // the main window's hint is opened as an address
    ButtonHint, // the button's hint is opened as an address
    Results,    // the results window shows the last search's rows again
    Narration,  // on page `node`, the narration player goes from `before` to `mode`
    Preview,    // the print preview of page `node` opens with the page's text
    Record,     // a favourite, excerpt or note of the page is stored, and the user told
    ListWindow, // the list window of favourites, excerpts or notes is shown
    Reached,    // the command's registry entry ran
};

struct Expected
{
    Effect effect = Effect::Node;
    QString node;         // Node
    int numerator = 0;    // Zoom
    int denominator = 0;  // Zoom
    int interfaceCod = 0; // Template
    QString table;        // Record: the table; ListWindow: the window's name
    int messageItem = 0;  // Record: the language item of the message
    CommandId reached{};  // Reached
    int before = 0;       // Narration: the player's mode before the command
    int mode = 0;         // Narration: ... and after it
};

// Commands that the parts of this build do not own: the test owns their entries. A full
// build owns them all.
const std::vector<CommandId> kUnowned = {
#if !VELLADEX_WITH_MEDIA
    CommandId::Play,         CommandId::Pause,     CommandId::Stop,
    CommandId::PlayMatn,     CommandId::PauseMatn,
#endif
#if !VELLADEX_WITH_PRINT
    CommandId::Prn,
#endif
#if !VELLADEX_WITH_NOTES
    CommandId::InsFavorite,  CommandId::InsFish,   CommandId::InsYaddasht,
    CommandId::ShowFavorite, CommandId::ShowFish,  CommandId::ShowYaddasht,
#endif
#if !VELLADEX_WITH_SEARCH
    CommandId::SrchResult,
#endif
};

// Narrated pages of the demo: "روز دوم" speaks as it opens, the poem "باران" waits
// for the reader to start it.
const QString kSpeaking = QStringLiteral("0000000022");
const QString kWaiting = QStringLiteral("0000000031");
constexpr int kPlayTimeout = 30000;

// Answers the next modal window: `answer` gets it.
void answerNextModal(std::function<void(QWidget *)> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

} // namespace

Q_DECLARE_METATYPE(Expected)

class TestReaderCommands : public QObject
{
    Q_OBJECT
    QString m_demo;

    // One assembled reader on a fresh copy of the demo library.
    struct Reader : vd::test::DemoLibraryReader
    {
        QList<CommandId> reached;
    };

    std::unique_ptr<Reader> start()
    {
        vd::test::DemoReaderOptions o;
        // The first language may use the second template too.
        o.edit = [](const QString &, vd::db::Database &book) {
            book.execute("INSERT INTO LangInterface (LangCod, InterfaceCod) VALUES (1, 2)");
        };
        o.recordDesktop = true;
        auto r = vd::test::startDemoReader<Reader>(o);
        if (!r)
            return nullptr;
        Reader *reader = r.get();
        for (CommandId id : kUnowned)
            r->skin().commands().setHandler(id, [reader, id] { reader->reached << id; });
        return r;
    }

    static void rows(bool viaButton)
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("button");
        QTest::addColumn<Expected>("expected");
        auto node = [](const QString &cod) {
            Expected e;
            e.node = cod;
            return e;
        };
        auto zoom = [](int n, int d) {
            Expected e;
            e.effect = Effect::Zoom;
            e.numerator = n;
            e.denominator = d;
            return e;
        };
        auto effect = [](Effect f) {
            Expected e;
            e.effect = f;
            return e;
        };
        auto reached = [](CommandId id) {
            Expected e;
            e.effect = Effect::Reached;
            e.reached = id;
            return e;
        };
        Expected templ = effect(Effect::Template);
        templ.interfaceCod = 2;
        // Mode numbers as the players report them: 1 stopped, 2 playing, 5 paused.
        auto narration = [](const QString &cod, int before, int after) {
            Expected e;
            e.effect = Effect::Narration;
            e.node = cod;
            e.before = before;
            e.mode = after;
            return e;
        };
        Expected preview = effect(Effect::Preview);
        preview.node = kHome;
        auto record = [](const char *table, int item) {
            Expected e;
            e.effect = Effect::Record;
            e.table = QLatin1String(table);
            e.messageItem = item;
            return e;
        };
        auto list = [](const char *window) {
            Expected e;
            e.effect = Effect::ListWindow;
            e.table = QLatin1String(window);
            return e;
        };

        // The words and toolbar indexes are written out as a library's movies and
        // templates spell them, so that a word or an index changed in the command table
        // fails here instead of being rebuilt from it. `index` is the template's
        // CommandIndex, -1 for a command without a toolbar button; `word` follows
        // "VELLA", null for a command without a word.
        struct Row
        {
            CommandId id;
            const char *word;
            int index;
            Expected expected;
            const char *name = nullptr; // the row's name when a command has two rows
        };
        // Navigation starts on node 15 with 21 behind it and 23 ahead in the history, so
        // that every navigation command lands on a node of its own (the reading order
        // runs 13, 14, 12, 15, 16, 20, 21, 22, 23).
        const Row table[] = {
            {CommandId::Back, "BACK", 1, node(QStringLiteral("0000000021"))},
            {CommandId::Forward, "FORWARD", 0, node(QStringLiteral("0000000023"))},
            {CommandId::Next, "NEXT", 2, node(QStringLiteral("0000000016"))},
            {CommandId::Previous, "PREVIOUS", 3, node(QStringLiteral("0000000012"))},
            {CommandId::Home, "HOME", 16, node(kHome)},
            {CommandId::ZoomIn, "ZOOMIN", 4, zoom(2, 1)},
            {CommandId::ZoomOut, "ZOOMOUT", 5, zoom(1, 2)},
            {CommandId::Exit, "EXIT", 6, effect(Effect::Exit)},
            {CommandId::Minimize, "MINIMIZE", 10, effect(Effect::Minimised)},
            {CommandId::HideTree, "HIDETREE", 15, effect(Effect::SidePanel)},
            {CommandId::FullScreen, "FULLSCREEN", 18, effect(Effect::FullPage)},
            {CommandId::ChangeLang, "CHANGELANG", 17, effect(Effect::Language)},
            {CommandId::Template, "TEMPLATE", 14, templ},
            {CommandId::GoURL, "GOURL", 13,
             effect(viaButton ? Effect::ButtonHint : Effect::MainHint)},
            {CommandId::Mute, "MUTE", -1, effect(Effect::Muted)},
            {CommandId::About, "ABOUT", -1, effect(Effect::About)},
            {CommandId::AboutCD, "ABOUTCD", -1, effect(Effect::AboutCd)},
            {CommandId::InterfaceNo, "INTERFACENO2", -1, templ},
            {CommandId::SrchResult, "SRCHRESULT", 26, effect(Effect::Results)},
            {CommandId::Play, "PLAY", 7, narration(kWaiting, 1, 2)},
            {CommandId::Pause, "PAUSE", 8, narration(kSpeaking, 2, 5)},
            {CommandId::Stop, "STOP", 9, narration(kSpeaking, 2, 1)},
            {CommandId::PlayMatn, "PLAYMATN", 11, narration(kWaiting, 1, 2)},
            {CommandId::PauseMatn, "PAUSEMATN", 12, narration(kSpeaking, 2, 5)},
            // Pause resumes a paused narration; narration pause leaves it paused.
            {CommandId::Pause, "PAUSE", 8, narration(kSpeaking, 5, 2), "on a pause"},
            {CommandId::PauseMatn, "PAUSEMATN", 12, narration(kSpeaking, 5, 5), "on a pause"},
            {CommandId::Prn, "PRN", 25, preview},
            {CommandId::InsFavorite, "INSFAVORITE", 19, record("Favorites", 6)},
            {CommandId::InsFish, "INSFISH", 20, record("Fish", 7)},
            {CommandId::InsYaddasht, "INSYADDASHT", 21, record("YadDasht", 38)},
            {CommandId::ShowFavorite, nullptr, 22, list("frmFavorite")},
            {CommandId::ShowFish, nullptr, 23, list("frmFish")},
            {CommandId::ShowYaddasht, nullptr, 24, list("frmYaddasht")},
        };
        // A command of the table that no row checks fails the test.
        for (const CommandInfo &info : kCommandTable) {
            bool covered = false;
            for (const Row &row : table)
                covered = covered || row.id == info.id;
            QVERIFY2(covered, info.word ? info.word : info.handlerName);
        }
        for (const Row &row : table) {
            Expected e = row.expected;
            for (CommandId id : kUnowned)
                if (id == row.id)
                    e = reached(id);
            const QString suffix =
                row.name ? QStringLiteral(" (%1)").arg(QLatin1String(row.name)) : QString();
            if (viaButton && row.index >= 0)
                QTest::newRow(qPrintable(QStringLiteral("CommandIndex %1").arg(row.index) + suffix))
                    << QString() << row.index << e;
            else if (!viaButton && row.word)
                QTest::newRow(qPrintable(QLatin1String(row.word) + suffix))
                    << (QLatin1String("VELLA") + QLatin1String(row.word)) << -1 << e;
        }
    }

    void run(bool viaButton)
    {
        QFETCH(QString, word);
        QFETCH(int, button);
        QFETCH(Expected, expected);
        std::unique_ptr<Reader> r = start();
        QVERIFY(r);
        QVERIFY2(r->messages.isEmpty(), qPrintable(r->messages.join('\n')));
        TfrmTree &w = *r->w;
        SkinController &skin = r->skin();

        // The navigation state: on 15, with 21 behind it and 23 ahead.
        if (expected.effect == Effect::Node) {
            QVERIFY(r->go(QStringLiteral("0000000021")));
            QVERIFY(r->go(QStringLiteral("0000000015")));
            QVERIFY(r->go(QStringLiteral("0000000023")));
            skin.FlashFSCommand(&w, QStringLiteral("VELLABACK"));
            QTRY_COMPARE(r->node(), QStringLiteral("0000000015"));
        }
#if VELLADEX_WITH_MEDIA
        auto *media = w.findChild<vd::reader::media::MediaSubsystem *>();
        QVERIFY(media);
        vd::reader::media::QtMediaDevice &matn = media->MediaPlayerMatn();
        using vd::reader::media::MediaMode;
        // The page's own narration, playing or opened and waiting for the reader.
        if (expected.effect == Effect::Narration) {
            // After the library's welcome, which starts once the window is on screen.
            QTRY_VERIFY_WITH_TIMEOUT(matn.FileName().endsWith("welcome.mp3", Qt::CaseInsensitive),
                                     kPlayTimeout);
            QVERIFY(r->go(expected.node));
            QVERIFY(w.state().MediaPath.endsWith(
                expected.node == kSpeaking ? "day2.wav" : "rain.wav", Qt::CaseInsensitive));
            if (expected.before == int(MediaMode::Paused)) {
                // Paused where it was, and the clock has noticed.
                QTRY_COMPARE_WITH_TIMEOUT(int(matn.Mode()), int(MediaMode::Playing), kPlayTimeout);
                QTRY_VERIFY_WITH_TIMEOUT(matn.Position() > 0, kPlayTimeout);
                matn.Pause();
                QTRY_VERIFY(!skin.TimerMedia->Running());
            }
            QTRY_COMPARE_WITH_TIMEOUT(int(matn.Mode()), expected.before, kPlayTimeout);
            if (expected.before == int(MediaMode::Playing))
                QTRY_VERIFY_WITH_TIMEOUT(matn.Position() > 0, kPlayTimeout);
        }
#endif
#if VELLADEX_WITH_PRINT
        // The preview is modal: it is looked at, and closed, while the command waits on it.
        struct Preview
        {
            bool seen = false;
            int pages = 0;
            QString caption, text;
            QColor background;
        } shown;
        QTimer watch;
        const QColor cream(0xFF, 0xF8, 0xDC);
        if (expected.effect == Effect::Preview) {
            QCOMPARE(r->node(), expected.node);
            QPalette own = w.pageArea().RichDsc->palette();
            own.setColor(QPalette::Base, cream);
            w.pageArea().RichDsc->setPalette(own);
            watch.setInterval(10);
            connect(&watch, &QTimer::timeout, &w, [&] {
                auto *dialog =
                    qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
                auto *pages = dialog ? dialog->findChild<QPrintPreviewWidget *>() : nullptr;
                if (!pages || pages->pageCount() == 0)
                    return;
                watch.stop();
                auto *frmPrn = w.findChild<vd::reader::print::TfrmPrn *>();
                shown.seen = true;
                shown.pages = pages->pageCount();
                shown.caption = dialog->windowTitle();
                if (frmPrn && frmPrn->printedPane() == w.pageArea().RichDsc)
                    shown.text = frmPrn->printedPane()->toPlainText();
                shown.background = w.pageArea().RichDsc->palette().color(QPalette::Base);
                dialog->reject();
            });
            watch.start();
        }
#endif
        const bool sideVisible = w.sidePanel().PanelmyPageControl->isVisible();
#if VELLADEX_WITH_SEARCH
        // A search ran and its window was closed: the command is to bring its rows back.
        using vd::reader::search::TfrmSrchResult;
        auto *results = w.findChild<TfrmSrchResult *>(QStringLiteral("frmSrchResult"));
        QString lastCount;
        if (expected.effect == Effect::Results) {
            QVERIFY(results);
            QVERIFY(!skin.isCommandAvailable(int(CommandId::SrchResult)));
            w.searchTab().txtSearch->setText(QStringLiteral("خاک"));
            QTest::keyClick(w.searchTab().txtSearch, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(results->isVisible(), 20000);
            QCOMPARE(results->results().size(), std::size_t(3));
            QVERIFY(skin.isCommandAvailable(int(CommandId::SrchResult)));
            lastCount = results->countLine();
            results->close();
            QVERIFY(!results->isVisible());
            // Another search typed but not started changes nothing of what is shown.
            w.searchTab().txtSearch->setText(QStringLiteral("باران"));
        }
#endif
        const QString mainAddress = QStringLiteral("https://example.org/main");
        w.setToolTip(mainAddress);
        QString buttonAddress;

        // A passage of the home page is selected (excerpts and notes store it); the note
        // editor is answered with a text, a list window is seen and closed.
        QString passage, shownWindow;
        const QString noteText = QStringLiteral("from the command");
        if (expected.effect == Effect::Record) {
            QTextCursor c(w.pageArea().RichDsc->document());
            c.setPosition(w.pageArea().RichDsc->document()->firstBlock().next().position());
            c.setPosition(c.position() + 5, QTextCursor::KeepAnchor);
            w.pageArea().RichDsc->setTextCursor(c);
            passage = c.selectedText();
        }
#if VELLADEX_WITH_NOTES
        if (expected.table == QLatin1String("YadDasht"))
            answerNextModal([noteText](QWidget *modal) {
                auto *editor = qobject_cast<TfrmWordEditor *>(modal);
                QVERIFY(editor);
                editor->memo()->setPlainText(noteText);
                editor->cmdOkClick();
            });
        if (expected.effect == Effect::ListWindow)
            answerNextModal([&shownWindow](QWidget *modal) {
                if (auto *list = qobject_cast<TfrmUserList *>(modal))
                    shownWindow = list->objectName();
                qobject_cast<QDialog *>(modal)->reject();
            });
#endif

        if (viaButton) {
            TLumoImageEx *b = skin.CommandImages[std::size_t(button)][LookButton];
            QVERIFY2(b, "the demo template has a button for every command");
            // Availability is checked elsewhere; here the button must take the click.
            skin.setCommandAvailable(button, true);
            QVERIFY(b->isEnabled());
            buttonAddress = b->toolTip().trimmed();
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            skin.FlashFSCommand(nullptr, word);
        }

        switch (expected.effect) {
        case Effect::Node:
            QTRY_COMPARE(r->node(), expected.node);
            break;
        case Effect::Zoom:
            QCOMPARE(w.state().zoomNumerator(), expected.numerator);
            QCOMPARE(w.state().zoomDenominator(), expected.denominator);
            break;
        case Effect::Exit:
            QVERIFY(!r->closed);
            QVERIFY(skin.TimerClose->isActive());
            QTRY_VERIFY(r->closed);
            break;
        case Effect::Minimised:
            // A button minimises at once; a word once the movie's event has returned.
            QCOMPARE(w.isMinimized(), viaButton);
            QCOMPARE(skin.TimerMinimize->isActive(), !viaButton);
            QTRY_VERIFY(w.isMinimized());
            break;
        case Effect::SidePanel:
            QVERIFY(sideVisible);
            QVERIFY(!w.sidePanel().PanelmyPageControl->isVisible());
            break;
        case Effect::FullPage:
            QVERIFY(skin.PanelMaximised);
            QCOMPARE(skin.readingArea(), w.rect());
            break;
        case Effect::Muted:
            QVERIFY(skin.Muted);
            QCOMPARE(skin.VolumeControl1->WaveVolume(), 0);
            break;
        case Effect::Language:
            QCOMPARE(w.state().DefaultLangCod, 2);
            break;
        case Effect::Template:
            QCOMPARE(w.state().ActiveInterfaceCod, expected.interfaceCod);
            QVERIFY(skin.TimerChangeTemplate->isActive());
            QTRY_COMPARE_WITH_TIMEOUT(skin.builtInterfaceCod(), expected.interfaceCod, 10000);
            break;
        case Effect::About:
        case Effect::AboutCd: {
            const QString folder = expected.effect == Effect::About ? "/Data/" : "/DataCd/";
            QCOMPARE(r->started, QStringList{QDir::cleanPath(r->path() + folder + "About.exe")});
            break;
        }
        case Effect::MainHint:
            QCOMPARE(r->opened, QStringList{mainAddress});
            break;
        case Effect::ButtonHint:
            QVERIFY(!buttonAddress.isEmpty());
            QVERIFY(buttonAddress != mainAddress);
            QCOMPARE(r->opened, QStringList{buttonAddress});
            break;
        case Effect::Narration:
#if VELLADEX_WITH_MEDIA
            QTRY_COMPARE_WITH_TIMEOUT(int(matn.Mode()), expected.mode, kPlayTimeout);
            switch (expected.mode) {
            case int(MediaMode::Playing):
                // It speaks: the position advances and the total time is the file's.
                QTRY_VERIFY_WITH_TIMEOUT(matn.Position() > 0, kPlayTimeout);
                QVERIFY(matn.Length() > 0);
                QTRY_VERIFY(skin.TimerMediaKol->text() != QStringLiteral("00:00:00"));
                QVERIFY(skin.PositionThumb->isEnabled());
                break;
            case int(MediaMode::Paused):
                // Where it was, and the clock stands (at once, or at the next poll of the
                // narration's own pause).
                QVERIFY(matn.Position() > 0);
                QTRY_VERIFY(!skin.TimerMedia->Running());
                break;
            case int(MediaMode::Stopped):
                QTRY_COMPARE(matn.Position(), 0);
                QVERIFY(!skin.TimerMedia->Running());
                QCOMPARE(skin.TimerMedia->Elapsed(), 0);
                QCOMPARE(skin.PositionThumb->pos(),
                         QPoint(skin.PositionStartLeft, skin.PositionStartTop));
                break;
            }
#endif
            break;
        case Effect::Preview:
#if VELLADEX_WITH_PRINT
            QVERIFY2(shown.seen, "the print preview opened");
            QCOMPARE(shown.caption, QStringLiteral("پيش نمايش چاپ"));
            QCOMPARE(shown.pages, 1);
            QVERIFY(!shown.text.isEmpty());
            QCOMPARE(shown.text, w.pageArea().RichDsc->toPlainText());
            QVERIFY(shown.text.contains(QString::fromUtf8("خاک")));
            QCOMPARE(shown.background, QColor(Qt::white));
            QCOMPARE(w.pageArea().RichDsc->palette().color(QPalette::Base), cream);
#endif
            break;
        case Effect::Record: {
#if VELLADEX_WITH_NOTES
            // A word adds the record once the movie's event has returned.
            QTRY_VERIFY(!r->messages.isEmpty());
            auto s =
                w.state().ADOConnectionUser.prepare("SELECT Cod, " +
                                                    QString(expected.table == "Favorites" ? "''"
                                                            : expected.table == "Fish" ? "FishDsc"
                                                                                       : "Dsc") +
                                                    " FROM " + expected.table);
            QVERIFY(s.next());
            QCOMPARE(s.text(0), kHome);
            if (expected.table == QLatin1String("Fish"))
                QCOMPARE(s.text(1), passage);
            if (expected.table == QLatin1String("YadDasht"))
                QCOMPARE(s.text(1), noteText);
            QVERIFY(!s.next());
            QCOMPARE(r->messages,
                     QStringList{": " + r->parts->language->items().item(expected.messageItem)});
            r->messages.clear();
#endif
            break;
        }
        case Effect::ListWindow:
            QCOMPARE(shownWindow, expected.table);
            break;
        case Effect::Reached:
            QCOMPARE(r->reached, QList<CommandId>{expected.reached});
            break;
        case Effect::Results:
#if VELLADEX_WITH_SEARCH
            QVERIFY(results->isVisible());
            QCOMPARE(results->results().size(), std::size_t(3));
            QCOMPARE(results->countLine(), lastCount);
#endif
            break;
        }
        // Nothing else ran: no entry of another command, no address, no program.
        if (expected.effect != Effect::Reached)
            QVERIFY(r->reached.isEmpty());
        if (expected.effect != Effect::MainHint && expected.effect != Effect::ButtonHint)
            QVERIFY(r->opened.isEmpty());
        if (expected.effect != Effect::About && expected.effect != Effect::AboutCd)
            QVERIFY(r->started.isEmpty());
        QVERIFY2(r->messages.isEmpty(), qPrintable(r->messages.join('\n')));
        vd::ui::setMessageObserver({});
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_demo = QStringLiteral(VD_BINARY_DIR "/demo");
        QVERIFY2(QFile::exists(m_demo + "/VellaDex.vdb"),
                 "the demo library is built with the tests");
    }

    void commandWord_data()
    {
        rows(false);
    }
    void commandWord()
    {
        run(false);
    }
    void toolbarButton_data()
    {
        rows(true);
    }
    void toolbarButton()
    {
        run(true);
    }
};

VD_TEST_MAIN(TestReaderCommands)
#include "tst_reader_commands.moc"
