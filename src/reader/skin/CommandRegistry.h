#pragma once

// The commands at run time: for each command of the command table, the handler that runs
// it, whether it is available, and the template's looks of its toolbar button. One entry
// per command, the way an application keeps one action per command: the toolbar, the
// command words and every part that makes a command available go through it.

#include "reader/core/CommandAvailability.h"
#include "reader/skin/CommandTable.h"
#include "reader/skin/TemplateModel.h"

#include <array>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace vd::controls {
class TLumoImageEx;
}

namespace vd::reader::skin {

class CommandKeys;

static_assert(kCommandCount == CommandAvailability::kCommandCount);

class CommandRegistry : public CommandAvailability
{
public:
    // The sender is the clicked button, the movie that sent the word or the main window.
    using Handler = std::function<void(QObject *sender)>;
    using Action = std::function<void()>;
    using Looks = std::array<controls::TLumoImageEx *, kLookCount>;
    using LookSlots = std::array<Looks, kCommandCount>;

    CommandRegistry();
    ~CommandRegistry() override;
    CommandRegistry(const CommandRegistry &) = delete;
    CommandRegistry &operator=(const CommandRegistry &) = delete;

    // The part that owns a command sets its handler; a command without one does nothing.
    void setHandler(CommandId id, Handler handler);
    void setHandler(CommandId id, Action action);
    // What the command word runs when it differs from the button (a word from a movie
    // may have to wait until the movie's event has returned).
    void setWordHandler(CommandId id, Handler handler);
    const Handler &handler(CommandId id) const;
    const Handler &wordHandler(CommandId id) const;

    // A key that two commands share goes to the one that asks for it at the moment (the
    // pause command while something plays); a command that never asks takes it otherwise.
    void setKeyClaim(CommandId id, std::function<bool()> claims);
    bool hasKeyClaim(CommandId id) const;
    bool claimsKey(CommandId id) const;

    // Puts every command's keys on the window; a key runs `run` with the command, as its
    // button would, while the command is available. Once per window; returns the keys.
    CommandKeys &installKeys(QWidget &window, std::function<void(CommandId, QObject *)> run);
    CommandKeys *keys() const { return m_keys.get(); }

    // The template's looks of each toolbar button, states 0 .. 4 (4 the visible button).
    LookSlots &looks() { return m_looks; }
    const LookSlots &looks() const { return m_looks; }
    controls::TLumoImageEx *look(int command, int state) const;
    void clearLooks();
    // Gives the button the picture of a look, if the template has that look.
    void showLook(controls::TLumoImageEx *button, int command, int state) const;

    // The look handlers of every button.
    void mouseEnter(int command, controls::TLumoImageEx *button) const;
    void mouseLeave(int command, controls::TLumoImageEx *button) const;
    void mouseDown(int command, controls::TLumoImageEx *button) const;
    void mouseUp(int command, controls::TLumoImageEx *button) const;

    // CommandAvailability. The button takes the normal or the unavailable look and is
    // enabled or disabled, when the template has both; the wish is kept either way and
    // given to the buttons of every later template (reapplyAvailability).
    void setCommandAvailable(int command, bool available) override;
    bool isCommandAvailable(int command) const override;
    void reapplyAvailability();

private:
    struct Entry
    {
        Handler handler;
        Handler wordHandler;
        std::function<bool()> keyClaim;
    };
    std::array<Entry, kCommandIdCount> m_entries;
    std::array<bool, kCommandCount> m_available{};
    LookSlots m_looks{};
    std::unique_ptr<CommandKeys> m_keys;
};

} // namespace vd::reader::skin
