/*
 * Keeps a single process-wide record of windows, with two parallel vectors pairing each window
 * with its number and a third holding the visible ones front first. Removing a window also drops
 * it from the visible order and clears key or main when they point at it.
 */
#include "platform/appkit/WindowRegistry.h"

#include <algorithm>

namespace platform::appkit {

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry s_registry;
    return s_registry;
}

foundation::NSInteger WindowRegistry::add(objc::id window)
{
    m_windows.push_back(window);
    m_numbers.push_back(m_next);
    return m_next++;
}

void WindowRegistry::remove(objc::id window)
{
    auto it = std::find(m_windows.begin(), m_windows.end(), window);
    if (it != m_windows.end()) {
        // The number is erased at the same index before `it` is invalidated, so the two vectors
        // stay aligned.
        m_numbers.erase(m_numbers.begin() + (it - m_windows.begin()));
        m_windows.erase(it);
    }
    orderOut(window);
    if (m_key == window)
        m_key = nullptr;
    if (m_main == window)
        m_main = nullptr;
}

objc::id WindowRegistry::windowWithNumber(foundation::NSInteger number) const
{
    auto it = std::find(m_numbers.begin(), m_numbers.end(), number);
    return it == m_numbers.end() ? nullptr : m_windows[std::size_t(it - m_numbers.begin())];
}

void WindowRegistry::orderFront(objc::id window)
{
    // Removing any earlier entry first means a window appears at most once in the order.
    orderOut(window);
    m_order.insert(m_order.begin(), window);
}

void WindowRegistry::orderOut(objc::id window)
{
    m_order.erase(std::remove(m_order.begin(), m_order.end(), window), m_order.end());
}

void WindowRegistry::resetForTests()
{
    m_windows.clear();
    m_numbers.clear();
    m_order.clear();
    m_key = m_main = nullptr;
}

} // namespace platform::appkit
