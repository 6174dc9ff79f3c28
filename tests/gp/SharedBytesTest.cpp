/*
 * Checks which storages can hand out their whole content as SharedBytes without copying. Each
 * SharingKind builds a storage whose sources live only inside it and the temporary bundle. The
 * share must outlive both, point at the original bytes where that address is known, ignore and
 * keep the read position, and return the same pointer when asked again. Storages over caller-owned
 * or writable bytes, closed ones, files and an uninitialised resource storage must share nothing,
 * while an empty read-only mapping shares an empty block.
 */
#include "gp/FileStorage.h"
#include "gp/MemoryMappedStorage.h"
#include "gp/MemoryStorage.h"
#include "gp/ResourceStorage.h"
#include "gp/SharedBytes.h"
#include "gp/compiled_resources.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Qor::GP::IStorage;
using Qor::GP::SharedBytes;

const std::vector<std::uint8_t> kContent = {10, 20, 30, 40, 50, 60};
// The same bytes as kContent, but in a static array whose address stays fixed for comparing with
// the share's data pointer.
const std::uint8_t kCompiled[] = {10, 20, 30, 40, 50, 60};

// Copies the shared bytes into a vector for comparing with kContent.
std::vector<std::uint8_t> contentOf(const SharedBytes& bytes)
{
    return {bytes.data(), bytes.data() + bytes.size()};
}

/// What a source gives: the storage (holding kContent) and, where known, the address of the
/// bytes it reads, which a share must point at.
struct Opened {
    std::unique_ptr<IStorage> storage;
    const std::uint8_t* address = nullptr;
};

/// A source whose storage can hand its bytes out. Everything the storage was made from lives
/// only inside `share`, so a share that outlives it proves it owns what it points at.
struct SharingKind {
    const char* name;
    std::function<Opened(testing_support::TestBundle&)> open;
};

const SharingKind kSharing[] = {
    {"memory over shared bytes",
     [](testing_support::TestBundle&) {
         SharedBytes bytes(kContent);
         auto storage = std::make_unique<Qor::GP::MemoryStorage>();
         // The address is taken before the bytes move into the storage; the share must point at
         // that same block, showing the buffer was handed over, not copied.
         const std::uint8_t* address = bytes.data();
         storage->init(std::move(bytes));
         return Opened{std::move(storage), address};
     }},
    {"compiled-in resource",
     [](testing_support::TestBundle&) {
         // Registers the static array under a name the storage then resolves; the share must point
         // straight into kCompiled.
         qor::compiled_resources::register_resource_data(qor::symbol(std::string("shared-bytes-test")),
                                                         {kCompiled, sizeof kCompiled});
         auto storage = std::make_unique<Qor::GP::ResourceStorage>();
         EXPECT_TRUE(storage->initWithCompiledResource("shared-bytes-test"));
         return Opened{std::move(storage), kCompiled};
     }},
    {"bundle resource",
     [](testing_support::TestBundle& holder) {
         holder.bundle()->resourceMap().add(0x54544664, 7, "font", kContent); // 'TTFd'
         auto storage = std::make_unique<Qor::GP::ResourceStorage>();
         EXPECT_TRUE(storage->init(holder.bundle(), 7u, "TTFd"));
         // A null address: the bundle resource's bytes are held where the test cannot see them, so
         // only content and repeated sharing are checked.
         return Opened{std::move(storage), nullptr};
     }},
    {"read-only mapping",
     [](testing_support::TestBundle& holder) {
         auto storage = std::make_unique<Qor::GP::MemoryMappedStorage>();
         holder.write("mapped.bin", kContent);
         // The file is written into the bundle's Contents directory, so it goes away with the
         // holder at the end of the scope.
         EXPECT_TRUE(storage->open(holder.root() / "Contents" / "mapped.bin", IStorage::eModeRead));
         return Opened{std::move(storage), nullptr};
     }},
};

