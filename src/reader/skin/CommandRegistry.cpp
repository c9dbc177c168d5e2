/*
 * Holds the run-time state of the commands and keeps the toolbar buttons' pictures in step with
 * it. Handlers and key claims exist for every command id, while availability and looks exist only
 * for the toolbar commands, so the two groups have different index limits; an index outside them
 * is ignored or answered with an empty result. Availability is stored apart from the buttons and
 * so survives a change of template: once the new looks are filled in, reapplyAvailability must run
 * to carry it over to them.
 */
#include "reader/skin/CommandRegistry.h"

#include "controls/image/TLumoImageEx.h"
#include "reader/skin/CommandKeys.h"

#include <QWidget>

namespace vd::reader::skin {

using controls::TLumoImageEx;

namespace {

bool inEntries(CommandId id)
{
    return int(id) >= 0 && int(id) < kCommandIdCount;
}

// The getters return a reference, so the empty result needs an object that outlives the call.
const CommandRegistry::Handler kNoHandler;

} // namespace

CommandRegistry::CommandRegistry()
{
    // The row is never null here, because the table's static_assert guarantees one for each id.
    for (int c = 0; c < kCommandCount; ++c)
        m_available[std::size_t(c)] = toolbarCommand(c)->availableAtStart;
}

// The keys run this registry's handlers: they go with it.
CommandRegistry::~CommandRegistry() = default;

void CommandRegistry::setHandler(CommandId id, Handler handler)
{
    if (inEntries(id))
        m_entries[std::size_t(id)].handler = std::move(handler);
}

void CommandRegistry::setHandler(CommandId id, Action action)
{
    // Wrapping an empty action would give a handler that looks set but throws when called, so an
    // empty handler is stored instead.
    if (!action)
        setHandler(id, Handler());
    else
        setHandler(id, Handler([action = std::move(action)](QObject *) { action(); }));
}

void CommandRegistry::setWordHandler(CommandId id, Handler handler)
{
    if (inEntries(id))
        m_entries[std::size_t(id)].wordHandler = std::move(handler);
}

const CommandRegistry::Handler &CommandRegistry::handler(CommandId id) const
{
    return inEntries(id) ? m_entries[std::size_t(id)].handler : kNoHandler;
}

const CommandRegistry::Handler &CommandRegistry::wordHandler(CommandId id) const
{
    if (!inEntries(id))
        return kNoHandler;
    const Entry &e = m_entries[std::size_t(id)];
    // Without a word handler the word does what the button does; setting an empty one restores
    // that.
    return e.wordHandler ? e.wordHandler : e.handler;
}

void CommandRegistry::setKeyClaim(CommandId id, std::function<bool()> claims)
{
    if (inEntries(id))
        m_entries[std::size_t(id)].keyClaim = std::move(claims);
}

bool CommandRegistry::hasKeyClaim(CommandId id) const
{
    return inEntries(id) && bool(m_entries[std::size_t(id)].keyClaim);
}

bool CommandRegistry::claimsKey(CommandId id) const
{
    // Calling an empty std::function throws, hence the test first. The claim is evaluated on every
    // call, as its answer may change from one key press to the next.
    return hasKeyClaim(id) && m_entries[std::size_t(id)].keyClaim();
}

CommandKeys &CommandRegistry::installKeys(QWidget &window,
                                          std::function<void(CommandId, QObject *)> run)
{
    // Only the first call's window and function are used; later calls get the existing keys and
    // their arguments are ignored.
    if (!m_keys)
        m_keys = std::make_unique<CommandKeys>(window, *this, std::move(run));
    return *m_keys;
}

TLumoImageEx *CommandRegistry::look(int command, int state) const
{
    if (command < 0 || command >= kCommandCount || state < 0 || state >= kLookCount)
        return nullptr;
    return m_looks[std::size_t(command)][std::size_t(state)];
}

// Only the pointers are dropped, nothing is deleted, and the stored availability stays.
void CommandRegistry::clearLooks()
{
    for (Looks &looks : m_looks)
        looks.fill(nullptr);
}

void CommandRegistry::showLook(TLumoImageEx *button, int command, int state) const
{
    if (!button)
        return;
    // A look the template lacks leaves the button's current picture in place.
    if (TLumoImageEx *picture = look(command, state))
        button->setPicture(picture->Picture());
}

void CommandRegistry::mouseEnter(int command, TLumoImageEx *button) const
{
    if (hoverObeysAvailability(command) && button && !button->isEnabled())
        return;
    showLook(button, command, LookHover);
}

void CommandRegistry::mouseLeave(int command, TLumoImageEx *button) const
{
    if (hoverObeysAvailability(command) && button && !button->isEnabled())
        return;
    showLook(button, command, LookNormal);
}

void CommandRegistry::mouseDown(int command, TLumoImageEx *button) const
{
    showLook(button, command, LookPressed);
}

void CommandRegistry::mouseUp(int command, TLumoImageEx *button) const
{
    showLook(button, command, LookNormal);
}

void CommandRegistry::setCommandAvailable(int command, bool available)
{
    if (command < 0 || command >= kCommandCount)
        return;
    // Stored before the looks are checked, so the wish is kept even when there is no button yet.
    m_available[std::size_t(command)] = available;
    TLumoImageEx *button = look(command, LookButton);
    TLumoImageEx *picture = look(command, available ? LookNormal : LookUnavailable);
    // With either one missing, neither picture nor enabled state changes, so the two cannot
    // disagree.
    if (!button || !picture)
        return;
    button->setPicture(picture->Picture());
    button->setEnabled(available);
}

bool CommandRegistry::isCommandAvailable(int command) const
{
    if (command < 0 || command >= kCommandCount)
        return false;
    // The button's real state decides when there is one; the stored wish answers only without it.
    // SrchResult, for example, starts unavailable, so with no button its key does nothing until it
    // is made available.
    if (TLumoImageEx *button = look(command, LookButton))
        return button->isEnabled();
    return m_available[std::size_t(command)];
}

void CommandRegistry::reapplyAvailability()
{
    // Only unavailable commands are written again; the buttons of the others keep the picture and
    // state they already have.
    for (int c = 0; c < kCommandCount; ++c)
        if (!m_available[std::size_t(c)])
            setCommandAvailable(c, false);
}

} // namespace vd::reader::skin
