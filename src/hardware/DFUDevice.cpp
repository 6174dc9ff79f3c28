/*
 * Takes a USB device through a DFU firmware update. It reads the DFU functional descriptor to
 * learn the mode, attributes, detach timeout and block size. It switches the device between
 * run-time and DFU mode, sends an image as numbered DNLOAD blocks, and follows manifestation until
 * the device resets or returns to idle. Every class request goes through request(), which
 * addresses the interface number found by queryDFUInfo. writeImage sends each block through
 * writeDFUData, which polls GETSTATUS while the device is busy, then sends the zero-length end
 * block and hands the resulting state to followManifestation. Mode switches make the device
 * re-enumerate, so it is found again by a USBDeviceFactory scan matched on product id and serial
 * number.
 */
#include "hardware/DFUDevice.h"

#include "hardware/Logging.h"
#include "hardware/USBDeviceDB.h"
#include "hardware/USBDeviceFactory.h"

#include "platform/Clock.h"
#include "platform/iokit/UsbBackend.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Qor::HDK2 {
namespace {

// These are the DFU 1.1 bRequest codes; 0xF2 and 0xF3 are the firmware's vendor resets into and
// out of DFU mode.
constexpr std::uint8_t kDetach = 0x00;
constexpr std::uint8_t kDnload = 0x01;
constexpr std::uint8_t kGetStatus = 0x03;
constexpr std::uint8_t kGetState = 0x05;
constexpr std::uint8_t kAbort = 0x06;
constexpr std::uint8_t kResetIntoDfu = 0xF2;
constexpr std::uint8_t kResetFromDfu = 0xF3;
constexpr std::uint8_t kOut = 0x21;  // class request to an interface, host to device
constexpr std::uint8_t kIn = 0xA1;

// These are the bState values of GETSTATUS and GETSTATE that this code branches on.
constexpr std::uint8_t kAppIdle = 0;
constexpr std::uint8_t kDfuIdle = 2;
constexpr std::uint8_t kDnBusy = 4;
constexpr std::uint8_t kDnloadIdle = 5;
constexpr std::uint8_t kManifestSync = 6;
constexpr std::uint8_t kManifest = 7;
constexpr std::uint8_t kManifestWaitReset = 8;
constexpr std::uint8_t kError = 10;

// m_wTransferSize is checked against this value, so one block always fits in Payload::data.
constexpr std::uint32_t kLargestBlock = 8191;  // the payload buffer holds 8192 bytes

void logFailure(const char* name, USBDevice::Status status)
{
    HDK2_LOG_DETAIL("DFUDevice", "%s: %s failed with status 0x%x (%s)\n", name, status, USBDevice::statusAsString(status));
}

} // namespace

// Returns true only when m_mode is nonzero, which queryDFUInfo sets only on finding a DFU
// functional descriptor.
bool DFUDevice::connect(const USBDeviceOSHandle& handle) { return USBDevice::connect(handle) && m_mode != 0; }

void DFUDevice::postConnect()
{
    USBDevice::postConnect();
    queryDFUInfo();
}

bool DFUDevice::queryDFUInfo()
{
    // Nothing of a previous device may survive into this one.
    m_mode = 0;
    m_bmAttributes = 0;
    m_wDetachTimeOut = 0;
    m_wTransferSize = 0;
    m_interfaceNumber = 0;

    // remaining counts the bytes of the configuration block from d onward; each getNext call is
    // given it, so the walk stays inside the block.
    std::uint32_t remaining = 0;
    const USB::DescriptorHeader* d = getConfigurationDescriptor(remaining);
    if (d == nullptr)
        return false;
    while (d != nullptr) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(d);
        // An interface descriptor (type 4) of class 0xFE and subclass 0x01 is a DFU interface, and
        // bytes[7] is its protocol, accepted up to 2. bLength must fit in the bytes left before
        // any field is read.
        const bool dfuInterface = d->bDescriptorType == 4 && d->bLength >= 9 && d->bLength <= remaining &&
                                  bytes[5] == 0xFE && bytes[6] == 0x01 && bytes[7] <= 2;
        if (!dfuInterface) {
            d = USB::Descriptor::getNext(d, remaining);
            continue;
        }
        // The functional descriptor must follow its interface directly; when something else
        // follows, the walk resumes after that descriptor.
        const USB::DescriptorHeader* functional = USB::Descriptor::getNext(d, remaining);
        if (functional == nullptr)
            break;
        if (functional->bDescriptorType == 0x21 && functional->bLength >= 7) {
            const auto* f = reinterpret_cast<const std::uint8_t*>(functional);
            const std::uint8_t protocol = bytes[7];
            m_interfaceNumber = bytes[2];
            // Protocol 1 means run-time mode and 2 means DFU mode. Protocol 0 falls back on the
            // interface number: interface 0 counts as DFU mode, and interface 3 as run-time.
            m_mode = protocol == 1 ? 1 : protocol == 2 ? 2 : (m_interfaceNumber == 0 ? 2 : 1);
            m_bmAttributes = f[2];
            // Both fields are little-endian: bytes 0xE8 0x03 give 1000.
            m_wDetachTimeOut = static_cast<std::uint16_t>(f[3] | (f[4] << 8));
            m_wTransferSize = static_cast<std::uint16_t>(f[5] | (f[6] << 8));
            return true;
        }
        d = USB::Descriptor::getNext(functional, remaining);
    }
    // Also reached when no DFU functional descriptor exists. The block was readable, so the result
    // is true, but m_mode stays 0.
    return true;
}

