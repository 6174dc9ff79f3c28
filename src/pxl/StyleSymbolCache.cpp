/*
 * Maps the bytes of a name to its symbol with an open-addressing table and linear probing. get
 * hashes and probes; a name not found goes to add, which grows the table first if the insert would
 * make it more than half full. Slot counts are powers of two (256, then doubling), so a hash
 * masked by count − 1 is always a valid index. Slots are never removed one by one, only all at
 * once by clear.
 */
#include "pxl/StyleSymbolCache.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Qor::PXL {

namespace {

// memcpy reads a word from any address without alignment or aliasing trouble; the value is widened
// to 64 bits for mixing.
template <class Word>
std::uint64_t load(const char* p)
{
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Names are short, and both of these run for every one read: whole words, the last one
// overlapping the one before, never a byte outside the text.
std::size_t hashOf(std::string_view text)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const char* p = text.data();
    const std::size_t size = text.size();
    // Seeding with the length keeps texts whose overlapping reads give the same words apart when
    // their lengths differ.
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

// Compares the same words that hashOf reads, so a match costs a few word compares.
bool sameBytes(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    const char* p = a.data();
    const char* q = b.data();
    if (size >= 8) {
        for (std::size_t k = 0; k + 8 < size; k += 8) {
            if (load<std::uint64_t>(p + k) != load<std::uint64_t>(q + k))
                return false;
        }
        return load<std::uint64_t>(p + size - 8) == load<std::uint64_t>(q + size - 8);
    }
    if (size >= 4)
        return load<std::uint32_t>(p) == load<std::uint32_t>(q) && load<std::uint32_t>(p + size - 4) == load<std::uint32_t>(q + size - 4);
    for (std::size_t k = 0; k < size; ++k) {
        if (p[k] != q[k])
            return false;
    }
    return true;
}

// Must be a power of two for the masks below; doubling keeps it one.
constexpr std::size_t kInitialSlots = 256;

} // namespace

qor::symbol StyleSymbolCache::get(std::string_view text)
{
    // An empty name never enters the table, so the hash helpers never see size 0.
    if (text.empty())
        return qor::get_empty_symbol();
    const std::size_t hash = hashOf(text);
    // Before the first add the table has no slots and the probe is skipped.
    if (!m_slots.empty()) {
        const std::size_t mask = m_slots.size() - 1;
        // The probe ends at the first unused slot; with no single removals, a name not found
        // before it is not in the table.
        for (std::size_t k = hash & mask; m_slots[k].used; k = (k + 1) & mask) {
            const tSlot& slot = m_slots[k];
            if (slot.hash == hash && sameBytes(slot.text, text))
                return slot.symbol;
        }
    }
    return add(text, hash);
}

qor::symbol StyleSymbolCache::add(std::string_view text, std::size_t hash)
{
    // At most half full, so a probe always ends at a free slot.
    if (2 * (m_used + 1) > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t k = hash & mask;
    while (m_slots[k].used)
        k = (k + 1) & mask;
    // Only the view is stored: the bytes must outlive the slot, as the header requires.
    m_slots[k] = {text, qor::symbol(text.data(), text.size()), hash, true};
    ++m_used;
    return m_slots[k].symbol;
}

// The next add finds no slots and grows to the initial 256.
void StyleSymbolCache::clear()
{
    m_slots.clear();
    m_used = 0;
}

void StyleSymbolCache::grow()
{
    const std::size_t count = m_slots.empty() ? kInitialSlots : 2 * m_slots.size();
    // Slots are reinserted by their stored hash, so no name is hashed again.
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
