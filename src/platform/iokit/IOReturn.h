/*
 * Declares the status codes that device operations return, as plain 32-bit numbers compared with
 * ==.
 */
#pragma once

#include <cstdint>

namespace platform::iokit {

/// Result of a device operation, with the values the device library's status texts know.
using IOReturn = std::uint32_t;

// Zero is the only success value and every other code here is nonzero, so `status !=
// kIOReturnSuccess` detects any failure.
inline constexpr IOReturn kIOReturnSuccess = 0;
inline constexpr IOReturn kIOReturnError = 0xE00002BC;
inline constexpr IOReturn kIOReturnNoMemory = 0xE00002BD;
inline constexpr IOReturn kIOReturnNoDevice = 0xE00002C0;
inline constexpr IOReturn kIOReturnNotPrivileged = 0xE00002C1;
inline constexpr IOReturn kIOReturnBadArgument = 0xE00002C2;
inline constexpr IOReturn kIOReturnUnsupported = 0xE00002C7;
inline constexpr IOReturn kIOReturnIOError = 0xE00002CA;
inline constexpr IOReturn kIOReturnBusy = 0xE00002D5;
inline constexpr IOReturn kIOReturnOverrun = 0xE00002E8;
inline constexpr IOReturn kIOReturnAborted = 0xE00002EB;
inline constexpr IOReturn kIOReturnNotFound = 0xE00002F0;
inline constexpr IOReturn kIOUSBPipeStalled = 0xE000404F;
inline constexpr IOReturn kIOUSBTransactionTimeout = 0xE0004051;

} // namespace platform::iokit
