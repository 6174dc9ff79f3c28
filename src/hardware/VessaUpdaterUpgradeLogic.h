#pragma once

#include "hardware/DFUDevice.h"
#include "hardware/USBDeviceFilter.h"
#include "hardware/USBDeviceInfo.h"
#include "hardware/USBDeviceOSHandle.h"

#include <boost/thread/thread.hpp>

#include <atomic>
#include <cstdint>
#include <string>

namespace Qor {

/// The outcome of one update: 0 running, 1 written, -1 not possible, -2 download failed.
/// The worker stores it once, with release order, as its last action; pollers load with
/// acquire order.
using UpdateResult = std::atomic<std::int32_t>;

/// The update engine behind the update configuration's callbacks: finds a keyboard of the
/// series, reports its version, switches it into DFU mode and writes the built-in image on a
/// worker thread. Everything but flashFirmwares runs on the UI thread.
class VessaUpdaterUpgradeLogic {
public:
    VessaUpdaterUpgradeLogic() = default;
    /// Joins a running worker first.
    ~VessaUpdaterUpgradeLogic();
    VessaUpdaterUpgradeLogic(const VessaUpdaterUpgradeLogic&) = delete;
    VessaUpdaterUpgradeLogic& operator=(const VessaUpdaterUpgradeLogic&) = delete;

    /// One search; true when this search connected a keyboard of the series.
    bool connectInNormalMode();
    void onDeviceFound(const HDK2::USBDeviceOSHandle& handle, const HDK2::USBDeviceFilter& filter);
    bool resetIntoUpdateMode();
    bool connectInUpdateMode();
    /// Starts the worker; false (and result -1) when no update can start. While a worker still
    /// runs: false, and the result is left to that worker.
    bool performUpdate(UpdateResult& result);
    /// The worker's body.
    void flashFirmwares(UpdateResult& result);
    void getDeviceInfo(HDK2::USBDeviceInfo& info, std::string& installed, std::string& updaterVersion,
                       bool& updateAvailable);
    /// Joins a finished worker; waits up to 500 ms for a running one.
    bool isUpdateRunning();
    /// Joins a finished worker; never waits.
    bool isWorkerRunning();
    /// Whether the calling thread is an update worker (inside flashFirmwares).
    [[nodiscard]] static bool isOnWorkerThread();
    /// Waits up to 500 ms for the worker; one still running then ends without storing a
    /// result, but only after its whole road, the final wait included.
    void applicationCloseRequest();
    /// Whether the last update wrote the whole image and sent the keyboard back to normal
    /// mode; known once its worker has sent it back, also after a close request (when no
    /// result is stored).
    [[nodiscard]] bool wasKeyboardUpdated() const
    {
        return m_bKeyboardUpdated.load(std::memory_order_acquire);
    }
    /// Nothing to show on this platform.
    template <class Window>
    void createDebugWindow(Window*)
    {
    }

    const HDK2::DFUDevice& device() const { return m_device; }

    static constexpr std::uint32_t kFinalWaitMs = 5000;

private:
    bool hasUsableUpdateMode() const;

    HDK2::DFUDevice m_device;
    boost::thread m_worker;
    /// Set by a close request; read by the worker after its final wait.
    std::atomic<bool> m_bCloseRequested{false};
    std::atomic<bool> m_bKeyboardUpdated{false};
};

} // namespace Qor
