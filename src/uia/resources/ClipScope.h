#pragma once

#include "uia/resources/Picture.h"

namespace Qor::UIA {

/// Saves the destination's origin and clip, narrows the clip, and puts both back on leaving.
class ClipScope {
public:
    ClipScope(Picture& picture, const GP::Rect& narrowTo) noexcept
        : m_picture(picture), m_origin(picture.getOrigin()), m_active(picture.isClipActive()),
          m_clip(picture.getClipRect())
    {
        GP::Rect clip = narrowTo;
        if (m_active)
            clip = clip.intersected(m_clip);
        picture.setClipRect(clip);
    }
    ~ClipScope()
    {
        m_picture.setOrigin(m_origin);
        if (m_active)
            m_picture.setClipRect(m_clip);
        else
            m_picture.resetClipRect();
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    Picture& m_picture;
    GP::Point m_origin;
    bool m_active;
    GP::Rect m_clip;
};

} // namespace Qor::UIA
