/*
 * Implements the runtime's public calls. Lookups, creation and registration forward to the
 * ClassTable singleton, while the building calls edit a class record directly and refuse once it
 * is registered. Method, ivar and protocol lookups walk the superclass chain upward, so the
 * nearest definition wins. Instances are aligned blocks of the class's size, zero-filled, with the
 * Object header constructed at the start.
 */
#include "platform/objc/Runtime.h"

#include "platform/objc/ClassTable.h"
#include "platform/objc/Encoding.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform::objc {
namespace {

bool isBuilding(Class cls)
{
    // A class is still being built when it is non-null and not yet registered; only then may it
    // receive ivars, methods or protocols.
    return cls && !cls->m_bRegistered.load(std::memory_order_acquire);
}

constexpr std::uint8_t kMaxAlignmentLog2 = 12;

} // namespace

Class getClass(std::string_view name)
{
    return ClassTable::instance().getClass(name);
}

bool isClassNameTaken(std::string_view name)
{
    return ClassTable::instance().isClassNameTaken(name);
}

Class allocateClassPair(Class superclass, std::string_view name)
{
    return ClassTable::instance().allocateClassPair(superclass, name);
}

bool disposeClassPair(Class cls)
{
    return ClassTable::instance().disposeClassPair(cls);
}

bool addIvar(Class cls, std::string_view name, std::size_t size, std::uint8_t alignmentLog2,
             std::string_view types)
{
    // The name check covers the whole superclass chain, so a subclass cannot reuse a superclass
    // ivar name.
    if (!isBuilding(cls) || name.empty() || size == 0 || alignmentLog2 > kMaxAlignmentLog2 ||
        getInstanceVariable(cls, name))
        return false;
    const std::size_t alignment = std::size_t{1} << alignmentLog2;
    auto ivar = std::make_unique<Ivar>();
    ivar->name = std::string(name);
    ivar->size = size;
    ivar->alignmentLog2 = alignmentLog2;
    ivar->types = std::string(types);
    // Rounds the current size up to the alignment: with size 20 and alignment 8, (20 + 7) / 8 * 8
    // gives offset 24, and the instance size becomes 24 plus the ivar's size.
    ivar->offset = (cls->m_instanceSize + alignment - 1) / alignment * alignment;
    cls->m_instanceSize = ivar->offset + size;
    // The instance alignment is the largest alignment of any ivar, and it is used both to allocate
    // and to free instances.
    cls->m_alignment = std::max(cls->m_alignment, alignment);
    cls->m_ivars.push_back(std::move(ivar));
    return true;
}

bool addMethod(Class cls, SEL sel, IMP imp, std::string_view types)
{
    // count looks only at this class's own map, so overriding an inherited method succeeds while a
    // second definition on the same class fails.
    if (!isBuilding(cls) || !sel || !imp || cls->m_methods.count(sel) != 0)
        return false;
    cls->m_methods.emplace(sel, Method{imp, std::string(types), normalizedEncoding(types), cls});
    return true;
}

bool addProtocol(Class cls, Protocol* protocol)
{
    if (!isBuilding(cls) || !protocol)
        return false;
    // Adding a protocol twice is not an error; the list keeps one copy.
    if (std::find(cls->m_protocols.begin(), cls->m_protocols.end(), protocol) == cls->m_protocols.end())
        cls->m_protocols.push_back(protocol);
    return true;
}

bool registerClassPair(Class cls)
{
    return ClassTable::instance().registerClassPair(cls);
}

bool isRegistered(Class cls)
{
    return cls && cls->m_bRegistered.load(std::memory_order_acquire);
}

const char* className(Class cls)
{
    return cls ? cls->m_name.c_str() : nullptr;
}

Class superclass(Class cls)
{
    return cls ? cls->m_superclass : nullptr;
}

std::size_t instanceSize(Class cls)
{
    return cls ? cls->m_instanceSize : 0;
}

bool isSubclassOf(Class cls, Class ancestor)
{
    for (; cls; cls = cls->m_superclass)
        if (cls == ancestor)
            return true;
    return false;
}

const Method* getInstanceMethod(Class cls, SEL sel)
{
    for (; cls; cls = cls->m_superclass) {
        auto it = cls->m_methods.find(sel);
        if (it != cls->m_methods.end())
            return &it->second;
    }
    return nullptr;
}

const Ivar* getInstanceVariable(Class cls, std::string_view name)
{
    for (; cls; cls = cls->m_superclass)
        for (const auto& ivar : cls->m_ivars)
            if (ivar->name == name)
                return ivar.get();
    return nullptr;
}

Protocol* getProtocol(std::string_view name)
{
    return ClassTable::instance().getProtocol(name);
}

Protocol* registerProtocol(std::string_view name)
{
    return ClassTable::instance().registerProtocol(name);
}

const char* protocolName(Protocol* protocol)
{
    return protocol ? protocol->name.c_str() : nullptr;
}

bool classConformsTo(Class cls, Protocol* protocol)
{
    if (!protocol)
        return false;
    for (; cls; cls = cls->m_superclass)
        if (std::find(cls->m_protocols.begin(), cls->m_protocols.end(), protocol) != cls->m_protocols.end())
            return true;
    return false;
}

id createInstance(Class cls)
{
    if (!isRegistered(cls))
        return nullptr;
    // destroyInstance frees this memory with the same class alignment.
    void* memory = ::operator new(cls->m_instanceSize, std::align_val_t{cls->m_alignment});
    std::memset(memory, 0, cls->m_instanceSize);
    // The header is constructed after the zero fill, so refCount starts at 1 and the bytes after
    // the header stay zero.
    id object = new (memory) Object;
    object->isa = cls;
    return object;
}

void destroyInstance(id object)
{
    if (!object)
        return;
    // The alignment is read through isa before the header is destroyed.
    const std::size_t alignment = object->isa->m_alignment;
    object->~Object();
    ::operator delete(static_cast<void*>(object), std::align_val_t{alignment});
}

Class objectGetClass(id object)
{
    return object ? object->isa : nullptr;
}

void* ivarAddress(id object, const Ivar& ivar)
{
    return reinterpret_cast<unsigned char*>(object) + ivar.offset;
}

} // namespace platform::objc
