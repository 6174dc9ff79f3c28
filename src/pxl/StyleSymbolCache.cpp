#include "pxl/StyleSymbolCache.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Qor::PXL {

namespace {

std::size_t hashOf(std::string_view text)
{
    // Eight bytes a step: names are short, and this is hashed for every one read.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = text.size() * kMultiplier;
    const char* p = text.data();
    std::size_t left = text.size();
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 32;
    }
    if (left > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, left);
        hash = (hash ^ word) * kMultiplier;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

constexpr std::size_t kInitialSlots = 256;

} // namespace

const qor::symbol& StyleSymbolCache::get(std::string_view text)
{
    if (text.empty())
        return qor::get_empty_symbol();
    // At most half full, so a probe always ends at a free slot.
    if (2 * (m_used + 1) > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t k = hashOf(text) & mask;; k = (k + 1) & mask) {
        tSlot& slot = m_slots[k];
        if (!slot.used) {
            slot = {text, qor::symbol(text.data(), text.size()), true};
            ++m_used;
            return slot.symbol;
        }
        if (slot.text == text)
            return slot.symbol;
    }
}

void StyleSymbolCache::clear()
{
    m_slots.clear();
    m_used = 0;
}

void StyleSymbolCache::grow()
{
    const std::size_t count = m_slots.empty() ? kInitialSlots : 2 * m_slots.size();
    std::vector<tSlot> old = std::exchange(m_slots, std::vector<tSlot>(count));
    const std::size_t mask = m_slots.size() - 1;
    for (tSlot& slot : old) {
        if (!slot.used)
            continue;
        std::size_t k = hashOf(slot.text) & mask;
        while (m_slots[k].used)
            k = (k + 1) & mask;
        m_slots[k] = std::move(slot);
    }
}

} // namespace Qor::PXL
