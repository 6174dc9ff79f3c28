/*
 * Tests Stream's typed reads and writes over several IStorage back ends in both byte orders, and
 * the helpers toStdVectorRaw and toSharedBytes that pull a whole storage into memory. A table of
 * storage kinds builds a fresh read-write storage for each case, backed by a caller buffer or a
 * file in a temporary directory. Each round trip wraps the storage in a Stream, sets the byte
 * order, writes, seeks the storage back and reads through the stream, so stream and storage share
 * one position. End and error states are read from the storage. Short reads, absent storages,
 * empty files and unopened files cover the zero and no-result paths.
 */
#include "gp/FileStream.h"
#include "gp/MemoryMappedStorage.h"
#include "gp/MemoryStream.h"
#include "gp/Stream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Qor::GP::Endian::eByteOrder;
using Qor::GP::IStorage;
using Qor::GP::Stream;
using testing_support::TempDir;

// One U32, two S32 and two booleans: 4 + 4 + 4 + 1 + 1 = 14 bytes, exactly what the round-trip
// test writes. The memory and mapped kinds get a buffer of this size, so the writes fill it with
// no room to spare.
constexpr std::size_t kRecordSize = 4 + 4 + 4 + 1 + 1;

/// One kind of storage, opened read-write over room for one record.
struct StorageKind {
    const char* name;
    // Takes the temporary directory and a buffer sized kRecordSize. The memory kind writes into
    // the buffer itself. The file kind ignores the buffer. The mapped kind first writes the
    // buffer's zeros to a file so the mapping has room for the record.
    std::function<std::unique_ptr<IStorage>(const TempDir&, std::vector<std::uint8_t>&)> make;
};

const StorageKind kKinds[] = {
    {"memory",
     [](const TempDir&, std::vector<std::uint8_t>& buffer) -> std::unique_ptr<IStorage> {
         auto storage = std::make_unique<Qor::GP::MemoryStorage>();
         // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
         // returning void.
         EXPECT_TRUE(storage->init(IStorage::eModeReadWrite, buffer.data(), buffer.size()));
         return storage;
     }},
    {"file",
     [](const TempDir& dir, std::vector<std::uint8_t>&) -> std::unique_ptr<IStorage> {
         auto storage = std::make_unique<Qor::GP::FileStorage>();
         // The file is not written beforehand, so this expects a read-write open to create it.
         EXPECT_TRUE(storage->open(dir.path() / "record.bin", IStorage::eModeReadWrite));
         return storage;
     }},
    {"mapped",
     [](const TempDir& dir, std::vector<std::uint8_t>& buffer) -> std::unique_ptr<IStorage> {
         auto storage = std::make_unique<Qor::GP::MemoryMappedStorage>();
         // dir.write returns the path of the file it wrote, which is then opened.
         EXPECT_TRUE(storage->open(dir.write("mapped.bin", buffer), IStorage::eModeReadWrite));
         return storage;
     }},
};

TEST(Stream, RoundTripsEveryWriterInBothByteOrders)
{
    for (const auto& kind : kKinds) {
        for (const eByteOrder order : {eByteOrder::eNative, eByteOrder::eSwapped}) {
            // Labels any failure with its kind and byte order, since one test runs all six
            // combinations.
            SCOPED_TRACE(std::string(kind.name) + (order == eByteOrder::eNative ? " native" : " swapped"));
            // A fresh directory and buffer for each combination, so bytes from an earlier kind or
            // order never carry over.
            TempDir dir;
            std::vector<std::uint8_t> buffer(kRecordSize);
            auto storage = kind.make(dir, buffer);
            // The stream holds only the raw pointer. It is declared after the owning unique_ptr,
            // so it is destroyed first.
            Stream stream(storage.get());
            stream.setByteOrder(order);
            // Each write returns the bytes it wrote: 4 for the 32-bit values and 1 for a boolean.
            EXPECT_EQ(stream.writeU32(0xDEADBEEFu), 4u);
            EXPECT_EQ(stream.writeS32(-2), 4u);
            EXPECT_EQ(stream.writeS32(0x7FFFFFFF), 4u);
            EXPECT_EQ(stream.writeBoolean(true), 1u);
            EXPECT_EQ(stream.writeBoolean(false), 1u);
            // A position of 14 after the writes shows that each write advanced the storage's own
            // position.
            EXPECT_EQ(storage->getPos64(), static_cast<std::int64_t>(kRecordSize));

            // The rewind is done on the storage, and the following reads through the stream start
            // from it.
            storage->seek64(0, IStorage::eSeekFromStart);
            EXPECT_EQ(stream.readU32(), 0xDEADBEEFu);
            EXPECT_EQ(stream.readS32(), -2);
            EXPECT_EQ(stream.readS32(), 0x7FFFFFFF);
            EXPECT_TRUE(stream.readBoolean());
            EXPECT_FALSE(stream.readBoolean());
            // Reading exactly the 14 written bytes may leave the storage at its end, but never in
            // error.
            EXPECT_NE(storage->getState(), IStorage::eStateError);

            // The bytes themselves follow the byte order.
            storage->seek64(0, IStorage::eSeekFromStart);
            std::uint8_t first = 0;
            EXPECT_EQ(storage->read(&first, 1), 1u);
            // The first stored byte of 0xDEADBEEF is 0xEF in native order, which this expectation
            // ties to a little-endian host, and 0xDE when swapped.
            EXPECT_EQ(first, order == eByteOrder::eNative ? 0xEF : 0xDE);
        }
    }
}

