#pragma once

#include <cstdint>
#include <string_view>

namespace qor::commons {

/// A version of four parts; all zero means "not set".
struct VersionNumber {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    std::uint32_t build = 0;
    bool operator==(const VersionNumber&) const = default;
};

/// True when every part is 0.
bool isNull(const VersionNumber& version);

/// Major, minor and patch of a release text such as "6.1.0-18-amd64", each part read up to
/// its first non-digit; missing parts are 0, and so is the build.
VersionNumber parseReleaseVersion(std::string_view text);

} // namespace qor::commons
