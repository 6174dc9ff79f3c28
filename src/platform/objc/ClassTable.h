#pragma once

// Internal to the runtime: the class records and the table that owns them.

#include "platform/objc/Runtime.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::objc {

class ClassRecord {
public:
    std::string m_name;
    Class m_superclass = nullptr;
    std::size_t m_instanceSize = sizeof(Object);
    std::size_t m_alignment = alignof(Object);
    std::vector<std::unique_ptr<Ivar>> m_ivars;
    std::unordered_map<SEL, Method> m_methods;
    std::vector<Protocol*> m_protocols;
    std::atomic<bool> m_bRegistered{false};
};

struct Protocol {
    std::string name;
};

/// Owns every class record and protocol. Its operations are the runtime's; the free functions
/// of Runtime.h forward to the one instance, which registers the built-in classes first.
class ClassTable {
public:
    /// The process's table, built (with the built-in classes) on first use, never destroyed.
    static ClassTable& instance();

    Class getClass(std::string_view name) const;
    bool isClassNameTaken(std::string_view name) const;
    Class allocateClassPair(Class superclass, std::string_view name);
    bool disposeClassPair(Class cls);
    bool registerClassPair(Class cls);
    Protocol* getProtocol(std::string_view name) const;
    Protocol* registerProtocol(std::string_view name);

private:
    ClassTable();

    mutable std::mutex m_mtx;
    std::map<std::string, std::unique_ptr<ClassRecord>, std::less<>> m_classes;
    std::map<std::string, std::unique_ptr<Protocol>, std::less<>> m_protocols;
};

/// Registers NSObject (NSObject.cpp) into a table being built.
void registerRootClass(ClassTable& table);
/// Registers NSObject and the named base classes (BaseClasses.cpp).
void registerBuiltInClasses(ClassTable& table);

} // namespace platform::objc
