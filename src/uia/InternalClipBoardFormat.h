#pragma once

#include "uia/ClipBoardFormat.h"

#include <array>
#include <cstdint>
#include <string>

namespace Qor::UIA {

/// Data that only this process understands (an internal drag). It carries two numbers the
/// caller chooses (ids in its own tables, never addresses) and a random token made once per
/// process; data of another process, or forged, is refused.
class InternalClipBoardFormat : public RawDataClipBoardFormat {
public:
    struct tValue {
        std::uint64_t payload = 0;
        std::uint64_t source = 0;
        bool operator==(const tValue&) const = default;
    };
    static constexpr std::size_t kRawDataSize = 32;

    InternalClipBoardFormat();

    /// The handle of the process's internal type, made on first use.
    [[nodiscard]] static const ClipBoardFormatHandle& FormatHandle();
    /// This process's token (16 random bytes).
    [[nodiscard]] static const std::array<std::uint8_t, 16>& processToken();

    /// Refuses (false, value kept) data shorter than kRawDataSize or with another token.
    bool readRawData(const void* bytes, std::size_t size) override;
    void writeRawData(void* destination) const override;
    [[nodiscard]] std::size_t getRawDataSize() const override { return kRawDataSize; }

    [[nodiscard]] const tValue& getValue() const { return m_value; }
    void setValue(const tValue& value) { m_value = value; }

private:
    tValue m_value;
};

namespace DETAIL {
/// A new internal type name: the prefix, "application.internalclipboardformat." and a random UUID.
[[nodiscard]] std::string makeInternalFormatName();
} // namespace DETAIL

} // namespace Qor::UIA
