#include "platform/iokit/libusb/SysfsUsbDescriptors.h"

#include "platform/iokit/libusb/SysfsAttribute.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace platform::iokit {
namespace {

constexpr std::size_t kDeviceDescriptorSize = 18;
constexpr std::uint8_t kConfigDescriptorType = 2;
// Far above any real device (255 blocks of at most 64 KiB would be absurd); bounds the read.
constexpr std::size_t kMaxFileSize = 1 << 20;

std::optional<unsigned> readNumber(const std::filesystem::path& file)
{
    const auto line = readSysfsAttribute(file);
    return line ? parseSysfsNumber(*line, 10) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > kMaxFileSize)
            return std::nullopt;
    }
    return bytes;
}

} // namespace

SysfsUsbDescriptors::SysfsUsbDescriptors(const std::filesystem::path& sysfsRoot, std::uint8_t bus,
                                         std::span<const std::uint8_t> ports)
{
    // The kernel's names: "usb1" for a root hub, "1-4.2" for port 2 of the hub on port 4.
    std::string name = ports.empty() ? "usb" + std::to_string(bus) : std::to_string(bus) + "-";
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (i != 0)
            name += '.';
        name += std::to_string(ports[i]);
    }
    m_folder = sysfsRoot / "bus" / "usb" / "devices" / name;
}

std::optional<std::vector<std::uint8_t>> SysfsUsbDescriptors::configBlock(std::uint8_t address,
                                                                          std::uint8_t index) const
{
    const auto bytes = readAll(m_folder / "descriptors");
    // Checked after the read: a device that re-enumerated on this port has another address.
    if (!bytes || readNumber(m_folder / "devnum") != address)
        return std::nullopt;
    return configBlockOf(*bytes, index);
}

std::optional<std::vector<std::uint8_t>> SysfsUsbDescriptors::configBlockOf(std::span<const std::uint8_t> descriptors,
                                                                            std::uint8_t index)
{
    if (descriptors.size() < kDeviceDescriptorSize)
        return std::nullopt;
    // A device may send less than the wTotalLength it claims, and the kernel keeps what came;
    // only bLength can be trusted, so blocks are found by walking to the next configuration.
    std::vector<std::size_t> starts;
    for (std::size_t offset = kDeviceDescriptorSize; offset < descriptors.size();) {
        if (descriptors.size() - offset < 2)
            return std::nullopt;
        const std::size_t length = descriptors[offset];
        const bool config = descriptors[offset + 1] == kConfigDescriptorType;
        if (length < (config ? 4u : 2u) || length > descriptors.size() - offset || (starts.empty() && !config))
            return std::nullopt;
        if (config)
            starts.push_back(offset);
        offset += length;
    }
    if (index >= starts.size())
        return std::nullopt;
    const std::size_t start = starts[index];
    const std::size_t end = index + 1u < starts.size() ? starts[index + 1] : descriptors.size();
    const std::size_t claimed = descriptors[start + 2] | (descriptors[start + 3] << 8);
    if (claimed < 4)
        return std::nullopt;
    const auto first = descriptors.begin() + static_cast<std::ptrdiff_t>(start);
    return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(std::min(claimed, end - start)));
}

} // namespace platform::iokit
