#pragma once

struct _XDisplay;

namespace qor_tools {

/// A connection to the X server of $DISPLAY for a tool: X errors (a window that went away)
/// make the calls fail instead of ending the tool. Closed when destroyed.
class XConnection {
public:
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    /// Null when there is no server.
    [[nodiscard]] _XDisplay* display() const { return m_display; }

private:
    _XDisplay* m_display = nullptr;
};

} // namespace qor_tools
