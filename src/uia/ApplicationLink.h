#pragma once

#include "uia/EventData.h"

#include <cstdint>

namespace Qor::UIA {

class MainWindow;
class Window;
class WindowBase;

namespace DETAIL {

/// What windows, views and the display services ask of the application: its event entry,
/// the window list, the main window and the quit protocol. The application object installs
/// itself for its lifetime; without one every call does nothing and answers false.
class ApplicationLink {
public:
    virtual ~ApplicationLink();

    /// The application's own entry (Application::sendEvent).
    virtual bool sendEvent(std::uint32_t id, EventData* data) = 0;
    /// Application::sendWndEvent with the window as the extra.
    virtual bool sendWndEvent(std::uint32_t id, EventData* data, WindowBase* window) = 0;
    virtual void postQuit() = 0;
    [[nodiscard]] virtual bool isQuitRequested() const = 0;
    virtual void setMainWindow(MainWindow* window) = 0;
    /// Whether windows report their real backing scale (false in this program).
    [[nodiscard]] virtual bool hasHighResolutionBacking() const = 0;
    /// Application::addWindow / removeWindow.
    virtual void addWindow(Window* window) = 0;
    virtual void removeWindow(Window* window) = 0;

    /// The installed application, or null.
    static ApplicationLink* current();
    /// Installs one (null removes it); returns the previous.
    static ApplicationLink* install(ApplicationLink* link);
};

} // namespace DETAIL

} // namespace Qor::UIA
