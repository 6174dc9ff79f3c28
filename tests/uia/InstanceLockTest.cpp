/*
 * Tests the single-instance lock behind ApplicationInstanceSingleton::hasConflictingInstance using
 * real processes. spawn forks children that drop any lock state inherited from the parent. Pipes
 * hold the children back so several ask at once and stay alive until all have asked. The fixture
 * points XDG_RUNTIME_DIR at a fresh temporary folder and releases every lock after each test. The
 * tests cover repeated asks, a killed holder, a planted symlink, the lock file name, and the
 * folder chosen from the environment. The last test walks a table of folder layouts, checking
 * where the lock lands, that made folders are mode 0700, and that when no folder fits each
 * instance says so on standard error.
 */
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "uia/ApplicationInstanceSingleton.h"
#include "uia/InstanceLock.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Qor::UIA {
namespace {

using DETAIL::InstanceLock;

/// Runs `body` in a child process that starts as another instance would: holding no lock.
template <typename Body>
pid_t spawn(Body body)
{
    // The child starts with the parent's InstanceLock state and clears it, so it asks as a
    // separate instance would. _exit skips atexit handlers and gtest teardown in the child, and
    // body's return value becomes the exit status.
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
    // A child that did not exit normally, for example one killed by a signal, yields -1, which
    // counts neither as running (0) nor refused (1).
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
    // Declared after m_dir, so the variable is set once the folder exists and is restored before
    // the folder is removed, because members are destroyed in reverse order.
    testing_support::ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_dir.path().string()};
};

TEST_F(InstanceLockTest, SecondInstanceRefusesUntilTheFirstEnds)
{
    EXPECT_FALSE(conflicting(""));
    EXPECT_TRUE(boost::filesystem::is_empty(m_dir.path())); // an empty name touches nothing

    EXPECT_FALSE(conflicting("com.example.updater"));
    EXPECT_FALSE(conflicting("com.example.updater")); // this instance asking again
    // An exit status of 1 means the child was refused: it is refused the name this process holds
    // but gets an unrelated one.
    EXPECT_EQ(waitFor(spawn([] { return conflicting("com.example.updater") ? 1 : 0; })), 1);
    EXPECT_EQ(waitFor(spawn([] { return conflicting("com.example.other") ? 1 : 0; })), 0);

    InstanceLock::releaseAllForTests(); // the first instance ends
    EXPECT_EQ(waitFor(spawn([] { return conflicting("com.example.updater") ? 1 : 0; })), 0);
}

TEST_F(InstanceLockTest, InstancesStartedTogetherLetExactlyOneRun)
{
    constexpr int kInstances = 6;
    // go releases every child at once when the parent closes its write end. asked collects one
    // byte per child after it has asked. hold keeps every child alive until all have asked;
    // otherwise an early holder could exit and free the lock for a later one, letting two count as
    // running.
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
    // Six bytes, one per child, prove every child has asked before hold is released.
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
    // The child is reaped first, so the next ask happens only after the killed process has ended.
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
    // flock locks conflict between separate opens even within one process. So this exclusive
    // non-blocking lock on a fresh open of the victim would fail if the instance lock had been
    // taken through the link.
    EXPECT_EQ(::flock(victimFd, LOCK_EX | LOCK_NB), 0);
    ::close(victimFd);
    // Worked example: "../a b/c" has each '/' and ' ' replaced by '_', dots kept, and ".lock"
    // appended, giving ".._a_b_c.lock".
    EXPECT_EQ(InstanceLock::fileNameFor("../a b/c"), ".._a_b_c.lock");
}

TEST_F(InstanceLockTest, FolderFromTheEnvironment)
{
    // An absolute XDG_RUNTIME_DIR is used as is. A relative one is passed over for XDG_CACHE_HOME,
    // and without that for HOME/.cache.
    EXPECT_EQ(InstanceLock::lockFolder(), m_dir.path());
    testing_support::ScopedEnv relative("XDG_RUNTIME_DIR", "relative/dir");
    {
        testing_support::ScopedEnv cache("XDG_CACHE_HOME", (m_dir.path() / "cache-home").string());
        EXPECT_EQ(InstanceLock::lockFolder(), m_dir.path() / "cache-home");
    }
    testing_support::ScopedEnv noCache("XDG_CACHE_HOME", std::nullopt);
    testing_support::ScopedEnv home("HOME", (m_dir.path() / "someone").string());
    EXPECT_EQ(InstanceLock::lockFolder(), m_dir.path() / "someone" / ".cache");
}

/// Two instances started together in the environment of a row: whether each ran, and what
/// each said on standard error.
struct tPair {
    int running = 0;
    std::vector<std::string> said;
};

tPair startTwoTogether(const boost::filesystem::path& scratch)
{
    // The same pipe scheme as the six-instance test, with two children.
    int go[2], asked[2], hold[2];
    tPair pair;
    if (::pipe(go) != 0 || ::pipe(asked) != 0 || ::pipe(hold) != 0)
        return pair;
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i) {
        // The lambda captures errors by reference, which holds because spawn runs the body in the
        // child before this loop iteration ends.
        const std::string errors = (scratch / ("said-" + std::to_string(i))).string();
        children.push_back(spawn([&] {
            ::close(go[1]);
            ::close(hold[1]);
            const int out = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 2);
            char byte = 0;
            (void)::read(go[0], &byte, 1);
            const bool refused = ApplicationInstanceSingleton::hasConflictingInstance(
                "com.example.updater", ApplicationInstanceSingleton::eModeDefault);
            (void)::write(asked[1], "a", 1);
            (void)::read(hold[0], &byte, 1); // runs on until both have asked
            return refused ? 1 : 0;
        }));
    }
    ::close(go[0]);
    ::close(hold[0]);
    ::close(go[1]);
    for (int i = 0; i < 2; ++i) {
        char byte = 0;
        (void)::read(asked[0], &byte, 1);
    }
    ::close(hold[1]);
    for (std::size_t i = 0; i < children.size(); ++i) {
        pair.running += waitFor(children[i]) == 0 ? 1 : 0;
        // Each file is read after its child was reaped, so all of that child's output has been
        // written.
        std::ifstream in((scratch / ("said-" + std::to_string(i))).string());
        pair.said.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ::close(asked[0]);
    ::close(asked[1]);
    return pair;
}

