/*
 * Tests qor::filesystem: advisory whole-file locks on descriptors, round-trips of UTF-8 paths, and
 * the XDG rules that find the home, user and system data folders. Descriptor opens a file
 * read-only and wraps the descriptor in a file_handle whose first member is null, so the lock
 * calls work on the descriptor alone. One test reads the Linux file /proc/locks to see the kernel
 * list a blocked lock request before the holder unlocks.
 */
#include "gp/filesystem.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <boost/filesystem/exception.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

class Descriptor {
public:
    // O_CLOEXEC keeps the descriptor from being inherited by started programs. m_fd is -1 if the
    // open failed, and the destructor closes only a valid descriptor.
    explicit Descriptor(const boost::filesystem::path& file) : m_fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copies are deleted so that one descriptor is never closed twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] qor::filesystem::file_handle handle() const { return {nullptr, m_fd}; }

private:
    int m_fd;
};

TEST(Filesystem, LocksAreExclusiveAcrossDescriptors)
{
    TempDir dir;
    const auto file = dir.write("f", "x");
    Descriptor a(file);
    Descriptor b(file);
    ASSERT_TRUE(qor::filesystem::lock_file(a.handle()));
    testing::internal::CaptureStderr();
    // Both descriptors belong to this process, so this fails only because the lock is bound to the
    // descriptor's open file and not to the process, as classic per-process record locks would be.
    EXPECT_FALSE(qor::filesystem::try_lock_file(b.handle()));
    // A busy lock is not reported on stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(qor::filesystem::unlock_file(a.handle()));
    EXPECT_TRUE(qor::filesystem::try_lock_file(b.handle()));
    EXPECT_TRUE(qor::filesystem::unlock_file(b.handle()));
}

// True when the kernel lists a request waiting for a lock on the file ("->" in /proc/locks).
bool someoneWaitsToLock(const boost::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return false;
    // Lines in /proc/locks give the inode after a colon. The leading colon and trailing space keep
    // inode 12 from matching ":123 ".
    const std::string inode = ":" + std::to_string(info.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos)
            return true;
    return false;
}

TEST(Filesystem, UnlockEndsAnotherThreadsWait)
{
    TempDir dir;
    const auto file = dir.write("f", "x");
    Descriptor holder(file);
    Descriptor waiter(file);
    ASSERT_TRUE(qor::filesystem::lock_file(holder.handle()));
    // std::launch::async forces a separate thread, which then blocks on the held lock.
    auto waiting = std::async(std::launch::async, [&] { return qor::filesystem::lock_file(waiter.handle()); });
    // Only once the other thread is blocked in its lock does the unlock show anything.
    while (!someoneWaitsToLock(file)) {
        // wait_for with zero time only polls. A ready future here means the second lock was
        // granted while the first was held.
        ASSERT_NE(waiting.wait_for(std::chrono::seconds(0)), std::future_status::ready)
            << "the lock was taken while it was held";
        std::this_thread::yield();
    }
    // The holder's unlock must not be held up by the waiting thread (no shared lock between
    // them); if it were, this test would hang until its time-out.
    EXPECT_TRUE(qor::filesystem::unlock_file(holder.handle()));
    // get() returns the waiter's own lock result once the unlock has let it through.
    EXPECT_TRUE(waiting.get());
}

TEST(Filesystem, InvalidHandlesAreReported)
{
    testing::internal::CaptureStderr();
    // A default handle is rejected with the module's own message.
    EXPECT_FALSE(qor::filesystem::lock_file({}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "filesystem: invalid file or descriptor\n");
    testing::internal::CaptureStderr();
    // A descriptor number that is not open in this process gives the system's EBADF text.
    EXPECT_FALSE(qor::filesystem::unlock_file({nullptr, 987654}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "filesystem: Bad file descriptor\n");
}

TEST(Filesystem, PathTextIsUnchanged)
{
    const std::string text = "/tmp/caf\xC3\xA9/\xE2\x82\xAC";
    // Non-ASCII bytes must come through both conversions unchanged.
    EXPECT_EQ(qor::filesystem::to_utf8_string(qor::filesystem::from_utf8_string(text)), text);
}

TEST(Filesystem, UserFoldersFollowXdgAndNeverNeedToExist)
{
    TempDir dir;
    const std::string home = (dir.path() / "home").string();
    const std::string config = (dir.path() / "config").string();
    // $HOME is expanded and the trailing slash on the music folder is dropped. The XDG_MUSIC_DIRX
    // line must not match, because the key has to be exact. The unquoted relative pictures value
    // is ignored, so pictures falls back to HOME/Pictures.
    dir.write("config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                       "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                                       "XDG_MUSIC_DIR=\"/srv/music/\"\n"
                                       "XDG_MUSIC_DIRX=\"/wrong\"\n"
                                       "XDG_PICTURES_DIR=relative-is-ignored\n");
    ScopedEnv homeEnv("HOME", home);
    ScopedEnv configEnv("XDG_CONFIG_HOME", config);
    ScopedEnv docs("XDG_DOCUMENTS_DIR", std::nullopt);
    ScopedEnv music("XDG_MUSIC_DIR", std::nullopt);
    ScopedEnv pictures("XDG_PICTURES_DIR", std::nullopt);
    // The first absolute entry wins: "relative" is skipped, and "/opt/share/" loses its slash.
    ScopedEnv data("XDG_DATA_DIRS", "relative:/opt/share/:/usr/share");

    EXPECT_EQ(qor::filesystem::home_dir(), home);
    EXPECT_EQ(qor::filesystem::user_documents_dir(), home + "/Docs");
    EXPECT_EQ(qor::filesystem::user_music_dir(), "/srv/music");
    EXPECT_EQ(qor::filesystem::user_pictures_dir(), home + "/Pictures");
    EXPECT_EQ(qor::filesystem::system_data_dir(), "/opt/share");

    // The environment variable takes precedence over both the file and the default.
    ScopedEnv override("XDG_PICTURES_DIR", "/media/pics");
    EXPECT_EQ(qor::filesystem::user_pictures_dir(), "/media/pics");
}

TEST(Filesystem, DefaultsWithoutSettings)
{
    TempDir dir;
    // The trailing slash on HOME is removed from every result.
    ScopedEnv homeEnv("HOME", dir.path().string() + "/");
    // Without XDG_CONFIG_HOME no settings are found under the empty temporary home, so every
    // folder takes its default.
    ScopedEnv configEnv("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv docs("XDG_DOCUMENTS_DIR", std::nullopt);
    ScopedEnv music("XDG_MUSIC_DIR", std::nullopt);
    ScopedEnv data("XDG_DATA_DIRS", std::nullopt);
    const std::string home = dir.path().string();
    EXPECT_EQ(qor::filesystem::home_dir(), home);
    EXPECT_EQ(qor::filesystem::user_documents_dir(), home + "/Documents");
    EXPECT_EQ(qor::filesystem::user_music_dir(), home + "/Music");
    // With XDG_DATA_DIRS unset, the first default data folder is used.
    EXPECT_EQ(qor::filesystem::system_data_dir(), "/usr/local/share");
}

} // namespace
