/*
 * Wraps a borrowed Core Graphics context for drawing. attachOSHandle saves the context's state and
 * sets pixel-exact defaults, and detachOSHandle restores it, so the two must pair around each use.
 * Pictures are drawn as 32-bit images in the shared colour space, scaled by the backing factor and
 * flipped so their first row is at the top.
 */
#include "uia/DeviceContext.h"

#include "platform/coregraphics/Displays.h"
#include "uia/resources/Picture.h"

#include <cmath>

namespace Qor::UIA {

namespace cg = platform::cg;

const cg::CGColorSpaceRef& DETAIL::QuartzStatics::colorSpace()
{
    // A function-local static, so the fallback chain runs once and every caller gets the same
    // colour space.
    static const cg::CGColorSpaceRef s_space = [] {
        cg::CGColorSpaceRef space = cg::CGDisplayCopyColorSpace(cg::CGMainDisplayID());
        if (!space)
            space = cg::CGColorSpaceCreateDeviceRGB();
        if (!space)
            space = cg::CGColorSpaceCreateWithName(cg::kCGColorSpaceGenericRGB);
        return space;
    }();
    return s_space;
}

DeviceContext::DeviceContext(int width, int height) : m_width(width), m_height(height)
{
    m_holder.colorSpace = DETAIL::QuartzStatics::colorSpace();
}

DeviceContext::~DeviceContext() = default;

void DeviceContext::attachOSHandle(cg::CGContextRef context)
{
    // Detaching first restores the earlier context's saved state, so each save has its restore.
    if (m_context)
        detachOSHandle();
    m_context = context;
    m_holder.context = context;
    if (!context)
        return;
    cg::CGContextSaveGState(context);
    // Antialiasing and interpolation are off so drawing stays on whole pixels.
    cg::CGContextSetShouldAntialias(context, false);
    cg::CGContextSetInterpolationQuality(context, cg::kCGInterpolationNone);
    cg::CGContextSetFillColorSpace(context, m_holder.colorSpace);
    cg::CGContextSetStrokeColorSpace(context, m_holder.colorSpace);
    cg::CGContextSetLineWidth(context, double(0.1f));
    cg::CGContextSetBlendMode(context, cg::kCGBlendModeNormal);
}

void DeviceContext::detachOSHandle()
{
    if (m_context)
        cg::CGContextRestoreGState(m_context);
    m_context = nullptr;
    m_holder.context = nullptr;
}

void DeviceContext::updateFromPicture(const Picture& picture, bool alpha)
{
    const int width = picture.getWidth();
    const int height = picture.getHeight();
    if (!m_context || width <= 0 || height <= 0 || !picture.getData())
        return;
    const std::size_t bytesPerRow = std::size_t(width) * 4;
    auto provider = cg::CGDataProviderCreateWithData(picture.getData(), bytesPerRow * std::size_t(height));
    // Little-endian 32-bit pixels with the alpha byte first, 4 bytes per pixel and no row padding.
    const std::uint32_t info =
        cg::kCGBitmapByteOrder32Little | (alpha ? cg::kCGImageAlphaFirst : cg::kCGImageAlphaNoneSkipFirst);
    auto image = cg::CGImageCreate(std::size_t(width), std::size_t(height), 8, 32, bytesPerRow, m_holder.colorSpace,
                                   info, provider, nullptr, false, cg::kCGRenderingIntentDefault);
    if (!image)
        return;
    // The horizontal scale serves both axes.
    const float inverse = 1.0f / m_scaleX;
    // A 200 by 100 pixel picture at scale 2 fills 100 by 50 units.
    const long targetWidth = std::lroundf(float(width) * inverse);
    const long targetHeight = std::lroundf(float(height) * inverse);
    cg::CGContextSaveGState(m_context);
    // Moving the origin down by the target height and negating y puts the picture's first row at
    // the top; the save and restore keep this flip out of later drawing.
    cg::CGContextTranslateCTM(m_context, 0, double(targetHeight));
    cg::CGContextScaleCTM(m_context, 1, -1);
    cg::CGContextDrawImage(m_context, cg::CGRect{{0, 0}, {double(targetWidth), double(targetHeight)}}, image);
    cg::CGContextRestoreGState(m_context);
}

} // namespace Qor::UIA
