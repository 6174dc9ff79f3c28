#pragma once

#include "platform/coregraphics/Context.h"
#include "platform/coregraphics/Image.h"

namespace Qor::UIA {

class Picture;

namespace DETAIL {

/// The colour space every context and image of the process uses: the main display's, else
/// device RGB, else generic RGB. Made on first use and kept to process exit.
class QuartzStatics {
public:
    static const platform::cg::CGColorSpaceRef& colorSpace();
};

} // namespace DETAIL

/// A drawing target over a Core Graphics context that belongs to someone else (a view's
/// context during a paint). It never owns the context.
class DeviceContext {
public:
    DeviceContext(int width, int height);
    virtual ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    /// Binds the context, saving its state and setting the drawing defaults; null detaches.
    void attachOSHandle(platform::cg::CGContextRef context);
    /// Restores the state saved by attachOSHandle and forgets the context.
    void detachOSHandle();
    [[nodiscard]] platform::cg::CGContextRef getOSHandle() const { return m_context; }

    /// Copies the picture into the context with its first row at the top; with `alpha` its
    /// alpha channel blends, without it the picture is opaque. Nothing without a context.
    void updateFromPicture(const Picture& picture, bool alpha);

    void setScale(float scaleX, float scaleY)
    {
        m_scaleX = scaleX;
        m_scaleY = scaleY;
    }
    [[nodiscard]] float getScaleX() const { return m_scaleX; }
    [[nodiscard]] float getScaleY() const { return m_scaleY; }
    [[nodiscard]] int getWidth() const { return m_width; }
    [[nodiscard]] int getHeight() const { return m_height; }

private:
    struct tHolder {
        platform::cg::CGContextRef context = nullptr;
        platform::cg::CGColorSpaceRef colorSpace;
    };

    platform::cg::CGContextRef m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
    tHolder m_holder;
    float m_scaleX = 1;
    float m_scaleY = 1;
};

} // namespace Qor::UIA
