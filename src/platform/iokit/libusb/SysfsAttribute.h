#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::iokit {

/// The first line of a sysfs attribute, without its newline; none when it cannot be read.
std::optional<std::string> readSysfsAttribute(const std::filesystem::path& file);

/// The whole text as a number in `base`; none when anything else is in it.
std::optional<unsigned> parseSysfsNumber(std::string_view text, int base);

} // namespace platform::iokit
