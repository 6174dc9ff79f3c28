#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::cf {

/// A four-character resource type, its first character in the high byte.
using ResType = std::uint32_t;

/// The type code of `type`: its first four characters, padded with spaces.
constexpr ResType resType(const char* type)
{
    ResType code = 0;
    bool bEnded = type == nullptr;
    for (int i = 0; i < 4; ++i) {
        bEnded = bEnded || type[i] == '\0';
        code = code << 8 | (bEnded ? ResType{' '} : static_cast<unsigned char>(type[i]));
    }
    return code;
}

/// The bytes of one classic resource, detached from its map: the holder owns them.
using ResourceHandle = std::unique_ptr<std::vector<std::uint8_t>>;

/// The classic resource map of a bundle. Bundles on Linux carry none, so a map starts empty;
/// tests fill one to exercise the readers. Lookups answer only while the map is open.
class ResourceMap {
public:
    void add(ResType type, int id, std::string name, std::vector<std::uint8_t> bytes);

    void open() { ++m_openCount; }
    void close();
    [[nodiscard]] bool isOpen() const { return m_openCount > 0; }
    /// Opens not yet closed; tests check that every lookup closes what it opened.
    [[nodiscard]] int openCount() const { return m_openCount; }

    /// A detached copy of the resource, or null when the map is closed or lacks it.
    [[nodiscard]] ResourceHandle get1Resource(ResType type, int id) const;
    [[nodiscard]] ResourceHandle get1NamedResource(ResType type, std::string_view name) const;

private:
    struct Entry {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    std::map<std::pair<ResType, int>, Entry> m_entries;
    int m_openCount = 0;
};

/// Opens a resource map for a scope.
class ScopedResourceMap {
public:
    explicit ScopedResourceMap(ResourceMap& map) : m_map(map) { m_map.open(); }
    ~ScopedResourceMap() { m_map.close(); }
    ScopedResourceMap(const ScopedResourceMap&) = delete;
    ScopedResourceMap& operator=(const ScopedResourceMap&) = delete;

    [[nodiscard]] const ResourceMap& map() const { return m_map; }

private:
    ResourceMap& m_map;
};

} // namespace platform::cf
