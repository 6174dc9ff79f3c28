#include "platform/iokit/libusb/UmockdevPresence.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>

namespace platform::iokit {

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
    struct stat info {};
    return root != nullptr && *root != '\0' && isUmockdevPreloaded() && ::stat(root, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace platform::iokit
