#pragma once

#include "gp/ClassFactory.h"

#include <mutex>
#include <string>
#include <vector>

namespace Qor::GP {

/// Receives the system's device and volume notices.
class DeviceNotificationListener {
public:
    enum eState { eMounted = 0, eUnmounted = 1 };

    virtual void onDeviceChanged(eState state);
    virtual void onDeviceChangedDetail(eState state, const void* detail);
    virtual void onVolumeChanged(eState state, const std::string& path);

protected:
    virtual ~DeviceNotificationListener();
};

/// Passes the workspace's mount and unmount notices, received by a listener object of the
/// object runtime, to the registered listeners. Main thread.
class DeviceNotification {
public:
    static bool init();
    static void deInit();
    static bool isInit();

    /// Nothing when not started.
    static void addListener(DeviceNotificationListener* listener);
    static void removeListener(DeviceNotificationListener* listener);
    /// Tells every listener, in the order added.
    static void onVolumeChanged(DeviceNotificationListener::eState state, const std::string& path);

private:
    static std::vector<DeviceNotificationListener*> m_collListeners;
    static std::recursive_mutex deviceNotificationListenerMutex;
    static bool m_bInit;
};

/// The run-time class behind the notices and its one instance.
class QorDeviceNotificationListener {
public:
    /// ComTarvilCocoaDeviceNotificationListener (with a counter when the name is taken); null
    /// when it could not be built.
    static OBJC::Class listenerClass();

    static OBJC::id s_pNSListener;
};

} // namespace Qor::GP
