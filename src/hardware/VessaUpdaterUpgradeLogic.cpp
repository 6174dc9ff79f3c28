/*
 * Drives a firmware update of a keyboard found over USB: a synchronous search connects m_device,
 * mode checks and a DFU detach bring it into update mode, and a boost worker thread writes the
 * built-in image. The worker talks back only through atomics: the caller's UpdateResult and
 * m_bKeyboardUpdated, both stored with release order, and m_bCloseRequested, set by the UI thread
 * when quitting. The UI thread learns the worker has ended by joining it with a time-out, which
 * also frees m_worker for the next update.
 */
#include "hardware/VessaUpdaterUpgradeLogic.h"

#include "hardware/FirmwareTable.h"
#include "hardware/USBDeviceDB.h"
#include "hardware/USBDeviceFactory.h"

#include "gp/Format.h"
#include "platform/Clock.h"
#include "platform/iokit/UsbBackend.h"

#include <boost/chrono.hpp>
#include <boost/format.hpp>

#include <cstdio>
#include <functional>

namespace Qor {
namespace {

// Example: a bcd value 0x0123 gives 1, 2 and 3 for the three fields, so "1.2.3".
std::string versionText(unsigned major, unsigned minor, unsigned patch)
{
    return GP::DETAIL::FormatApply<char>::apply(boost::format("%d.%d.%d"), major, minor, patch);
}

// Set only for the duration of flashFirmwares by its guard object, on the worker's own thread.
thread_local bool t_bOnWorker = false;

bool joinedWithin500ms(boost::thread& worker)
{
    // A worker that has finished is joined here and is no longer joinable.
    return worker.try_join_until(boost::chrono::steady_clock::now() + boost::chrono::milliseconds(500));
}

} // namespace

VessaUpdaterUpgradeLogic::~VessaUpdaterUpgradeLogic()
{
    // Blocks without a limit, through the worker's final wait.
    if (m_worker.joinable())
        m_worker.join();
}

bool VessaUpdaterUpgradeLogic::connectInNormalMode()
{
    // The answer is about this search: a keyboard connected earlier does not count.
    m_device.disconnect();
    HDK2::USBDeviceFilter filter = HDK2::USBDeviceDB::Vessa25DFU;
    // With productId 0 any product passes the search; onDeviceFound keeps only products listed in
    // the firmware table.
    filter.productId = 0;
    HDK2::USBDeviceFactory factory;
    factory.setCallbacks([this](const HDK2::USBDeviceOSHandle& handle,
                                const HDK2::USBDeviceFilter& found) { onDeviceFound(handle, found); },
                         {});
    // The pass is synchronous, so every found callback has run before deInit and the answer below
    // reflects this search only.
    factory.initWithDeviceFilter(filter, false);
    factory.deInit();
    return m_device.isConnected();
}

void VessaUpdaterUpgradeLogic::onDeviceFound(const HDK2::USBDeviceOSHandle& handle, const HDK2::USBDeviceFilter& filter)
{
    HDK2::USBDeviceInfo info;
    if (!HDK2::USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(handle, filter, info, false))
        return;
    if (FW::findDeviceFW(info.productId) == nullptr)
        return;
    // Each qualifying device is passed to connect in turn.
    m_device.connect(handle);
}

bool VessaUpdaterUpgradeLogic::hasUsableUpdateMode() const
{
    return m_device.isConnected() && m_device.getMode() == 2 && m_device.getTransferSize() != 0;
}

bool VessaUpdaterUpgradeLogic::resetIntoUpdateMode()
{
    // A keyboard without a DFU interface gets no request at all.
    if (!m_device.isConnected() || m_device.getMode() == 0)
        return false;
    if (m_device.getMode() == 2)
        return m_device.getTransferSize() != 0;
    // Detach, reconnect and a nonzero transfer size must all succeed; the first failure stops the
    // chain.
    return m_device.sendDFUDetach() && m_device.reconnectInDFUMode() && m_device.getTransferSize() != 0;
}

bool VessaUpdaterUpgradeLogic::connectInUpdateMode()
{
    if (m_device.isConnected() && m_device.getMode() == 2)
        return m_device.getTransferSize() != 0;
    return m_device.reconnectInDFUMode() && m_device.getTransferSize() != 0;
}

bool VessaUpdaterUpgradeLogic::performUpdate(UpdateResult& result)
{
    // Two workers must never drive one device. The running worker owns the device and the
    // result, so neither is touched here.
    if (isWorkerRunning())
        return false;
    if (!hasUsableUpdateMode()) {
        result.store(-1, std::memory_order_release);
        return false;
    }
    // 0 is stored before the thread starts, so a poller never sees an earlier outcome.
    result.store(0, std::memory_order_release);
    m_bCloseRequested.store(false, std::memory_order_release);
    m_bKeyboardUpdated.store(false, std::memory_order_release);
    try {
        // The worker holds a reference to result, so the caller's atomic must outlive the worker.
        m_worker = boost::thread(&VessaUpdaterUpgradeLogic::flashFirmwares, this, std::ref(result));
    } catch (const boost::thread_resource_error&) {
        result.store(-1, std::memory_order_release);
        return false;
    }
    return true;
}

void VessaUpdaterUpgradeLogic::flashFirmwares(UpdateResult& result)
{
    struct tOnWorker {
        tOnWorker() { t_bOnWorker = true; }
        ~tOnWorker() { t_bOnWorker = false; }
    } onWorker;
    // Stays -1 when the device is not connected in mode 2 or its product has no firmware row; the
    // worker then stores it at once, without the final wait.
    std::int32_t code = -1;
    const FW::DeviceFW* row = FW::findDeviceFW(m_device.getInfo().productId);
    if (m_device.isConnected() && m_device.getMode() == 2 && row != nullptr) {
        const auto& backend = m_device.getHandle().backend;
        if (FW::s_bPlaceholderImages && !(backend && backend->acceptsPlaceholderFirmware())) {
            std::fprintf(stderr, "Firmware update refused: this build carries placeholder firmware images, which "
                                 "are never sent to a real keyboard (build with QOR_FIRMWARE_DIR)\n");
            m_device.returnToAPPMode();
            m_device.disconnect();
            result.store(code, std::memory_order_release);
            return;
        }
        HDK2::DFU::GetStatus status;
        // A failed write aborts the download first; either way returnToAPPMode is called and the
        // device disconnected.
        if (m_device.writeImage(row->image, row->size, status)) {
            code = 1;
        } else {
            m_device.sendDFUAbort();
            code = -2;
        }
        m_device.returnToAPPMode();
        m_device.disconnect();
        // Stored before the wait, so a close request can still learn the outcome.
        m_bKeyboardUpdated.store(code == 1, std::memory_order_release);
        // The keyboard's time to come back in normal mode. A quit waits for it too, so the
        // program never ends while the keyboard is still on its way back.
        try {
            platform::clock().interruptibleSleepMs(kFinalWaitMs);
        } catch (const boost::thread_interrupted&) {
            return; // nothing of ours interrupts it; a stray interruption ends it as a quit does
        }
    }
    // The program is quitting: nobody reads the result any more, and the page stays as it is.
    if (m_bCloseRequested.load(std::memory_order_acquire))
        return;
    result.store(code, std::memory_order_release);
}

void VessaUpdaterUpgradeLogic::getDeviceInfo(HDK2::USBDeviceInfo& info, std::string& installed,
                                             std::string& updaterVersion, bool& updateAvailable)
{
    // The updater's own version is filled in even without a keyboard.
    updaterVersion = versionText(FW::kBuiltInVersionBcd >> 8, (FW::kBuiltInVersionBcd >> 4) & 0xF,
                                 FW::kBuiltInVersionBcd & 0xF);
    if (!m_device.isConnected()) {
        // Only bcdDevice is cleared; installed keeps whatever it held.
        info.bcdDevice = 0;
        updateAvailable = false;
        return;
    }
    info = m_device.getInfo();
    const unsigned bcd = info.bcdDevice;
    installed = versionText(bcd >> 8, (bcd >> 4) & 0xF, bcd & 0xF);
    updateAvailable = info.bcdDevice <= 0x0040;
}

bool VessaUpdaterUpgradeLogic::isUpdateRunning()
{
    if (!m_worker.joinable())
        return false;
    // Returns false at once without a worker; otherwise may block the UI thread for up to 500 ms.
    return !joinedWithin500ms(m_worker);
}

bool VessaUpdaterUpgradeLogic::isOnWorkerThread() { return t_bOnWorker; }

bool VessaUpdaterUpgradeLogic::isWorkerRunning()
{
    return m_worker.joinable() && !m_worker.try_join_for(boost::chrono::milliseconds(0));
}

void VessaUpdaterUpgradeLogic::applicationCloseRequest()
{
    // A worker that finishes within 500 ms is joined and stores its result normally; only a slower
    // one is told to skip storing.
    if (m_worker.joinable() && !joinedWithin500ms(m_worker))
        m_bCloseRequested.store(true, std::memory_order_release);
}

} // namespace Qor