// Reads one value of each width from a fixed 12-byte buffer. In native order on a little-endian
// host, 01 02 reads as 0x0201, and swapped as 0x0102. Single bytes are never reordered, so 0x82
// reads as -126 as an S8 in both orders.
TEST(Stream, ReadsEachWidthInBothByteOrders)
{
    struct Case {
        eByteOrder order;
        std::uint8_t u8;
        std::int8_t s8;
        std::uint16_t u16;
        std::uint32_t u32;
        std::int32_t s32;
    };
    // Bytes: 81 | 82 | 01 02 | 01 02 03 04 | FE FF FF FF
    const Case cases[] = {
        {eByteOrder::eNative, 0x81, -126, 0x0201, 0x04030201u, -2},
        {eByteOrder::eSwapped, 0x81, -126, 0x0102, 0x01020304u, static_cast<std::int32_t>(0xFEFFFFFFu)},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = {0x81, 0x82, 0x01, 0x02, 0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0xFF, 0xFF};
        Qor::GP::MemoryStream stream;
        // The memory stream reads the vector in place, in read-only mode.
        ASSERT_TRUE(stream.init(IStorage::eModeRead, bytes.data(), bytes.size()));
        stream.setByteOrder(c.order);
        EXPECT_EQ(stream.readU8(), c.u8);
        EXPECT_EQ(stream.readS8(), c.s8);
        EXPECT_EQ(stream.readU16(), c.u16);
        EXPECT_EQ(stream.readU32(), c.u32);
        EXPECT_EQ(stream.readS32(), c.s32);
        // After all 12 bytes are consumed the storage reports end, not error.
        EXPECT_EQ(stream.getStorage()->getState(), IStorage::eStateAtEnd);
    }
}

// Only two bytes exist for a 32-bit read. They fill the first two positions and the other two are
// zero before any swap. Native order on little-endian gives 11 22 00 00 = 0x00002211, and swapping
// that gives 0x11220000.
TEST(Stream, ShortReadZeroFillsBeforeTheSwap)
{
    for (const eByteOrder order : {eByteOrder::eNative, eByteOrder::eSwapped}) {
        std::vector<std::uint8_t> bytes = {0x11, 0x22};
        Qor::GP::MemoryStream stream;
        ASSERT_TRUE(stream.init(IStorage::eModeRead, bytes.data(), bytes.size()));
        stream.setByteOrder(order);
        EXPECT_EQ(stream.readU32(), order == eByteOrder::eNative ? 0x00002211u : 0x11220000u);
        // A read that comes up short puts the storage into the error state.
        EXPECT_EQ(stream.getStorage()->getState(), IStorage::eStateError);
        EXPECT_EQ(stream.readU8(), 0u) << "an errored storage reads nothing";
    }
}

// A default Stream has no storage: a read gives 0, a write reports 0 bytes, and the whole-storage
// helper gives no result.
TEST(Stream, WithoutStorageReadsZeroAndWritesNothing)
{
    Stream stream;
    EXPECT_EQ(stream.readU32(), 0u);
    EXPECT_EQ(stream.writeU32(7), 0u);
    // The result tests false when there is no result, which differs from holding an empty vector.
    EXPECT_FALSE(Qor::GP::toStdVectorRaw<std::uint8_t>(stream));
}

