#pragma once

#include <cstdint>

namespace Qor::GP::Endian {

/// How a stream lays out multi-byte values.
enum eByteOrder : std::int32_t {
    /// As the values lie in memory (little-endian on every machine this program runs on).
    eNative = 1,
    /// The bytes of 16- and 32-bit values reversed.
    eSwapped = 2,
};

} // namespace Qor::GP::Endian
