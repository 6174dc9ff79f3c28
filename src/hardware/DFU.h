#pragma once

#include <array>
#include <cstdint>

namespace Qor::HDK2 {

namespace DFU {

/// The reply of DFU_GETSTATUS (6 bytes on the wire, parsed byte by byte). The client also
/// reports its own errors in bStatus: 1 errTARGET, 3 errWRITE, 14 errUNKNOWN.
struct GetStatus {
    std::uint8_t bStatus = 0;
    std::uint32_t bwPollTimeout = 0;  ///< 24 bits, milliseconds
    std::uint8_t bState = 0;
    std::uint8_t iString = 0;

    bool operator==(const GetStatus&) const = default;
};

inline constexpr std::uint8_t errTARGET = 1;
inline constexpr std::uint8_t errWRITE = 3;
inline constexpr std::uint8_t errUNKNOWN = 14;

} // namespace DFU

namespace DFUClient {

/// One download block.
struct Payload {
    std::uint16_t blockNumber = 0;
    std::uint16_t length = 0;
    std::array<std::uint8_t, 8192> data{};
};

} // namespace DFUClient

} // namespace Qor::HDK2
