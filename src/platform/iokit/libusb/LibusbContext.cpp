/*
 * Starts one libusb session. If libusb_init fails, it still returns a shared object, but with a
 * null context, so callers test get(). The destructor ends only a session that started.
 */
#include "platform/iokit/libusb/LibusbContext.h"

#include <cstdio>
#include <libusb.h>

namespace platform::iokit {

std::shared_ptr<LibusbContext> LibusbContext::create()
{
    libusb_context* context = nullptr;
    const int result = libusb_init(&context);
    if (result < 0) {
        std::fprintf(stderr, "USB: libusb could not start (%s); no USB device will be found\n",
                     libusb_error_name(result));
        context = nullptr;
    }
    return std::shared_ptr<LibusbContext>(new LibusbContext(context));
}

LibusbContext::~LibusbContext()
{
    if (m_context != nullptr)
        libusb_exit(m_context);
}

} // namespace platform::iokit
