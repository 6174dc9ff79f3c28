#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "uia/ApplicationInstanceSingleton.h"
#include "uia/InstanceLock.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <fstream>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Qor::UIA {
namespace {

using DETAIL::InstanceLock;

/// Runs `body` in a child process that starts as another instance would: holding no lock.
template <typename Body>
pid_t spawn(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        InstanceLock::releaseAllForTests(); // the parent keeps its own
        ::_exit(body());
    }
    return pid;
}

int waitFor(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class InstanceLockTest : public ::testing::Test {
protected:
    void TearDown() override { InstanceLock::releaseAllForTests(); }

    static bool conflicting(const char* name)
    {
        return ApplicationInstanceSingleton::hasConflictingInstance(name, ApplicationInstanceSingleton::eModeDefault);
    }

    testing_support::TempDir m_dir;
    testing_support::ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_dir.path().string()};
};

TEST_F(InstanceLockTest, SecondInstanceRefusesUntilTheFirstEnds)
{
    EXPECT_FALSE(conflicting(""));
    EXPECT_TRUE(boost::filesystem::is_empty(m_dir.path())); // an empty name touches nothing

    EXPECT_FALSE(conflicting("com.example.updater"));
    EXPECT_FALSE(conflicting("com.example.updater")); // this instance asking again
    EXPECT_EQ(waitFor(spawn([] { return conflicting("com.example.updater") ? 1 : 0; })), 1);
    EXPECT_EQ(waitFor(spawn([] { return conflicting("com.example.other") ? 1 : 0; })), 0);

    InstanceLock::releaseAllForTests(); // the first instance ends
    EXPECT_EQ(waitFor(spawn([] { return conflicting("com.example.updater") ? 1 : 0; })), 0);
}

TEST_F(InstanceLockTest, InstancesStartedTogetherLetExactlyOneRun)
{
    constexpr int kInstances = 6;
    int go[2], asked[2], hold[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(asked), 0);
    ASSERT_EQ(::pipe(hold), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kInstances; ++i) {
        children.push_back(spawn([&] {
            ::close(go[1]);
            ::close(hold[1]);
            char byte = 0;
            (void)::read(go[0], &byte, 1); // every one starts at the same moment
            const bool refused = conflicting("com.example.updater");
            (void)::write(asked[1], "a", 1);
            (void)::read(hold[0], &byte, 1); // keeps running until every one has asked
            return refused ? 1 : 0;
        }));
    }
    ::close(go[0]);
    ::close(hold[0]);
    ::close(go[1]); // the start signal: every read of it ends
    for (int i = 0; i < kInstances; ++i) {
        char byte = 0;
        ASSERT_EQ(::read(asked[0], &byte, 1), 1);
    }
    ::close(hold[1]);
    int running = 0;
    for (const pid_t child : children)
        running += waitFor(child) == 0 ? 1 : 0;
    EXPECT_EQ(running, 1);
    ::close(asked[0]);
    ::close(asked[1]);
}

TEST_F(InstanceLockTest, ACrashedInstanceBlocksNothing)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t crashing = spawn([&] {
        const bool refused = conflicting("com.example.updater");
        (void)::write(ready[1], refused ? "r" : "k", 1);
        ::pause();
        return 0;
    });
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'k');
    EXPECT_TRUE(conflicting("com.example.updater"));
    ::kill(crashing, SIGKILL);
    waitFor(crashing);
    EXPECT_FALSE(conflicting("com.example.updater"));
}

TEST_F(InstanceLockTest, APlantedLinkIsNotFollowed)
{
    const auto victim = m_dir.path() / "victim";
    std::ofstream(victim.string()) << "keep";
    boost::filesystem::create_symlink(victim, m_dir.path() / InstanceLock::fileNameFor("com.example.updater"));
    EXPECT_FALSE(conflicting("com.example.updater"));
    std::ifstream in(victim.string());
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "keep");
    // The lock is not taken on the file the link points to.
    const int victimFd = ::open(victim.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(victimFd, LOCK_EX | LOCK_NB), 0);
    ::close(victimFd);
    EXPECT_EQ(InstanceLock::fileNameFor("../a b/c"), ".._a_b_c.lock");
}

TEST_F(InstanceLockTest, FolderFromTheEnvironment)
{
    EXPECT_EQ(InstanceLock::lockFolder(), m_dir.path());
    testing_support::ScopedEnv relative("XDG_RUNTIME_DIR", "relative/dir");
    {
        testing_support::ScopedEnv cache("XDG_CACHE_HOME", "/tmp/cache-home");
        EXPECT_EQ(InstanceLock::lockFolder(), boost::filesystem::path("/tmp/cache-home"));
    }
    testing_support::ScopedEnv noCache("XDG_CACHE_HOME", std::nullopt);
    testing_support::ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(InstanceLock::lockFolder(), boost::filesystem::path("/home/someone/.cache"));
}

} // namespace
} // namespace Qor::UIA
