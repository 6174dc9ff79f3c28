/*
 * Wraps a GObject umockdev test bed behind std::string calls. It owns one reference on the test
 * bed and turns each GError into text.
 */
#include "platform/iokit/umockdev/UmockdevTestbed.h"

#include <umockdev.h>

namespace platform::iokit {
namespace {

// Returns the error's message and frees the error. A null error reads "unknown error".
std::string takeError(GError* error)
{
    std::string text = error != nullptr ? error->message : "unknown error";
    if (error != nullptr)
        g_error_free(error);
    return text;
}

} // namespace

UmockdevTestbed::UmockdevTestbed() : m_testbed(umockdev_testbed_new())
{
    // The root directory is copied and the returned buffer freed, so rootDir() stays valid for the
    // object's lifetime.
    gchar* root = umockdev_testbed_get_root_dir(m_testbed);
    m_rootDir = root;
    g_free(root);
}

UmockdevTestbed::~UmockdevTestbed() { g_object_unref(m_testbed); }

bool UmockdevTestbed::add(const std::string& record, std::string& error)
{
    GError* failure = nullptr;
    if (umockdev_testbed_add_from_string(m_testbed, record.c_str(), &failure))
        return true;
    error = takeError(failure);
    return false;
}

void UmockdevTestbed::remove(const std::string& devpath)
{
    // remove_device announces nothing a udev monitor filtering on the device type would see.
    const std::string syspath = "/sys" + devpath;
    // The uevent is sent before the device is deleted, while its entries still exist.
    umockdev_testbed_uevent(m_testbed, syspath.c_str(), "remove");
    umockdev_testbed_remove_device(m_testbed, syspath.c_str());
}

bool UmockdevTestbed::attachIoctl(const std::string& devnode, _UMockdevIoctlBase* handler, std::string& error)
{
    GError* failure = nullptr;
    if (umockdev_testbed_attach_ioctl(m_testbed, devnode.c_str(), handler, &failure))
        return true;
    error = takeError(failure);
    return false;
}

void UmockdevTestbed::detachIoctl(const std::string& devnode)
{
    GError* failure = nullptr;
    // A failed detach is ignored: its error is freed and nothing is reported.
    if (!umockdev_testbed_detach_ioctl(m_testbed, devnode.c_str(), &failure))
        g_clear_error(&failure);
}

} // namespace platform::iokit
