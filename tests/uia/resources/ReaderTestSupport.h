#pragma once

// Decoding helpers shared by the picture reader tests.

#include "gp/Point.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Qor::UIA::Testing {

using Bytes = std::vector<std::uint8_t>;

enum class eFormat { ePng, eJpeg, eTga, eDetect };

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    /// The alpha-channel flag as the reader left it; starts as `initialAlpha` of `decode`.
    bool alpha = false;
    GP::Point origin;
    bool clipActive = false;

    [[nodiscard]] std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

/// The bytes of tests/data/pictures/<name>.
Bytes fixture(const std::string& name);

/// An 18-byte TGA header without a colour map, followed by `rest`.
Bytes tga(int type, int depth, int width, int height, int descriptor, const Bytes& rest, int idLength = 0);

/// Decodes bytes held by a memory stream, read from `offset` on.
Decoded decode(eFormat format, const Bytes& bytes, bool detectAlpha = true, bool initialAlpha = false,
               std::size_t offset = 0);

/// Decodes a file through a file stream.
Decoded decodeFile(eFormat format, const std::string& path, bool detectAlpha = true);

/// Largest difference of any colour channel between two words.
int channelDistance(std::uint32_t a, std::uint32_t b);

} // namespace Qor::UIA::Testing