// toStdVectorRaw returns the whole file. An empty file gives an engaged empty vector. A failed
// open or a never-opened stream gives no result.
TEST(Stream, ToStdVectorRawReadsWholeStorages)
{
    TempDir dir;
    const std::vector<std::uint8_t> three = {1, 2, 3};
    const auto full = dir.write("three.bin", three);
    const auto empty = dir.write("empty.bin", std::vector<std::uint8_t>());

    Qor::GP::FileStream file;
    ASSERT_TRUE(file.open(full, IStorage::eModeRead));
    const auto whole = Qor::GP::toStdVectorRaw<std::uint8_t>(file);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, three);

    // Reopening the same FileStream on a second file is expected to succeed without an explicit
    // close.
    ASSERT_TRUE(file.open(empty, IStorage::eModeRead));
    const auto none = Qor::GP::toStdVectorRaw<std::uint8_t>(file);
    ASSERT_TRUE(none) << "an empty storage gives an empty vector, not no result";
    EXPECT_TRUE(none->empty());

    Qor::GP::FileStream missing;
    EXPECT_FALSE(missing.open(dir.path() / "missing.bin", IStorage::eModeRead));
    EXPECT_FALSE(Qor::GP::toStdVectorRaw<std::uint8_t>(missing));

    Qor::GP::FileStream unopened;
    EXPECT_FALSE(Qor::GP::toStdVectorRaw<std::uint8_t>(unopened));
}

// toSharedBytes hands back the stream's own buffer when the stream was initialised from
// SharedBytes. For a caller's buffer it makes a full copy. For a file it reads the whole content.
TEST(Stream, ToSharedBytesSharesWhereItCanAndElseReadsTheWholeOnce)
{
    const std::vector<std::uint8_t> three = {1, 2, 3};
    {
        SCOPED_TRACE("shared bytes: the very bytes");
        const Qor::GP::SharedBytes bytes(three);
        Qor::GP::MemoryStream stream;
        stream.init(bytes);
        const auto shared = Qor::GP::toSharedBytes(stream);
        ASSERT_TRUE(shared);
        // Equal data pointers show that no copy was made.
        EXPECT_EQ(shared->data(), bytes.data());
        EXPECT_EQ(shared->size(), 3u);
    }
    {
        SCOPED_TRACE("the caller's buffer: a copy of its own, read from the start");
        std::vector<std::uint8_t> buffer = three;
        Qor::GP::MemoryStream stream;
        stream.init(IStorage::eModeRead, buffer.data(), buffer.size());
        // Moves the position to 1. The result still holds all three bytes, so the whole buffer is
        // taken from its start rather than from the current position.
        stream.readU8();
        const auto copy = Qor::GP::toSharedBytes(stream);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy->data(), buffer.data());
        // Overwriting the original after the call shows that the copy does not depend on it.
        buffer.assign(3, 0);
        EXPECT_EQ(std::vector<std::uint8_t>(copy->data(), copy->data() + copy->size()), three);
    }

    TempDir dir;
    Qor::GP::FileStream file;
    ASSERT_TRUE(file.open(dir.write("three.bin", three), IStorage::eModeRead));
    const auto read = Qor::GP::toSharedBytes(file);
    // Closing the file before checking shows that the result does not depend on the open file.
    file.close();
    ASSERT_TRUE(read);
    EXPECT_EQ(std::vector<std::uint8_t>(read->data(), read->data() + read->size()), three);

    ASSERT_TRUE(file.open(dir.write("empty.bin", std::vector<std::uint8_t>()), IStorage::eModeRead));
    const auto empty = Qor::GP::toSharedBytes(file);
    ASSERT_TRUE(empty) << "an empty storage gives empty bytes, not no result";
    EXPECT_TRUE(empty->empty());

    Qor::GP::FileStream unopened;
    EXPECT_FALSE(Qor::GP::toSharedBytes(unopened));
    Stream without;
    // A Stream with no storage at all also gives no result.
    EXPECT_FALSE(Qor::GP::toSharedBytes(without));
}

/// A storage that says it holds more than it can give: the read comes up short.
class ShortStorage : public Qor::GP::MemoryStorage {
public:
    // Reports 1000 as the position whenever the state is at end, while reads still stop after the
    // 10 real bytes, so the size seen at the end exceeds what can be read.
    std::int64_t getPos64() const override { return getState() == eStateAtEnd ? 1000 : MemoryStorage::getPos64(); }
};

TEST(Stream, ToSharedBytesGivesNothingForAShortRead)
{
    std::vector<std::uint8_t> buffer(10, 7);
    ShortStorage storage;
    storage.init(IStorage::eModeRead, buffer.data(), buffer.size());
    Stream stream(&storage);
    // The mismatch yields no result rather than a partial buffer.
    EXPECT_FALSE(Qor::GP::toSharedBytes(stream));
}

} // namespace
