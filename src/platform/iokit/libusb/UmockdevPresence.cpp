#include "platform/iokit/libusb/UmockdevPresence.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform::iokit {
namespace {

// Asked of the kernel itself: the preload library answers path calls about /sys from the test
// bed, and which of the two a folder really is, is the question here.
bool kernelStat(const std::string& path, struct statx& info)
{
    return ::syscall(SYS_statx, AT_FDCWD, path.c_str(), 0, STATX_TYPE | STATX_INO, &info) == 0;
}

bool isSysfs(const std::string& path)
{
    struct statfs fs {};
    return ::syscall(SYS_statfs, path.c_str(), &fs) == 0 && fs.f_type == SYSFS_MAGIC;
}

bool isSameFile(const struct statx& a, const struct statx& b)
{
    return a.stx_dev_major == b.stx_dev_major && a.stx_dev_minor == b.stx_dev_minor && a.stx_ino == b.stx_ino;
}

} // namespace

bool isUmockdevPreloaded()
{
    void* library = ::dlopen("libumockdev-preload.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return false;
    ::dlclose(library);
    return true;
}

bool isUmockdevTestbedActive()
{
    const char* root = std::getenv("UMOCKDEV_DIR");
    if (root == nullptr || *root == '\0' || !isUmockdevPreloaded())
        return false;
    const std::string sys = std::string(root) + "/sys";
    struct statx testbed {};
    if (!kernelStat(sys, testbed) || !S_ISDIR(testbed.stx_mode) || isSysfs(sys))
        return false;
    // Where no sysfs is mounted, the machine's /sys is still the machine's.
    struct statx machine {};
    return !(kernelStat("/sys", machine) && isSameFile(machine, testbed));
}

} // namespace platform::iokit
