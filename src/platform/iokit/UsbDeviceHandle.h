#pragma once

#include "platform/iokit/IOReturn.h"
#include "platform/iokit/UsbTypes.h"

#include <cstdint>
#include <vector>

namespace platform::iokit {

/// An open, non-exclusive device interface; destroying it closes the device.
/// Every operation may be called after the device went away: transfers then give
/// kIOReturnNoDevice and closing still succeeds.
class UsbDeviceHandle {
public:
    /// A finite time-out for every request: a device that never answers cannot hang a caller.
    static constexpr std::uint32_t kDefaultTimeoutMs = 5000;
    /// Linux limits the data stage of a control transfer to this many bytes.
    static constexpr std::uint32_t kMaxControlData = 4096;

    virtual ~UsbDeviceHandle() = default;

    /// The identifiers the host cached when the device was enumerated.
    virtual DeviceIds deviceIds() const = 0;

    /// One synchronous control transfer. `data` holds at least setup.wLength bytes (null when
    /// wLength is 0). On success the result is kIOReturnSuccess and `done` the bytes moved;
    /// on failure `done` and the data are left alone.
    virtual IOReturn controlTransfer(const SetupPacket& setup, std::uint8_t* data, std::uint32_t timeoutMs,
                                     std::uint32_t& done) = 0;

    /// The raw configuration block of the given index, exactly the bytes received (its
    /// wTotalLength is device data and may claim more); empty when it cannot be read.
    virtual std::vector<std::uint8_t> readConfigBlock(std::uint8_t index) = 0;
};

} // namespace platform::iokit
