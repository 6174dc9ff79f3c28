#pragma once

#include "gp/Point.h"
#include "pxl/TextPanel.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <string>

namespace Qor::UIA {
struct MouseEventData;
struct KeyEventData;
} // namespace Qor::UIA

namespace Qor::PXL {

namespace ButtonImpl {
/// What a click signal tells its slots.
struct tSignalData {
    std::uint32_t modifiers = 0;
    std::uint8_t source = 0;      ///< 1 for the mouse; for Return whether it is the first press
    std::uint8_t doubleClick = 0; ///< 1 when the signal comes from a double click
};
} // namespace ButtonImpl

/// The push button: turns the pane's widget mouse events, its timer and Return into signals.
/// Slots run in connection order, from a copy of the slot list, so that a slot may disconnect
/// itself or drop the button.
class Button : public TextPanel<Button> {
public:
    using tSignalData = ButtonImpl::tSignalData;

    /// The auto-repeat intervals in pane ticks: before the first repeat, then between repeats.
    static constexpr int s_iRepeatDelayTicks = 5;
    static constexpr int s_iRepeatIntervalTicks = 1;

    Button() = default;

    Button* style(const std::string& text, const char* className);
    /// What Return (and Space) do while the button has the keyboard focus: 0 nothing (the key
    /// still counts as handled), 1 `m_clicked`, 2 `m_alternateClicked`.
    void setKeyMode(std::uint32_t mode) { m_uKeyMode = mode; }
    [[nodiscard]] std::uint32_t getKeyMode() const { return m_uKeyMode; }

    [[nodiscard]] const qor::symbol& getClass() const override;
    void onMouse(std::uint32_t id, UIA::MouseEventData* data) override;
    bool onKey(std::uint32_t id, UIA::KeyEventData* data) override;
    void onTimer() override;

    boost::signals2::signal<void(const tSignalData*, const GP::Point&)> m_pressed;
    boost::signals2::signal<void(const tSignalData*)> m_clicked;
    boost::signals2::signal<void(const tSignalData*)> m_alternateClicked;
    boost::signals2::signal<void()> m_mouseEnter;
    boost::signals2::signal<void(const UIA::MouseEventData*)> m_contextClicked;
    boost::signals2::signal<void()> m_repeat;
    boost::signals2::signal<void()> m_hover;
    boost::signals2::signal<void()> m_mouseLeave;
    boost::signals2::signal<void()> m_released;

private:
    /// A pending hover fires early on a press, release or click.
    void stopHover();

    std::uint32_t m_uKeyMode = 0;
    std::int32_t m_iHoverDelay = 0;
    bool m_bDoubleClick = false;
    bool m_bHoverPending = false;
    bool m_bAlternate = false;
};

} // namespace Qor::PXL
