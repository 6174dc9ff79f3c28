/*
 * Reads sysfs attribute files and parses their text, with every failure given as an empty
 * optional.
 */
#include "platform/iokit/libusb/SysfsAttribute.h"

#include <charconv>
#include <fstream>
#include <system_error>

namespace platform::iokit {

std::optional<std::string> readSysfsAttribute(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    return line;
}

std::optional<unsigned> parseSysfsNumber(std::string_view text, int base)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Trailing characters, an empty text or an overflow give none; for example, "1a" in base 16
    // gives 26, but "1a\n" gives none.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace platform::iokit
