/*
 * Translates a libusb error code into the IOReturn status the platform layer uses. Success maps to
 * kIOReturnSuccess. Any code not listed, such as LIBUSB_ERROR_OTHER, becomes the generic
 * kIOReturnError.
 */
#include "platform/iokit/libusb/LibusbStatus.h"

#include <libusb.h>

namespace platform::iokit {

IOReturn ioReturnFromLibusb(int error)
{
    switch (error) {
    case LIBUSB_SUCCESS: return kIOReturnSuccess;
    case LIBUSB_ERROR_IO: return kIOReturnIOError;
    case LIBUSB_ERROR_INVALID_PARAM: return kIOReturnBadArgument;
    case LIBUSB_ERROR_ACCESS: return kIOReturnNotPrivileged;
    case LIBUSB_ERROR_NO_DEVICE: return kIOReturnNoDevice;
    case LIBUSB_ERROR_NOT_FOUND: return kIOReturnNotFound;
    case LIBUSB_ERROR_BUSY: return kIOReturnBusy;
    case LIBUSB_ERROR_TIMEOUT: return kIOUSBTransactionTimeout;
    case LIBUSB_ERROR_OVERFLOW: return kIOReturnOverrun;
    case LIBUSB_ERROR_PIPE: return kIOUSBPipeStalled;
    case LIBUSB_ERROR_INTERRUPTED: return kIOReturnAborted;
    case LIBUSB_ERROR_NO_MEM: return kIOReturnNoMemory;
    case LIBUSB_ERROR_NOT_SUPPORTED: return kIOReturnUnsupported;
    default: return kIOReturnError;
    }
}

} // namespace platform::iokit
