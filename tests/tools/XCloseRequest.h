#pragma once

#include <string>

struct _XDisplay;

namespace qor_tools {

/// The window manager's close button: a WM_PROTOCOLS client message with WM_DELETE_WINDOW,
/// which asks the window's program to close it (unlike destroying the window).
class XCloseRequest {
public:
    /// Sends the request and waits until the server has it; false, with a message in `error`,
    /// when the window does not exist or does not take the request (no WM_DELETE_WINDOW in
    /// its WM_PROTOCOLS).
    static bool send(_XDisplay* display, unsigned long window, std::string& error);
};

} // namespace qor_tools
