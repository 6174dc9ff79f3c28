#pragma once

#include "hardware/USBDeviceInfo.h"
#include "hardware/USBDeviceOSHandle.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace Qor::HDK2 {

/// HID identities read so far, by service; entries leave when a factory sees the service go.
/// Service ids are never reused, so an entry can never describe another device.
extern std::map<std::uint32_t, USBDeviceInfo> s_mapHIDDeviceInfos;
extern std::mutex s_csHIDDeviceInfos;

class HIDDevice {
public:
    class OSImpl {
    public:
        /// The identity of a HID service from its properties (strings always; the flag is
        /// ignored), served from the cache after the first read. False without properties.
        static bool getHIDDeviceInfo(const USBDeviceOSHandle& handle, USBDeviceInfo& info, bool withStrings);
        /// Forgets a service's cached identity.
        static void forget(const USBDeviceOSHandle& handle);
    };
};

/// UTF-8 of a property string: up to its first NUL unit, invalid sequences skipped; a text of
/// 16384 units or more gives "".
std::string fromCFString(std::u16string_view units);

} // namespace Qor::HDK2
