// The assembled reader on the demo library without a mouse: what a screen reader finds in
// the main window (a name for every control, the Persian captions of the language items),
// the keys of the commands (each does what its button does, nothing while the command is
// unavailable, Space where it belongs) and the order of the Tab key.

#include "DemoReader.h"
#include "VdTest.h"

#include "controls/image/TLumoImageEx.h"
#include "controls/tree/TLumoTreeView.h"
#include "controls/volume/TVolumeControl.h"
#include "platform/db/Sqlite.h"
#include "platform/text/DisplayText.h"
#include "platform/ui/MessageBox.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/skin/CommandKeys.h"
#include "reader/skin/CommandTable.h"
#include "reader/skin/SkinController.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <memory>

using namespace vd::reader;
using namespace vd::reader::skin;
using vd::controls::TLumoImageEx;

namespace {

const QString kHome = QStringLiteral("0000000013");

// Parts of a window that a screen reader names by their role, not by a text: panels,
// the scroll area's bars and viewport, the splitter's grip.
bool structural(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::LayeredPane:
    case QAccessible::Grouping:
    case QAccessible::Splitter:
    case QAccessible::Grip:
    case QAccessible::Border:
    case QAccessible::Separator:
    case QAccessible::ScrollBar:
        return true;
    default:
        return false;
    }
}

struct Finding
{
    QString what;
    QAccessibleInterface *iface;
};

// Every control a screen reader can reach from `root`, depth first. A web page's or a
// movie's contents are the web engine's own tree; an object that is not shown, and the
// template's decoration, are not read out.
void walk(QAccessibleInterface *iface, QList<QAccessibleInterface *> &out)
{
    if (!iface || iface->state().invisible)
        return;
    QObject *o = iface->object();
    if (o && o->inherits("QWebEngineView"))
        return;
    out << iface;
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), out);
}

QString describe(QAccessibleInterface *iface)
{
    QObject *o = iface->object();
    return QStringLiteral("%1 %2 (role %3)")
        .arg(o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("item"),
             o ? o->objectName() : iface->text(QAccessible::Name))
        .arg(int(iface->role()));
}

} // namespace

class TestReaderA11y : public QObject
{
    Q_OBJECT
    QString m_demo;
    QStringList m_items; // the demo's language 1, by position

    struct Reader : vd::test::DemoLibraryReader
    {
        QList<CommandId> reached;

        CommandRegistry &commands() const { return parts->skin->commands(); }
        // A command whose effect this test does not look at only records that it ran.
        void record(CommandId id)
        {
            commands().setHandler(id, [this, id] { reached << id; });
        }
        // Sends the key as the keyboard would, through the window's shortcuts (keys such as
        // "Zoom In" have no letter, so they go without QTest's letter table).
        void press(const QKeySequence &key)
        {
            QWidget *target = QApplication::focusWidget();
            if (!target)
                target = w.get();
            for (int i = 0; i < key.count(); ++i) {
                const Qt::Key code = key[i].key();
                const Qt::KeyboardModifiers mods = key[i].keyboardModifiers();
                const QString text = code >= 0x20 && code < 0x7f && !(mods & Qt::ControlModifier)
                                         ? QString(QChar(code))
                                         : QString();
                QTest::sendKeyEvent(QTest::Press, target, code, text, mods);
                QTest::sendKeyEvent(QTest::Release, target, code, text, mods);
            }
        }
    };

    std::unique_ptr<Reader> start()
    {
        vd::test::DemoReaderOptions o;
        o.waitActive = true;
        o.recordDesktop = true;
        return vd::test::startDemoReader<Reader>(o);
    }

    // One reader whose every command only records that it ran, for the cases that look at
    // names and at which command a key reaches: started once, put back before each case.
    std::unique_ptr<Reader> m_recording;
    Reader *recording()
    {
        if (!m_recording) {
            m_recording = start();
            if (!m_recording)
                return nullptr;
            for (int c = 0; c < kCommandIdCount; ++c)
                m_recording->record(CommandId(c));
        }
        Reader *r = m_recording.get();
        // Another case's reader may have had the keyboard since.
        r->w->raise();
        r->w->activateWindow();
        if (!QTest::qWaitForWindowActive(r->w.get()))
            return nullptr;
        r->reached.clear();
        for (int c = 0; c < kCommandCount; ++c)
            r->w->state().Commands->setCommandAvailable(c, true);
        r->commands().setKeyClaim(CommandId::Pause, {});
        r->w->sidePanel().myPageControl->setCurrentIndex(0);
        r->w->sidePanel().MainTree->setFocus();
        return r;
    }

