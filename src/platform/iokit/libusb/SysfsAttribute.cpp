#include "platform/iokit/libusb/SysfsAttribute.h"

#include <fstream>

namespace platform::iokit {

std::optional<std::string> readSysfsAttribute(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    return line;
}

} // namespace platform::iokit
