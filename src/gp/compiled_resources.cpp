/*
 * Keeps one process-wide lookup of byte blocks compiled into the program. Each block is keyed
 * either by a symbol name or by a symbol type plus a numeric id, and the two maps are separate key
 * spaces guarded by one mutex. Registering a key that already exists overwrites its entry.
 * Resolving copies the stored pointer and size out under the lock, or throws when the key is
 * absent.
 */
#include "gp/compiled_resources.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace qor::compiled_resources {

namespace {

/// The table of resources linked into the program, filled by the libraries that carry them.
struct Table {
    std::mutex mutex;
    std::map<qor::symbol, resource_data> byName;
    std::map<std::pair<qor::symbol, unsigned int>, resource_data> byTypeAndId;
};

Table& table()
{
    // A function-local static is initialized once even when first calls race, so concurrent
    // callers share a single Table.
    static Table* const s_table = new Table; // never destroyed: lookups may come during exit
    return *s_table;
}

template <class Map, class Key>
resource_data find(Map& map, const Key& key)
{
    // The lookup runs under the caller's lock, and the returned value is copied before that lock
    // is released.
    const auto it = map.find(key);
    if (it == map.end())
        throw std::runtime_error("resource not found");
    return it->second;
}

} // namespace

resource_data resolve_resource_data(qor::symbol name)
{
    std::lock_guard lock(table().mutex);
    return find(table().byName, name);
}

resource_data resolve_resource_data(qor::symbol type, unsigned int id)
{
    std::lock_guard lock(table().mutex);
    return find(table().byTypeAndId, std::make_pair(type, id));
}

void register_resource_data(qor::symbol name, resource_data data)
{
    std::lock_guard lock(table().mutex);
    table().byName[name] = data;
}

void register_resource_data(qor::symbol type, unsigned int id, resource_data data)
{
    std::lock_guard lock(table().mutex);
    table().byTypeAndId[{type, id}] = data;
}

} // namespace qor::compiled_resources
