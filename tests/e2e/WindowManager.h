#pragma once

// A window manager on a test's X server, as a person's desktop has one: openbox with its own
// configuration and home, started on the display and ready once it has announced itself on the
// root window (_NET_SUPPORTING_WM_CHECK). Ended with the object; never outlives the test.

#include <sys/types.h>

#include <chrono>
#include <string>

struct _XDisplay;

namespace e2e {

class WindowManager {
public:
    /// Starts openbox on `display` and waits (bounded) until it manages the screen; `folder`
    /// holds its home and log. Throws when it does not come up: a missing openbox must turn
    /// the run red, not skip.
    WindowManager(_XDisplay* connection, const std::string& display, const std::string& authFile,
                  const std::string& folder, std::chrono::milliseconds bound = std::chrono::seconds(20));
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    /// The close button of a window's frame: the EWMH request the window manager answers by
    /// asking the window's program to close it. False when the request cannot be sent.
    bool close(unsigned long window) const;

private:
    [[nodiscard]] bool announced() const;

    _XDisplay* m_connection;
    pid_t m_pid = -1;
};

} // namespace e2e