USBDevice::Status DFUDevice::request(std::uint8_t bmRequestType, std::uint8_t bRequest, std::uint16_t wValue,
                                     void* data, std::uint16_t wLength, std::uint32_t& done)
{
    // wIndex is always the DFU interface number; wLenDone reports how many bytes the data stage
    // moved.
    Request r{bmRequestType, bRequest, wValue, m_interfaceNumber, wLength, data, 0};
    const Status status = controlTransfer(r);
    done = r.wLenDone;
    return status;
}

bool DFUDevice::simpleRequest(std::uint8_t bRequest, std::uint16_t wValue, const char* name)
{
    std::uint32_t done = 0;
    const Status status = request(kOut, bRequest, wValue, nullptr, 0, done);
    if (status != 0) {
        logFailure(name, status);
        return false;
    }
    return true;
}

bool DFUDevice::getStatus(DFU::GetStatus& status)
{
    std::uint8_t reply[6] = {};
    std::uint32_t done = 0;
    const Status result = request(kIn, kGetStatus, 0, reply, sizeof reply, done);
    // A short reply counts as a failure even with a success status, because all six bytes are
    // parsed below.
    if (result != 0 || done < sizeof reply) {
        logFailure("DFU_GETSTATUS", result);
        return false;
    }
    status.bStatus = reply[0];
    // bwPollTimeout is 24 bits little-endian: bytes 0x10 0x27 0x00 give 10000 ms.
    status.bwPollTimeout = reply[1] | (reply[2] << 8) | (reply[3] << 16);
    status.bState = reply[4];
    status.iString = reply[5];
    return true;
}

bool DFUDevice::getState(std::uint8_t& state)
{
    std::uint8_t reply = 0;
    std::uint32_t done = 0;
    const Status result = request(kIn, kGetState, 0, &reply, 1, done);
    if (result != 0 || done < 1) {
        logFailure("DFU_GETSTATE", result);
        return false;
    }
    state = reply;
    return true;
}

bool DFUDevice::sendDFUDetach()
{
    // A device with attribute bit 3 (bitWillDetach) leaves run-time mode by itself on DFU_DETACH;
    // any other device gets the vendor reset instead.
    if (willDetach())
        return simpleRequest(kDetach, m_wDetachTimeOut, "DFU_DETACH");
    return simpleRequest(kResetIntoDfu, 0, "XMOS_DFU_RESETINTODFU");
}

bool DFUDevice::returnToAPPMode()
{
    // A device already connected in run-time mode needs no request.
    if (isConnected() && m_mode == 1)
        return true;
    if (willDetach())
        return simpleRequest(kDetach, m_wDetachTimeOut, "DFU_DETACH");
    return simpleRequest(kResetFromDfu, 0, "XMOS_DFU_RESETFROMDFU");
}

bool DFUDevice::sendDFUAbort() { return simpleRequest(kAbort, 0, "DFU_ABORT"); }

