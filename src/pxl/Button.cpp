/*
 * Turns a button's mouse, key and timer events into its signals. A single timer carries two
 * meanings: the hover delay after the mouse enters, and auto-repeat while the left button is held.
 * m_bHoverPending tells onTimer which one is due. A press arms the repeat delay, repeats then come
 * every interval, and a release or click stops the timer. A double click sets a flag that the next
 * click reports.
 */
#include "pxl/Button.h"

#include "uia/EventData.h"

#include <memory>

namespace Qor::PXL {

namespace {
// Event ids compared against the id passed to onMouse and onKey.
enum : std::uint32_t {
    eMouseEnter = 1004,
    eMouseLeave = 1005,
    eLeftPress = 100002,
    eLeftRelease = 100008,
    eLeftClick = 100014,
    eRightClick = 100015,
    eLeftDoubleClick = 100020,
    eKeyDown = 1100,
};
constexpr std::uint32_t s_uReturnKey = 5;
constexpr std::uint32_t s_uSpaceKey = 0x20;
// The low bits of the key word hold the key code and the top byte holds the modifiers; they are
// split before comparing or reporting.
constexpr std::uint32_t s_uKeyCodeMask = 0x1FFFF;
constexpr std::uint32_t s_uKeyModifierMask = 0xFF000000;
} // namespace

Button* Button::style(const std::string& text, const char* className)
{
    setCanOver(true);
    installPanelAndTextPainter();
    setInvalid(0);
    styleDefault(className);
    setText(text);
    return this;
}

const qor::symbol& Button::getClass() const
{
    static const qor::symbol s_class(std::string("Button"));
    return s_class;
}

void Button::stopHover()
{
    if (m_bHoverPending) {
        m_bHoverPending = false;
        m_hover();
    }
}

void Button::onMouse(std::uint32_t id, UIA::MouseEventData* data)
{
    // A slot may drop the last owner of this button; keep it alive until we return.
    const auto keep = weak_from_this().lock();
    // Event data may be missing; then no modifiers and the zero point are reported.
    const std::uint32_t modifiers = data ? data->modifiers : 0;
    const GP::Point pos = data ? data->pos : GP::Point{};
    switch (id) {
    case eMouseEnter:
        m_mouseEnter();
        if (m_iHoverDelay > 0) {
            m_bHoverPending = true;
            setTimer(m_iHoverDelay);
        }
        break;
    case eMouseLeave:
        m_mouseLeave();
        m_bDoubleClick = false;
        // Leaving cancels a pending hover without firing it.
        if (m_bHoverPending) {
            m_bHoverPending = false;
            setTimer(0);
        }
        break;
    case eLeftPress: {
        m_bDoubleClick = false;
        // Any pending hover fires before the timer is taken over for repeating.
        stopHover();
        setTimer(s_iRepeatDelayTicks);
        const tSignalData d{modifiers, 1, 0};
        m_pressed(&d, pos);
        break;
    }
    case eLeftRelease:
        stopHover();
        setTimer(0);
        m_bDoubleClick = false;
        m_released();
        break;
    case eLeftClick: {
        stopHover();
        setTimer(0);
        // Reports a double click only while the flag set by eLeftDoubleClick is still up.
        const tSignalData d{modifiers, 1, std::uint8_t(m_bDoubleClick ? 1 : 0)};
        m_bDoubleClick = false;
        m_clicked(&d);
        break;
    }
    case eRightClick:
        m_contextClicked(data);
        break;
    case eLeftDoubleClick: {
        m_bDoubleClick = true;
        stopHover();
        setTimer(s_iRepeatDelayTicks);
        const tSignalData d{modifiers, 1, 1};
        m_pressed(&d, pos);
        // A double click presses, then sends exactly one click signal, chosen by m_bAlternate.
        if (m_bAlternate)
            m_alternateClicked(&d);
        else
            m_clicked(&d);
        break;
    }
    default:
        break;
    }
}

bool Button::onKey(std::uint32_t id, UIA::KeyEventData* data)
{
    // Only key-down with data is handled; every other event passes on.
    if (id != eKeyDown || !data)
        return false;
    const std::uint32_t key = std::uint32_t(data->key) & s_uKeyCodeMask;
    // Space presses a button that answers keys, as on every desktop; in key mode 0 it stays
    // the keyboard's, like any other key.
    if (key != s_uReturnKey && !(key == s_uSpaceKey && m_uKeyMode != 0))
        return false;
    const auto keep = weak_from_this().lock();
    const tSignalData d{std::uint32_t(data->key) & s_uKeyModifierMask, std::uint8_t(data->firstPress ? 1 : 0), 0};
    if (m_uKeyMode == 1)
        m_clicked(&d);
    else if (m_uKeyMode == 2)
        m_alternateClicked(&d);
    // Return is consumed even in key mode 0, where no signal fires.
    return true;
}

void Button::onTimer()
{
    // Hover takes precedence; a press clears it first, so once held the timer means repeat.
    if (m_bHoverPending) {
        m_bHoverPending = false;
        m_hover();
        return;
    }
    const auto keep = weak_from_this().lock();
    m_repeat();
    // After the first repeat, the shorter interval follows.
    setTimer(s_iRepeatIntervalTicks);
}

} // namespace Qor::PXL
