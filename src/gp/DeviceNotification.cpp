#include "gp/DeviceNotification.h"

#include "platform/appkit/Workspace.h"
#include "platform/objc/NSObject.h"

#include <algorithm>

namespace Qor::GP {
namespace {

namespace objc = platform::objc;
using platform::appkit::Workspace;

// The factory's variable, cleared at exit, and the class the methods below implement, kept
// for good: an instance released late in the exit still needs it for its dealloc's super call.
// Registered classes are never freed.
OBJC::Class g_listenerClass = nullptr;
OBJC::Class g_implementingClass = nullptr;

objc::id listenerInit(objc::id self, objc::SEL cmd)
{
    self = objc::sendSuper<objc::id>(self, g_implementingClass, cmd);
    if (self)
        Workspace::shared().addMountObserver(self, objc::selector("onDeviceDidMount:"),
                                             objc::selector("onDeviceDidUnmount:"));
    return self;
}

void listenerDealloc(objc::id self, objc::SEL cmd)
{
    Workspace::shared().removeObserver(self);
    objc::sendSuper<void>(self, g_implementingClass, cmd);
}

void listenerDidMount(objc::id, objc::SEL, objc::id notification)
{
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eMounted, Workspace::devicePath(notification));
}

void listenerDidUnmount(objc::id, objc::SEL, objc::id notification)
{
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eUnmounted, Workspace::devicePath(notification));
}

template <typename R, typename... Args>
void addMethod(OBJC::ClassFactory& factory, const char* name, R (*fn)(objc::id, objc::SEL, Args...))
{
    factory.addMethod(objc::selector(name), objc::toIMP(fn), objc::encodingOf(fn).c_str());
}

} // namespace

DeviceNotificationListener::~DeviceNotificationListener() = default;
void DeviceNotificationListener::onDeviceChanged(eState) {}
void DeviceNotificationListener::onDeviceChangedDetail(eState, const void*) {}
void DeviceNotificationListener::onVolumeChanged(eState, const std::string&) {}

std::vector<DeviceNotificationListener*> DeviceNotification::m_collListeners;
std::recursive_mutex DeviceNotification::deviceNotificationListenerMutex;
bool DeviceNotification::m_bInit = false;
OBJC::id QorDeviceNotificationListener::s_pNSListener = nullptr;

OBJC::Class QorDeviceNotificationListener::listenerClass()
{
    // Built once; the factory clears the class variable at exit (the class itself stays).
    struct tListenerClass {
        OBJC::ClassFactory factory{g_listenerClass};
        tListenerClass()
        {
            if (!factory.generateUniqueClass("ComTarvilCocoaDeviceNotificationListener", "NSObject"))
                return;
            factory.addMethodByLookup(objc::selector("init"), objc::toIMP(&listenerInit));
            factory.addMethodByLookup(objc::selector("dealloc"), objc::toIMP(&listenerDealloc));
            addMethod(factory, "onDeviceDidMount:", &listenerDidMount);
            addMethod(factory, "onDeviceDidUnmount:", &listenerDidUnmount);
            factory.doRegister();
            g_implementingClass = g_listenerClass;
        }
    };
    static tListenerClass s_listenerClass;
    return g_listenerClass;
}

bool DeviceNotification::init()
{
    if (!m_bInit) {
        QorDeviceNotificationListener::s_pNSListener =
            objc::send<objc::id>(objc::alloc(QorDeviceNotificationListener::listenerClass()), objc::selector("init"));
        m_bInit = true;
    }
    return true;
}

void DeviceNotification::deInit()
{
    if (!m_bInit)
        return;
    objc::release(QorDeviceNotificationListener::s_pNSListener);
    QorDeviceNotificationListener::s_pNSListener = nullptr;
    {
        std::lock_guard lock(deviceNotificationListenerMutex);
        m_collListeners.clear(); // no stale listener survives into a later start
    }
    m_bInit = false;
}

bool DeviceNotification::isInit()
{
    return m_bInit;
}

void DeviceNotification::addListener(DeviceNotificationListener* listener)
{
    if (!m_bInit || !listener)
        return;
    std::lock_guard lock(deviceNotificationListenerMutex);
    m_collListeners.push_back(listener);
}

void DeviceNotification::removeListener(DeviceNotificationListener* listener)
{
    std::lock_guard lock(deviceNotificationListenerMutex);
    std::erase(m_collListeners, listener);
}

void DeviceNotification::onVolumeChanged(DeviceNotificationListener::eState state, const std::string& path)
{
    std::lock_guard lock(deviceNotificationListenerMutex);
    // Over a copy: a listener may add or remove listeners while it is told (by index, one that
    // removed itself made the next one be skipped); one removed before its turn is not told.
    const std::vector<DeviceNotificationListener*> listeners = m_collListeners;
    for (DeviceNotificationListener* listener : listeners)
        if (std::find(m_collListeners.begin(), m_collListeners.end(), listener) != m_collListeners.end())
            listener->onVolumeChanged(state, path);
}

} // namespace Qor::GP
