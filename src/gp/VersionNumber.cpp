/*
 * Tests versions for the unset all-zero value and reads major, minor and patch from kernel release
 * text.
 */
#include "gp/VersionNumber.h"

#include <limits>

namespace qor::commons {

bool isNull(const VersionNumber& version)
{
    // Not the sum of the parts: a sum can wrap round to 0.
    return version.major == 0 && version.minor == 0 && version.patch == 0 && version.build == 0;
}

VersionNumber parseReleaseVersion(std::string_view text)
{
    std::uint32_t parts[3] = {0, 0, 0};
    std::size_t pos = 0;
    for (std::uint32_t& part : parts) {
        // A part that does not start with a digit ends the scan and leaves it and the remaining
        // parts 0, so "6.x" gives 6.0.0.
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
            break;
        std::uint64_t value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(text[pos] - '0');
            // Digit runs past the 32-bit range saturate at its maximum instead of wrapping.
            if (value > std::numeric_limits<std::uint32_t>::max())
                value = std::numeric_limits<std::uint32_t>::max();
            ++pos;
        }
        part = static_cast<std::uint32_t>(value);
        if (pos >= text.size() || text[pos] != '.')
            break;
        ++pos;
    }
    return VersionNumber{parts[0], parts[1], parts[2], 0};
}

} // namespace qor::commons
