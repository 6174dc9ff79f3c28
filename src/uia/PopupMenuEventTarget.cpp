/*
 * Routes popup-menu events through one lazily built instance. It notes the command of each command
 * event before forwarding, and setTarget decides where events go and whether commands follow them.
 */
#include "uia/PopupMenuEventTarget.h"

#include "uia/EventIds.h"

namespace Qor::UIA {

PopupMenuEventTarget& PopupMenuEventTarget::instance()
{
    static PopupMenuEventTarget s_target;
    return s_target;
}

bool PopupMenuEventTarget::sendEvent(std::uint32_t id, EventData* data)
{
    if (id == kEventCommand && data)
        m_nLastCommand = static_cast<CommandEventData*>(data)->command;
    // Commands are recorded even when they are not passed on; with no target every event answers
    // false.
    if (m_pTarget && (id != kEventCommand || m_bPassCommands))
        return m_pTarget->sendEvent(id, data);
    return false;
}

void PopupMenuEventTarget::setTarget(EventTarget* target, bool passCommands)
{
    m_pTarget = target;
    m_bPassCommands = passCommands;
}

} // namespace Qor::UIA
