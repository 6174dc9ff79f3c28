#pragma once

#include "gp/Stream.h"
#include "pxl/FileDescriptor.h"
#include "pxl/FileIdentity.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <memory>
#include <string_view>

namespace Qor::PXL {

/// Reads one skin file whole, refusing what a skin must not make the program read.
class ResourceFile {
public:
    enum class eResult : std::int32_t {
        eOk = 0,
        eMissing,
        eNotRegularFile,
        eTooLarge,
        eReadError,
        eOutside, ///< the name leads outside the folder it is looked up in
    };

    /// The file's bytes as a read-only stream, or null with the reason. Only regular files are
    /// read; the open never blocks (a FIFO is refused, not waited on).
    [[nodiscard]] static std::shared_ptr<GP::Stream> read(const boost::filesystem::path& path, std::uint64_t maxBytes,
                                                          eResult& result);
    /// As above, from a descriptor opened for reading; `identity`, when given, receives the file's.
    [[nodiscard]] static std::shared_ptr<GP::Stream> read(const FileDescriptor& fd, std::uint64_t maxBytes,
                                                          eResult& result, FileIdentity* identity = nullptr);

    /// A name that stays inside the folder it is joined to: not empty, not absolute, no ".."
    /// component.
    [[nodiscard]] static bool isConfinedName(std::string_view name);
};

[[nodiscard]] const char* toString(ResourceFile::eResult result);

} // namespace Qor::PXL
