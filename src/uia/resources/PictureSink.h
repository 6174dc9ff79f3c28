#pragma once

#include <cstddef>
#include <cstdint>

namespace Qor::UIA {

/// Where a picture decoder puts what it decodes. `accepts` and `resize` never throw: the
/// decoders call them from frames that a library error may jump across.
class PictureSink {
public:
    PictureSink() = default;
    PictureSink(const PictureSink&) = delete;
    PictureSink& operator=(const PictureSink&) = delete;
    virtual ~PictureSink() = default;

    /// Whether a picture of w x h pixels may be made; asked before the decoder allocates anything
    /// that grows with the declared size.
    [[nodiscard]] virtual bool accepts(std::uint64_t width, std::uint64_t height) const noexcept = 0;
    /// Sizes the picture and returns its first pixel (rows top to bottom, stride = width), or
    /// null when it cannot be made. The pixels are not cleared.
    [[nodiscard]] virtual std::uint32_t* resize(std::uint32_t width, std::uint32_t height) noexcept = 0;
    /// Called only once the library is done with the picture.
    virtual void setAlphaChannel(bool alpha) = 0;
};

/// True when any of the n colour words has an alpha byte below 0xFF.
[[nodiscard]] bool hasTranslucentPixel(const std::uint32_t* pixels, std::size_t n) noexcept;

} // namespace Qor::UIA