    // What the demo library's interface language says at a position.
    QString item(int position) const { return vd::text::labelText(m_items.value(position - 1)); }

private Q_SLOTS:
    void initTestCase()
    {
        m_demo = QStringLiteral(VD_BINARY_DIR "/demo");
        QVERIFY2(QFile::exists(m_demo + "/VellaDex.vdb"),
                 "the demo library is built with the tests");
        auto book = vd::db::Database::openImmutable(m_demo + "/VellaDex.vdb");
        auto q =
            book.prepare("SELECT ItemValue FROM LanguageItems WHERE LangCod=1 ORDER BY ItemNo");
        while (q.next())
            m_items << q.text(0).trimmed();
        QVERIFY(m_items.size() >= 55);
        // Read as the library stores it, not made up here.
        QCOMPARE(item(3), QStringLiteral("جستجو"));
    }

    void cleanupTestCase()
    {
        m_recording.reset();
        vd::ui::setMessageObserver({});
    }

    // --- screen readers ------------------------------------------------------------------

    void everyVisibleControlIsNamed()
    {
        Reader *r = recording();
        QVERIFY(r);
        QTabWidget *tabs = r->w->sidePanel().myPageControl;
        QStringList unnamed, undescribed;
        int controls = 0;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QList<QAccessibleInterface *> found;
            walk(QAccessible::queryAccessibleInterface(r->w.get()), found);
            for (QAccessibleInterface *iface : found) {
                if (structural(iface->role()))
                    continue;
                // A label that shows nothing (a count before anything was counted) has
                // nothing to read out.
                if (iface->role() == QAccessible::StaticText &&
                    iface->text(QAccessible::Name).isEmpty() &&
                    qobject_cast<QLabel *>(iface->object()) &&
                    static_cast<QLabel *>(iface->object())->text().isEmpty())
                    continue;
                ++controls;
                if (iface->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << describe(iface);
                // Every control of the window has its description too; items of a list
                // or a tab strip are described by their list.
                auto *widget = qobject_cast<QWidget *>(iface->object());
                // The strip of tabs is described by its current tab.
                if (widget && widget->window() == r->w.get() &&
                    iface->role() != QAccessible::PageTabList &&
                    iface->text(QAccessible::Description).trimmed().isEmpty())
                    undescribed << describe(iface);
            }
        }
        unnamed.removeDuplicates();
        undescribed.removeDuplicates();
        QVERIFY2(controls > 60, qPrintable(QString::number(controls)));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
        QVERIFY2(undescribed.isEmpty(), qPrintable(undescribed.join('\n')));
        // Names are captions, never object names.
        for (QWidget *widget : r->w->findChildren<QWidget *>())
            if (!widget->objectName().isEmpty() && widget->isVisible())
                QVERIFY2(widget->accessibleName() != widget->objectName(),
                         qPrintable(widget->objectName()));
    }

