/*
 * Keeps a two-level map: type to a heap-held map from id to Entry. add for an existing type and id
 * overwrites the entry. A pointer from find stays valid until clear, but such an add changes what
 * it points to.
 */
#include "uia/resources/ResourceMap.h"

namespace Qor::UIA {

void ResourceMap::add(std::uint32_t type, std::uint32_t id, const void* data, std::size_t size)
{
    auto& ids = m_types[type];
    if (!ids)
        ids = std::make_unique<std::map<std::uint32_t, Entry>>();
    (*ids)[id] = {data, size};
}

const ResourceMap::Entry* ResourceMap::find(std::uint32_t type, std::uint32_t id) const
{
    const auto t = m_types.find(type);
    if (t == m_types.end())
        return nullptr;
    const auto e = t->second->find(id);
    return e == t->second->end() ? nullptr : &e->second;
}

void ResourceMap::clear()
{
    m_types.clear();
}

} // namespace Qor::UIA