bool DFUDevice::reconnectInDFUMode()
{
    if (isConnected() && m_mode == 2)
        return true;
    // The identity is copied first; after this device is disconnected, the scan compares found
    // devices against the copy.
    const USBDeviceInfo kept = getInfo();
    const USBDeviceFilter* filter = USBDeviceDB::getDeviceFilter(kept.vendorId, kept.productId, eUSBDeviceTypeVendor);
    if (filter == nullptr)
        filter = &USBDeviceDB::QorUSBDevices;
    if (isConnected()) {
        disconnect();
        // Waits kReconnectWaitMs (2500 ms) after disconnecting, so the device can reappear in DFU
        // mode before the scan starts.
        platform::clock().sleepMs(kReconnectWaitMs);
    }
    USBDeviceFilter search = *filter;
    // The DFU-mode product id keeps the upper twelve bits and sets the low nibble to 2: 0x1231
    // becomes 0x1232.
    search.productId = static_cast<std::uint16_t>((kept.productId & 0xFFF0) | 2);

    // Without a serial number to tell keyboards apart, only a lone candidate is safe to take.
    std::vector<USBDeviceOSHandle> candidates;
    USBDeviceFactory factory;
    factory.setCallbacks(
        [&](const USBDeviceOSHandle& handle, const USBDeviceFilter& found) {
            // Once one device has connected, later callbacks of the same scan are ignored.
            if (isConnected())
                return;
            if (kept.serialNumber.empty()) {
                // Each collected handle is retained here and released after the scan, whether or
                // not it was connected.
                handle.backend->retain(handle.service);
                candidates.push_back(handle);
                return;
            }
            USBDeviceInfo info;
            // With a known serial number, the first device whose serial matches is connected at
            // once.
            if (found.getDeviceInfoForOSHandle(handle, info, true) && info.serialNumber == kept.serialNumber)
                USBDevice::connect(handle);
        },
        {});
    factory.initWithDeviceFilter(search, false);
    factory.deInit();
    if (candidates.size() == 1)
        USBDevice::connect(candidates.front());
    for (const USBDeviceOSHandle& candidate : candidates)
        candidate.backend->release(candidate.service);
    return isConnected() && m_mode == 2;
}

bool DFUDevice::writeDFUData(const DFUClient::Payload& payload, DFU::GetStatus& status)
{
    std::uint32_t done = 0;
    // An OUT transfer only reads the buffer.
    const Status result =
        request(kOut, kDnload, payload.blockNumber, const_cast<std::uint8_t*>(payload.data.data()), payload.length, done);
    if (result != 0) {
        logFailure("DFU_DNLOAD", result);
        return false;
    }
    std::uint32_t busyMs = 0;
    // Keeps polling GETSTATUS while the device reports dfuDNBUSY. dfuDNLOAD-IDLE means success;
    // any other state or a nonzero bStatus means failure.
    for (std::uint32_t polls = 1;; ++polls) {
        if (!getStatus(status) || status.bStatus != 0)
            return false;
        if (status.bState != kDnBusy)
            return status.bState == kDnloadIdle;
        // Two bounds stop a device that stays busy: 30000 ms of summed waits, or 10000 polls when
        // the device asks for zero wait every time.
        if (busyMs >= kMaxBusyPerBlockMs || polls >= kMaxBusyPollsPerBlock) {
            // The client's own timeout is reported as errUNKNOWN, so the caller finds a failure
            // cause in status.
            status.bStatus = DFU::errUNKNOWN;
            return false;
        }
        // The keyboards time their flash writes by these polls: the wait they ask for, at
        // most a second, and none when they ask for none.
        const std::uint32_t wait = std::min(status.bwPollTimeout, kMaxPollWaitMs);
        if (wait != 0)
            platform::clock().sleepMs(wait);
        // busyMs adds up the waits that were asked for, not the time spent in the transfers
        // themselves.
        busyMs += wait;
    }
}