TEST(SharedBytes, StoragesOfImmutableBytesShareThemWithoutACopyPastTheirEnd)
{
    for (const auto& kind : kSharing) {
        SCOPED_TRACE(kind.name);
        std::optional<SharedBytes> share;
        {
            testing_support::TestBundle holder;
            Opened opened = kind.open(holder);
            ASSERT_TRUE(opened.storage);
            std::uint8_t two[2];
            // Reading two bytes first shows that the share covers the whole content whatever the
            // position.
            ASSERT_EQ(opened.storage->read(two, 2), 2u);
            share = opened.storage->shareBytes();
            ASSERT_TRUE(share);
            EXPECT_EQ(contentOf(*share), kContent) << "the whole content, whatever the position";
            EXPECT_EQ(opened.storage->getPos64(), 2) << "sharing does not move the position";
            if (opened.address) {
                EXPECT_EQ(share->data(), opened.address);
            }
            const auto again = opened.storage->shareBytes();
            ASSERT_TRUE(again);
            EXPECT_EQ(again->data(), share->data()) << "a share, not a copy";
            // The storage goes, and with it the bundle, its map and the mapped file.
        }
        // Storage, bundle and file are gone by now, so readable content proves the share keeps its
        // own bytes alive.
        EXPECT_EQ(contentOf(*share), kContent);
    }
}

TEST(SharedBytes, StoragesWhoseBytesAreNotTheirsOrMayChangeShareNothing)
{
    testing_support::TempDir dir;
    const auto file = dir.write("bytes.bin", kContent);
    // A copy the test owns; a storage only pointing into it has no bytes of its own to share.
    std::vector<std::uint8_t> callers = kContent;
    struct Case {
        const char* what;
        std::function<std::unique_ptr<IStorage>()> make;
    };
    const Case cases[] = {
        {"memory over the caller's buffer",
         [&] {
             auto storage = std::make_unique<Qor::GP::MemoryStorage>();
             storage->init(IStorage::eModeRead, callers.data(), callers.size());
             return std::unique_ptr<IStorage>(std::move(storage));
         }},
        {"memory over shared bytes, closed",
         [] {
             auto storage = std::make_unique<Qor::GP::MemoryStorage>();
             storage->init(SharedBytes(kContent));
             // Closing drops the shared bytes, so none remain to share.
             storage->close();
             return std::unique_ptr<IStorage>(std::move(storage));
         }},
        {"memory over shared bytes, then over the caller's buffer",
         [&] {
             auto storage = std::make_unique<Qor::GP::MemoryStorage>();
             storage->init(SharedBytes(kContent));
             // Re-initialising over the caller's buffer replaces the shared source, so the earlier
             // bytes must not be shared any more.
             storage->init(IStorage::eModeRead, callers.data(), callers.size());
             return std::unique_ptr<IStorage>(std::move(storage));
         }},
        {"writable mapping",
         [&] {
             auto storage = std::make_unique<Qor::GP::MemoryMappedStorage>();
             // A writable mapping's bytes may change under a share, so none is given.
             EXPECT_TRUE(storage->open(file, IStorage::eModeReadWrite));
             return std::unique_ptr<IStorage>(std::move(storage));
         }},
        {"read-only mapping, closed",
         [&] {
             auto storage = std::make_unique<Qor::GP::MemoryMappedStorage>();
             EXPECT_TRUE(storage->open(file, IStorage::eModeRead));
             storage->close();
             return std::unique_ptr<IStorage>(std::move(storage));
         }},
        {"file",
         [&] {
             auto storage = std::make_unique<Qor::GP::FileStorage>();
             EXPECT_TRUE(storage->open(file, IStorage::eModeRead));
             return std::unique_ptr<IStorage>(std::move(storage));
         }},
        {"resource storage, not initialised", [] { return std::make_unique<Qor::GP::ResourceStorage>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto storage = c.make();
        EXPECT_FALSE(storage->shareBytes());
    }
}

TEST(SharedBytes, AnEmptyReadOnlyMappingSharesNoBytes)
{
    testing_support::TempDir dir;
    Qor::GP::MemoryMappedStorage storage;
    // Even a zero-length read-only mapping returns a share, only an empty one, unlike the cases
    // that return none.
    ASSERT_TRUE(storage.open(dir.write("empty.bin", std::vector<std::uint8_t>()), IStorage::eModeRead));
    const auto share = storage.shareBytes();
    ASSERT_TRUE(share);
    EXPECT_TRUE(share->empty());
}

} // namespace
