#pragma once

#include "gp/ResourceTracker.h"

#include <cstddef>
#include <cstdint>

namespace Qor::GP::DETAIL {

/// Pool of equal-sized objects carved from packets of slots. Packets grow geometrically up to
/// a cap; every emptied packet except the oldest goes back at once. Takes no lock: callers do.
class RegularAllocatorBase {
public:
    enum eFlags : std::int32_t {
        eSinglePacket = 1, ///< never more than one packet
        eAlign32 = 4,      ///< first slot of each packet on a 32-byte boundary
    };

    /// What `init` writes.
    struct Setup {
        std::size_t objectSize = 0;
        std::size_t firstPacketSlots = 0;
        std::size_t packetSlotCap = 0;
        std::int32_t flags = 0;
    };

    struct Packet;

    explicit RegularAllocatorBase(const Setup& setup) noexcept : m_setup(setup) {}
    RegularAllocatorBase(const RegularAllocatorBase&) = delete;
    RegularAllocatorBase& operator=(const RegularAllocatorBase&) = delete;
    virtual ~RegularAllocatorBase();

    /// Writes the configuration and makes the first packet (a failure there is left to the
    /// first allocation). Nothing when already initialised.
    void init() noexcept;
    /// Releases every packet that has no object in use; packets still in use stay until their
    /// last object comes back, so objects that outlive the stop remain valid.
    void deInit() noexcept;
    [[nodiscard]] bool isInitialised() const noexcept { return m_initialised; }

    /// One object slot; initialises on first use. Throws std::bad_alloc when no packet can be made.
    [[nodiscard]] void* allocate(std::size_t size);
    /// Gives a slot back; null is ignored.
    void deallocate(void* object) noexcept;
    /// Adds a packet; null when none can be made.
    Packet* allocNewPacket() noexcept;

    [[nodiscard]] std::size_t packetCount() const noexcept { return m_packetCount; }
    [[nodiscard]] std::size_t usedCount() const noexcept { return m_usedCount; }
    [[nodiscard]] std::size_t bytesHeld() const noexcept { return m_totalBytes; }
    [[nodiscard]] std::size_t nextPacketSlots() const noexcept { return m_nextSlots; }
    /// Slot counts of the packets, newest first; for tests and diagnostics.
    [[nodiscard]] std::size_t packetSlots(std::size_t index) const noexcept;

protected:
    virtual std::byte* allocatePacket(std::size_t size) = 0;
    virtual void deallocatePacket(std::byte* packet) noexcept = 0;

    /// For destructors of the concrete allocators: every packet goes, in use or not.
    void releaseAllPackets() noexcept;

private:
    [[nodiscard]] std::size_t packetBytes(std::size_t slots) const noexcept;
    void releasePacket(Packet* packet) noexcept;
    void unlinkAvailable(Packet* packet) noexcept;
    void appendAvailable(Packet* packet) noexcept;

    Setup m_setup;
    std::size_t m_objectSize = 0;
    std::size_t m_slotSize = 0;
    std::size_t m_nextSlots = 0;
    std::size_t m_largestSlots = 0;
    std::size_t m_slotCap = 0;
    std::size_t m_totalBytes = 0;
    std::size_t m_headerSize = 0;
    std::size_t m_objectOffset = 0;
    std::int32_t m_flags = 0;
    bool m_initialised = false;
    Packet* m_oldest = nullptr;
    Packet* m_newest = nullptr;
    Packet* m_availHead = nullptr;
    Packet* m_availTail = nullptr;
    TUResourceTracker m_tracker;
    std::size_t m_packetCount = 0;
    std::size_t m_usedCount = 0;
};

} // namespace Qor::GP::DETAIL
