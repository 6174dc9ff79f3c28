#include "platform/sys/UrlOpener.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

/// A descriptor closed with its scope.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// The real launcher starts an opener of the test's own: it answers on its standard input,
// which the test points at a pipe, and tries to write to a descriptor of the test's that has
// no close-on-exec flag. The pipe reads to its end once every writer is gone, so no waiting.
TEST(UrlOpener, TheOpenerInheritsOnlyTheStandardDescriptors)
{
    testing_support::TempDir dir;
    const auto opener = dir.write("xdg-open", "#!/bin/sh\n"
                                              "echo started >&0\n"
                                              "{ echo leaked >&\"$QOR_PROBE_FD\"; } 2>/dev/null\n");
    boost::filesystem::permissions(opener, boost::filesystem::owner_all);

    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    Fd reader(ends[0]);
    Fd writer(ends[1]);
    Fd probe(::fcntl(writer.get(), F_DUPFD, 3)); // inheritable unless closed on purpose
    ASSERT_GE(probe.get(), 3);
    Fd savedInput(::fcntl(0, F_DUPFD_CLOEXEC, 3));
    ASSERT_GE(savedInput.get(), 3);

    const testing_support::ScopedEnv path("PATH", dir.path().string());
    const testing_support::ScopedEnv fd("QOR_PROBE_FD", std::to_string(probe.get()));
    ASSERT_EQ(::dup2(writer.get(), 0), 0);
    const bool started = platform::sys::openURL("https://example.com/");
    ::dup2(savedInput.get(), 0);
    writer.reset();
    probe.reset();
    ASSERT_TRUE(started);

    std::string answer;
    char buffer[64];
    for (ssize_t n; (n = ::read(reader.get(), buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(answer, "started\n");
}

} // namespace
