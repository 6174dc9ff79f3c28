/*
 * Stores classic resources by type and id and hands out copies while the map is open. open and
 * close keep a count, so nested scopes stack.
 */
#include "platform/cf/ResourceMap.h"

namespace platform::cf {

void ResourceMap::add(ResType type, int id, std::string name, std::vector<std::uint8_t> bytes)
{
    // Adding the same type and id again replaces the earlier entry.
    m_entries[{type, id}] = Entry{std::move(name), std::move(bytes)};
}

void ResourceMap::close()
{
    // Extra closes stop at zero instead of going negative.
    if (m_openCount > 0)
        --m_openCount;
}

ResourceHandle ResourceMap::get1Resource(ResType type, int id) const
{
    if (!isOpen())
        return nullptr;
    const auto it = m_entries.find({type, id});
    if (it == m_entries.end())
        return nullptr;
    return std::make_unique<std::vector<std::uint8_t>>(it->second.bytes);
}

ResourceHandle ResourceMap::get1NamedResource(ResType type, std::string_view name) const
{
    if (!isOpen())
        return nullptr;
    // The scan follows key order, so among entries of one type with the same name, the lowest id
    // wins.
    for (const auto& [key, entry] : m_entries) {
        if (key.first == type && entry.name == name)
            return std::make_unique<std::vector<std::uint8_t>>(entry.bytes);
    }
    return nullptr;
}

} // namespace platform::cf
