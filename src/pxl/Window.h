#pragma once

#include "gp/Region.h"
#include "pxl/WindowingPane.h"
#include "uia/EventData.h"
#include "uia/Window.h"

#include <memory>

namespace Qor::PXL {

/// A top-level window of the UI layer that is also the pane of its widget tree. It owns the
/// offscreen canvas: on each master tick it runs the widget timers, lays the tree out and paints
/// what became invalid into the canvas; the window's draw request only copies the canvas.
template <class Base>
class Window : public Base, public WindowingPane {
public:
    Window();
    /// Stops the tick and ends text input.
    ~Window() override;

    /// The event entry of both the window and the pane.
    bool onEvent(std::uint32_t id, UIA::EventData* data) override;
    [[nodiscard]] UIA::WindowBase* getWindow() override { return this; }
    /// The window's size (frame or content) and the pane's.
    using Base::getSize;
    using Pane::getSize;

    /// Lays out, then paints the whole root and the overlays.
    void redrawWholeWindow();
    /// Paints the invalid region into the canvas.
    void performRedraw(bool force);

    [[nodiscard]] const Canvas& getCanvas() const { return *m_pCanvas; }
    [[nodiscard]] UIA::HEventTimer getTimer() const { return m_hTimer; }

private:
    [[nodiscard]] bool hasArea() const;
    void onSizeChanged();

    UIA::HEventTimer m_hTimer = nullptr;
    std::unique_ptr<Canvas> m_pCanvas;
    GP::Region m_invalidRegion;
};

} // namespace Qor::PXL
