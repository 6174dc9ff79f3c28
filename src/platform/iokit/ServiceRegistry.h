#pragma once

#include "platform/iokit/UsbTypes.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace platform::iokit {

/// Reference-counted service ids for one backend. Ids start at 1 and are never reused, so
/// a device that re-enumerates is a new service, as a fresh io_service_t is.
template <typename Payload>
class ServiceRegistry {
public:
    /// The id of `payload` with one more reference; a payload not registered yet gets a new
    /// id with one reference, and `added` tells which happened.
    ServiceId acquire(const Payload& payload, bool& added)
    {
        std::lock_guard lock(m_mutex);
        for (auto& [id, entry] : m_entries) {
            if (entry.payload == payload) {
                ++entry.count;
                added = false;
                return id;
            }
        }
        const ServiceId id = m_nextId++;
        m_entries.emplace(id, Entry{payload, 1});
        added = true;
        return id;
    }

    /// A new id with one reference, even when an equal payload is registered.
    ServiceId add(const Payload& payload)
    {
        std::lock_guard lock(m_mutex);
        const ServiceId id = m_nextId++;
        m_entries.emplace(id, Entry{payload, 1});
        return id;
    }

    /// False for an id that is not (or no longer) registered.
    bool retain(ServiceId id)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return false;
        ++it->second.count;
        return true;
    }

    /// Drops one reference; gives the payload back when that was the last one.
    std::optional<Payload> release(ServiceId id)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return std::nullopt;
        if (--it->second.count > 0)
            return std::nullopt;
        Payload payload = it->second.payload;
        m_entries.erase(it);
        return payload;
    }

    std::optional<Payload> find(ServiceId id) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return std::nullopt;
        return it->second.payload;
    }

    /// The id of a registered payload, without taking a reference.
    std::optional<ServiceId> idOf(const Payload& payload) const
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, entry] : m_entries)
            if (entry.payload == payload)
                return id;
        return std::nullopt;
    }

    /// References held on the id; 0 when it is not registered.
    std::uint32_t retainCount(ServiceId id) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(id);
        return it == m_entries.end() ? 0 : it->second.count;
    }

private:
    struct Entry {
        Payload payload;
        std::uint32_t count = 0;
    };

    mutable std::mutex m_mutex;
    std::map<ServiceId, Entry> m_entries;
    ServiceId m_nextId = 1;
};

} // namespace platform::iokit
