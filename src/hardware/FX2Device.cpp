/*
 * Checks at compile time that the driver reply's fields sit at fixed byte offsets, and reads no
 * device of this kind: the lookup always fails.
 */
#include "hardware/FX2Device.h"

#include <cstddef>

namespace Qor::HDK2 {

static_assert(offsetof(OstraUSBDeviceInfo, serialNumber) == 4);
static_assert(offsetof(OstraUSBDeviceInfo, product) == 37);
static_assert(offsetof(OstraUSBDeviceInfo, manufacturer) == 70);
static_assert(offsetof(OstraUSBDeviceInfo, version) == 104);

bool FX2Device::getDeviceInfoForOSHandle(const USBDeviceOSHandle&, USBDeviceInfo&, bool) { return false; }

} // namespace Qor::HDK2
