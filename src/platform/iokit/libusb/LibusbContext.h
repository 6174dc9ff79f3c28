#pragma once

#include <memory>

struct libusb_context;

namespace platform::iokit {

/// One libusb session. Open handles share it, so libusb_exit runs only after the last
/// handle is closed, whatever order static destruction takes.
class LibusbContext {
public:
    /// A context whose get() is null when libusb cannot start (then nothing is listed).
    static std::shared_ptr<LibusbContext> create();

    ~LibusbContext();
    LibusbContext(const LibusbContext&) = delete;
    LibusbContext& operator=(const LibusbContext&) = delete;

    libusb_context* get() const { return m_context; }

private:
    explicit LibusbContext(libusb_context* context) : m_context(context) {}

    libusb_context* m_context = nullptr;
};

} // namespace platform::iokit
