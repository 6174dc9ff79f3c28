// Lets a simulated keyboard answer with arbitrary device, configuration and string
// descriptors while the device library connects it and reads its DFU interface: nothing may be
// read outside what the device sent, nothing may hang or throw.
// Input: one byte n, two bytes m (little-endian), n bytes of device descriptor, m bytes of
// configuration block, the rest as every string descriptor.
#include "hardware/DFUDevice.h"

#include "platform/Clock.h"
#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/sim/SimBus.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The walk's messages would flood the fuzzer's output.
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    if (size < 3)
        return 0;
    const std::size_t deviceLength = data[0];
    const std::size_t configLength = data[1] | (data[2] << 8);
    if (3 + deviceLength + configLength > size)
        return 0;
    const std::uint8_t* device = data + 3;
    const std::uint8_t* config = device + deviceLength;
    const std::uint8_t* strings = config + configLength;

    platform::ManualClock clock;
    const platform::ScopedClock installed(clock);
    const auto bus = platform::iokit::SimBus::create();
    const platform::iokit::ScopedUsbBackend backend(bus);
    platform::iokit::SimKeyboardSetup setup;
    setup.rawDeviceDescriptor.emplace(device, device + deviceLength);
    setup.rawConfigBlock.emplace(config, config + configLength);
    setup.rawStringDescriptor.emplace(strings, data + size);
    const std::uint32_t service = bus->attach(setup);

    Qor::HDK2::DFUDevice dfu;
    dfu.connect({service});
    Qor::HDK2::USBDeviceInfo info;
    Qor::HDK2::USBDevice::getDeviceInfoForOSHandle({service}, info, true);
    return 0;
}
