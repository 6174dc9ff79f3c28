#pragma once

#include "platform/coregraphics/BackingStore.h"
#include "platform/coregraphics/CursorPosition.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/objc/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::appkit {

/// A cursor as the display backend shows it: a standard shape by name, or pixels.
struct CursorShape {
    std::string name;          ///< "arrow", "IBeam", "crosshair", ... ; empty for an image cursor
    int width = 0, height = 0; ///< an image cursor's size in pixels
    std::vector<std::uint32_t> pixels; ///< 0xAARRGGBB, rows top first
    foundation::NSPoint hotSpot;
    bool operator==(const CursorShape&) const = default;
};

/// What a display backend does: show windows and their pixels, and report raw input to the
/// dispatcher (platform/appkit/Dispatcher.h). Every decision (which view gets an event, key
/// window, first responder, what to draw) is made above it, once for all backends.
/// Coordinates given to a backend are the window system's: points, origin at the bottom-left
/// of the first display; only a backend converts to its own. All calls come on the main thread.
class DisplayBackend {
public:
    virtual ~DisplayBackend();

    [[nodiscard]] virtual const char* name() const = 0;

    /// A window object was made (not yet shown) or is gone; `number` names it in raw input.
    virtual void windowCreated(objc::id window, foundation::NSInteger number) = 0;
    virtual void windowDestroyed(foundation::NSInteger number) = 0;
    /// Shown or hidden, in front of the others when shown.
    virtual void windowOrdered(foundation::NSInteger number, bool visible) = 0;
    /// The content rectangle (the title bar stays inside the window layer) or the title changed.
    virtual void windowGeometryChanged(foundation::NSInteger number, foundation::NSRect contentRect) = 0;
    virtual void windowTitleChanged(foundation::NSInteger number, const std::string& title) = 0;
    /// The window became the key window: a real backend gives it the keyboard focus.
    virtual void windowMadeKey(foundation::NSInteger number) = 0;
    /// Shows pixels of the window's backing store (device pixels, rows top first); `dirty`
    /// is the changed part in content points, origin at the bottom-left.
    virtual void present(foundation::NSInteger number, const cg::BackingStore& store, foundation::NSRect dirty) = 0;

    /// Makes the shape the pointer's (over this program's windows), or hides or shows it.
    virtual void setCursor(const CursorShape& cursor) = 0;
    virtual void setCursorHidden(bool hidden) = 0;
    /// Moves the pointer; global points, origin at the top-left of the main display.
    virtual void warpPointer(cg::CGPoint point) = 0;

    /// Whether the display can hide the application's windows (iconify them); the Hide item
    /// of the application menu is enabled only then.
    [[nodiscard]] virtual bool canHideApplication() const { return false; }
    /// Hides the visible windows as the display does (an icon, a task bar entry).
    virtual void hideApplication() {}
};

/// The process's display backend; none until one is chosen or installed.
DisplayBackend* displayBackend();
/// Installs a backend; returns the previous one.
std::unique_ptr<DisplayBackend> setDisplayBackend(std::unique_ptr<DisplayBackend> backend);

/// Makes backends by name: "headless" is built in; another backend (x11) registers its
/// factory before the program chooses.
using DisplayBackendFactory = std::function<std::unique_ptr<DisplayBackend>()>;
void registerDisplayBackend(std::string name, DisplayBackendFactory factory);

/// Why no backend could be chosen.
enum class DisplayChoiceError : std::uint8_t {
    None,
    NoDisplay,      ///< QOR_DISPLAY unset and no DISPLAY
    UnknownBackend, ///< QOR_DISPLAY names no backend this build has
    BackendFailed,  ///< the backend could not start (no connection to the display)
};
[[nodiscard]] const char* toString(DisplayChoiceError error);

/// Chooses and installs the backend from the setting QOR_DISPLAY ("headless" or "x11");
/// unset, x11 when DISPLAY is set. Nothing is installed on an error.
[[nodiscard]] DisplayChoiceError chooseDisplayBackend();
/// The same from given values (null: unset), for tests.
[[nodiscard]] DisplayChoiceError chooseDisplayBackend(const char* qorDisplay, const char* display);

} // namespace platform::appkit
