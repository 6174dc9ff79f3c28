#pragma once

#include "platform/objc/Types.h"
#include "platform/sys/MountWatcher.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::appkit {

/// The shared workspace's mount notices: observers (an object and two selectors taking the
/// notification) hear of every file system mounted or unmounted, on the main thread. The mount
/// table is watched while at least one observer is registered.
class Workspace {
public:
    static Workspace& shared();

    /// The table to follow; for tests, before the first observer. Default: this process's.
    void setMountTablePath(std::string path);

    /// The object is not retained; it removes itself before it goes away.
    void addMountObserver(objc::id observer, objc::SEL didMount, objc::SEL didUnmount);
    void removeObserver(objc::id observer);

    /// Reads the table now and notifies the observers of the changes (the descriptor source
    /// does this on the main loop; tests call it after rewriting the table).
    void checkMounts();

    /// The "NSDevicePath" of a mount notification: the mount point, UTF-8. Empty for any other
    /// object.
    static std::string devicePath(objc::id notification);

private:
    Workspace() = default;
    void notify(sys::MountChange change, const sys::MountEntry& entry);

    struct tObserver {
        objc::id object = nullptr;
        objc::SEL didMount = nullptr;
        objc::SEL didUnmount = nullptr;
    };
    std::vector<tObserver> m_observers;
    std::string m_tablePath = sys::kProcMountInfo;
    std::unique_ptr<sys::MountWatcher> m_pWatcher; ///< while there are observers
};

} // namespace platform::appkit
