#pragma once

// The commands' keys on the main window: one action per key of the command table, on the
// window itself so that the key works wherever the focus is inside it. A key runs the same
// handler as the toolbar button and does nothing while its command is unavailable.
//
// Space plays and pauses, but where Space already means something it keeps that meaning:
// typing in a text box, pressing the focused button, ticking a box, opening a list, and in
// a web page or movie. Everywhere else (the page panes, the content tree, the tabs) it
// runs the playback command.

#include "reader/skin/CommandTable.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class QAction;
class QWidget;

namespace vd::reader::skin {

class CommandRegistry;

class CommandKeys : public QObject
{
    Q_OBJECT
public:
    // Runs a command as its button does (the sender is the button, or the window).
    using Run = std::function<void(CommandId id, QObject *sender)>;

    // The registry owns it; the window must outlive it.
    CommandKeys(QWidget &window, CommandRegistry &registry, Run run);
    ~CommandKeys() override;

    // The keys of a command as the table gives them; empty for a command without a key.
    static QList<QKeySequence> keysOf(CommandId id);
    // The first of them as the desktop writes it ("Alt+Left"); empty when none.
    static QString keyText(CommandId id);

    // The action that carries a key; null when no command has it.
    QAction *action(const QKeySequence &key) const;
    // The command the key runs now: among the commands that have it and are available,
    // the one that asks for the key at the moment, else the first of them that never
    // asks. None when no command would run.
    CommandId commandFor(const QKeySequence &key) const;

    // Whether Space keeps its own meaning in this widget (see above).
    static bool takesSpace(const QWidget *focus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void triggered(const QKeySequence &key);

    QWidget &m_window;
    CommandRegistry &m_registry;
    Run m_run;
    // Each key once, with the commands that have it in table order.
    std::map<QKeySequence, QList<CommandId>> m_commands;
    std::map<QKeySequence, QPointer<QAction>> m_actions;
};

} // namespace vd::reader::skin
