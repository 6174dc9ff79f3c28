#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::iokit {

/// The first line of a sysfs attribute, without its newline; none when it cannot be read.
std::optional<std::string> readSysfsAttribute(const std::filesystem::path& file);

} // namespace platform::iokit
