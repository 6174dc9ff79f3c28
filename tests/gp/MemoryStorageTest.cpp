/*
 * Table-driven tests of MemoryStorage over an 8-byte buffer. Each case opens a fresh storage in
 * one access mode and runs a list of reads, writes and seeks. After every step it checks the count
 * returned, the state and the 64-bit position. A second test covers a storage that was never
 * opened, the inputs init refuses, and close.
 */
#include "gp/MemoryStorage.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Qor::GP::IStorage;
using Qor::GP::MemoryStorage;

TEST(MemoryStorage, TransfersAndSeeksFollowTheStateMachine)
{
    enum Op { Read, Write, SeekStart, SeekCurrent, SeekEnd };
    // One step of a case: the operation, its argument (a byte count or a seek offset), and the
    // expected count returned, state and position after it.
    struct Step {
        Op op;
        std::int64_t arg;
        // Seek steps expect 0 here because `returned` keeps its initial 0 when the step is a seek.
        std::size_t returned;
        IStorage::eState state;
        std::int64_t position;
    };
    struct Case {
        const char* what;
        IStorage::eAccessMode mode;
        // For example, "a read wanting more than is left" seeks to 6 (Ready, position 6), then
        // asks for 4 bytes: only 2 remain, so 2 come back, the state is Error and the position
        // stops at 8.
        std::vector<Step> steps;
    };
    // Every case works on 8 bytes.
    const Case cases[] = {
        {"read to the exact end, then past it",
         IStorage::eModeRead,
         {{Read, 8, 8, IStorage::eStateAtEnd, 8}, {Read, 1, 0, IStorage::eStateError, 8}}},
        {"a read wanting more than is left",
         IStorage::eModeRead,
         {{SeekStart, 6, 0, IStorage::eStateReady, 6}, {Read, 4, 2, IStorage::eStateError, 8}}},
        {"seek to the size and beyond",
         IStorage::eModeRead,
         {{SeekStart, 8, 0, IStorage::eStateAtEnd, 8},
          {SeekStart, 9, 0, IStorage::eStateError, 8},
          {SeekCurrent, -8, 0, IStorage::eStateError, 8},
          {SeekEnd, -3, 0, IStorage::eStateReady, 5}}},
        {"negative targets keep the position",
         IStorage::eModeRead,
         {{SeekStart, 2, 0, IStorage::eStateReady, 2},
          {SeekCurrent, -3, 0, IStorage::eStateError, 2},
          {SeekStart, 0, 0, IStorage::eStateReady, 0},
          {SeekEnd, INT64_MAX, 0, IStorage::eStateError, 0}}},
        {"a write cut at the end of the buffer",
         IStorage::eModeReadWrite,
         {{SeekStart, 5, 0, IStorage::eStateReady, 5}, {Write, 4, 3, IStorage::eStateError, 8}}},
        {"a write to the exact end",
         IStorage::eModeWrite,
         {{Write, 8, 8, IStorage::eStateAtEnd, 8}, {Write, 1, 0, IStorage::eStateError, 8}}},
        {"a read-mode storage refuses writes",
         IStorage::eModeRead,
         {{Write, 4, 0, IStorage::eStateReady, 0}, {Read, 4, 4, IStorage::eStateReady, 4}}},
        {"a write-mode storage refuses reads",
         IStorage::eModeWrite,
         {{Read, 4, 0, IStorage::eStateReady, 0}, {Write, 4, 4, IStorage::eStateReady, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilt for every case, so each case starts from the same eight bytes whatever the
        // previous case wrote.
        std::array<std::uint8_t, 8> data = {1, 2, 3, 4, 5, 6, 7, 8};
        const std::array<std::uint8_t, 8> original = data;
        // Source and destination of every transfer; at 16 bytes it is larger than any count in the
        // table, and its 0xAA fill is what writes copy in.
        std::array<std::uint8_t, 16> scratch{};
        scratch.fill(0xAA);
        MemoryStorage storage;
        ASSERT_TRUE(storage.init(c.mode, data.data(), data.size()));
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            std::size_t returned = 0;
            switch (s.op) {
            case Read:
                // Only non-negative arguments are used with Read and Write, so the cast to size_t
                // keeps their value.
                returned = storage.read(scratch.data(), static_cast<std::size_t>(s.arg));
                break;
            case Write:
                returned = storage.write(scratch.data(), static_cast<std::size_t>(s.arg));
                break;
            case SeekStart:
                storage.seek64(s.arg, IStorage::eSeekFromStart);
                break;
            case SeekCurrent:
                storage.seek64(s.arg, IStorage::eSeekFromCurrent);
                break;
            case SeekEnd:
                storage.seek64(s.arg, IStorage::eSeekFromEnd);
                break;
            }
            EXPECT_EQ(returned, s.returned);
            EXPECT_EQ(storage.getState(), s.state);
            EXPECT_EQ(storage.getPos64(), s.position);
        }
        // Modes carrying the write bit are skipped; any other mode must leave the buffer exactly
        // as it was, even after a refused write.
        if (!(c.mode & IStorage::eModeWrite)) {
            EXPECT_EQ(data, original) << "a storage without write access changed its bytes";
        }
    }
}

TEST(MemoryStorage, ClosedAndRefusedInit)
{
    MemoryStorage storage;
    std::uint8_t byte = 0;
    EXPECT_FALSE(storage.isOpen());
    // A closed storage reports -1 as its position.
    EXPECT_EQ(storage.getPos64(), -1);
    EXPECT_EQ(storage.read(&byte, 1), 0u);
    // Even a seek to 0 leaves a never-opened storage Closed.
    storage.seek64(0, IStorage::eSeekFromStart);
    EXPECT_EQ(storage.getState(), IStorage::eStateClosed);

    // init refuses a null buffer with a non-zero size, and a mode that grants no access.
    EXPECT_FALSE(storage.init(IStorage::eModeRead, nullptr, 4));
    EXPECT_FALSE(storage.init(IStorage::eModeNone, &byte, 1));
    EXPECT_TRUE(storage.init(IStorage::eModeRead, &byte, 1));
    storage.close();
    EXPECT_EQ(storage.getState(), IStorage::eStateClosed);
}

} // namespace
