#pragma once

#include "platform/objc/Types.h"

#include <cstddef>
#include <cstdint>

namespace Qor::GP::OBJC {

using platform::objc::Class;
using platform::objc::id;
using platform::objc::IMP;
using platform::objc::SEL;

/// Builds one class of the object runtime while the program runs, into the caller's `Class`
/// variable. The usual owner is a static object per class: it builds the class once and
/// clears the variable at exit.
class ClassFactory {
public:
    explicit ClassFactory(Class& target);
    /// Clears the caller's variable. A class that was never registered is disposed; a
    /// registered one stays, since objects of it may outlive this factory.
    ~ClassFactory();
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    /// Starts a class under the registered class `superclassName`, named `name` or, when that
    /// name is taken, `name` followed by a four-digit counter from 0001. False (and the
    /// variable null) when the superclass is unknown or the runtime refuses.
    bool generateUniqueClass(const char* name, const char* superclassName);
    /// False when the runtime knows no such protocol.
    bool addProtocol(const char* protocolName);
    /// Only before doRegister.
    bool addMemberVar(const char* name, std::size_t size, std::uint8_t alignmentLog2, const char* typeEncoding);
    /// A method implemented by a function taking the object and the selector first.
    bool addMethod(SEL selector, IMP function, const char* typeEncoding);
    /// Overrides an inherited method, copying its type encoding; false when no superclass
    /// answers `selector`.
    bool addMethodByLookup(SEL selector, IMP function);
    /// Registers the class; from then on objects of it can be made.
    void doRegister();
    /// The class's name in the runtime (possibly with the counter), or null.
    const char* getClassName() const;

private:
    Class& m_target;
};

} // namespace Qor::GP::OBJC
