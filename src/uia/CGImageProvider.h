#pragma once

#include "platform/coregraphics/Image.h"
#include "platform/objc/Types.h"

namespace Qor::UIA {

class Picture;

namespace DETAIL {

/// A Core Graphics image over a picture's pixels, without a copy: the picture must outlive
/// the provider (and every image drawn from it).
class CGImageProvider {
public:
    CGImageProvider(const Picture& picture, bool premultiplied);

    [[nodiscard]] int getWidth() const { return m_width; }
    [[nodiscard]] int getHeight() const { return m_height; }
    /// Null for an empty picture.
    [[nodiscard]] const platform::cg::CGImageRef& getImage() const { return m_image; }

private:
    int m_width = 0;
    int m_height = 0;
    platform::cg::CGDataProviderRef m_provider;
    platform::cg::CGImageRef m_image;
};

} // namespace DETAIL

/// An NSImage of the picture's size showing the picture; the caller owns the reference.
platform::objc::id createNSImageFromPicture(const Picture& picture, bool premultiplied);

} // namespace Qor::UIA
