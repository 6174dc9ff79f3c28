#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::cf {

/// The largest Info.plist read or parsed.
inline constexpr std::size_t kMaxInfoPlistSize = 1 << 20;

/// The string entries of an XML property list's top dictionary (other value types are
/// skipped); nullopt for a document that is not a well-formed property list.
[[nodiscard]] std::optional<std::map<std::string, std::string>> parseInfoPlist(std::string_view xml);

} // namespace platform::cf
