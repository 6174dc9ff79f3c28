#pragma once

#include "platform/iokit/IOReturn.h"

namespace platform::iokit {

/// The status a libusb error code stands for; raw negative codes never pass through.
IOReturn ioReturnFromLibusb(int error);

} // namespace platform::iokit
