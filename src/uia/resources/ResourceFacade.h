#pragma once

#include "gp/Endian.h"
#include "gp/Stream.h"
#include "uia/resources/ResourceMap.h"

#include <cstdint>
#include <memory>

namespace Qor::UIA {

/// Opens numbered resources of a four-character type as streams: the program's in-memory map
/// first, then the current module's resources (its bundle, then what is linked into the program).
class ResourceFacade {
public:
    /// A stream positioned at the resource's first byte, in the given byte order, or null.
    [[nodiscard]] static std::unique_ptr<GP::Stream> getResource(unsigned int id, const char* type,
                                                                 GP::Endian::eByteOrder order);
    /// The process-wide in-memory map.
    [[nodiscard]] static ResourceMap& getResourceMap();
    static void clearResourceMap();
    /// The four bytes of `type` packed big-endian; a shorter type is padded with blanks.
    [[nodiscard]] static std::uint32_t fourCharCode(const char* type);
};

} // namespace Qor::UIA
