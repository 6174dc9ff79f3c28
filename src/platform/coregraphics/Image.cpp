/*
 * Creates colour spaces, data providers and images as shared immutable objects. An image holds a
 * reference to its provider, so the provider's release callback runs only after the last reference
 * to it, from an image or elsewhere, is gone. CGImageCreate checks the requested layout against
 * the provider's size and alignment before any image exists, and row() then locates a row purely
 * by offset from the provider's bytes.
 */
#include "platform/coregraphics/Image.h"

namespace platform::cg {

CGColorSpaceRef CGColorSpaceCreateDeviceRGB()
{
    return std::make_shared<const CGColorSpace>("kCGColorSpaceDeviceRGB");
}

CGColorSpaceRef CGColorSpaceCreateWithName(const char* name)
{
    // A null name gives a null space rather than an unnamed one.
    if (!name)
        return nullptr;
    return std::make_shared<const CGColorSpace>(name);
}

CGDataProvider::CGDataProvider(const void* data, std::size_t size, ReleaseCallback release)
    : m_pData(data), m_size(size), m_release(std::move(release))
{
}

CGDataProvider::~CGDataProvider()
{
    // The callback gets back the same pointer and size, once, when the provider is destroyed.
    if (m_release)
        m_release(m_pData, m_size);
}

CGDataProviderRef CGDataProviderCreateWithData(const void* data, std::size_t size,
                                               CGDataProvider::ReleaseCallback release)
{
    // Null data is accepted only together with a zero size.
    if (!data && size != 0)
        return nullptr;
    return std::make_shared<const CGDataProvider>(data, size, std::move(release));
}

const std::uint32_t* CGImage::row(std::size_t y) const
{
    // Rows start every bytesPerRow bytes: row 3 of a 7680-byte stride starts at byte 23040.
    return reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(m_provider->data()) +
                                                  y * m_bytesPerRow);
}

CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                         std::size_t bitsPerPixel, std::size_t bytesPerRow, CGColorSpaceRef space,
                         std::uint32_t bitmapInfo, CGDataProviderRef provider, const double*, bool, int)
{
    if (!provider || width == 0 || height == 0 || bitsPerComponent != 8 || bitsPerPixel != 32)
        return nullptr;
    if ((bitmapInfo & kCGBitmapByteOrderMask) != kCGBitmapByteOrder32Little)
        return nullptr;
    const std::uint32_t alpha = bitmapInfo & kCGBitmapAlphaInfoMask;
    if (alpha != kCGImageAlphaPremultipliedFirst && alpha != kCGImageAlphaFirst && alpha != kCGImageAlphaNoneSkipFirst)
        return nullptr;
    std::size_t rowBytes = 0, span = 0, needed = 0;
    // The last row needs only width*4 bytes, not a full stride: 1920 x 1080 with a 7680-byte
    // stride needs 1079*7680 + 7680 = 8294400 bytes. Stride and base must be multiples of 4 so
    // each row can be read as 32-bit words.
    if (__builtin_mul_overflow(width, std::size_t{4}, &rowBytes) || bytesPerRow < rowBytes || bytesPerRow % 4 != 0 ||
        __builtin_mul_overflow(height - 1, bytesPerRow, &span) || __builtin_add_overflow(span, rowBytes, &needed) ||
        needed > provider->size() || reinterpret_cast<std::uintptr_t>(provider->data()) % 4 != 0)
        return nullptr;
    std::shared_ptr<CGImage> image(new CGImage());
    image->m_width = width;
    image->m_height = height;
    image->m_bytesPerRow = bytesPerRow;
    image->m_bitmapInfo = bitmapInfo;
    // Without a colour space, the image gets device RGB.
    image->m_colorSpace = space ? std::move(space) : CGColorSpaceCreateDeviceRGB();
    image->m_provider = std::move(provider);
    return image;
}

} // namespace platform::cg
