/*
 * Carves packets into fixed-size slots, each a pointer-sized link word followed by the object area
 * that callers get. Packets sit on a list of all packets, newest to oldest, and, while they have a
 * free slot, on an available list whose head serves each allocation. A slot's link word chains the
 * free slots of its packet and, once the slot is handed out, points back to its packet, which is
 * how deallocate finds the owner. Packet sizes double with each new largest packet up to the cap.
 * A packet emptied while running goes back at once unless it is the oldest.
 */
#include "gp/RegularAllocatorBase.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace Qor::GP::DETAIL {

struct RegularAllocatorBase::Packet {
    Packet* nextAll = nullptr;  // towards the oldest
    Packet* prevAll = nullptr;  // towards the newest
    Packet* nextFree = nullptr; // list of packets with free slots
    Packet* prevFree = nullptr;
    void* freeHead = nullptr;
    std::size_t used = 0;
    std::size_t slots = 0;
};

namespace {

// Bytes added to each packet when eAlign32 is set, as room for rounding the first slot up.
constexpr std::size_t s_alignExtra = 24;

// A slot's first word: the next free slot while free, the packet while in use.
void*& slotLink(void* slot) noexcept { return *static_cast<void**>(slot); }

} // namespace

RegularAllocatorBase::~RegularAllocatorBase() = default;

std::size_t RegularAllocatorBase::packetBytes(std::size_t slots) const noexcept
{
    return slots * m_slotSize + m_headerSize + ((m_flags & eAlign32) ? s_alignExtra : 0);
}

void RegularAllocatorBase::init() noexcept
{
    if (m_initialised)
        return;
    m_objectSize = m_setup.objectSize;
    // A slot is the link word plus the object, e.g. a 16-byte object takes 24 bytes with 8-byte
    // pointers.
    m_slotSize = m_objectSize + sizeof(void*);
    m_nextSlots = m_setup.firstPacketSlots;
    m_largestSlots = 0;
    m_slotCap = m_setup.packetSlotCap;
    m_headerSize = sizeof(Packet);
    m_objectOffset = sizeof(void*);
    m_flags = m_setup.flags;
    m_initialised = true;
    if (!m_availHead)
        allocNewPacket();
}

void RegularAllocatorBase::deInit() noexcept
{
    if (!m_initialised)
        return;
    m_initialised = false;
    // Reads the older link before releasePacket frees p, walking newest to oldest.
    for (Packet* p = m_newest; p;) {
        Packet* older = p->nextAll;
        if (p->used == 0)
            releasePacket(p);
        p = older;
    }
}

void* RegularAllocatorBase::allocate(std::size_t)
{
    if (!m_initialised)
        init();
    // A packet failure during init is retried here; only when this also fails does the caller see
    // bad_alloc.
    if (!m_availHead && !allocNewPacket())
        throw std::bad_alloc();
    Packet* packet = m_availHead;
    void* slot = packet->freeHead;
    packet->freeHead = slotLink(slot);
    slotLink(slot) = packet;
    ++packet->used;
    ++m_usedCount;
    // A full packet leaves the available list, so its head always has a free slot.
    if (packet->used == packet->slots)
        unlinkAvailable(packet);
    return static_cast<std::byte*>(slot) + m_objectOffset;
}

void RegularAllocatorBase::deallocate(void* object) noexcept
{
    if (!object)
        return;
    void* slot = static_cast<std::byte*>(object) - m_objectOffset;
    auto* packet = static_cast<Packet*>(slotLink(slot));
    // A packet that was full is off the available list and must rejoin it at the tail.
    const bool wasFull = packet->used == packet->slots;
    slotLink(slot) = packet->freeHead;
    packet->freeHead = slot;
    --packet->used;
    --m_usedCount;
    if (wasFull)
        appendAvailable(packet);
    // After the stop even the oldest packet goes once its last object is back.
    if (packet->used == 0 && (packet != m_oldest || !m_initialised))
        releasePacket(packet);
}

