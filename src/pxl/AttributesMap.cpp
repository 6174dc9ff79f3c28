/*
 * Stores and looks up a widget's attribute texts, and reports whether a store changed anything.
 */
#include "pxl/AttributesMap.h"

namespace Qor::PXL {

bool AttributesMap::setAttribute(const qor::symbol& key, const std::string& text)
{
    // try_emplace inserts only an absent key; storing a text equal to the one already held returns
    // false.
    const auto [it, inserted] = try_emplace(key, text);
    if (inserted)
        return true;
    if (it->second == text)
        return false;
    it->second = text;
    return true;
}

const std::string* AttributesMap::getAttribute(const qor::symbol& key) const
{
    const auto it = find(key);
    return it == end() ? nullptr : &it->second;
}

} // namespace Qor::PXL
