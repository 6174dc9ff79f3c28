#pragma once

#include "gp/GetTextLoader.h"

#include <map>
#include <string>

namespace Qor::GP {

/// A catalog with a cache of the translations asked for. The cache is keyed by the key's
/// text, so a key in a temporary buffer is as good as a literal.
template <class Key, class Value>
class GetTextDomain;

template <>
class GetTextDomain<const char*, std::string> {
public:
    GetTextDomain() = default;
    GetTextDomain(const char* domain, const char* localeCode) { m_loader.loadLocaleDomain(domain, localeCode); }

    /// The translation of `key` (the key itself when the catalog lacks it); the reference
    /// stays valid for the domain's lifetime.
    const std::string& get(const char* const& key)
    {
        const std::string text = key ? key : "";
        auto it = m_cache.find(text);
        if (it == m_cache.end())
            it = m_cache.emplace(text, m_loader.getLoadedText(text.c_str()).str()).first;
        return it->second;
    }

    [[nodiscard]] GetTextLoader& loader() { return m_loader; }

private:
    std::map<std::string, std::string> m_cache;
    GetTextLoader m_loader;
};

/// The platform core's own domain "lib", loaded on first use for GetTextLoader::s_Locale.
GetTextDomain<const char*, std::string>& GetLibraryTextDomain();

} // namespace Qor::GP
