/*
 * Tests FileStorage, a file-backed IStorage, in four situations: failed opens, opening read-write,
 * the error state after a read past the end, and try-locking while another holder has the file.
 * exerciseEverything runs every operation on a storage that holds no open file. It expects reads
 * and writes to move nothing, the position to read -1, and close to leave eStateClosed. The table
 * of failed opens records which failures leave eStateError and which leave eStateClosed.
 */
#include "gp/FileStorage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Qor::GP::FileStorage;
using Qor::GP::IStorage;
using testing_support::TempDir;

/// Every operation must be safe on a storage whatever its state.
void exerciseEverything(FileStorage& storage)
{
    // Zero-initialised so the one-byte write has a defined value to pass.
    std::uint8_t byte = 0;
    EXPECT_EQ(storage.read(&byte, 1), 0u);
    EXPECT_EQ(storage.write(&byte, 1), 0u);
    EXPECT_EQ(storage.getPos64(), -1);
    // All three seek modes are called with offset 0. No result is checked, only that the calls
    // return and a later close still works.
    for (const auto mode : {IStorage::eSeekFromStart, IStorage::eSeekFromCurrent, IStorage::eSeekFromEnd})
        storage.seek64(0, mode);
    storage.close();
    EXPECT_EQ(storage.getState(), IStorage::eStateClosed);
}

TEST(FileStorage, FailedOpensHoldNothingAndThrowNothing)
{
    TempDir dir;
    // The link points to its own name, so resolving it loops and the open fails.
    boost::filesystem::create_symlink("loop", dir.path() / "loop");
    struct Case {
        const char* what;
        boost::filesystem::path path;
        IStorage::eAccessMode mode;
        IStorage::eState state;
    };
    const Case cases[] = {
        {"missing file for reading", dir.path() / "missing", IStorage::eModeRead, IStorage::eStateError},
        {"a directory", dir.path(), IStorage::eModeRead, IStorage::eStateClosed},
        {"a directory for writing", dir.path(), IStorage::eModeReadWrite, IStorage::eStateClosed},
        {"a name too long", dir.path() / std::string(300, 'x'), IStorage::eModeRead, IStorage::eStateError},
        {"a symlink loop", dir.path() / "loop", IStorage::eModeRead, IStorage::eStateError},
        {"missing parent folder for writing", dir.path() / "no" / "file", IStorage::eModeWrite,
         IStorage::eStateError},
        {"no access mode", dir.path() / "x", IStorage::eModeNone, IStorage::eStateClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileStorage storage;
        // Starts as true so that EXPECT_FALSE also fails when open throws before assigning.
        bool opened = true;
        EXPECT_NO_THROW(opened = storage.open(c.path, c.mode));
        EXPECT_FALSE(opened);
        EXPECT_EQ(storage.getState(), c.state);
        exerciseEverything(storage);
    }
}

TEST(FileStorage, ReadWriteCreatesOrUpdatesWithoutTruncating)
{
    TempDir dir;
    const auto file = dir.path() / "data.bin";
    {
        // Each storage ends with its block, so the four written bytes are in the file before it is
        // opened again.
        FileStorage storage;
        ASSERT_TRUE(storage.open(file, IStorage::eModeReadWrite));
        // Read-write creates the missing file, so its size at open is 0.
        EXPECT_EQ(storage.getSizeAtOpen(), 0u);
        EXPECT_EQ(storage.write("abcd", 4), 4u);
    }
    {
        FileStorage storage;
        ASSERT_TRUE(storage.open(file, IStorage::eModeReadWrite));
        EXPECT_EQ(storage.getSizeAtOpen(), 4u);
        // The reopen does not truncate: "X" overwrites only byte 0, which leaves "Xbcd".
        EXPECT_EQ(storage.write("X", 1), 1u);
    }
    EXPECT_EQ(testing_support::readFile(file), (std::vector<std::uint8_t>{'X', 'b', 'c', 'd'}));
}

TEST(FileStorage, ShortReadIsAnErrorThatASeekClears)
{
    TempDir dir;
    const auto file = dir.write("three.bin", "abc");
    FileStorage storage;
    ASSERT_TRUE(storage.open(file, IStorage::eModeRead));
    char buffer[8] = {};
    EXPECT_EQ(storage.read(buffer, 3), 3u);
    EXPECT_EQ(storage.getState(), IStorage::eStateReady) << "stdio sees the end only when reading past it";
    // The fourth read goes past the end, returns 0 and switches the state to error.
    EXPECT_EQ(storage.read(buffer, 1), 0u);
    EXPECT_EQ(storage.getState(), IStorage::eStateError);
    storage.seek64(1, IStorage::eSeekFromCurrent);
    EXPECT_EQ(storage.getState(), IStorage::eStateError) << "relative seeks need a good state";
    // An absolute seek clears the error. The position becomes 1, so the next two bytes read are
    // "bc".
    storage.seek64(1, IStorage::eSeekFromStart);
    EXPECT_EQ(storage.getState(), IStorage::eStateReady);
    EXPECT_EQ(storage.getPos64(), 1);
    EXPECT_EQ(storage.read(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "bc");
}

TEST(FileStorage, TryLockFailsWhileAnotherHolderHasTheFile)
{
    TempDir dir;
    const auto file = dir.write("locked.bin", "x");
    FileStorage holder;
    // The holder keeps its lock for as long as the file stays open.
    ASSERT_TRUE(holder.open(file, IStorage::eModeRead, FileStorage::eLockTry));
    FileStorage second;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.open(file, IStorage::eModeRead, FileStorage::eLockTry));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a busy lock is not an error worth reporting";
    // A busy lock still leaves the second storage in eStateError, and all operations on it must
    // then move nothing.
    EXPECT_EQ(second.getState(), IStorage::eStateError);
    exerciseEverything(second);
    holder.close();
    // Once the holder has closed, the same try-lock succeeds.
    EXPECT_TRUE(second.open(file, IStorage::eModeRead, FileStorage::eLockTry));
}

} // namespace
