#pragma once

namespace platform::iokit {

/// Whether umockdev's preload library is loaded into this process.
bool isUmockdevPreloaded();

/// Whether this process's USB view is a umockdev test bed: the preload library is loaded and
/// UMOCKDEV_DIR names a folder whose sys folder exists and is not the machine's sysfs (neither
/// a sysfs mount, wherever it is reached from, nor the machine's /sys folder). libusb then
/// enumerates the test bed's sysfs and its device nodes only, so every device it can reach is
/// a simulated one and no real keyboard is.
bool isUmockdevTestbedActive();

} // namespace platform::iokit
