#pragma once

#include <string>
#include <string_view>

namespace platform::appkit {

/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8FromUnits(std::u16string_view units);
/// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string unitsFromUtf8(std::string_view text);

} // namespace platform::appkit
