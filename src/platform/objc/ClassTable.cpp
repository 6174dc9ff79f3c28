/*
 * Implements the class and protocol registry behind the runtime. One mutex guards two name-keyed
 * maps that own the records. A class is first allocated and then registered, which flips its
 * atomic flag. getClass hides classes that are not yet registered, and only unregistered classes
 * can be disposed. The single table is created on first use, seeded with protocol names and then
 * with the built-in classes.
 */
#include "platform/objc/ClassTable.h"

namespace platform::objc {

ClassTable& ClassTable::instance()
{
    // Leaked on purpose: objects and static factories may outlive static destruction.
    static ClassTable& s_table = *[] {
        auto* table = new ClassTable;
        // The built-in classes are registered on the new table before it is bound to s_table.
        registerBuiltInClasses(*table);
        return table;
    }();
    return s_table;
}

ClassTable::ClassTable()
{
    for (const char* name : {"NSObject", "NSTextInputClient", "NSDraggingSource",
                             "NSDraggingDestination", "NSPasteboardWriting", "NSWindowDelegate",
                             "NSMenuDelegate", "NSApplicationDelegate"})
        registerProtocol(name);
}

Class ClassTable::getClass(std::string_view name) const
{
    std::lock_guard lock(m_mtx);
    auto it = m_classes.find(name);
    // A name that is allocated but not registered answers null here, although isClassNameTaken
    // reports it as taken.
    if (it == m_classes.end() || !it->second->m_bRegistered.load(std::memory_order_acquire))
        return nullptr;
    return it->second.get();
}

bool ClassTable::isClassNameTaken(std::string_view name) const
{
    std::lock_guard lock(m_mtx);
    return m_classes.find(name) != m_classes.end();
}

Class ClassTable::allocateClassPair(Class superclass, std::string_view name)
{
    // A null superclass makes a root class with Object's size and alignment. A superclass that is
    // not yet registered is refused.
    if (name.empty() || (superclass && !superclass->m_bRegistered.load(std::memory_order_acquire)))
        return nullptr;
    std::lock_guard lock(m_mtx);
    // A duplicate name gives null even when the existing class is still unregistered.
    if (m_classes.find(name) != m_classes.end())
        return nullptr;
    auto record = std::make_unique<ClassRecord>();
    record->m_name = std::string(name);
    record->m_superclass = superclass;
    if (superclass) {
        record->m_instanceSize = superclass->m_instanceSize;
        record->m_alignment = superclass->m_alignment;
    }
    Class cls = record.get();
    // The std::less<> comparator lets find take a string_view without building a string.
    m_classes.emplace(record->m_name, std::move(record));
    return cls;
}

bool ClassTable::disposeClassPair(Class cls)
{
    // A registered class can never be removed.
    if (!cls || cls->m_bRegistered.load(std::memory_order_acquire))
        return false;
    std::lock_guard lock(m_mtx);
    auto it = m_classes.find(cls->m_name);
    // The pointer is compared too, so a Class whose name matches but whose record differs is left
    // in the table.
    if (it == m_classes.end() || it->second.get() != cls)
        return false;
    m_classes.erase(it);
    return true;
}

bool ClassTable::registerClassPair(Class cls)
{
    if (!cls)
        return false;
    bool expected = false;
    // The compare-exchange lets registration succeed once; a second call returns false. Its
    // release pairs with the acquire loads in getClass.
    return cls->m_bRegistered.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
}

Protocol* ClassTable::getProtocol(std::string_view name) const
{
    std::lock_guard lock(m_mtx);
    auto it = m_protocols.find(name);
    return it == m_protocols.end() ? nullptr : it->second.get();
}

Protocol* ClassTable::registerProtocol(std::string_view name)
{
    std::lock_guard lock(m_mtx);
    auto it = m_protocols.find(name);
    // Registering an existing name returns the existing protocol, so the constructor's names are
    // never duplicated.
    if (it != m_protocols.end())
        return it->second.get();
    auto protocol = std::make_unique<Protocol>(Protocol{std::string(name)});
    Protocol* result = protocol.get();
    m_protocols.emplace(result->name, std::move(protocol));
    return result;
}

} // namespace platform::objc
