#pragma once

#include "gp/DeviceNotification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::sys {
class VolumeSource;
}

namespace Qor::GP {

/// A volume a user would browse.
struct VolumeInfo {
    std::string name;
    std::string uuid;
    std::uint32_t type = 0; ///< 1 local disk, 2 optical disc, 16 network volume, 32 audio CD, 64 home folder
    std::string path;       ///< where it is mounted; finds the entry again when it goes away
    bool operator==(const VolumeInfo&) const = default;
};

enum eVolumeChange { eVolumeMounted = 0, eVolumeUnmounted = 1 };

/// A client of the volume manager.
class VolumeClient {
public:
    virtual void onVolumeChange(eVolumeChange change, const VolumeInfo& info) = 0;

protected:
    virtual ~VolumeClient();
};

/// The volume manager's device-notification listener.
class DeviceNotificationHelper : public DeviceNotificationListener {
public:
    void onVolumeChanged(eState state, const std::string& path) override;
};

/// Keeps the list of mounted volumes and tells its clients when it changes.
class VolumeManager {
public:
    struct ListenerEntry {
        std::string name; ///< empty: any
        std::string uuid; ///< empty: any
        VolumeClient* client = nullptr;
    };

    static bool init();
    static void deInit();
    static bool isInit();

    /// Updates the list and tells the clients whose filters match, from the last to the first.
    static void onVolumeChange(eVolumeChange change, const VolumeInfo& info);
    /// Rebuilds the list; true when it is not empty. The caller holds volumeInfoMutex.
    static bool rescanInternal();
    /// The name and UUID of the volume mounted at `path`; true only when both are known. A
    /// network share without a UUID is named by its mount source.
    static bool findVolumeWithURL(const std::string& path, std::string& name, std::string& uuid);

    /// Registers a client with name and UUID filters.
    static void addListener(const std::string& name, const std::string& uuid, VolumeClient* client);
    static void removeListener(VolumeClient* client);
    /// A copy of the list.
    static std::vector<VolumeInfo> volumes();

    /// For tests: where the volumes come from (null: the running system) and how the home
    /// folder is found (null: the user's home folder).
    static void setVolumeSource(std::shared_ptr<platform::sys::VolumeSource> source);
    static void setHomeDirProvider(std::function<std::string()> provider);

    static constexpr const char* kHomeFolderUUID = "4e231f2a-ffb3-4b62-a859-69efdedd66c1";

    static std::vector<VolumeInfo> s_collVolumeInfos;
    static std::vector<ListenerEntry> s_collListeners;
    static std::recursive_mutex volumeInfoMutex;
    static std::recursive_mutex listenersMutex;
    static bool s_bInit;
    static DeviceNotificationHelper s_aDeviceNotificationHelper;
};

} // namespace Qor::GP
