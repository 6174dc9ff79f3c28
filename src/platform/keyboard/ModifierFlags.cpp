/*
 * Converts X11 core state masks into the AppKit-style modifier bits and keeps the last reported
 * modifier set in one atomic that every thread reads.
 */
#include "platform/keyboard/ModifierFlags.h"

#include <atomic>

namespace platform::keyboard::ModifierFlags {

namespace {

// Relaxed loads and stores are enough because nothing else is published through this value; it is
// a standalone snapshot.
std::atomic<std::uint32_t> s_nCurrent{0};

// The X11 core masks (X.h), named here so this file needs no X headers.
constexpr std::uint32_t kX11Shift = 1u << 0;
constexpr std::uint32_t kX11Lock = 1u << 1;
constexpr std::uint32_t kX11Control = 1u << 2;
constexpr std::uint32_t kX11Mod1 = 1u << 3;
constexpr std::uint32_t kX11Mod4 = 1u << 6;

} // namespace

// Example: state 0x5 (Shift and Control) gives kShift|kCommand = 0x120000; Mod2, Mod3, Mod5 and
// the group bits are dropped.
std::uint32_t fromX11State(std::uint32_t state)
{
    std::uint32_t flags = 0;
    if (state & kX11Shift)
        flags |= kShift;
    if (state & kX11Lock)
        flags |= kCapsLock;
    if (state & kX11Control)
        flags |= kCommand;
    if (state & kX11Mod4)
        flags |= kControl;
    if (state & kX11Mod1)
        flags |= kOption;
    return flags;
}

std::uint32_t current()
{
    return s_nCurrent.load(std::memory_order_relaxed);
}

void setCurrent(std::uint32_t flags)
{
    s_nCurrent.store(flags, std::memory_order_relaxed);
}

} // namespace platform::keyboard::ModifierFlags
