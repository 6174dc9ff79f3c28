#pragma once

#include "gp/Point.h"

#include <cstdint>

namespace Qor::PXL {
class Pane;
}

namespace Qor::UIA {

struct EventData;

/// Decides when a mouse press becomes a drag: a left press where `canDragStart` holds, then a
/// move beyond a small distance once the timeout has passed.
class DropSource {
public:
    /// What a mouse event meant to the detector.
    enum eResult : std::int32_t {
        eNone = 0,     ///< not the detector's
        eTracking = 1, ///< a press that may become a drag
        eStartDrag = 2,
    };

    DropSource() = default;
    DropSource(const DropSource&) = default;
    DropSource& operator=(const DropSource&) = default;
    virtual ~DropSource();

    [[nodiscard]] virtual bool canDragStart(const GP::Point& pos) const = 0;
    virtual void setDragStartTimeout(std::uint32_t ms) { m_uDragStartTimeout = ms; }

    /// For mouse ids 1000-1099; every other id answers 0. The pane is not used.
    std::int32_t handleDropSourceMouseEvent(std::uint32_t id, EventData* data, PXL::Pane* pane);

    [[nodiscard]] bool isEnabled() const { return m_bEnabled; }
    void setEnabled(bool on) { m_bEnabled = on; }
    [[nodiscard]] std::uint32_t getDragStartTimeout() const { return m_uDragStartTimeout; }

protected:
    GP::Point m_start;
    /// Milliseconds; 0 while no press is recorded.
    std::uint32_t m_uStartTime = 0;
    std::uint32_t m_uDragStartTimeout = 0;
    bool m_bEnabled = true;
};

} // namespace Qor::UIA
