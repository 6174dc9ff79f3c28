/*
 * Exercises the slot allocator through a subclass that counts packet allocations and releases and
 * can refuse them on demand. The tests cover packet growth and return, slot spacing and alignment,
 * bad_alloc on failure, packets kept past the last deInit, and shared use by threads under the
 * pool mutex.
 */
#include "gp/RegularAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <thread>
#include <vector>

namespace {

using Qor::GP::DA::RegularAllocator;
using Qor::GP::DETAIL::RegularAllocatorBase;
using Qor::GP::DETAIL::TURegularAllocatorWT;

// Object size 32 and 8192 slots in the first packet, as the growth test shows; the other two
// fields are passed as they stand.
constexpr RegularAllocatorBase::Setup s_regionSetup{32, 8192, 0x666666, 0};

/// Counts packets and refuses them on demand.
class CountingAllocator : public TURegularAllocatorWT {
public:
    using TURegularAllocatorWT::TURegularAllocatorWT;
    int made = 0;
    int released = 0;
    bool refuse = false;

protected:
    // Throws before counting when refuse is set, so made counts only packets actually obtained.
    std::byte* allocatePacket(std::size_t size) override
    {
        if (refuse)
            throw std::bad_alloc();
        ++made;
        return TURegularAllocatorWT::allocatePacket(size);
    }
    void deallocatePacket(std::byte* packet) noexcept override
    {
        ++released;
        TURegularAllocatorWT::deallocatePacket(packet);
    }
};

std::vector<void*> take(RegularAllocatorBase& pool, std::size_t n)
{
    std::vector<void*> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(pool.allocate(32));
    return out;
}

void giveBack(RegularAllocatorBase& pool, std::vector<void*>& slots)
{
    for (void* p : slots)
        pool.deallocate(p);
    slots.clear();
}

TEST(RegularAllocator, PacketsGrowAndEmptiedOnesGoBack)
{
    CountingAllocator pool(s_regionSetup);
    pool.init();
    std::vector<void*> oldest = take(pool, 8192);
    EXPECT_EQ(pool.packetCount(), 1u);
    // 40 bytes per slot (object plus back-pointer) and 56 of packet overhead: 8192 * 40 + 56 =
    // 327736.
    EXPECT_EQ(pool.bytesHeld(), 8192u * 40 + 56);
    // The 8193rd allocation opens a second packet of doubled size, 16384 slots, which index 0
    // reports here.
    std::vector<void*> second = take(pool, 1);
    ASSERT_EQ(pool.packetCount(), 2u);
    EXPECT_EQ(pool.packetSlots(0), 16384u);

    // The largest packet emptied: the next one has its size again, not the doubled one.
    giveBack(pool, second);
    EXPECT_EQ(pool.packetCount(), 1u);
    // The emptied largest packet is freed, and the next size stays 16384 instead of doubling to
    // 32768.
    EXPECT_EQ(pool.nextPacketSlots(), 16384u);

    // A full packet that gets one slot back serves the next allocation.
    const int made = pool.made;
    // One slot returned to the full oldest packet is reused, so allocating again adds no packet.
    pool.deallocate(oldest.back());
    oldest.pop_back();
    oldest.push_back(pool.allocate(32));
    EXPECT_EQ(pool.made, made);

    // The oldest packet stays when emptied.
    giveBack(pool, oldest);
    // released counts only the second packet; the oldest stays although empty.
    EXPECT_EQ(pool.packetCount(), 1u);
    EXPECT_EQ(pool.released, 1);
    EXPECT_EQ(pool.usedCount(), 0u);
}

// With the alignment flag each packet's first slot starts on a 32-byte boundary; its object
// follows the slot's back-pointer, and the slots follow each other without gaps.
TEST(RegularAllocator, SlotsAreDistinctAndAligned)
{
    // The first packet has 64 slots and the second 128, so 192 allocations fill exactly two
    // packets.
    CountingAllocator pool({32, 64, 1024, RegularAllocatorBase::eAlign32});
    std::vector<void*> slots = take(pool, 64 + 128); // two whole packets
    ASSERT_EQ(pool.packetCount(), 2u);
    std::sort(slots.begin(), slots.end());
    const auto address = [](void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    std::vector<std::uintptr_t> packetStarts{address(slots.front())};
    // Sorted addresses step by 40 within a packet, and any larger step marks the start of the
    // other packet.
    for (std::size_t i = 1; i < slots.size(); ++i) {
        const std::uintptr_t gap = address(slots[i]) - address(slots[i - 1]);
        EXPECT_GE(gap, 40u);
        if (gap != 40)
            packetStarts.push_back(address(slots[i]));
    }
    ASSERT_EQ(packetStarts.size(), 2u);
    for (std::uintptr_t object : packetStarts)
        EXPECT_EQ((object - sizeof(void*)) % 32, 0u) << std::hex << object;
    giveBack(pool, slots);
}

TEST(RegularAllocator, FailuresThrowBadAlloc)
{
    CountingAllocator refusing(s_regionSetup);
    refusing.refuse = true;
    refusing.init(); // not reported
    EXPECT_THROW((void)refusing.allocate(32), std::bad_alloc);
    refusing.refuse = false;
    // After a refused packet, allocate tries to obtain one again rather than staying failed.
    void* p = refusing.allocate(32); // tries again
    refusing.deallocate(p);

    // eSinglePacket with 4 slots: the fifth allocation throws instead of adding a packet.
    CountingAllocator single({32, 4, 64, RegularAllocatorBase::eSinglePacket});
    std::vector<void*> slots = take(single, 4);
    EXPECT_THROW((void)single.allocate(32), std::bad_alloc);
    giveBack(single, slots);
}

TEST(RegularAllocator, LastDeInitKeepsPacketsInUse)
{
    CountingAllocator pool({32, 4, 64, 0});
    pool.init();
    std::vector<void*> first = take(pool, 4);
    std::vector<void*> second = take(pool, 1); // second packet, 8 slots
    giveBack(pool, first);                     // oldest empty but kept
    // The last deInit frees only empty packets: the emptied oldest goes, while the second, still
    // holding one object, stays.
    pool.deInit();
    EXPECT_EQ(pool.released, 1);
    EXPECT_EQ(pool.packetCount(), 1u);
    giveBack(pool, second); // its last object frees it
    EXPECT_EQ(pool.packetCount(), 0u);
    EXPECT_EQ(pool.bytesHeld(), 0u);

    // Starting again uses the first-packet size of 4, not the 8 reached before.
    pool.init(); // from scratch
    EXPECT_EQ(pool.packetSlots(0), 4u);
}

TEST(RegularAllocator, ThreadsShareThePool)
{
    // Four threads each allocate 400 slots and free them over 50 rounds; every call holds
    // pool.mutex(), and no slot may remain in use at the end.
    RegularAllocator pool(s_regionSetup);
    const auto work = [&pool] {
        std::vector<void*> mine;
        for (int round = 0; round < 50; ++round) {
            for (int i = 0; i < 400; ++i) {
                std::lock_guard lock(pool.mutex());
                mine.push_back(pool.allocate(32));
            }
            for (void* p : mine) {
                std::lock_guard lock(pool.mutex());
                pool.deallocate(p);
            }
            mine.clear();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(work);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(pool.usedCount(), 0u);
}

} // namespace
