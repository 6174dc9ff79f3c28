/*
 * Interns selector names in one process-wide table guarded by a mutex, so equal names always map
 * to the same record pointer and selectors compare as pointers.
 */
#include "platform/objc/Selector.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform::objc {

struct SelectorRecord {
    std::string name;
};

namespace {

struct tSelectorTable {
    std::mutex mtx;
    // Each key views its record's own name string; the unique_ptr keeps that string at a fixed
    // address however the map rehashes.
    std::unordered_map<std::string_view, std::unique_ptr<SelectorRecord>> byName;
};

tSelectorTable& selectorTable()
{
    // Never destroyed: selectors are used by objects that outlive static destruction.
    static tSelectorTable& s_table = *new tSelectorTable;
    return s_table;
}

} // namespace

SEL selector(std::string_view name)
{
    tSelectorTable& table = selectorTable();
    std::lock_guard lock(table.mtx);
    auto it = table.byName.find(name);
    if (it != table.byName.end())
        return it->second.get();
    auto record = std::make_unique<SelectorRecord>(SelectorRecord{std::string(name)});
    SEL sel = record.get();
    table.byName.emplace(record->name, std::move(record));
    return sel;
}

const char* selectorName(SEL sel)
{
    return sel ? sel->name.c_str() : "";
}

} // namespace platform::objc
