#pragma once

#include "platform/objc/Types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::objc {

/// The header of every instance; instance variables follow it.
struct Object {
    Class isa = nullptr;
    std::atomic<std::int64_t> refCount{1};
};

/// A method as installed on one class.
struct Method {
    IMP imp = nullptr;
    std::string types;      ///< as given
    std::string normalized; ///< without offsets and qualifiers, for the message checks
    Class owner = nullptr;  ///< the class it was installed on (super calls start above it)
};

/// An instance variable, with its offset from the start of the object.
struct Ivar {
    std::string name;
    std::size_t size = 0;
    std::uint8_t alignmentLog2 = 0;
    std::string types;
    std::size_t offset = 0;
};

// --- The class table. Built on first use (with NSObject and the named base classes), never
// destroyed, so classes can be built during static initialisation and objects may outlive
// main. Building happens on one thread; a registered class never changes again, so lookups
// and messages need no lock.

/// The registered class of that name, or null.
Class getClass(std::string_view name);
/// True when a class of that name is registered or being built.
bool isClassNameTaken(std::string_view name);
/// Starts building a class; null when the name is taken or the superclass is not registered.
/// A null superclass makes a root class.
Class allocateClassPair(Class superclass, std::string_view name);
/// Drops a class that was never registered; false (and nothing done) for a registered one,
/// whose instances may still be alive.
bool disposeClassPair(Class cls);
/// Adds an instance variable; only while building; false for a name the class or a
/// superclass already has, or an alignment above 2^12.
bool addIvar(Class cls, std::string_view name, std::size_t size, std::uint8_t alignmentLog2,
             std::string_view types);
/// Adds a method; only while building; false when the class already has its own method for
/// `sel` (an inherited one is overridden).
bool addMethod(Class cls, SEL sel, IMP imp, std::string_view types);
/// Adds a protocol; only while building.
bool addProtocol(Class cls, Protocol* protocol);
/// Ends building; instances can be made from then on.
bool registerClassPair(Class cls);
bool isRegistered(Class cls);

const char* className(Class cls);
Class superclass(Class cls);
std::size_t instanceSize(Class cls);
/// True when `cls` is `ancestor` or inherits from it.
bool isSubclassOf(Class cls, Class ancestor);
/// The method a message to an instance of `cls` would run (searching superclasses), or null.
const Method* getInstanceMethod(Class cls, SEL sel);
/// The instance variable by name (searching superclasses), or null.
const Ivar* getInstanceVariable(Class cls, std::string_view name);

// --- Protocols

/// The protocol of that name, or null. NSTextInputClient, NSDraggingSource,
/// NSDraggingDestination, NSPasteboardWriting, NSWindowDelegate, NSMenuDelegate and
/// NSApplicationDelegate are known from the start.
Protocol* getProtocol(std::string_view name);
/// Makes (or finds) a protocol of that name.
Protocol* registerProtocol(std::string_view name);
const char* protocolName(Protocol* protocol);
/// True when the class or a superclass adopted the protocol.
bool classConformsTo(Class cls, Protocol* protocol);

// --- Instances

/// A zero-filled instance with one reference; null for a class that is not registered.
/// Usually reached through alloc() (platform/objc/NSObject.h).
id createInstance(Class cls);
/// Frees the instance's memory (the root class's dealloc does this).
void destroyInstance(id object);
Class objectGetClass(id object);
/// The address of an instance variable inside `object`.
void* ivarAddress(id object, const Ivar& ivar);

} // namespace platform::objc
