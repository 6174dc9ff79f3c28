#pragma once

#include "uia/WindowBase.h"

namespace Qor::UIA {

class Window : public WindowBase {};

/// A window that hands its closing and drag-and-drop events to the application.
class MainWindow : public Window {
public:
    bool onEvent(std::uint32_t id, EventData* data) override;
};

/// A top-level window that makes its own platform part.
class StandaloneWindow : public MainWindow {
public:
    StandaloneWindow() = default;
    /// Leaves the application's window list; the platform part goes with the base.
    ~StandaloneWindow() override;

    /// Makes the OS window with its view, lists the window and makes it the application's
    /// main window. False, with nothing listed, when the OS window could not be made.
    [[nodiscard]] bool create(const CreateData& data);
};

} // namespace Qor::UIA
