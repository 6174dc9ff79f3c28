/*
 * Exposes a picture's pixel buffer as a Core Graphics image and draws that image into a new
 * NSImage. The provider builds a data provider over the buffer, then a 32-bit image whose alpha
 * flags follow the picture. createNSImageFromPicture draws it while the NSImage holds focus.
 */
#include "uia/CGImageProvider.h"

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Image.h"
#include "uia/DeviceContext.h"
#include "uia/resources/Picture.h"

namespace Qor::UIA {

namespace cg = platform::cg;
namespace appkit = platform::appkit;

DETAIL::CGImageProvider::CGImageProvider(const Picture& picture, bool premultiplied)
    : m_width(picture.getWidth()), m_height(picture.getHeight())
{
    // An empty or unallocated picture leaves both references default, so getImage gives null.
    if (m_width <= 0 || m_height <= 0 || !picture.getData())
        return;
    // Thirty-two bits per pixel, rounded up to whole bytes: width 100 gives 400 bytes a row, with
    // no padding between rows.
    const std::size_t bytesPerRow = (std::size_t(m_width) * 32 + 7) / 8;
    m_provider = cg::CGDataProviderCreateWithData(picture.getData(), bytesPerRow * std::size_t(m_height));
    // Little-endian 32-bit words with alpha first put blue, green, red, alpha in memory. A picture
    // without alpha has that byte marked as skipped.
    std::uint32_t info = cg::kCGBitmapByteOrder32Little;
    if (picture.hasAlphaChannel())
        info |= premultiplied ? cg::kCGImageAlphaPremultipliedFirst : cg::kCGImageAlphaFirst;
    else
        info |= cg::kCGImageAlphaNoneSkipFirst;
    m_image = cg::CGImageCreate(std::size_t(m_width), std::size_t(m_height), 8, 32, bytesPerRow,
                                QuartzStatics::colorSpace(), info, m_provider, nullptr, false,
                                cg::kCGRenderingIntentDefault);
}

platform::objc::id createNSImageFromPicture(const Picture& picture, bool premultiplied)
{
    const DETAIL::CGImageProvider provider(picture, premultiplied);
    platform::objc::id image =
        appkit::Image::create({double(provider.getWidth()), double(provider.getHeight())});
    // An empty picture still yields an NSImage of its size, only nothing is drawn into it.
    if (!image || !provider.getImage())
        return image;
    // Locking focus makes GraphicsContext::current the image's context for the draw; unlocking
    // ends it.
    appkit::Image::lockFocus(image);
    cg::CGContextDrawImage(appkit::GraphicsContext::current(),
                           cg::CGRect{{0, 0}, {double(provider.getWidth()), double(provider.getHeight())}},
                           provider.getImage());
    appkit::Image::unlockFocus(image);
    return image;
}

} // namespace Qor::UIA
