#include "platform/iokit/libusb/SysfsUsbDescriptors.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace platform::iokit {
namespace {

constexpr std::size_t kDeviceDescriptorSize = 18;
constexpr std::uint8_t kConfigDescriptorType = 2;
// Far above any real device (255 blocks of at most 64 KiB would be absurd); bounds the read.
constexpr std::size_t kMaxFileSize = 1 << 20;

std::optional<unsigned> readNumber(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end != line.data() + line.size())
        return std::nullopt;
    return value;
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
    for (std::size_t i = 0; i < ports.size(); ++i)
        name += (i == 0 ? "" : ".") + std::to_string(ports[i]);
    m_folder = sysfsRoot / "bus" / "usb" / "devices" / name;
}

std::optional<std::vector<std::uint8_t>> SysfsUsbDescriptors::configBlock(std::uint8_t address,
                                                                          std::uint8_t index) const
{
    const auto bytes = readAll(m_folder / "descriptors");
    // Checked after the read: a device that re-enumerated on this port has another address.
    if (!bytes || readNumber(m_folder / "devnum") != address)
        return std::nullopt;
    if (bytes->size() < kDeviceDescriptorSize)
        return std::nullopt;
    std::size_t offset = kDeviceDescriptorSize;
    for (unsigned block = 0;; ++block) {
        if (bytes->size() - offset < 4 || (*bytes)[offset + 1] != kConfigDescriptorType)
            return std::nullopt;
        const std::size_t total = (*bytes)[offset + 2] | ((*bytes)[offset + 3] << 8);
        if (total < 4 || total > bytes->size() - offset)
            return std::nullopt;
        if (block == index)
            return std::vector<std::uint8_t>(bytes->begin() + static_cast<std::ptrdiff_t>(offset),
                                             bytes->begin() + static_cast<std::ptrdiff_t>(offset + total));
        offset += total;
    }
}

} // namespace platform::iokit
