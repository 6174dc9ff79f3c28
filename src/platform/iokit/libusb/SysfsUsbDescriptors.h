#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace platform::iokit {

/// The descriptors the kernel read when a USB device was enumerated, from its sysfs folder
/// ("descriptors": the device descriptor, then every configuration block as the device sent
/// it). Reading them costs no bus traffic, as a cached configuration does elsewhere.
class SysfsUsbDescriptors {
public:
    /// The folder of the device at `bus` behind `ports` (root hub when empty), under `sysfsRoot`.
    SysfsUsbDescriptors(const std::filesystem::path& sysfsRoot, std::uint8_t bus, std::span<const std::uint8_t> ports);

    /// Configuration block `index` of the device at `address`; none when the folder is gone,
    /// now holds another device, or its descriptors are malformed.
    std::optional<std::vector<std::uint8_t>> configBlock(std::uint8_t address, std::uint8_t index) const;

    const std::filesystem::path& folder() const { return m_folder; }

    /// Configuration block `index` of the contents of a "descriptors" file.
    static std::optional<std::vector<std::uint8_t>> configBlockOf(std::span<const std::uint8_t> descriptors,
                                                                  std::uint8_t index);

private:
    std::filesystem::path m_folder;
};

} // namespace platform::iokit