bool DFUDevice::writeImage(const std::uint8_t* image, std::uint32_t size, DFU::GetStatus& status)
{
    // status is reset first, so an early return never leaves values from an earlier call in it.
    status = {};
    if (image == nullptr || size == 0) {
        status.bStatus = DFU::errTARGET;
        return false;
    }
    // Only DFU mode accepts DNLOAD; a device in run-time mode gets errWRITE.
    if (m_mode != 2) {
        status.bStatus = DFU::errWRITE;
        return false;
    }
    if (m_wTransferSize == 0 || m_wTransferSize > kLargestBlock) {
        status.bStatus = DFU::errUNKNOWN;
        HDK2_LOG_ERROR("DFUDevice", "%s: Unsupported wTransferSize (%d)\n", m_wTransferSize);
        return false;
    }
    // A block must also fit within the data stage of a single control transfer.
    if (m_wTransferSize > kMaxControlTransfer) {
        status.bStatus = DFU::errUNKNOWN;
        HDK2_LOG_ERROR("DFUDevice", "%s: Unsupported wTransferSize (%d): above the %u-byte control transfer limit\n",
                       m_wTransferSize, kMaxControlTransfer);
        return false;
    }

    DFUClient::Payload payload;
    std::uint16_t block = 0;
    // Blocks are numbered from 0 and cut to wTransferSize: a 5000-byte image with size 2048 goes
    // out as blocks 0, 1 and 2 of 2048, 2048 and 904 bytes.
    for (std::uint32_t offset = 0; offset < size; ++block) {
        const auto length = static_cast<std::uint16_t>(std::min<std::uint32_t>(m_wTransferSize, size - offset));
        payload.blockNumber = block;
        payload.length = length;
        std::memcpy(payload.data.data(), image + offset, length);
        if (!writeDFUData(payload, status))
            return false;
        offset += length;
    }
    std::uint32_t done = 0;
    // A zero-length DNLOAD numbered after the last data block tells the device the image is
    // complete and starts manifestation.
    const Status end = request(kOut, kDnload, block, nullptr, 0, done);
    if (end != 0) {
        logFailure("DFU_DNLOAD", end);
        status.bStatus = DFU::errUNKNOWN;
        return false;
    }
    // If GETSTATE fails, state stays dfuERROR, and followManifestation reports errUNKNOWN through
    // its default case.
    std::uint8_t state = kError;
    getState(state);
    return followManifestation(state, status);
}

bool DFUDevice::followManifestation(std::uint8_t state, DFU::GetStatus& status)
{
    // Attribute bit 2 (bitManifestationTolerant) means the device stays reachable during
    // manifestation, so it is polled once a second. Any other device drops off the bus and is
    // searched for as the application every ten seconds.
    const bool tolerant = isManifestationTolerant();
    const std::uint32_t roundMs = tolerant ? 1000 : 10000;
    // In milliseconds throughout, and bounded whatever the device declares.
    const std::uint32_t giveUpMs =
        std::clamp<std::uint32_t>(m_wDetachTimeOut, kMinManifestSearchMs, kMaxManifestSearchMs);
    // The application's product id is the DFU one with the low nibble cleared.
    const auto appProduct = static_cast<std::uint16_t>(getInfo().productId & 0xFFF0);
    const std::string serialNumber = getInfo().serialNumber;
    const USBDeviceFilter* appFilter = USBDeviceDB::getDeviceFilter(appProduct, eUSBDeviceTypeVendor);

    USBDeviceFactory factory;
    factory.setCallbacks(
        [&](const USBDeviceOSHandle& handle, const USBDeviceFilter&) {
            USBDeviceInfo info;
            if (USBDevice::getDeviceInfoForOSHandle(handle, info, true) && info.productId == appProduct &&
                info.serialNumber == serialNumber) {
                disconnect();
                USBDevice::connect(handle);
                // The application device has reappeared with the same serial, so the next turn of
                // the loop returns success.
                state = kManifestWaitReset;
            }
        },
        {});

    std::uint32_t waitedMs = 0;
    std::uint32_t rounds = 0;
    for (;;) {
        switch (state) {
        case kAppIdle:
        case kManifestWaitReset:
            status.bState = state;
            status.bStatus = 0;
            return true;
        // Back in dfuIDLE, the result is success only if GETSTATUS reports no error.
        case kDfuIdle: return getStatus(status) && status.bStatus == 0;
        case kManifestSync:
            // In dfuMANIFEST-SYNC the GETSTATUS request is what lets the device move on to
            // manifesting.
            getStatus(status);
            if (status.bStatus != 0)
                return false;
            state = kManifest;
            break;
        case kManifest:
            platform::clock().sleepMs(roundMs);
            if (tolerant) {
                // A tolerant device is asked for its state once per second, for at most 60 rounds;
                // a failed GETSTATE ends the wait.
                if (++rounds > kMaxTolerantManifestRounds || !getState(state)) {
                    status.bStatus = DFU::errUNKNOWN;
                    return false;
                }
            } else {
                // waitedMs grows by 10000 per round, so with giveUpMs at 20000 this check fails on
                // the fourth round, after 40000 ms of sleep.
                if (waitedMs > giveUpMs) {
                    status.bStatus = DFU::errUNKNOWN;
                    return false;
                }
                if (appFilter != nullptr) {
                    // One scan per round; a matching device changes state through the callback
                    // above.
                    factory.initWithDeviceFilter(*appFilter, false);
                    factory.deInit();
                }
            }
            waitedMs += roundMs;
            break;
        // Any other state, dfuERROR included, ends the update with errUNKNOWN.
        default: status.bStatus = DFU::errUNKNOWN; return false;
        }
    }
}

} // namespace Qor::HDK2
