/*
 * Delivers mount and unmount notices from a mount-table watcher to registered Objective-C
 * observers. A subclass of NSNotification is registered on first use. It carries the mount point
 * as an owned heap std::string in an instance variable, which its dealloc override frees. The
 * shared Workspace creates a MountWatcher on the main run loop when an observer is added and none
 * exists, and drops it when the last observer is removed. The watcher's callback goes through
 * notify, which sends each observer still registered its mount or unmount selector.
 * setMountTablePath takes effect only while no watcher exists.
 */
#include "platform/appkit/Workspace.h"

#include "platform/cf/RunLoop.h"
#include "platform/objc/NSObject.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace platform::appkit {
namespace {

constexpr const char* kPathIvar = "devicePath";

void notificationDealloc(objc::id self, objc::SEL cmd);

// The notification objects: an NSNotification holding its device path.
objc::Class notificationClass()
{
    // The class pair is built and registered once, on first use; the function-local static runs
    // this lambda a single time.
    static const objc::Class s_class = [] {
        objc::Class cls = objc::allocateClassPair(objc::getClass("NSNotification"), "QorWorkspaceNotification");
        // A pointer-sized slot that holds the std::string* which pathOf reads and assigns.
        objc::addIvar(cls, kPathIvar, sizeof(void*), 3, "^v");
        objc::addMethod(cls, "dealloc", &notificationDealloc);
        objc::registerClassPair(cls);
        return cls;
    }();
    return s_class;
}

// Returns a reference into the object's ivar storage, so callers can both read the pointer and
// assign it. The ivar is looked up on notificationClass, so the object must be of that class.
std::string*& pathOf(objc::id notification)
{
    const objc::Ivar* ivar = objc::getInstanceVariable(notificationClass(), kPathIvar);
    return *static_cast<std::string**>(objc::ivarAddress(notification, *ivar));
}

void notificationDealloc(objc::id self, objc::SEL cmd)
{
    // Takes ownership so the string is deleted when this scope ends; a null pointer, left when no
    // path was set, is fine for unique_ptr.
    std::unique_ptr<std::string> owned(pathOf(self));
    pathOf(self) = nullptr;
    // Chains to NSNotification's dealloc; it comes last because self is no longer usable after it.
    objc::sendSuper<void>(self, notificationClass(), cmd);
}

} // namespace

Workspace& Workspace::shared()
{
    // Never destroyed: its watcher's source lives on the main run loop, which may go first.
    static Workspace& s_workspace = *new Workspace;
    return s_workspace;
}

void Workspace::setMountTablePath(std::string path)
{
    // Once a watcher exists the path is fixed, and a later call is silently ignored.
    if (m_pWatcher)
        return;
    m_tablePath = std::move(path);
}

void Workspace::addMountObserver(objc::id observer, objc::SEL didMount, objc::SEL didUnmount)
{
    // Nil is ignored. Duplicates are not checked, so an object added twice is told twice, until
    // removeObserver drops both entries.
    if (!observer)
        return;
    m_observers.push_back({observer, didMount, didUnmount});
    if (!m_pWatcher) {
        // Only an add made while no watcher exists creates one, reading m_tablePath at that
        // moment. If start fails the watcher object is kept, and later adds do not try again.
        m_pWatcher = std::make_unique<sys::MountWatcher>(m_tablePath);
        // The callback captures this, which stays valid because the shared instance is never
        // deleted.
        if (!m_pWatcher->start(cf::RunLoop::main(), [this](sys::MountChange change, const sys::MountEntry& entry) {
                notify(change, entry);
            }))
            std::fprintf(stderr, "Workspace: cannot watch the mount table %s\n", m_tablePath.c_str());
    }
}

void Workspace::removeObserver(objc::id observer)
{
    // Drops every entry for the object, whatever selectors it was added with.
    std::erase_if(m_observers, [&](const tObserver& entry) { return entry.object == observer; });
    // Dropping the watcher ends watching; the next addMountObserver builds a fresh one.
    if (m_observers.empty())
        m_pWatcher.reset();
}

void Workspace::checkMounts()
{
    // Does nothing without observers, or when the watcher failed to start.
    if (m_pWatcher && m_pWatcher->isStarted())
        m_pWatcher->rescan();
}

std::string Workspace::devicePath(objc::id notification)
{
    // An exact class match, so an object of any other class, a subclass included, gives the empty
    // string.
    if (!notification || objc::objectGetClass(notification) != notificationClass())
        return {};
    const std::string* path = pathOf(notification);
    return path ? *path : std::string();
}

void Workspace::notify(sys::MountChange change, const sys::MountEntry& entry)
{
    // adopt takes over the reference from alloc, so the notification is released when this
    // function returns unless an observer retained it.
    objc::StrongRef notification = objc::StrongRef::adopt(objc::alloc(notificationClass()));
    // The heap string belongs to the notification and is deleted in notificationDealloc.
    pathOf(notification.get()) = new std::string(entry.mountPoint);
    // An observer may remove itself or another one while it is being told.
    const std::vector<tObserver> observers = m_observers;
    for (const tObserver& observer : observers) {
        // Checks the live list before each call, so an observer removed during this round is
        // skipped. Example: with A and B registered, if A's selector removes B, then B is not
        // told.
        const bool stillThere = std::any_of(m_observers.begin(), m_observers.end(),
                                            [&](const tObserver& e) { return e.object == observer.object; });
        if (!stillThere)
            continue;
        objc::SEL sel = change == sys::MountChange::Mounted ? observer.didMount : observer.didUnmount;
        objc::send<void>(observer.object, sel, notification.get());
    }
}

} // namespace platform::appkit
