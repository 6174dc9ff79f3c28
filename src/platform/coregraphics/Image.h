#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::cg {

/// A colour space; only device RGB exists, under different names.
class CGColorSpace {
public:
    explicit CGColorSpace(std::string name) : m_name(std::move(name)) {}
    [[nodiscard]] const std::string& name() const { return m_name; }

private:
    std::string m_name;
};
using CGColorSpaceRef = std::shared_ptr<const CGColorSpace>;

inline constexpr const char* kCGColorSpaceGenericRGB = "kCGColorSpaceGenericRGB";
CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
CGColorSpaceRef CGColorSpaceCreateWithName(const char* name);

/// Bitmap layout bits of an image.
enum CGImageAlphaInfo : std::uint32_t {
    kCGImageAlphaNone = 0,
    kCGImageAlphaPremultipliedLast = 1,
    kCGImageAlphaPremultipliedFirst = 2,
    kCGImageAlphaLast = 3,
    kCGImageAlphaFirst = 4,
    kCGImageAlphaNoneSkipLast = 5,
    kCGImageAlphaNoneSkipFirst = 6,
};
inline constexpr std::uint32_t kCGBitmapAlphaInfoMask = 0x1F;
inline constexpr std::uint32_t kCGBitmapByteOrder32Little = 2u << 12;
inline constexpr std::uint32_t kCGBitmapByteOrderMask = 0x7000;

/// Bytes the caller keeps alive; read in place, never copied. `release` runs when the last
/// image using the provider is gone.
class CGDataProvider {
public:
    using ReleaseCallback = std::function<void(const void* data, std::size_t size)>;
    CGDataProvider(const void* data, std::size_t size, ReleaseCallback release);
    ~CGDataProvider();
    CGDataProvider(const CGDataProvider&) = delete;
    CGDataProvider& operator=(const CGDataProvider&) = delete;

    [[nodiscard]] const void* data() const { return m_pData; }
    [[nodiscard]] std::size_t size() const { return m_size; }

private:
    const void* m_pData = nullptr;
    std::size_t m_size = 0;
    ReleaseCallback m_release;
};
using CGDataProviderRef = std::shared_ptr<const CGDataProvider>;

CGDataProviderRef CGDataProviderCreateWithData(const void* data, std::size_t size,
                                               CGDataProvider::ReleaseCallback release = {});

/// An image over a data provider: 32-bit pixels, one 32-bit little-endian word per pixel
/// with alpha in the top byte (0xAARRGGBB), rows top first.
class CGImage {
public:
    [[nodiscard]] std::size_t width() const { return m_width; }
    [[nodiscard]] std::size_t height() const { return m_height; }
    [[nodiscard]] std::size_t bytesPerRow() const { return m_bytesPerRow; }
    [[nodiscard]] std::uint32_t bitmapInfo() const { return m_bitmapInfo; }
    [[nodiscard]] std::uint32_t alphaInfo() const { return m_bitmapInfo & kCGBitmapAlphaInfoMask; }
    [[nodiscard]] const CGColorSpaceRef& colorSpace() const { return m_colorSpace; }
    [[nodiscard]] const std::uint32_t* row(std::size_t y) const;

private:
    friend std::shared_ptr<const CGImage> CGImageCreate(std::size_t, std::size_t, std::size_t, std::size_t,
                                                        std::size_t, CGColorSpaceRef, std::uint32_t,
                                                        CGDataProviderRef, const double*, bool, int);
    CGImage() = default;
    std::size_t m_width = 0, m_height = 0, m_bytesPerRow = 0;
    std::uint32_t m_bitmapInfo = 0;
    CGColorSpaceRef m_colorSpace;
    CGDataProviderRef m_provider;
};
using CGImageRef = std::shared_ptr<const CGImage>;

enum CGColorRenderingIntent : int { kCGRenderingIntentDefault = 0 };

/// Null unless the layout is one the raster draws: 8 bits per component, 32 per pixel,
/// 32-bit little-endian with premultiplied-first, first or none-skip-first alpha, and rows
/// that fit the provider's bytes.
CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                         std::size_t bitsPerPixel, std::size_t bytesPerRow, CGColorSpaceRef space,
                         std::uint32_t bitmapInfo, CGDataProviderRef provider, const double* decode,
                         bool shouldInterpolate, int intent);

} // namespace platform::cg
