#pragma once

#include "pxl/Widget.h"

#include <functional>

namespace Qor::PXL {

/// The base of each control: optional paint and child-aligned hooks, which the controls fill
/// with their painters.
template <class T>
class WidgetTemplate : public Widget {
public:
    using PaintHook = std::function<void(Widget&, PaintContext&)>;
    using ChildAlignedHook = std::function<void(Widget&)>;

    void onPaint(PaintContext& context) override
    {
        if (m_paintHook)
            m_paintHook(*this, context);
    }
    void onChildsAligned() override
    {
        if (m_childAlignedHook)
            m_childAlignedHook(*this);
    }

    void setPaintHook(PaintHook hook) { m_paintHook = std::move(hook); }
    void setChildAlignedHook(ChildAlignedHook hook) { m_childAlignedHook = std::move(hook); }

protected:
    PaintHook m_paintHook;
    ChildAlignedHook m_childAlignedHook;
};

} // namespace Qor::PXL
