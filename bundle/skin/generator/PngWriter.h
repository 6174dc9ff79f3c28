#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace Qor::UIA {
class Picture;
}

namespace Qor::Skin {

/// Writes a picture as an 8-bit RGBA PNG file.
class PngWriter {
public:
    /// False, with a message in `error`, when the file cannot be written; a partial file is removed.
    [[nodiscard]] static bool write(const UIA::Picture& picture, const boost::filesystem::path& path,
                                    std::string& error);
};

} // namespace Qor::Skin
