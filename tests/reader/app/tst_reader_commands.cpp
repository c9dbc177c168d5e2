// Every command word and every toolbar button of the assembled reader, on the demo library,
// checked by what it does: the node it moves to, the zoom it applies, what the window does.
// Commands whose parts are not in this build are checked to reach their registry entry.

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

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <optional>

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
    Reached,    // the command's registry entry ran
};

struct Expected
{
    Effect effect = Effect::Node;
    QString node;         // Node
    int numerator = 0;    // Zoom
    int denominator = 0;  // Zoom
    int interfaceCod = 0; // Template
    CommandId reached{};  // Reached
};

// Commands that the parts of this build do not own yet: the test owns their entries.
constexpr CommandId kUnowned[] = {
    CommandId::Play,       CommandId::Pause,        CommandId::Stop,
    CommandId::PlayMatn,   CommandId::PauseMatn,    CommandId::InsFavorite,
    CommandId::InsFish,    CommandId::InsYaddasht,  CommandId::ShowFavorite,
    CommandId::ShowFish,   CommandId::ShowYaddasht, CommandId::Prn,
    CommandId::SrchResult,
};

} // namespace

Q_DECLARE_METATYPE(Expected)

class TestReaderCommands : public QObject
{
    Q_OBJECT
    QString m_demo;

    // One assembled reader on a fresh copy of the demo library.
    struct Reader
    {
        QTemporaryDir library;
        std::unique_ptr<TfrmTree> w;
        ReaderParts *parts = nullptr;
        QList<CommandId> reached;
        QStringList opened, started, messages;
        bool closed = false;

        SkinController &skin() const { return *parts->skin; }
        QString node() const { return parts->page->CurrentCod; }
        bool go(const QString &cod)
        {
            return parts->navigator->Select(parts->navigator->GetNodeOfCod(cod)) &&
                   QTest::qWaitFor([&] { return node() == cod; }, 5000);
        }
    };

    std::unique_ptr<Reader> start()
    {
        auto r = std::make_unique<Reader>();
        QDirIterator it(m_demo, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = r->library.path() + '/' + QDir(m_demo).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(file, target))
                return nullptr;
        }
        {
            auto book = vd::db::Database::open(r->library.path() + "/VellaDex.vdb",
                                               vd::db::Database::Mode::ReadWrite);
            // No logo; the first language may use the second template too.
            book.execute("UPDATE App SET LogoFile=''");
            book.execute("INSERT INTO LangInterface (LangCod, InterfaceCod) VALUES (1, 2)");
        }
        Reader *reader = r.get();
        vd::ui::setMessageObserver([reader](QMessageBox::Icon, const QString &t, const QString &x) {
            reader->messages << t + ": " + x;
        });
        r->w = std::make_unique<TfrmTree>(QStringList{r->library.path(), "", "", "1"}, QString());
        r->parts = &assembleReader(*r->w);
        if (!r->w->FormCreate())
            return nullptr;
        createSecondaryWindows(*r->parts);
        r->w->show();
        if (!QTest::qWaitForWindowExposed(r->w.get()))
            return nullptr;
        QObject::connect(r->w.get(), &TfrmTree::closed, [reader] { reader->closed = true; });
        DesktopCalls &h = r->skin().desktopCalls();
        h.openAddress = [reader](const QString &a) { reader->opened << a; };
        h.runAndWait = [reader](const QString &program, const QString &) {
            reader->started << QDir::cleanPath(program);
            return true;
        };
        h.quitNow = [] {};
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

        struct Row
        {
            CommandId id;
            Expected expected;
        };
        // Navigation starts on node 15 with 21 behind it and 23 ahead in the history, so
        // that every navigation command lands on a node of its own (the reading order
        // runs 13, 14, 12, 15, 16, 20, 21, 22, 23).
        const Row table[] = {
            {CommandId::Back, node(QStringLiteral("0000000021"))},
            {CommandId::Forward, node(QStringLiteral("0000000023"))},
            {CommandId::Next, node(QStringLiteral("0000000016"))},
            {CommandId::Previous, node(QStringLiteral("0000000012"))},
            {CommandId::Home, node(kHome)},
            {CommandId::ZoomIn, zoom(2, 1)},
            {CommandId::ZoomOut, zoom(1, 2)},
            {CommandId::Exit, effect(Effect::Exit)},
            {CommandId::Minimize, effect(Effect::Minimised)},
            {CommandId::HideTree, effect(Effect::SidePanel)},
            {CommandId::FullScreen, effect(Effect::FullPage)},
            {CommandId::ChangeLang, effect(Effect::Language)},
            {CommandId::Template, templ},
            {CommandId::GoURL, effect(viaButton ? Effect::ButtonHint : Effect::MainHint)},
            {CommandId::Mute, effect(Effect::Muted)},
            {CommandId::About, effect(Effect::About)},
            {CommandId::AboutCD, effect(Effect::AboutCd)},
            {CommandId::InterfaceNo, templ},
        };
        auto add = [&](const CommandInfo &info, const Expected &e) {
            if (viaButton) {
                if (isToolbarCommand(info.id))
                    QTest::newRow(info.handlerName) << QString() << int(info.id) << e;
            } else if (info.word) {
                const QString word = QLatin1String("VELLA") + QLatin1String(info.word) +
                                     (info.id == CommandId::InterfaceNo ? "2" : "");
                QTest::newRow(info.word) << word << -1 << e;
            }
        };
        // One row per command of the command table; a command left out fails the test.
        for (const CommandInfo &info : kCommandTable) {
            std::optional<Expected> e;
            for (const Row &row : table)
                if (row.id == info.id)
                    e = row.expected;
            for (CommandId id : kUnowned)
                if (id == info.id)
                    e = reached(id);
            QVERIFY2(e, info.word ? info.word : info.handlerName);
            add(info, *e);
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
        const bool sideVisible = w.sidePanel().PanelmyPageControl->isVisible();
        const QString mainAddress = QStringLiteral("https://example.org/main");
        w.setToolTip(mainAddress);
        QString buttonAddress;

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
            QCOMPARE(r->started,
                     QStringList{QDir::cleanPath(r->library.path() + folder + "About.exe")});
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
        case Effect::Reached:
            QCOMPARE(r->reached, QList<CommandId>{expected.reached});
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

    void commandWord_data() { rows(false); }
    void commandWord() { run(false); }
    void toolbarButton_data() { rows(true); }
    void toolbarButton() { run(true); }
};

VD_TEST_MAIN(TestReaderCommands)
#include "tst_reader_commands.moc"
