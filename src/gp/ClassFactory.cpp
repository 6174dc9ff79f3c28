/*
 * Builds a class of the object runtime at run time into a Class variable owned by the caller.
 * generateUniqueClass must come first: it disposes an unfinished class left in the variable,
 * checks the superclass and picks an unused name. addProtocol, addMemberVar, addMethod and
 * addMethodByLookup then work on that class, and doRegister finishes it. The destructor disposes a
 * class that was never registered and nulls the variable either way.
 */
#include "gp/ClassFactory.h"

#include "platform/objc/Runtime.h"

#include <cstdio>
#include <string>

namespace Qor::GP::OBJC {

namespace objc = platform::objc;

ClassFactory::ClassFactory(Class& target) : m_target(target) {}

ClassFactory::~ClassFactory()
{
    if (m_target && !objc::isRegistered(m_target))
        objc::disposeClassPair(m_target);
    m_target = nullptr;
}

bool ClassFactory::generateUniqueClass(const char* name, const char* superclassName)
{
    // Only an unregistered class is disposed; a registered one is merely forgotten, since objects
    // of it may still exist.
    if (m_target && !objc::isRegistered(m_target))
        objc::disposeClassPair(m_target); // an earlier build left unfinished
    m_target = nullptr;
    if (!name || !*name)
        return false;

    // An unknown base would give a root class that answers no message at all.
    Class superclass = superclassName ? objc::getClass(superclassName) : nullptr;
    if (!superclass) {
        std::fprintf(stderr, "ClassFactory: cannot build class %s: no registered superclass named %s\n",
                     name, superclassName ? superclassName : "(null)");
        return false;
    }

    std::string candidate = name;
    // Tries the bare name first, then appends a zero-padded counter: with "View" and "View0001"
    // taken, the result is "View0002"; from 10000 on the suffix has more digits.
    for (long counter = 1; objc::isClassNameTaken(candidate); ++counter) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%04ld", counter);
        candidate = std::string(name) + suffix;
    }
    m_target = objc::allocateClassPair(superclass, candidate);
    if (!m_target)
        std::fprintf(stderr, "ClassFactory: the runtime refused to build class %s\n", candidate.c_str());
    return m_target != nullptr;
}

bool ClassFactory::addProtocol(const char* protocolName)
{
    objc::Protocol* protocol = protocolName ? objc::getProtocol(protocolName) : nullptr;
    // A null protocol name fails without asking the runtime.
    return protocol && objc::addProtocol(m_target, protocol);
}

bool ClassFactory::addMemberVar(const char* name, std::size_t size, std::uint8_t alignmentLog2,
                                const char* typeEncoding)
{
    // A null type encoding is passed as an empty string; a null name fails.
    return name && objc::addIvar(m_target, name, size, alignmentLog2, typeEncoding ? typeEncoding : "");
}

bool ClassFactory::addMethod(SEL selector, IMP function, const char* typeEncoding)
{
    return typeEncoding && objc::addMethod(m_target, selector, function, typeEncoding);
}

bool ClassFactory::addMethodByLookup(SEL selector, IMP function)
{
    const objc::Method* inherited = objc::getInstanceMethod(m_target, selector);
    // The inherited method's type encoding is reused, so the new function must take the same
    // arguments as the method it overrides.
    return inherited && objc::addMethod(m_target, selector, function, inherited->types);
}

void ClassFactory::doRegister()
{
    objc::registerClassPair(m_target);
}

const char* ClassFactory::getClassName() const
{
    return objc::className(m_target);
}

} // namespace Qor::GP::OBJC
