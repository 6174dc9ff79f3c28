/*
 * Checks two things: parsing of mountinfo-style text into MountEntry records, and a watcher that
 * compares successive readings of such a table. The parse test mixes well-formed lines, which
 * carry optional fields and octal escapes, with malformed lines that must be dropped. The watcher
 * test starts on a temporary file and then rewrites that file step by step. It calls rescan by
 * hand after each write and checks the Unmounted/Mounted reports, in order.
 */
#include "platform/sys/MountTable.h"
#include "platform/sys/MountWatcher.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::sys::MountChange;
using platform::sys::MountEntry;

TEST(MountTable, LinesAreParsedWithEscapesAndOptionalFields)
{
    // Optional fields between the options and the " - " separator vary in number: none, one, or
    // two. Escapes \040, \134 and \011 stand for space, backslash and tab in mount points and
    // sources. Three lines must be dropped: one with too few fields, one with a non-numeric id,
    // and one with no separator. The last line has no trailing newline.
    const std::string text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
        "40 22 8:17 / /media/user/My\\040Stick rw,nosuid master:2 shared:7 - vfat /dev/sdb1 rw,fmask=0022\n"
        "41 22 0:50 / /mnt/back\\134slash\\011tab rw - nfs4 server:/export\\040dir rw\n"
        "garbage line\n"
        "x 22 0:1 / /bad rw - tmpfs tmpfs rw\n"
        "42 22 0:1 / /no-separator rw tmpfs tmpfs rw\n"
        "43 22 11:0 / /media/cd ro - iso9660 /dev/sr0 ro";
    // Fields are id, mount point, type, source and the per-mount options before the separator. The
    // super options after it, such as rw,errors=remount-ro, are not kept.
    const std::vector<MountEntry> expected{
        {22, "/", "ext4", "/dev/sda1", "rw,relatime"},
        {40, "/media/user/My Stick", "vfat", "/dev/sdb1", "rw,nosuid"},
        {41, "/mnt/back\\slash\ttab", "nfs4", "server:/export dir", "rw"},
        {43, "/media/cd", "iso9660", "/dev/sr0", "ro"},
    };
    EXPECT_EQ(platform::sys::parseMountInfo(text), expected);
    // An unreadable path gives nullopt instead of a list of entries.
    EXPECT_EQ(platform::sys::readMountTable("/nonexistent/mountinfo"), std::nullopt);
}

TEST(MountWatcher, ReportsUnmountsThenMountsOfARewrittenTable)
{
    testing_support::TempDir dir;
    const std::string root = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
    const std::string stick = "40 22 8:17 / /media/My\\040Stick rw - vfat /dev/sdb1 rw\n";
    const std::string table = dir.write("mountinfo", root + stick).string();

    platform::cf::RunLoop loop;
    platform::sys::MountWatcher watcher(table);
    std::vector<std::pair<MountChange, std::string>> seen;
    // The callback records each change with its mount point, already unescaped ("My Stick").
    ASSERT_TRUE(watcher.start(loop, [&](MountChange change, const MountEntry& entry) {
        seen.emplace_back(change, entry.mountPoint);
    }));
    EXPECT_EQ(watcher.entries().size(), 2u); // present at start: not reported
    EXPECT_EQ(loop.runUntilIdle(), 0u);      // a plain file never signals a change

    struct tStep {
        const char* what;
        std::string contents;
        std::vector<std::pair<MountChange, std::string>> expected;
    };
    // Each step is compared with the table of the step before it. A changed option on the same id
    // and mount point reports nothing. A move to a new id and point reports the unmount before the
    // mount.
    const std::vector<tStep> steps{
        {"unmount", root, {{MountChange::Unmounted, "/media/My Stick"}}},
        {"mount", root + stick, {{MountChange::Mounted, "/media/My Stick"}}},
        {"options change in place", root + "40 22 8:17 / /media/My\\040Stick ro - vfat /dev/sdb1 ro\n", {}},
        {"remount elsewhere",
         root + "41 22 8:17 / /media/Other rw - vfat /dev/sdb1 rw\n",
         {{MountChange::Unmounted, "/media/My Stick"}, {MountChange::Mounted, "/media/Other"}}},
    };
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.what);
        seen.clear();
        dir.write("mountinfo", step.contents);
        // Rescan is called directly, because a plain file never wakes the run loop.
        watcher.rescan();
        EXPECT_EQ(seen, step.expected);
    }

    // An unreadable table keeps the last reading.
    boost::filesystem::remove(table);
    seen.clear();
    // The table was removed, so this rescan reports nothing and keeps the two entries of the last
    // step, root and /media/Other.
    watcher.rescan();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(watcher.entries().size(), 2u);
    watcher.stop();
    EXPECT_FALSE(watcher.isStarted());
}

TEST(MountWatcher, StartFailsWithoutATable)
{
    platform::cf::RunLoop loop;
    platform::sys::MountWatcher watcher("/nonexistent/mountinfo");
    // Start fails when its first reading fails, and the watcher is then not marked started.
    EXPECT_FALSE(watcher.start(loop, [](MountChange, const MountEntry&) {}));
    EXPECT_FALSE(watcher.isStarted());
}

} // namespace
