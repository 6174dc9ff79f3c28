/*
 * Builds the firmware table from the constant rows and finds a model's row by product identifier.
 */
#include "hardware/FirmwareTable.h"

#include <iterator>

namespace Qor::FW {

std::vector<DeviceFW> vecFW(std::begin(s_firmwareRows), std::end(s_firmwareRows));

const DeviceFW* findDeviceFW(std::uint16_t productId)
{
    // For example, 0x1732 and 0x1730 both become 0x1730 and find the same row.
    const auto wanted = static_cast<std::uint16_t>(productId & 0xFFF0);
    for (const auto& row : vecFW)
        if (row.productId == wanted)
            return &row;
    return nullptr;
}

} // namespace Qor::FW
