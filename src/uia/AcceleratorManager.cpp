/*
 * Stores shortcut commands in an ordered map and holds a process-wide integer for AppTarget.
 */
#include "uia/AcceleratorManager.h"

namespace Qor::UIA {

void AcceleratorManagerImplMap::add(std::uint32_t key, std::int32_t command)
{
    m_commands[key] = command;
}

void AcceleratorManagerImplMap::removeAll()
{
    m_commands.clear();
}

std::int32_t AcceleratorManagerImplMap::getCommand(std::uint32_t key)
{
    if (const auto it = m_commands.find(key); it != m_commands.end())
        return it->second;
    // This fallback clears bits 17 to 23: 0x00820041 is retried as 0x00000041.
    if (const auto it = m_commands.find(key & 0xFF01FFFF); it != m_commands.end())
        return it->second;
    return 0;
}

std::int32_t* AppTarget::instance()
{
    static std::int32_t s_value = 0;
    return &s_value;
}

} // namespace Qor::UIA
