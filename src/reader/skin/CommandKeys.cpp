#include "reader/skin/CommandKeys.h"

#include "controls/image/TLumoImageEx.h"
#include "reader/skin/CommandRegistry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vd::reader::skin {

namespace {

// The class is matched by name, which needs no web engine header. The walk covers the parents
// because the focus may sit on a child widget of the view.
bool insideWebView(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->inherits("QWebEngineView"))
            return true;
    return false;
}

} // namespace

CommandKeys::CommandKeys(QWidget &window, CommandRegistry &registry, Run run)
    : m_window(window), m_registry(registry), m_run(std::move(run))
{
    setObjectName(QStringLiteral("CommandKeys"));
    // Walking the table from top to bottom keeps each key's list in table order, which commandFor
    // relies on: Space yields Play, then Pause.
    for (const CommandInfo &info : kCommandTable)
        for (const QKeySequence &key : keysOf(info.id))
            m_commands[key].append(info.id);
    // One action per key: two actions with the same key would cancel each other out.
    for (const auto &[key, commands] : m_commands) {
        auto *action = new QAction(this);
        action->setObjectName(
            QStringLiteral("key %1").arg(key.toString(QKeySequence::PortableText)));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        // A key held down fires once; with repeats, holding Space could flip between playing and
        // pausing.
        action->setAutoRepeat(false);
        // A lambda cannot capture a structured binding before C++20, so it takes this plain copy.
        const QKeySequence k = key;
        connect(action, &QAction::triggered, this, [this, k] { triggered(k); });
        m_window.addAction(action);
        m_actions[key] = action;
    }
    qApp->installEventFilter(this);
}

CommandKeys::~CommandKeys()
{
    qApp->removeEventFilter(this);
}

QList<QKeySequence> CommandKeys::keysOf(CommandId id)
{
    const CommandInfo *info = commandInfo(id);
    if (!info || !info->keys)
        return {};
    // "Alt+Left; Back" gives two sequences, and each becomes a separate entry in the key map.
    return QKeySequence::listFromString(QString::fromLatin1(info->keys),
                                        QKeySequence::PortableText);
}

QString CommandKeys::keyText(CommandId id)
{
    const QList<QKeySequence> keys = keysOf(id);
    return keys.isEmpty() ? QString() : keys.first().toString(QKeySequence::NativeText);
}

QAction *CommandKeys::action(const QKeySequence &key) const
{
    const auto it = m_actions.find(key);
    return it == m_actions.end() ? nullptr : it->second.data();
}

CommandId CommandKeys::commandFor(const QKeySequence &key) const
{
    const auto it = m_commands.find(key);
    if (it == m_commands.end())
        return CommandId::None;
    CommandId fallback = CommandId::None;
    for (CommandId id : it->second) {
        // Word-only commands have no button that could be unavailable. The language
        // button is shown unavailable after the first switch, but only the picture is
        // spent: the key takes the command word's path and goes on switching.
        if (isToolbarCommand(id) && id != CommandId::ChangeLang &&
            !m_registry.isCommandAvailable(int(id)))
            continue;
        if (!m_registry.hasKeyClaim(id)) {
            if (fallback == CommandId::None)
                fallback = id;
        } else if (m_registry.claimsKey(id)) {
            return id;
        }
    }
    return fallback;
}

void CommandKeys::triggered(const QKeySequence &key)
{
    const CommandId id = commandFor(key);
    if (id == CommandId::None || !m_run)
        return;
    // The button is the sender where there is one, as a click would have it (the
    // address command opens the button's own address).
    QObject *sender = &m_window;
    if (isToolbarCommand(id))
        if (controls::TLumoImageEx *button = m_registry.look(int(id), LookButton))
            sender = button;
    m_run(id, sender);
}

// Read-only text fields do not count as using Space, so playback still gets the key there.
bool CommandKeys::takesSpace(const QWidget *w)
{
    if (!w)
        return false;
    if (insideWebView(w))
        return true;
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly();
    if (auto *edit = qobject_cast<const QTextEdit *>(w))
        return !edit->isReadOnly();
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(w))
        return !edit->isReadOnly();
    if (auto *view = qobject_cast<const QAbstractItemView *>(w)) {
        // Space ticks the current item of a list with check boxes.
        const QModelIndex current = view->currentIndex();
        return current.isValid() && (current.flags() & Qt::ItemIsUserCheckable);
    }
    return false;
}

bool CommandKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Before a key becomes a shortcut, the focused widget is asked whether it wants the
    // key itself; a widget that uses Space says yes here.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Space with Ctrl, Shift or Alt is left alone, so Ctrl+Shift+Space still reaches its own
        // command.
        if (key->key() == Qt::Key_Space &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto *w = qobject_cast<QWidget *>(watched);
            // The application filter also sees other windows and objects that are not widgets;
            // those pass through untouched.
            if (w && w->window() == &m_window && takesSpace(w)) {
                // Accepting the event tells Qt to deliver the key as an ordinary key press instead
                // of trying the shortcuts.
                event->accept();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vd::reader::skin