    void captions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("item");
        // A box labelled by a caption takes the caption without its colon.
        QTest::addColumn<bool>("labelled");
        const struct
        {
            const char *control;
            int item;
            bool labelled;
        } rows[] = {
            {"TabSheetContent", 2, false},     {"TabSheetIndex", 1, false},
            {"TabSheetSearch", 3, false},      {"TabSheetFavorite", 32, false},
            {"TabSheetFish", 31, false},       {"TabSheetYaddasht", 30, false},
            {"TabSheetUtil", 51, false},       {"lblBegin", 4, false},
            {"lblPanelSrch2", 10, false},      {"optSrchRishe", 11, false},
            {"optSrchPish", 12, false},        {"optSrchPas", 13, false},
            {"optSrchDaghigh", 14, false},     {"chkSrchNamaye", 41, false},
            {"chkSrchDsc", 42, false},         {"chkSrchSubDsc", 43, false},
            {"chkSrchColor", 23, false},       {"chkCategory", 25, false},
            {"chkDomain", 26, false},          {"cmdNamayeNext", 44, false},
            {"cmdNamayeSrchPrev", 45, false},  {"cmdInsFavoriteTabsheet", 28, false},
            {"cmdInsFishTabsheet", 27, false}, {"cmdInsYaddashtTabsheet", 29, false},
            {"cmdDeleteFish", 34, false},      {"cmdOk", 39, false},
            {"cmdCancel", 40, false},          {"txtSearch", 8, true},
            {"txtNamayeSearch", 4, true},      {"MainTree", 2, true},
            {"ListNamaye", 1, true},           {"GridYaddasht", 30, true},
            {"PanelSrch5", 26, true},
        };
        for (const auto &row : rows)
            QTest::newRow(row.control) << row.control << row.item << row.labelled;
    }

    void captions()
    {
        QFETCH(QString, control);
        QFETCH(int, item);
        QFETCH(bool, labelled);
        Reader *r = recording();
        QVERIFY(r);
        QWidget *w = r->w->findChild<QWidget *>(control);
        QVERIFY(w);
        QString expected = this->item(item);
        QVERIFY(!expected.isEmpty());
        if (labelled && expected.endsWith(':'))
            expected.chop(1);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), expected.trimmed());
        // A tab is read by its caption in the strip of tabs as well.
        QTabWidget *tabs = r->w->sidePanel().myPageControl;
        if (const int at = tabs->indexOf(w); at >= 0) {
            QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(tabs->tabBar());
            QVERIFY(strip && strip->childCount() > at);
            QCOMPARE(strip->child(at)->role(), QAccessible::PageTab);
            QCOMPARE(strip->child(at)->text(QAccessible::Name), expected);
        }
    }

    void comboBoxesAreLabelled()
    {
        // A screen reader on Linux reads a combo box by its value and finds its caption
        // through the label relation.
        Reader *r = recording();
        QVERIFY(r);
        for (const auto &[label, box] :
             {std::pair{"lblDscFont", "cboDscFont"}, std::pair{"lblcolorOnvan", "cboColorDaghigh"},
              std::pair{"lblSubDscBack", "cboSubDscColor"}}) {
            QWidget *b = r->w->findChild<QWidget *>(box);
            QVERIFY(b);
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(b);
            bool found = false;
            for (const auto &[other, relation] : iface->relations(QAccessible::Label))
                found = found || (other->object() && other->object()->objectName() == label);
            QVERIFY2(found, box);
        }
    }

    void templateButtons()
    {
        // Each button is read by the template's hint and pressed through the screen
        // reader as by a click; its description says what it does and its key.
        std::unique_ptr<Reader> r = start();
        QVERIFY(r);
        auto book = vd::db::Database::openImmutable(r->path() + "/VellaDex.vdb");
        int buttons = 0;
        for (int c = 0; c < kCommandCount; ++c) {
            TLumoImageEx *b = r->skin().CommandImages[std::size_t(c)][LookButton];
            if (!b)
                continue;
            ++buttons;
            auto q = book.prepare("SELECT Hint FROM Interface WHERE InterfaceCod=1 AND Kind=1 "
                                  "AND CommandIndex=? AND CommandIndexState=0");
            q.bind(1, c);
            QVERIFY(q.next());
            const QString hint = q.text(0).trimmed();
            const CommandInfo *info = toolbarCommand(c);
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(b);
            QCOMPARE(iface->role(), QAccessible::Button);
            // The address button's hint is its address: it is named by what it does.
            QCOMPARE(iface->text(QAccessible::Name),
                     info->id == CommandId::GoURL ? QString::fromUtf8(info->title) : hint);
            const QString key = CommandKeys::keyText(info->id);
            QVERIFY(!key.isEmpty());
            QVERIFY2(iface->text(QAccessible::Description).contains(key), info->handlerName);
            // The hint under the pointer shows the key; the hint itself is the data's.
            QCOMPARE(b->toolTip(), hint);
            QVERIFY(b->shownHint().contains(key));
            QCOMPARE(iface->actionInterface()->keyBindingsForAction(
                         QAccessibleActionInterface::pressAction()),
                     QStringList{key});
        }
        QCOMPARE(buttons, kCommandCount);

        // Pressed through the screen reader: the side panel goes.
        TLumoImageEx *hide = r->skin().CommandImages[std::size_t(CommandId::HideTree)][LookButton];
        QVERIFY(r->w->sidePanel().PanelmyPageControl->isVisible());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(hide);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!r->w->sidePanel().PanelmyPageControl->isVisible());
    }

    void pagePanesExposeTheirText()
    {
        Reader *r = recording();
        QVERIFY(r);
        QTRY_COMPARE(r->node(), kHome);
        QTextEdit *pane = r->w->pageArea().RichDsc;
        QTRY_VERIFY(!pane->toPlainText().trimmed().isEmpty());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(pane);
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text);
        QVERIFY(text->characterCount() > 0);
        const QString shown = text->text(0, text->characterCount());
        QVERIFY(shown.contains(pane->toPlainText().trimmed().left(10)));
        // Read from the keyboard: the caret moves and selects.
        QVERIFY(pane->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    }

    // --- keys ----------------------------------------------------------------------------

    void keyTable()
    {
        // Every key of the command table is a key the desktop knows; every toolbar command
        // has one; a key two commands share is settled by a claim (Space: play, pause).
        QMap<QKeySequence, QList<CommandId>> owners;
        for (const CommandInfo &info : kCommandTable) {
            const QList<QKeySequence> keys = CommandKeys::keysOf(info.id);
            const int written = info.keys ? int(QString::fromLatin1(info.keys).count("; ")) + 1 : 0;
            QCOMPARE(keys.size(), written);
            for (const QKeySequence &k : keys) {
                QVERIFY2(k.count() == 1 && k[0].key() != Qt::Key_unknown, info.keys);
                owners[k] << info.id;
            }
            if (isToolbarCommand(info.id))
                QVERIFY2(!keys.isEmpty(), info.handlerName);
        }
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            if (it.value().size() > 1)
                QCOMPARE(it.value(), (QList<CommandId>{CommandId::Play, CommandId::Pause}));
        // The desktop's conventions.
        QCOMPARE(CommandKeys::keysOf(CommandId::Back).first(),
                 QKeySequence(Qt::ALT | Qt::Key_Left));
        QCOMPARE(CommandKeys::keysOf(CommandId::Prn).first(), QKeySequence(QKeySequence::Print));
    }

    void keys_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *name, QKeySequence key, const char *effect,
                      QString expected = {}) {
            QTest::newRow(name) << key << QString::fromLatin1(effect) << expected;
        };
        // Navigation starts on 15, with 21 behind and 23 ahead (reading order 13, 14, 12,
        // 15, 16, 20, 21, 22, 23).
        row("Alt+Left back", QKeySequence(Qt::ALT | Qt::Key_Left), "node", "0000000021");
        row("Alt+Right forward", QKeySequence(Qt::ALT | Qt::Key_Right), "node", "0000000023");
        row("Ctrl+PgDown next", QKeySequence(Qt::CTRL | Qt::Key_PageDown), "node", "0000000016");
        row("Ctrl+PgUp previous", QKeySequence(Qt::CTRL | Qt::Key_PageUp), "node", "0000000012");
        row("Alt+Home home", QKeySequence(Qt::ALT | Qt::Key_Home), "node", kHome);
        row("Ctrl++ zoom in", QKeySequence(Qt::CTRL | Qt::Key_Plus), "zoom", "2/1");
        row("Ctrl+= zoom in", QKeySequence(Qt::CTRL | Qt::Key_Equal), "zoom", "2/1");
        row("Ctrl+- zoom out", QKeySequence(Qt::CTRL | Qt::Key_Minus), "zoom", "1/2");
        row("F9 side panel", QKeySequence(Qt::Key_F9), "side");
        row("F11 full page", QKeySequence(Qt::Key_F11), "full");
        row("Ctrl+Shift+M mute", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), "mute");
        row("Ctrl+M minimise", QKeySequence(Qt::CTRL | Qt::Key_M), "minimised");
        row("Ctrl+Q exit", QKeySequence(Qt::CTRL | Qt::Key_Q), "closed");
        row("Ctrl+Shift+L language", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), "language");
        row("Ctrl+Shift+U address", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), "address");
        row("F1 about", QKeySequence(Qt::Key_F1), "about", "/Data/About.exe");
        row("Shift+F1 about CD", QKeySequence(Qt::SHIFT | Qt::Key_F1), "about",
            "/DataCd/About.exe");
        row("Ctrl+F find in page", QKeySequence(QKeySequence::Find), "find");
        // The commands of parts this test does not look into: the key reaches them.
        const struct
        {
            const char *name;
            QKeySequence key;
            CommandId id;
        } reached[] = {
            {"Ctrl+P print", QKeySequence(Qt::CTRL | Qt::Key_P), CommandId::Prn},
            {"Ctrl+Shift+F results", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
             CommandId::SrchResult},
            {"Ctrl+D favourite", QKeySequence(Qt::CTRL | Qt::Key_D), CommandId::InsFavorite},
            {"Ctrl+E excerpt", QKeySequence(Qt::CTRL | Qt::Key_E), CommandId::InsFish},
            {"Ctrl+N note", QKeySequence(Qt::CTRL | Qt::Key_N), CommandId::InsYaddasht},
            {"Ctrl+Shift+D favourites", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
             CommandId::ShowFavorite},
            {"Ctrl+Shift+E excerpts", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
             CommandId::ShowFish},
            {"Ctrl+Shift+N notes", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
             CommandId::ShowYaddasht},
            {"Ctrl+. stop", QKeySequence(Qt::CTRL | Qt::Key_Period), CommandId::Stop},
            {"Ctrl+Shift+Space narration", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Space),
             CommandId::PlayMatn},
            {"Ctrl+Alt+Space narration pause", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space),
             CommandId::PauseMatn},
            {"Ctrl+Shift+T template", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
             CommandId::Template},
        };
        for (const auto &r : reached)
            row(r.name, r.key, "reached", QString::number(int(r.id)));
    }

    void keys()
    {
        QFETCH(QKeySequence, key);
        QFETCH(QString, effect);
        QFETCH(QString, expected);
        std::unique_ptr<Reader> fresh;
        Reader *r = nullptr;
        if (effect == "reached") {
            r = recording();
        } else {
            fresh = start();
            r = fresh.get();
        }
        QVERIFY(r);
        r->messages.clear();
        TfrmTree &w = *r->w;
        SkinController &skin = r->skin();
        if (effect == "node") {
            QVERIFY(r->go(QStringLiteral("0000000021")));
            QVERIFY(r->go(QStringLiteral("0000000015")));
            QVERIFY(r->go(QStringLiteral("0000000023")));
            skin.FlashFSCommand(&w, QStringLiteral("VELLABACK"));
            QTRY_COMPARE(r->node(), QStringLiteral("0000000015"));
        }
        // The keys work wherever the focus is in the window: here, in the tree.
        w.sidePanel().MainTree->setFocus();
        QTRY_VERIFY(w.sidePanel().MainTree->hasFocus());
        w.setToolTip(QStringLiteral("https://example.org/main"));

        r->press(key);

        if (effect == "node") {
            QTRY_COMPARE(r->node(), expected);
        } else if (effect == "zoom") {
            QCOMPARE(QStringLiteral("%1/%2")
                         .arg(w.state().zoomNumerator())
                         .arg(w.state().zoomDenominator()),
                     expected);
        } else if (effect == "side") {
            QVERIFY(!w.sidePanel().PanelmyPageControl->isVisible());
        } else if (effect == "full") {
            QVERIFY(skin.PanelMaximised);
            QCOMPARE(skin.readingArea(), w.rect());
        } else if (effect == "mute") {
            QVERIFY(skin.Muted);
            QCOMPARE(skin.VolumeControl1->WaveVolume(), 0);
        } else if (effect == "minimised") {
            QTRY_VERIFY(w.isMinimized());
        } else if (effect == "closed") {
            QTRY_VERIFY(r->closed);
        } else if (effect == "language") {
            QCOMPARE(w.state().DefaultLangCod, 2);
        } else if (effect == "address") {
            // The button's own address, as its click opens it.
            TLumoImageEx *b = skin.CommandImages[std::size_t(CommandId::GoURL)][LookButton];
            QCOMPARE(r->opened, QStringList{b->toolTip().trimmed()});
        } else if (effect == "about") {
            QCOMPARE(r->started, QStringList{QDir::cleanPath(r->path() + expected)});
        } else if (effect == "find") {
            // A text page is on display and the search tab is not open: the page's find bar
            // (tst_page_find has the search tab's case).
            auto *find = w.findChild<QLineEdit *>(QStringLiteral("txtFind"));
            QVERIFY(find);
            QTRY_VERIFY(find->hasFocus());
        } else if (effect == "reached") {
            QCOMPARE(r->reached, QList<CommandId>{CommandId(expected.toInt())});
        } else {
            QFAIL("unknown effect");
        }
        if (effect != "reached")
            QVERIFY(r->reached.isEmpty());
        if (effect != "address")
            QVERIFY(r->opened.isEmpty());
        if (effect != "about")
            QVERIFY(r->started.isEmpty());
        QVERIFY2(r->messages.isEmpty(), qPrintable(r->messages.join('\n')));
    }

    void unavailableCommandsKeysDoNothing_data()
    {
        QTest::addColumn<int>("command");
        for (int c = 0; c < kCommandCount; ++c)
            QTest::newRow(toolbarCommand(c)->handlerName) << c;
    }

    void unavailableCommandsKeysDoNothing()
    {
        QFETCH(int, command);
        Reader *r = recording();
        QVERIFY(r);
        const CommandId id = CommandId(command);
        // Every command records instead of acting, so that a wrong one shows too.
        const QList<QKeySequence> keys = CommandKeys::keysOf(id);
        QVERIFY(!keys.isEmpty());

        r->w->state().Commands->setCommandAvailable(command, false);
        QVERIFY(!r->w->state().Commands->isCommandAvailable(command));
        for (const QKeySequence &key : keys)
            r->press(key);
        // Space still plays while pause is unavailable, and the reverse: only the
        // unavailable command must not run. The language key is the exception: only the
        // language picture is spent after a switch, its key goes on as the command word.
        if (id == CommandId::ChangeLang)
            QVERIFY2(r->reached.contains(id), qPrintable(keys.first().toString()));
        else
            QVERIFY2(!r->reached.contains(id), qPrintable(keys.first().toString()));

        // Available again, its first key runs it.
        r->reached.clear();
        r->w->state().Commands->setCommandAvailable(command, true);
        if (id == CommandId::Pause)
            r->commands().setKeyClaim(CommandId::Pause, [] { return true; });
        r->press(keys.first());
        QCOMPARE(r->reached, QList<CommandId>{id});
    }

    void spaceKeepsItsMeaning_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("runs"); // the command Space runs; -1 none
        QTest::newRow("page pane plays") << "RichDsc" << false << int(CommandId::Play);
        QTest::newRow("page pane pauses") << "RichDsc" << true << int(CommandId::Pause);
        QTest::newRow("tree plays") << "MainTree" << false << int(CommandId::Play);
        QTest::newRow("text box types") << "txtSearch" << false << -1;
        QTest::newRow("check box ticks") << "chkSrchNamaye" << false << -1;
        QTest::newRow("button presses") << "cmdNamayeNext" << true << -1;
    }

    void spaceKeepsItsMeaning()
    {
        QFETCH(QString, focus);
        QFETCH(bool, playing);
        QFETCH(int, runs);
        Reader *r = recording();
        QVERIFY(r);
        r->commands().setKeyClaim(CommandId::Pause, [playing] { return playing; });
        QWidget *target = r->w->findChild<QWidget *>(focus);
        QVERIFY(target);
        // Bring the control's tab forward so that it can take the focus.
        QTabWidget *tabs = r->w->sidePanel().myPageControl;
        for (QWidget *p = target; p; p = p->parentWidget())
            if (tabs->indexOf(p) >= 0)
                tabs->setCurrentWidget(p);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        if (auto *edit = qobject_cast<QLineEdit *>(target))
            edit->clear();
        auto *box = qobject_cast<QCheckBox *>(target);
        const bool checked = box && box->isChecked();

        QTest::keyClick(target, Qt::Key_Space);

        if (runs >= 0) {
            QCOMPARE(r->reached, QList<CommandId>{CommandId(runs)});
        } else {
            QVERIFY(r->reached.isEmpty());
            if (auto *edit = qobject_cast<QLineEdit *>(target))
                QCOMPARE(edit->text(), QStringLiteral(" "));
            if (box)
                QCOMPARE(box->isChecked(), !checked);
        }
    }

    void tabOrder()
    {
        Reader *r = recording();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        // The order of the chain among the window's main stops.
        QList<QWidget *> chain;
        QWidget *at = &w;
        do {
            at = at->nextInFocusChain();
            chain << at;
        } while (at != &w && chain.size() < 10000);
        QWidget *strip = w.sidePanel().myPageControl->tabBar();
        const QList<QWidget *> stops = {strip, w.sidePanel().MainTree, w.pageArea().RichDsc,
                                        w.pageArea().RichSubDsc, w.pageArea().RichBook};
        for (int i = 1; i < stops.size(); ++i)
            QVERIFY2(chain.indexOf(stops[i - 1]) < chain.indexOf(stops[i]),
                     qPrintable(stops[i]->objectName()));
        // Tab from the tabs goes to the tree, and from the tree on to the page's text.
        strip->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(strip->hasFocus());
        QTest::keyClick(strip, Qt::Key_Tab);
        QTRY_VERIFY(w.sidePanel().MainTree->hasFocus());
        QTest::keyClick(w.sidePanel().MainTree, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.pageArea().RichDsc));
    }
};

VD_TEST_MAIN(TestReaderA11y)
#include "tst_reader_a11y.moc"
