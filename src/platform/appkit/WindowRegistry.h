#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/objc/Types.h"

#include <vector>

namespace platform::appkit {

/// The process's windows (not retained: a window leaves when it is deallocated), their
/// numbers, the front-to-back order of the visible ones, and the key and main window.
class WindowRegistry {
public:
    static WindowRegistry& instance();

    /// Adds a window and answers its number (from 1, never reused).
    foundation::NSInteger add(objc::id window);
    void remove(objc::id window);
    [[nodiscard]] objc::id windowWithNumber(foundation::NSInteger number) const;
    /// Every window, in the order made.
    [[nodiscard]] const std::vector<objc::id>& windows() const { return m_windows; }
    /// The visible windows, front first.
    [[nodiscard]] const std::vector<objc::id>& orderedWindows() const { return m_order; }
    void orderFront(objc::id window);
    void orderOut(objc::id window);

    [[nodiscard]] objc::id keyWindow() const { return m_key; }
    [[nodiscard]] objc::id mainWindow() const { return m_main; }
    /// Only records; Window does the telling.
    void setKeyWindow(objc::id window) { m_key = window; }
    void setMainWindow(objc::id window) { m_main = window; }

    /// For tests: forgets every window (their objects are not touched).
    void resetForTests();

private:
    std::vector<objc::id> m_windows;
    std::vector<foundation::NSInteger> m_numbers;
    std::vector<objc::id> m_order;
    objc::id m_key = nullptr;
    objc::id m_main = nullptr;
    foundation::NSInteger m_next = 1;
};

} // namespace platform::appkit