// Where the lock lives, tried in order; in every row two instances started together never
// both run, or each says that nothing keeps a second one out.
TEST_F(InstanceLockTest, PlacesInOrderAndNeverOpenInSilence)
{
    namespace fs = boost::filesystem;
    const fs::path root = m_dir.path();
    const std::string user = std::to_string(::geteuid());
    // Permission bits do not stop root, so for root a 0500 runtime folder still holds the lock.
    const bool root_user = ::geteuid() == 0; // root writes anywhere: a read-only folder is no obstacle
    struct Row {
        const char* what;
        std::optional<std::string> runtime, home, tmp;
        std::function<void(const fs::path&)> prepare;
        std::optional<std::string> lockIn; ///< the folder (below the scratch folder) that holds it; none: no place
    };
    // The expected order is XDG_RUNTIME_DIR, then HOME/.cache, then a qor-locks-<euid> folder
    // under TMPDIR. A runtime folder that is a file, unwritable, or writable by others is skipped.
    // A temporary folder entry that is a symlink or is shared 0777 leaves no place at all.
    const Row rows[] = {
        {"the runtime folder", "runtime", "home", "tmp", [](const fs::path& r) { fs::create_directory(r / "runtime"); },
         "runtime"},
        {"the runtime folder is a file", "runtime", "home", "tmp",
         [](const fs::path& r) { std::ofstream((r / "runtime").string()) << "x"; }, "home/.cache"},
        {"the runtime folder cannot be written", "runtime", "home", "tmp",
         [](const fs::path& r) {
             fs::create_directory(r / "runtime");
             ::chmod((r / "runtime").c_str(), 0500);
         },
         root_user ? "runtime" : "home/.cache"},
        {"the runtime folder is writable by others", "runtime", "home", "tmp",
         [](const fs::path& r) {
             fs::create_directory(r / "runtime");
             ::chmod((r / "runtime").c_str(), 0777);
         },
         "home/.cache"},
        {"no runtime folder, a home", std::nullopt, "home", "tmp", nullptr, "home/.cache"},
        {"neither", std::nullopt, std::nullopt, "tmp", [](const fs::path& r) { fs::create_directory(r / "tmp"); },
         "tmp/qor-locks-" + user},
        {"neither, and a planted link in the temporary folder", std::nullopt, std::nullopt, "tmp",
         [&](const fs::path& r) {
             fs::create_directories(r / "elsewhere");
             ::chmod((r / "elsewhere").c_str(), 0700);
             fs::create_directory(r / "tmp");
             fs::create_symlink(r / "elsewhere", r / "tmp" / ("qor-locks-" + user));
         },
         std::nullopt},
        {"neither, and a shared folder in the temporary folder", std::nullopt, std::nullopt, "tmp",
         [&](const fs::path& r) {
             fs::create_directories(r / "tmp" / ("qor-locks-" + user));
             ::chmod((r / "tmp" / ("qor-locks-" + user)).c_str(), 0777);
         },
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // unique_path gives each row its own scratch tree, so folders and lock files from earlier
        // rows cannot affect it.
        const fs::path scratch = root / "rows" / fs::unique_path();
        fs::create_directories(scratch);
        if (row.prepare)
            row.prepare(scratch);
        auto inScratch = [&](const std::optional<std::string>& name) -> std::optional<std::string> {
            if (!name)
                return std::nullopt;
            return (scratch / *name).string();
        };
        testing_support::ScopedEnv runtime("XDG_RUNTIME_DIR", inScratch(row.runtime));
        testing_support::ScopedEnv home("HOME", inScratch(row.home));
        // XDG_CACHE_HOME gets no value, so the second place falls to HOME/.cache as the rows
        // expect. The forked children inherit all four variables.
        testing_support::ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
        testing_support::ScopedEnv tmp("TMPDIR", inScratch(row.tmp));
        const tPair pair = startTwoTogether(scratch);
        if (row.lockIn) {
            EXPECT_EQ(pair.running, 1);
            EXPECT_EQ(pair.said, (std::vector<std::string>{"", ""}));
            const fs::path folder = scratch / *row.lockIn;
            EXPECT_TRUE(fs::exists(folder / InstanceLock::fileNameFor("com.example.updater")));
            // A folder made for the lock (all but the runtime folder) is the user's alone.
            if (*row.lockIn != "runtime") {
                struct stat info {};
                ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
                EXPECT_TRUE(S_ISDIR(info.st_mode));
                // lstat keeps a symlink from passing as a directory, and the permission bits must
                // be exactly 0700.
                EXPECT_EQ(info.st_mode & 0777, 0700u);
            }
        } else {
            ASSERT_EQ(pair.said.size(), 2u);
            for (const std::string& said : pair.said)
                EXPECT_NE(said.find("no folder can hold the single-instance lock"), std::string::npos) << said;
            // Nothing was made through the link.
            EXPECT_FALSE(fs::exists(scratch / "elsewhere" / InstanceLock::fileNameFor("com.example.updater")));
        }
        ::chmod((scratch / "runtime").c_str(), 0700);
    }
}

} // namespace
} // namespace Qor::UIA
