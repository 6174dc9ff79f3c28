/*
 * Checks that an independently opened descriptor on the ReadinessFifo's path polls writable
 * exactly while the fifo is set ready, and that a path under a missing folder gives an invalid
 * fifo.
 */
#include "platform/iokit/umockdev/ReadinessFifo.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using platform::iokit::ReadinessFifo;

bool pollsWritable(int fd)
{
    // A zero timeout keeps the check from blocking; it is true only when poll reports POLLOUT.
    pollfd watched{fd, POLLOUT, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLOUT) != 0;
}

TEST(ReadinessFifo, PollsWritableOnlyWhileReady)
{
    testing_support::TempDir dir;
    const std::string node = dir.write("dev/bus/usb/001/002", std::string()).string();
    ReadinessFifo fifo(node);
    ASSERT_TRUE(fifo.isValid());
    // Opened the way libusb opens a usbfs node.
    const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    EXPECT_FALSE(fifo.isReady());
    EXPECT_FALSE(pollsWritable(fd));
    // Repeated values check that setting the same state twice changes nothing.
    for (const bool ready : {true, true, false, false, true}) {
        fifo.setReady(ready);
        EXPECT_EQ(fifo.isReady(), ready);
        EXPECT_EQ(pollsWritable(fd), ready);
    }
    ::close(fd);

    EXPECT_FALSE(ReadinessFifo((dir.path() / "missing" / "node").string()).isValid());
}

} // namespace
