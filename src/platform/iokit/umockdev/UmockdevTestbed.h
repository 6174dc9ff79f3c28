#pragma once

#include <string>

struct _UMockdevTestbed;
struct _UMockdevIoctlBase;

namespace platform::iokit {

/// A umockdev test bed: a private sysfs and /dev tree that the preload library shows this
/// process (and its children) instead of the real ones. Creating it points UMOCKDEV_DIR at
/// it, so it must exist before libusb starts.
class UmockdevTestbed {
public:
    UmockdevTestbed();
    ~UmockdevTestbed();
    UmockdevTestbed(const UmockdevTestbed&) = delete;
    UmockdevTestbed& operator=(const UmockdevTestbed&) = delete;

    /// The folder that stands in for "/".
    const std::string& rootDir() const { return m_rootDir; }

    /// Adds the devices of a record in umockdev's text format and announces them ("add").
    bool add(const std::string& record, std::string& error);
    /// Announces a device's removal ("remove") and deletes it.
    void remove(const std::string& devpath);
    /// Serves the ioctls on a device node by a handler (the test bed keeps a reference).
    bool attachIoctl(const std::string& devnode, _UMockdevIoctlBase* handler, std::string& error);
    void detachIoctl(const std::string& devnode);

private:
    _UMockdevTestbed* m_testbed = nullptr;
    std::string m_rootDir;
};

} // namespace platform::iokit
