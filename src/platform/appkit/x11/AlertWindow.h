#pragma once

#include "platform/appkit/Alert.h"
#include "platform/appkit/x11/X11EventSink.h"
#include "platform/coregraphics/BackingStore.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::appkit::x11 {

class X11Backend;

/// One alert on screen: its X window, its layout and pixels, and the answer once given.
/// While it lives it is the backend's modal sink and holds the keyboard focus.
class AlertWindow final : public X11EventSink {
public:
    struct tButton {
        AlertButton button;
        int x = 0, y = 0, width = 0, height = 0; ///< in the alert window
    };

    AlertWindow(X11Backend& backend, const AlertDescription& alert);
    ~AlertWindow() override;
    AlertWindow(const AlertWindow&) = delete;
    AlertWindow& operator=(const AlertWindow&) = delete;

    [[nodiscard]] std::optional<int> answer() const { return m_answer; }
    /// The answer of an alert closed without a choice (Escape, the close request).
    [[nodiscard]] int closedAnswer() const
    {
        return m_escape < m_buttons.size() ? m_buttons[m_escape].button.tag : -1;
    }
    [[nodiscard]] unsigned long xWindow() const { return m_window; }
    [[nodiscard]] const std::vector<tButton>& buttons() const { return m_buttons; }
    [[nodiscard]] const cg::BackingStore& pixels() const { return m_store; }

    // --- X11EventSink
    [[nodiscard]] bool ownsWindow(unsigned long window) const override { return window && window == m_window; }
    void handleEvent(const _XEvent& event) override;

private:
    void layout();
    void paint();
    [[nodiscard]] int buttonAt(int x, int y) const;

    X11Backend& m_backend;
    AlertDescription m_alert;
    std::vector<std::string> m_lines; ///< the message, wrapped
    std::vector<tButton> m_buttons;   ///< in the order added
    std::size_t m_default = 0;
    std::size_t m_escape = 0;
    int m_pressed = -1;
    unsigned long m_window = 0;
    unsigned long m_wmDelete = 0;
    cg::BackingStore m_store;
    std::optional<int> m_answer;
};

} // namespace platform::appkit::x11
