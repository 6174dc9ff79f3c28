#include "pxl/StyleSymbolCache.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Qor::PXL {

namespace {

template <class Word>
std::uint64_t load(const char* p)
{
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::size_t hashOf(std::string_view text)
{
    // Whole words, the last one overlapping the one before: names are short, and this is
    // hashed for every one read. Never a byte outside the text.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const char* p = text.data();
    const std::size_t size = text.size();
    std::uint64_t hash = size * kMultiplier;
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 32;
    };
    if (size >= 8) {
        for (std::size_t k = 0; k + 8 < size; k += 8)
            mix(load<std::uint64_t>(p + k));
        mix(load<std::uint64_t>(p + size - 8));
    } else if (size >= 4) {
        mix(load<std::uint32_t>(p) | load<std::uint32_t>(p + size - 4) << 32);
    } else {
        const auto byte = [p](std::size_t k) { return std::uint64_t{static_cast<unsigned char>(p[k])}; };
        mix(byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
    }
    return static_cast<std::size_t>(hash);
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
    const std::size_t hash = hashOf(text);
    for (std::size_t k = hash & mask;; k = (k + 1) & mask) {
        tSlot& slot = m_slots[k];
        if (!slot.used) {
            slot = {text, qor::symbol(text.data(), text.size()), hash, true};
            ++m_used;
            return slot.symbol;
        }
        if (slot.hash == hash && slot.text == text)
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
        std::size_t k = slot.hash & mask;
        while (m_slots[k].used)
            k = (k + 1) & mask;
        m_slots[k] = std::move(slot);
    }
}

} // namespace Qor::PXL
