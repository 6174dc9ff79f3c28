#pragma once

namespace platform::iokit {

/// Whether umockdev's preload library is loaded into this process.
bool isUmockdevPreloaded();

/// Whether this process's USB view is a umockdev test bed: the preload library is loaded and
/// UMOCKDEV_DIR names an existing folder. libusb then enumerates the test bed's sysfs and its
/// device nodes only, so every device it can reach is a simulated one and no real keyboard is.
bool isUmockdevTestbedActive();

} // namespace platform::iokit
