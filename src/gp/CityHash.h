#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qor {

/// CityHash64 of CityHash version 1.1, without a seed. The later versions of the function
/// give other values, so this one is pinned by known-answer tests.
[[nodiscard]] std::uint64_t cityHash64(const char* data, std::size_t length) noexcept;

[[nodiscard]] inline std::uint64_t cityHash64(std::string_view text) noexcept
{
    return cityHash64(text.data(), text.size());
}

} // namespace qor