RegularAllocatorBase::Packet* RegularAllocatorBase::allocNewPacket() noexcept
{
    // With eSinglePacket, any packet after the first is refused.
    if ((m_flags & eSinglePacket) && m_newest)
        return nullptr;
    const std::size_t slots = m_nextSlots;
    // A zero first size or a zero cap leaves no slots, so no packet is made.
    if (slots == 0)
        return nullptr;
    const std::size_t size = packetBytes(slots);
    std::byte* memory = nullptr;
    try {
        memory = allocatePacket(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!memory)
        return nullptr;
    auto* packet = new (memory) Packet;
    packet->slots = slots;

    // Slots start right after the header; with eAlign32 the address is rounded up, e.g. 0x1038
    // becomes 0x1040.
    auto first = reinterpret_cast<std::uintptr_t>(memory) + m_headerSize;
    if (m_flags & eAlign32)
        first = (first + 31) & ~std::uintptr_t{31};
    auto* base = reinterpret_cast<std::byte*>(first);
    // Each slot links to the one before it, so the last slot is handed out first.
    void* prev = nullptr;
    for (std::size_t i = 0; i < slots; ++i) {
        void* slot = base + i * m_slotSize;
        slotLink(slot) = prev;
        prev = slot;
    }
    packet->freeHead = prev;

    // The new packet joins at the newest end and, on an empty list, also becomes the oldest.
    packet->nextAll = m_newest;
    (m_newest ? m_newest->prevAll : m_oldest) = packet;
    m_newest = packet;
    appendAvailable(packet);
    ++m_packetCount;
    m_totalBytes += size;

    // E.g. a cap of 100 and a first size of 8 give packets of 8, 16, 32, 64, then 100 slots.
    m_largestSlots = std::max(m_largestSlots, slots);
    if (slots >= m_largestSlots)
        m_nextSlots = std::min(slots * 2, m_slotCap);
    return packet;
}

void RegularAllocatorBase::releasePacket(Packet* packet) noexcept
{
    m_totalBytes -= packetBytes(packet->slots);
    // Releasing a packet of the largest size while running makes the next packet that size again
    // instead of doubling.
    if (packet->slots >= m_largestSlots && m_initialised)
        m_nextSlots = m_largestSlots;
    // Only packets with a free slot are on the available list.
    if (packet->used < packet->slots)
        unlinkAvailable(packet);
    (packet->prevAll ? packet->prevAll->nextAll : m_newest) = packet->nextAll;
    (packet->nextAll ? packet->nextAll->prevAll : m_oldest) = packet->prevAll;
    --m_packetCount;
    // Objects still in the packet leave the count with it, since releaseAllPackets also frees
    // packets in use.
    m_usedCount -= packet->used;
    // The header was made by placement new, so it is destroyed explicitly before its memory goes
    // back.
    packet->~Packet();
    deallocatePacket(reinterpret_cast<std::byte*>(packet));
}

void RegularAllocatorBase::releaseAllPackets() noexcept
{
    while (m_newest)
        releasePacket(m_newest);
    m_availHead = m_availTail = nullptr;
    m_initialised = false;
}

void RegularAllocatorBase::unlinkAvailable(Packet* packet) noexcept
{
    (packet->prevFree ? packet->prevFree->nextFree : m_availHead) = packet->nextFree;
    (packet->nextFree ? packet->nextFree->prevFree : m_availTail) = packet->prevFree;
    packet->nextFree = packet->prevFree = nullptr;
}

void RegularAllocatorBase::appendAvailable(Packet* packet) noexcept
{
    packet->nextFree = nullptr;
    packet->prevFree = m_availTail;
    (m_availTail ? m_availTail->nextFree : m_availHead) = packet;
    m_availTail = packet;
}

// Index 0 is the newest packet; an index past the oldest gives 0.
std::size_t RegularAllocatorBase::packetSlots(std::size_t index) const noexcept
{
    const Packet* p = m_newest;
    for (; p && index > 0; --index)
        p = p->nextAll;
    return p ? p->slots : 0;
}

} // namespace Qor::GP::DETAIL
