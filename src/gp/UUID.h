#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Qor::GP {

/// 16 bytes in RFC 4122 order.
class UUID {
public:
    /// All zero.
    UUID() = default;

    /// A random version-4 UUID.
    [[nodiscard]] static UUID generateRandom();
    /// Lower-case hexadecimal in groups 8-4-4-4-12.
    [[nodiscard]] std::string toString() const;

    [[nodiscard]] const std::array<std::uint8_t, 16>& bytes() const { return m_bytes; }
    bool operator==(const UUID&) const = default;

private:
    std::array<std::uint8_t, 16> m_bytes{};
};

} // namespace Qor::GP
